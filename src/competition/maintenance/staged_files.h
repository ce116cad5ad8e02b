// Files of a data directory replaced all at once. A command that makes files anew (the index
// rebuild, a new competition, the empty entrant file of "radera alla", a backup into its target
// folder) builds them in a staging folder inside the folder they are for and moves them in with
// a FileSetSwitch (storage/file_set_switch.h): a crash leaves all old files or all new ones.
//
// Each command has a staging folder of its own name, and whatever opens a data directory first
// finishes what a crash left in any of them (FinishInterruptedSwitches): a committed switch is
// completed, an uncommitted one thrown away.
#pragma once

#include <string_view>
#include <vector>

#include "base/text.h"
#include "storage/file_set_switch.h"

namespace olbrax {

inline constexpr std::string_view kRebuildStaging = "indexbygg.ny";
inline constexpr std::string_view kNewFilesStaging = "nyafiler.ny";
inline constexpr std::string_view kBackupStaging = "kopia.ny";

// The staging folders found in `folder` (a crash or a failed step left them).
std::vector<Text> PendingSwitches(std::string_view folder);

// Finishes every switch a crash or a failed step left in `folder`, with a notice of what was
// done. False (with a notice) when one cannot be finished now; the folder must not be used then,
// and `*failed` names the staging folder.
bool FinishInterruptedSwitches(std::string_view folder, Text* failed = nullptr);

// Makes the empty file block of kind `kind` (archive.h: CreateRegisterFile) for competition
// `competition` in the switch's staging folder, with an empty journal, and adds its files to the
// switch. False with the engine status set.
bool StageEmptyBlock(isam::FileSetSwitch& change, const char* kind, int competition);

// Adds an empty journal (one zero byte) named `journal_leaf` to the switch: no journal left by a
// crash beside an old file is ever replayed over the new one. False with the engine status set.
bool StageEmptyJournal(isam::FileSetSwitch& change, const Text& journal_leaf);

}  // namespace olbrax
