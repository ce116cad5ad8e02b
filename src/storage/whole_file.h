// Files that appear whole under their name or not at all: a report, an export, a picture or the
// configuration file is written under a temporary name beside its target, every write checked
// for all of its bytes, flushed, closed and only then renamed over the target (the rename
// replaces atomically, and its folder is flushed with it). A full disk, an I/O error or a crash
// at any point leaves the target as it was (an earlier file of that name included) and at most
// the temporary file, which the next write of the same target replaces.
//
// Everything goes through the file layer (storage/disk_file.h), so that the fault injection and
// kill tests of the file layer see every call.
#pragma once

#include <string_view>

#include "base/text.h"
#include "storage/disk_file.h"

namespace olbrax::disk {

// The name a file is written under until it is whole: the target's name with a suffix, in the
// target's folder (a rename never leaves its file system).
Text TemporaryNameFor(std::string_view target);

class WholeFile {
 public:
  WholeFile() = default;
  // A file that was not finished is thrown away: the target stays as it was.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Starts writing the file `target` (Windows-1252): its temporary file is created. Each call
  // below returns the Windows error number of the first failure so far, 0 while all went well.
  int Begin(std::string_view target);
  // Appends bytes. After a failure nothing more is written.
  int Append(std::string_view bytes);
  // Flushes and closes the temporary file and renames it over the target. After a failure the
  // temporary file is removed and the target is left as it was.
  int Finish();
  // Throws the unfinished file away.
  void Discard();
  bool Open() const { return started_; }
  int Error() const { return error_; }

 private:
  File file_;
  Text target_, temp_;
  std::int64_t written_ = 0;
  int error_ = 0;
  bool started_ = false;
};

// The whole file `target` with `bytes` as its contents; 0 or the first Windows error number.
int WriteWholeFile(std::string_view target, std::string_view bytes);

}  // namespace olbrax::disk
