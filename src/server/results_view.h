// What the pages and the JSON lists show of a copy of the data: the competition's heading, and
// per class and stage its start list or its results, with the program's result texts and order.
//
// A stage is a day of a multi-day competition or a leg of a relay class; stage 0 is the total.
// The texts are UTF-8 as they are shown, not yet escaped for any format.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "exchange/iof/iof_export.h"

namespace olbrax::server {

struct CompetitionHead {
  QString name, organiser, date;
  int stage = 1;   // the stage the program works on now
  int stages = 1;  // of the competition
  bool relay = false;
};
CompetitionHead HeadOf(const iof::IofListData& data);

enum class ListKind { kStart, kResults };

struct ListRow {
  int place = 0;             // 0: none (a status, or no result yet)
  QString number;            // start number without leading zeros
  QString name;              // the runner (of the leg, in a relay)
  QString club;
  QString team;              // relay teams only
  QString start;             // start clock, hh:mm[:ss]
  QString result;            // running time, or the status text (results only)
  QString behind;            // "+m:ss" behind the best (placed results only)
  bool out = false;          // no result yet in this stage
};

struct ClassView {
  QString name;
  int stage = 1;             // 0: total
  bool relay = false;        // legs rather than days
  bool struck = false;
  std::vector<ListRow> rows;  // results: placed, then statuses, then those still out
  int out = 0;               // entrants without a result yet in this stage
  int entrants = 0;          // who take part in this stage
};

// The stages a class has (1.. its number of days or legs); whether it has a total besides.
struct ClassStages {
  int count = 1;
  bool total = false;
  bool relay = false;
};
ClassStages StagesOf(const iof::IofListData& data, const TKlassRec& klass);
// The stage a class page shows when none is asked for: the competition's current stage, or the
// total of a relay class.
int DefaultStage(const iof::IofListData& data, const TKlassRec& klass);

// The name of a class as shown.
QString ClassName(const TKlassRec& klass);
// The class of that name (UTF-8, as shown); null when there is none.
const TKlassRec* FindClass(const iof::IofListData& data, const QString& name, std::int32_t* ref = nullptr);

// The list of one class in one stage (0 = total). Results are ordered as the program orders
// results (competition/registers/results.h): placed times, fastest first, equal times sharing a
// place; then the statuses; then those still out. Start lists are in start order.
ClassView ViewOf(const iof::IofListData& data, std::int32_t class_ref, const TKlassRec& klass, ListKind kind,
                 int stage);

}  // namespace olbrax::server
