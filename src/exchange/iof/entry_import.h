// Storing the person and team entries of an IOF EntryList as entrants, with the rules of the
// program's own entrant import: a club not found is added, a class not found is asked for
// ("Klassen ej definierad..." … " Addera person.") and made within the class register's limit,
// the entrant counts into its class's entry counter, gets its start time from the class's rules
// (the message gives none) and the first free start number from the entrant file's length up,
// and the limit of 3 200 entrants holds. Names are stored as the program stores them (upper
// case, given name first); the message's names, ids, cards and what else it says of a person are
// kept in the id file.
//
// An entry that is there already (exchange/iof/entrant_match.h) is brought up to date: a new
// card, class, club, name or team line-up is stored, each change logged, the class counters
// following a change of class as the program's counting does; an entry with nothing new is
// neither added nor modified.
//
// An entry names the races it is for (a multi-day competition's stages): it is entered on
// those; the stages it is not entered on get the status "ÅTERBUD".
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "exchange/iof/entrant_match.h"
#include "exchange/iof/message.h"

namespace olbrax::iof {

class ImportRun;

class EntryImport {
 public:
  explicit EntryImport(ImportRun& run);
  // False when the file ends here: a storage failure that took the batch back, or the user
  // answered a question with Cancel.
  bool Import(const EntryItem& e);
  // After the file: says how many entries the entrant limit left out, per class.
  void Finish();

 private:
  struct Entry;
  bool Prepare(const EntryItem& e, Entry& x);
  bool NeedClass(Entry& x);
  bool Add(Entry& x);
  bool Update(Entry& x, std::int32_t ref);
  bool StoreClubAndClass(Entry& x);
  bool Stored(const Entry& x, std::int32_t ref, bool stored);
  void LogPassed(const Entry& x);

  ImportRun& run_;
  EntrantMatch match_;
  std::map<Text, int> left_out_;  // the entries the entrant limit kept out, by class
  std::set<Text> refused_classes_;  // classes not made in this file: not asked for again
};

}  // namespace olbrax::iof
