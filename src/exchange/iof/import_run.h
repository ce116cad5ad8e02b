// What every part of an IOF import of one file shares: the id file, the batch the records go
// into, and the import log with its counters. A log line written while a batch is open waits
// for the batch's commit, so that the log never tells of a record that is not in the files.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "exchange/iof/id_register.h"
#include "exchange/iof/record_batch.h"

namespace olbrax::iof {

class ImportRun {
 public:
  ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  IdRegister ids;
  RecordBatch batch{ids};

  // A line of the import log.
  void Log(std::string_view line);
  // Once per (kind, key) in the file: "     " + line.
  void LogOnce(char kind, const std::string& key, std::string_view line);
  // The counter window's lines after a record; a record neither added nor modified is flagged
  // there unless `unchanged` (it was there already as the message has it).
  void Report(std::string_view text, int added, int modified, bool unchanged = false);
  // A record refused for what it holds: said on the message line and in the log; the file goes on.
  void Refused(std::string_view text, std::string_view why);
  // A register limit: said, and the file ends here.
  void Full(std::string_view why);
  // A text of the message in the program's character set; a name that had characters replaced
  // is logged once.
  Text Convert(std::string_view utf8);
  // The log line of a name stored in another form than it came in ("Klassnamnet", "Banan" ...).
  void LogMapping(char kind, const std::string& full, const Text& mapped, std::string_view what);

  int added() const { return added_; }
  int modified() const { return modified_; }
  // The file did not go in whole (a refusal, a limit, a failure).
  bool complete = true;
  // The rest of the file is not read.
  bool stop = false;

 private:
  std::vector<Text> pending_;  // the log lines of the open batch
  int added_ = 0, modified_ = 0;
  int batch_added_ = 0, batch_modified_ = 0;  // the counts when the open batch began
  std::set<std::pair<char, std::string>> logged_;
};

// The class buffer for a class the import makes: the defaults and its name, and no course (a
// class is given its courses by course data, not by defaults).
void NewClass(const Text& name);

}  // namespace olbrax::iof
