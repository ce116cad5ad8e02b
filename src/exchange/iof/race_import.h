// Bringing another program's start lists, result lists and per-entrant courses into the
// entrants the competition holds.
//
// A StartList gives start times and bibs, as the start times of the program's own entry import
// do: the start time relative to the class's first start, the bib as the start number (one that
// another entrant has is logged and not taken). A ResultList gives finish times and statuses,
// registered through the rules of the program's own results import ("*Resultat"), so that the
// results log prints as results come in; a result the entrant has already is not registered
// again. The PersonCourseAssignment and TeamCourseAssignment of course data give an entrant (a
// leg of a team) its own course. Entrants are found as the entry import finds them (exchange/
// iof/entrant_match.h); a person or team the competition does not hold is logged, never added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/iof/entrant_match.h"
#include "exchange/iof/message.h"

namespace olbrax::iof {

class ImportRun;

class RaceImport {
 public:
  explicit RaceImport(ImportRun& run);
  void Start(const CompetitorItem& c);
  // Takes the results of `c`; they are registered, stage by stage, by RegisterResults.
  void Result(const CompetitorItem& c);
  // Registers the results taken, each stage in a results section of its own (as "*Etapp=" and
  // "*Resultat" would), with the results log.
  void RegisterResults();
  // `course`: the course's local name ("" when the message's course is not stored).
  void Course(const PersonAssignmentItem& a, const Text& course, int race);

 private:
  struct Pending {
    std::int32_t ref = 0;
    int stage = 0;
    int code = -1;  // a status code, or -1 for a time
    std::string finish, time, start;
    Text who;
  };
  std::int32_t Find(const CompetitorItem& c, Text& who);
  void Unknown(const Text& who, const Text& text);
  void Register(const Pending& p);

  ImportRun& run_;
  EntrantMatch match_;
  std::vector<Pending> pending_;
};

// A time of the data standard (xsd:dateTime) as the program's clock: seconds after midnight of
// the competition's day in the computer's time zone. False when it is no such time.
bool ClockOf(const std::string& date_time, std::int32_t& seconds);

}  // namespace olbrax::iof
