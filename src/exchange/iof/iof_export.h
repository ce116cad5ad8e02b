// Exporting the current competition as IOF XML 3.0 messages: StartList, ResultList, EntryList,
// CourseData, ClassList and OrganisationList.
//
// Every message carries iofVersion="3.0", createTime with the time zone and creator naming the
// program and its version, and is written in UTF-8. Ids and names that arrived in an IOF import
// come back as they arrived (exchange/iof/id_register.h). The file is written beside its final
// name and put in place only when complete, so a failed export never leaves half a file.
//
// Times: the program keeps start and finish clocks relative to the stage's zero time (NollTid,
// seconds after midnight); the export adds them to the competition's date (InfoRec.Date in the
// form YYYY-MM-DD or YYMMDD; the day of the export when it holds no such date) in the computer's
// time zone.
#pragma once

#include <QByteArray>
#include <QDate>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/competition_rec.h"
#include "competition/records/entrant_rec.h"
#include "exchange/iof/id_register.h"

namespace olbrax::iof {

enum class IofExport { kStartList, kResultList, kEntryList, kCourseData, kClassList, kOrganisationList };

// "startlist", "results", "entries", "courses", "classes", "clubs".
std::optional<IofExport> IofExportKind(std::string_view word);
std::string_view IofExportRoot(IofExport kind);

// Writes the message to `path` (Windows-1252). False when it was not written: the reason is in
// MsgLine (and shown when it is a storage failure). `count` gets the number of records written.
bool ExportIof(IofExport kind, std::string_view path, int& count);

// What the start and result lists are written from, read at one moment: the competition record,
// its classes in sort-key order, their entrants by start number, the entrants' clubs and the
// ids. Writing a list reads nothing else, so a copy can be written from later, on any thread.
struct IofListData {
  TInfoRec info{};
  QDate date;
  IdRegister ids;
  bool have_ids = false;
  std::vector<std::pair<std::int32_t, TKlassRec>> classes;
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, TEntrantRec>>> entrants;  // by class record
  std::map<std::int32_t, TClubRec> clubs;
};

// Reads the lists' data from the open entry set without changing anything, and without touching
// the record buffers or the index positions that a command in progress may be using (the results
// server's copy, taken after a commit). The ids are those of the id file when it can be read now.
// False when the competition's entry set is not open, or a record could not be read (nothing is
// shown: the status is the engine's).
bool ReadIofListData(IofListData& data);
// The StartList or ResultList of `data` as ExportIof writes it; `count` gets the entries written.
QByteArray WriteIofList(IofExport kind, const IofListData& data, int& count);

// The date of the competition (InfoRec.Date) as year, month, day; false when it holds none.
bool CompetitionDate(std::string_view text, int& year, int& month, int& day);

}  // namespace olbrax::iof
