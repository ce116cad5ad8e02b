// Importing IOF XML 3.0 messages: OrganisationList (clubs), ClassList (classes), CourseData
// (controls, courses, class-course assignments, courses of single entrants), EntryList (person
// and team entries, new or updated), StartList (start times, bibs) and ResultList (finish times
// and statuses, through the results import's rules and its results log).
//
// Each message goes through the program's register operations with their rules, limits and
// messages, and prints the same import log as the program's own import ("importerar", one line
// per message kind, "Adderade:"/"Modifierade:"/"Rader:", "IMPORT KLAR!"); "Rader" counts the
// records of the message. A file is read whole and checked before anything is stored: a file
// that is not a well-formed message of the data standard stores nothing. Then every record is
// stored with its ids (exchange/iof/id_register.h) in batches of records, each batch one storage
// transaction with the competition record and its counters (exchange/iof/record_batch.h).
#pragma once

#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/ui.h"

namespace olbrax::iof {

struct IofImportStatus {
  bool complete = true;        // every file read and every record stored
  bool no_competition = false; // a message needed a competition and none was chosen
  int added = 0, modified = 0, records = 0;  // over the files, as the import log counts them
};
const IofImportStatus& LastIofImport();

// Imports the files in the order given, in one import log.
void ImportIofFiles(platform::Window owner, const std::vector<Text>& paths);
// Imports one file (a path in Windows-1252) in an import log of its own, and says what was
// stored: one call for a folder that takes the files another program drops.
const IofImportStatus& ImportIofFile(platform::Window owner, std::string_view path);

}  // namespace olbrax::iof
