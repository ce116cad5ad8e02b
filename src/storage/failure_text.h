// What the user reads when the platform refused a file operation: the program's own words for
// the errors a user can do something about (a full disk, a file held by another copy of the
// program, a write-protected medium), whichever file it was.
#pragma once

#include <string_view>

#include "base/text.h"

namespace olbrax {

// What a platform error (a Windows error number) adds to a failure text; empty when nothing.
Text PlatformDetail(int win_error);

// A file that could not be written whole: the reason, its name, and that an earlier file of the
// name is still there as it was (storage/whole_file.h).
Text FileWriteFailureText(std::string_view file, int win_error);

}  // namespace olbrax
