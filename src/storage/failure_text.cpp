#include "storage/failure_text.h"

#include "base/messages.h"
#include "storage/disk_file.h"

namespace olbrax {

Text PlatformDetail(int win_error) {
  switch (win_error) {
    case disk::kErrDiskFull:
    case 39:  // the disk is full (handle form)
      return " - skivan \xE4r full";
    case disk::kErrSharingViolation: return " - filen anv\xE4nds av en annan kopia av olbrax";
    case disk::kErrAccessDenied: return " - " + MsgText(5);
    case disk::kErrWriteProtect: return " - " + MsgText(150);
    default: return "";
  }
}

Text FileWriteFailureText(std::string_view file, int win_error) {
  Text why;
  switch (win_error) {
    case disk::kErrFileNotFound:
    case disk::kErrPathNotFound: why = MsgText(3); break;  // "Filvägen ej funnen"
    default:
      why = MsgText(101) + PlatformDetail(win_error);  // "Skrivfel på skivan"
      if (PlatformDetail(win_error).empty() && win_error != 0) why += " (systemfel " + IntStr(win_error, 0) + ")";
  }
  // The reason first: a message line cut at its length limit keeps it.
  return why + ": \"" + Text(file) + "\" skrevs inte, en tidigare fil med samma namn finns kvar";
}

}  // namespace olbrax
