/*
 * Opens, reads, writes and closes one exchange file at a time, keeping all of its state in the
 * ExchangeState that S() returns. Opening, through a file dialog (OpenExchangeFile) or by name
 * (OpenExchangeFileNamed), saves the working folder, clears the counts, starts the timer and, when
 * asked, a progress counter; created files get a caption header line. ReadExchangeLine and
 * WriteExchangeLine then move lines through the DOS/Windows character conversion, ReportRecord and
 * ReportExport count and show progress, and CloseExchangeFile completes or drops a created file,
 * returns the counts and changes back to the saved folder.
 */
#include "exchange/exchange_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>

#include "base/counter.h"
#include "base/messages.h"
#include "base/times.h"
#include "base/version.h"
#include "exchange/exchange_format.h"
#include "storage/disk_file.h"
#include "storage/whole_file.h"

namespace olbrax {

namespace {

// The counts survive CloseExchangeFile, so LastExchangeCounts reads them until the next open
// clears them.
struct ExchangeState {
  std::unique_ptr<std::fstream> file;  // a file read
  // A file created: written whole or not at all (storage/whole_file.h), so that a failed write
  // is seen at once and an earlier file of the name stays until the new one is complete.
  disk::WholeFile out;
  // The first error from Append or Finish; later ones do not replace it, and it reaches the caller
  // as ExchangeCounts::write_error.
  int write_error = 0;
  bool open = false;
  // progress: a cancel counter is open, and CloseExchangeFile closes it.
  bool progress = false;
  ExchangeCounts counts;
  // The working directory at the opening, empty when getcwd failed; CloseExchangeFile changes back
  // to it.
  std::string saved_folder;
  Text caption = Text(kProgramVersion) + kPortTag;
};

ExchangeState& S() {
  // A function-local static, so the state is built on first use whatever the order of static
  // initialisation.
  static ExchangeState s;
  return s;
}

Text Leaf(std::string_view path) {
  // Both '/' and '\\' separate folders: "a\\b/c.txt" gives "c.txt".
  auto slash = path.find_last_of("/\\");
  return Text(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

Text Extension(std::string_view path) {
  Text leaf = Leaf(path);
  // The dot is searched in the leaf only, so "dir.x/file" has no extension and "dir.x/file.txt"
  // gives ".txt".
  auto dot = leaf.find_last_of('.');
  return dot == Text::npos ? Text() : leaf.substr(dot);
}

bool Choose(platform::Window owner, bool save, std::string_view default_ext, std::string_view filter, Text& path) {
  Text start = path;
  // A path without a "." names a folder.
  if (!start.empty() && start.find('.') == Text::npos && start.back() != '/') start += '/';
  Text f(filter);
  Text ext = Extension(start);
  // The proposed name's extension is added to the filter: filter "x|*.txt" with path "lista.csv"
  // gives "x|*.txt;*.csv".
  if (!ext.empty() && !f.empty()) f += ";*" + ext;
  std::string chosen = start;
  // On cancel, path stays as given and false is returned.
  if (!platform::CurrentUi().ChooseFile(owner, save, save ? "Spara fil som..." : "Välj filnamn", f, default_ext,
                                        chosen))
    return false;
  path = chosen;
  return true;
}

bool OpenNow(char mode, std::string_view path) {
  ExchangeState& s = S();
  bool create = mode == 'C';
  s.write_error = 0;
  if (create) {
    int err = s.out.Begin(path);
    if (err != disk::kErrNone) {
      // WholeFile error codes are mapped to errno so that OpenExchangeFileNamed picks its message
      // from errno for created files as for files read.
      errno = err == disk::kErrFileNotFound || err == disk::kErrPathNotFound ? ENOENT
              : err == disk::kErrAccessDenied                                ? EACCES
                                                                             : EIO;
      return false;
    }
    s.open = true;
    return true;
  }
  std::string sys = disk::Resolve(path);
  // A folder opens as a stream that reads nothing: it would import as an empty file.
  struct stat st{};
  if (::stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // Opened in binary, so no line-end translation takes place; ReadExchangeLine removes the CR
  // itself.
  auto f = std::make_unique<std::fstream>(sys, std::ios::in | std::ios::binary);
  if (!*f) return false;
  s.file = std::move(f);
  s.open = true;
  return true;
}

// The first line of a created file: the comment character and the program's caption, except in
// files of formats that have no comment lines.
void WriteHeaderLine(char comment_char, std::string_view path, bool pdf_too) {
  Text ext = Extension(path);
  // pdf_too also leaves out .html and .pdf; OpenExchangeFile passes true and OpenExchangeFileNamed
  // false, so only a file opened by name gets a header in .html or .pdf.
  bool skip = ext == ".xml" || ext == ".css" || ext == ".xsl" || ext == ".htm" || (pdf_too && (ext == ".html" || ext == ".pdf"));
  if (!skip) WriteExchangeLine(Text(1, comment_char) + " " + S().caption);
}

}  // namespace

bool ChooseFileToRead(platform::Window owner, std::string_view default_ext, std::string_view filter, Text& path) {
  return Choose(owner, false, default_ext, filter, path);
}

bool ChooseFileToWrite(platform::Window owner, std::string_view default_ext, std::string_view filter, Text& path) {
  return Choose(owner, true, default_ext, filter, path);
}

bool OpenExchangeFile(platform::Window owner, char comment_char, char mode, Text& path, Text& folder,
                      std::string_view default_ext, std::string_view filter, int progress_kind) {
  ExchangeState& s = S();
  char cwd[PATH_MAX];
  // Saved before the dialog so that CloseExchangeFile can return to this folder.
  s.saved_folder = ::getcwd(cwd, sizeof cwd) ? cwd : "";
  s.counts = {};
  s.open = false;
  // An empty filter, or one starting with ';', extends the default extension list (";*.csv" adds
  // *.csv to it); any other filter becomes the only one, under its own description.
  Text f = filter.empty() || filter[0] == ';'
               ? "import/export|*.txt;*.exp;*.ixp;*.imp;*.vpx;*.txx;*.exx" + Text(filter)
               : "import/export (" + Text(filter) + ") |" + Text(filter);
  path = folder;
  bool chosen = mode == 'C' ? ChooseFileToWrite(owner, default_ext, f, path) : ChooseFileToRead(owner, default_ext, f, path);
  if (!chosen) return false;
  auto slash = path.find_last_of('/');
  // folder becomes the chosen file's folder for the next call; a path without '/' clears it.
  folder = slash == Text::npos ? Text() : path.substr(0, slash);
  // A failed open is only shown: the timer still starts and s.open makes the call return false.
  if (!OpenNow(mode, path)) ShowText(1, "Kan ej öppna/skapa ixportfilen "" + path + """);
  StartTimer();
  if (progress_kind > 0 && s.open) {
    OpenCancelCounter(owner, progress_kind, Leaf(path));
    s.progress = true;
  }
  if (s.open && mode == 'C') WriteHeaderLine(comment_char, path, true);
  return s.open;
}

void SetExchangeCaption(std::string_view caption) { S().caption = Text(caption); }

bool OpenExchangeFileNamed(platform::Window owner, char comment_char, char mode, int progress_kind,
                           std::string_view path) {
  ExchangeState& s = S();
  char cwd[PATH_MAX];
  s.saved_folder = ::getcwd(cwd, sizeof cwd) ? cwd : "";
  s.counts = {};
  s.open = false;
  // An empty path returns false with no message and before the timer starts.
  if (path.empty()) return false;
  bool create = mode == 'C';
  if (!OpenNow(mode, path)) {
    int io = errno;
    // errno from OpenNow picks one of three message texts: 2 for ENOENT, 5 for EACCES or EISDIR, 3
    // for anything else.
    MsgLine = "Kan ej \xF6ppna IxportFile: \"" + Text(path) + "\" " + MsgText(io == ENOENT ? 2 : (io == EACCES || io == EISDIR ? 5 : 3));
  } else {
    MsgLine = "IxportFile " + Text(path) + " \xF6ppen..";
  }
  ShowMsg(1);
  StartTimer();
  if (progress_kind > 0 && s.open) {
    OpenCancelCounter(owner, progress_kind, Leaf(path));
    s.progress = true;
  }
  if (s.open && create) WriteHeaderLine(comment_char, path, false);
  return s.open;
}

bool OpenExchangeFileForReading(platform::Window owner, char comment_char, std::string_view path, int progress_kind) {
  return OpenExchangeFileNamed(owner, comment_char, 'O', progress_kind, path);
}

bool ReadExchangeLine(Text& line) {
  ExchangeState& s = S();
  // End of file is tested by peek before each read, so a last line without a line end is still
  // returned.
  if (!s.open || !s.file || s.file->peek() == EOF) return false;
  std::string raw;
  std::getline(*s.file, raw);
  // Lines end in CR LF; a file from this system may end them in LF only.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  // Overlong lines are cut to kExchangeLineMax bytes before conversion; each line read counts
  // toward LinesDone.
  if (raw.size() > kExchangeLineMax) raw.resize(kExchangeLineMax);
  ++s.counts.lines;
  line = DosToWin(raw);
  return true;
}

bool WriteExchangeLine(std::string_view line) {
  ExchangeState& s = S();
  if (!s.open || !s.out.Open()) return false;
  // A line counts even when its append fails; later appends are still tried, and write_error keeps
  // only the first error.
  ++s.counts.lines;
  if (int err = s.out.Append(WinToDos(line) + "\r\n"); err != disk::kErrNone) {
    if (s.write_error == 0) s.write_error = err;
    return false;
  }
  return true;
}

bool ExchangeEof() {
  ExchangeState& s = S();
  return !s.open || !s.file || s.file->peek() == EOF;
}

void ReportRecord(std::string_view text, int added, int modified) {
  ExchangeState& s = S();
  s.counts.added += added;
  s.counts.modified += modified;
  if (!s.progress) return;
  CounterLine(2, "Add: " + ZeroStr(s.counts.added, 4) + " Mod: " + ZeroStr(s.counts.modified, 4));
  Text t = WinToDos(text);
  // A record neither added nor modified is shown marked as faulty; the counts grow whether or not
  // progress is shown.
  if (added == 0 && modified == 0) t += "..felaktig!!";
  CounterLine(3, t);
}

void ReportExport(std::string_view text, int written, int total) {
  ExchangeState& s = S();
  // Exported records are counted in the added count, which the progress line shows against total.
  s.counts.added += written;
  if (!s.progress) return;
  CounterLine(2, "Export: " + IntStr(s.counts.added, 4) + " [" + IntStr(total, 4) + "]");
  CounterLine(3, WinToDos(text));
}

int LinesDone() { return S().counts.lines; }

ExchangeCounts LastExchangeCounts() { return S().counts; }

void SetReportedCounts(const ExchangeCounts& counts) {
  // Only added and modified are replaced; the line count stays as it is.
  S().counts.added = counts.added;
  S().counts.modified = counts.modified;
}

ExchangeCounts CloseExchangeFile(bool keep) {
  ExchangeState& s = S();
  if (s.open && s.file) s.file->close();
  s.file.reset();
  if (s.out.Open()) {
    // keep false drops a created file, leaving any earlier file of that name; keep true completes
    // it, and Finish's result becomes write_error when none was recorded before.
    if (!keep) s.out.Discard();
    else if (int err = s.out.Finish(); s.write_error == 0) s.write_error = err;
  }
  s.counts.write_error = s.write_error;
  if (s.progress) CloseCounter();
  s.progress = false;
  MsgLine = "Import/export av " + IntStr(s.counts.lines, 4) + " rader " + StopTimer(4);
  ShowMsg(1);
  s.open = false;
  // Back to the folder of the opening; when it is gone the process stays where it is.
  if (!s.saved_folder.empty() && ::chdir(s.saved_folder.c_str()) != 0) s.saved_folder.clear();
  return s.counts;
}

}  // namespace olbrax
