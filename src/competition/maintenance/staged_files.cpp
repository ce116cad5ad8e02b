/*
 * Finds and finishes the file-set switches a crash or failed step left in a data directory, and
 * stages new empty files into a switch. PendingSwitches and FinishInterruptedSwitches both walk
 * kStagings in its order and ask the isam layer whether that staging folder is pending.
 * FinishInterruptedSwitches recovers each pending one and shows that staging's completed or
 * discarded notice, and stops at the first one that cannot be recovered. StageEmptyBlock creates a
 * register block under the switch's staging folder, adds its data and index leaves to the switch,
 * then stages the empty journal through StageEmptyJournal.
 */
#include "competition/maintenance/staged_files.h"

#include "base/messages.h"
#include "competition/archive.h"
#include "storage/disk_file.h"
#include "storage/file_names.h"
#include "storage/isam_status.h"

namespace olbrax {

namespace {

// Returns the text after the last '/'. With no '/', find_last_of gives npos, and npos + 1 wraps to
// 0, so the whole path comes back.
Text Leaf(const Text& path) { return path.substr(path.find_last_of('/') + 1); }

struct Staging {
  std::string_view name;
  const char* completed;  // the notice after a committed switch was completed
  const char* discarded;  // after an uncommitted one was thrown away
};

constexpr Staging kStagings[] = {
    {kRebuildStaging, "Ett avbrutet indexbygge har slutf\xF6rts.",
     "Ett avbrutet indexbygge har tagits bort, datafilerna \xE4r som f\xF6re det."},
    {kNewFilesStaging, "Nya datafiler som ett avbrutet kommando gjorde har tagits i bruk.",
     "Nya datafiler som ett avbrutet kommando l\xE4mnade har tagits bort, datafilerna \xE4r som f\xF6re det."},
    {kBackupStaging, "En avbruten s\xE4kerhetskopiering har slutf\xF6rts.",
     "En avbruten s\xE4kerhetskopiering har tagits bort, kopian \xE4r som f\xF6re den."},
};

Text EngineText() {
  Text t = MsgText(IsamError);
  // The platform error number is appended only when the engine recorded one; zero means none was
  // recorded.
  if (IsamDosError != 0) t += " (systemfel " + IntStr(IsamDosError, 0) + ")";
  return t;
}

}  // namespace

std::vector<Text> PendingSwitches(std::string_view folder) {
  std::vector<Text> found;
  for (const Staging& s : kStagings)
    if (isam::FileSetPending(folder, s.name)) found.emplace_back(s.name);
  return found;
}

bool FinishInterruptedSwitches(std::string_view folder, Text* failed) {
  for (const Staging& s : kStagings) {
    if (!isam::FileSetPending(folder, s.name)) continue;
    bool completed = false;
    Text name;
    if (isam::RecoverFileSet(folder, s.name, &completed, &name)) {
      // A notice: the message line is the archive's own right after this.
      ShowText(201, completed ? s.completed : s.discarded);
      continue;
    }
    if (failed) *failed = Text(s.name);
    ShowText(201, "Ett avbrutet byte av filer i \"" + Text(folder) + "\" kan inte g\xF6ras klart: " + MsgText(518) + name +
                      MsgText(519) + EngineText());
    return false;
  }
  return true;
}

bool StageEmptyJournal(isam::FileSetSwitch& change, const Text& journal_leaf) {
  disk::File f;
  const char zero = 0;
  std::size_t put = 0;
  int e = disk::Create(change.Staged(journal_leaf), f);
  if (e == 0) e = disk::Write(f, 0, &zero, 1, put);
  // A write that reports success but puts fewer than the one byte counts as a full disk, so a
  // short journal is never added to the switch.
  if (e == 0 && put != 1) e = disk::kErrDiskFull;
  if (e == 0) e = disk::Close(f);  // flushed by the switch's commit, with every staged file
  if (e != 0) {
    isam::ResetStatus();
    isam::NotePlatformError(e, DosFunc::kWrite);
    isam::Fail(isam::StatusForFileIo(e));
    return false;
  }
  change.Add(journal_leaf);
  return true;
}

bool StageEmptyBlock(isam::FileSetSwitch& change, const char* kind, int competition) {
  const isam::BlockNames names = isam::SplitBlockName(DataFileName(kind, competition));
  // The file is named by the kind followed by the competition number as two zero-padded digits, or
  // by the kind alone when competition is 0 or less.
  CreateRegisterFile(kind, change.Staged(Text(kind) + (competition > 0 ? ZeroStr(competition, 2) : Text())));
  if (!IsamOK) return false;
  change.Add(Leaf(names.data));
  change.Add(Leaf(names.index));
  return StageEmptyJournal(change, Leaf(names.journal));
}

}  // namespace olbrax
