#include "printing/config/configuration.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "storage/disk_file.h"
#include "storage/failure_text.h"
#include "storage/whole_file.h"

namespace olbrax {

TGeneralSettings GeneralSettings{};
TLabelEnvironment CurrentLabelEnvironment{};
TPrintEnvironment CurrentPrintEnvironment{};
PrinterSetup SavedPrinter{};
PrinterSetup DefaultPrinterSetup{};

namespace {

bool g_enabled = false;
void (*g_exit)(int) = std::exit;

// --- The file on the disk ------------------------------------------------------------------------
//
// The file is read and written whole: a change is made to a copy of the file in memory, which
// goes to the disk through the whole-file writer (storage/whole_file.h), so a crash or a full
// disk leaves the old file or the new one, never one half changed or cut short.
//
// Several copies of the program (the window program, olbrax-cli commands) share the file, and
// each keeps what it read at start. So that one copy's save never undoes what another stored in
// the meantime, a copy writes back only what it changed itself, over the file as it is on the
// disk at that moment: every write reads the file again and merges. What "changed here" means
// is measured against `g_seen`, the bytes as this copy last read or wrote them: a field of the
// general settings is written when it differs from what was seen, an environment slot (stored
// whole, never field by field) when any byte of it does. Reading, merging and writing happen
// under an exclusive lock of the configuration folder, so two copies never merge at once.

std::string g_seen;   // the file as this copy last read or wrote it (empty: not known yet)
std::string g_image;  // the file as the open session read it, with this session's writes
bool g_session = false;
bool g_dirty = false;
int g_folder = -1;  // the configuration folder, held open for its lock and its name
Text g_failure;     // why the last write failed

std::string SysPath(std::string_view win1252) { return Utf8FromWin(win1252); }

// Creates a folder (a system path) and the folders above it; true when it exists afterwards.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      std::string part = path.substr(0, at);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The name under which the file layer, which names files in Windows-1252, reaches the file. A
// home folder the code page cannot name is reached through the folder held open: the file's
// path then stays the system's, whatever characters it has.
Text FileLayerName() {
  std::string sys = ConfigFileSystemPath();
  if (std::optional<Text> name = WinPathFromUtf8(sys)) return *name;
  if (g_folder < 0) g_folder = ::open(FolderOf(sys).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return "/proc/self/fd/" + std::to_string(g_folder) + "/" + WinFromUtf8(LeafOf(sys));
}

// Holds the configuration folder locked for one read-merge-write. Another copy's hold is a save
// in progress, over in milliseconds; one that does not end within seconds is waited out no longer.
class FolderLock {
 public:
  FolderLock() {
    fd_ = ::open(FolderOf(ConfigFileSystemPath()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int tries = 0; fd_ >= 0 && tries < 300; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return;
      }
      ::usleep(10000);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
  bool locked_ = false;
};
std::unique_ptr<FolderLock> g_lock;

// Reads the whole file as it is on the disk now; false when it cannot be opened or read.
bool ReadWhole(std::string& out) {
  disk::File f;
  if (disk::Open(FileLayerName(), false, f) != disk::kErrNone) return false;
  out.assign(static_cast<std::size_t>(f.Size()), '\0');
  std::size_t got = 0;
  bool ok = disk::Read(f, 0, out.data(), out.size(), got) == disk::kErrNone && got == out.size();
  disk::Close(f);
  return ok;
}

bool WriteWhole(const std::string& bytes) {
  int e = disk::WriteWholeFile(FileLayerName(), bytes);
  if (e == disk::kErrNone) return true;
  g_failure = "Konfigurationsfilen sparades inte. " + FileWriteFailureText(ConfigFilePath(), e);
  return false;
}

// The fields of the general settings, each written whole by whoever changed it last.
struct Field {
  std::size_t offset, size;
};
const std::vector<Field>& GeneralFields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    using G = TGeneralSettings;
    auto add = [&](std::size_t offset, std::size_t size, std::size_t count = 1) {
      for (std::size_t i = 0; i < count; ++i) f.push_back({offset + i * size, size});
    };
#define OLBRAX_FIELD(m) add(offsetof(G, m), sizeof(G::m));
#define OLBRAX_FIELDS(m) add(offsetof(G, m), sizeof(G::m[0]), sizeof(G::m) / sizeof(G::m[0]));
    OLBRAX_FIELD(reserved0) OLBRAX_FIELD(CurrentCompetition) OLBRAX_FIELD(label_env) OLBRAX_FIELD(print_env)
    OLBRAX_FIELD(system_path) OLBRAX_FIELD(reserved1035) OLBRAX_FIELD(file_mask) OLBRAX_FIELD(computer_name)
    OLBRAX_FIELD(reserved3117) OLBRAX_FIELD(DataDirectory) OLBRAX_FIELD(ExchangeFolder) OLBRAX_FIELD(RouteFormat)
    OLBRAX_FIELD(pad7218) OLBRAX_FIELDS(remembered_competition) OLBRAX_FIELDS(remembered_directory)
    OLBRAX_FIELD(reserved39119) OLBRAX_FIELDS(reserved_entries) OLBRAX_FIELD(communication)
    OLBRAX_FIELDS(label_names) OLBRAX_FIELDS(print_names) OLBRAX_FIELD(dialog_page) OLBRAX_FIELD(window_scale)
    OLBRAX_FIELD(pad60226) OLBRAX_FIELD(window_left) OLBRAX_FIELD(window_top) OLBRAX_FIELD(window_width)
    OLBRAX_FIELD(window_height) OLBRAX_FIELD(reserved60244)
#undef OLBRAX_FIELD
#undef OLBRAX_FIELDS
    // Every byte in exactly one field.
    std::size_t end = 0;
    for (const Field& x : f) end = x.offset == end ? end + x.size : static_cast<std::size_t>(-1);
    if (end != sizeof(G)) std::abort();
    return f;
  }();
  return fields;
}
bool WriteAt(std::int64_t offset, const void* data, std::size_t len) {
  if (!g_session || offset < 0 || static_cast<std::size_t>(offset) + len > g_image.size()) return false;
  const auto* mine = static_cast<const char*>(data);
  const std::size_t at = static_cast<std::size_t>(offset);
  if (g_seen.size() != g_image.size()) g_seen = g_image;
  auto take = [&](std::size_t from, std::size_t n) {
    if (std::memcmp(mine + (from - at), g_seen.data() + from, n) == 0) return;  // not changed here
    g_image.replace(from, n, mine + (from - at), n);
    g_seen.replace(from, n, mine + (from - at), n);
    g_dirty = true;
  };
  if (at >= sizeof(TGeneralSettings)) {
    take(at, len);  // an environment slot, whole
  } else {
    for (const Field& f : GeneralFields())
      if (f.offset >= at && f.offset + f.size <= at + len) take(f.offset, f.size);
  }
  return true;
}

bool ReadAt(std::int64_t offset, void* data, std::size_t len) {
  if (!g_session || offset < 0 || static_cast<std::size_t>(offset) + len > g_image.size()) return false;
  std::memcpy(data, g_image.data() + offset, len);
  // What is read is what this copy now holds: its changes are measured from here.
  if (g_seen.size() != g_image.size()) g_seen = g_image;
  else g_seen.replace(static_cast<std::size_t>(offset), len, g_image, static_cast<std::size_t>(offset), len);
  return true;
}

int Clamp10(int n) { return n >= 1 && n <= 10 ? n : 1; }

// A fresh file with the defaults; the current environments become those of layout 1. A file
// that cannot be written is said so; the defaults are used for this run all the same.
void ResetFile() {
  DefaultGeneralSettings(GeneralSettings);
  std::string image(static_cast<std::size_t>(kConfigFileSize), '\0');
  auto put = [&](std::int64_t offset, const void* data, std::size_t len) {
    std::memcpy(image.data() + offset, data, len);
  };
  put(0, &GeneralSettings, sizeof GeneralSettings);
  // The layout names and the communication text reach the file with the next save: the file
  // holds the provisional names until then.
  GeneralSettings.communication.set("Com3:96,n,8,1");
  for (int n = 1; n <= 10; ++n) {
    DefaultLabelEnvironment(n, CurrentLabelEnvironment, GeneralSettings);
    put(LabelSlot(n), &CurrentLabelEnvironment, sizeof CurrentLabelEnvironment);
  }
  for (int n = 1; n <= 10; ++n) {
    DefaultPrintEnvironment(n, CurrentPrintEnvironment, GeneralSettings);
    put(PrintSlot(n), &CurrentPrintEnvironment, sizeof CurrentPrintEnvironment);
  }
  {
    FolderLock lock;
    if (WriteWhole(image)) g_seen = image;
    else ShowText(201, g_failure);
  }
  TGeneralSettings scratch;
  DefaultLabelEnvironment(GeneralSettings.label_env, CurrentLabelEnvironment, scratch);
  DefaultPrintEnvironment(GeneralSettings.print_env, CurrentPrintEnvironment, scratch);
}

// Reads the file; false when it must be reset (missing, unreadable or of another size).
bool ReadFile() {
  Text path = ConfigFilePath();
  if (!OpenConfigFile()) return false;
  if (static_cast<std::int64_t>(g_image.size()) != kConfigFileSize) {
    CloseConfigFile();
    ShowText(201, "Versionskonflikt av konfigurationsfilen \"" + path + "\" Nollst\xE4ller. ");
    return false;
  }
  g_seen = g_image;
  bool ok = ReadAt(0, &GeneralSettings, sizeof GeneralSettings);
  GeneralSettings.label_env = static_cast<std::uint8_t>(Clamp10(GeneralSettings.label_env));
  GeneralSettings.print_env = static_cast<std::uint8_t>(Clamp10(GeneralSettings.print_env));
  ok = ok && ReadAt(LabelSlot(GeneralSettings.label_env), &CurrentLabelEnvironment, sizeof CurrentLabelEnvironment);
  ok = ok && ReadAt(PrintSlot(GeneralSettings.print_env), &CurrentPrintEnvironment, sizeof CurrentPrintEnvironment);
  CloseConfigFile();
  return ok;
}

int IoResult(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return 3;
    case EACCES: case EPERM: return 5;
    default: return err;
  }
}

void ChangeToRememberedDirectory(int program) {
  if (program < 0 || program > 30) return;
  Text dir = GeneralSettings.remembered_directory[program].get();
  if (!dir.empty() && ::chdir(SysPath(dir).c_str()) != 0)
    ShowText(1, "Kan ej byta till biblioteket \"" + dir + "\" " + ZeroStr(IoResult(errno), 3));
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return;
  // The folder entered (symbolic links resolved) may have characters the code page lacks: then
  // the remembered name stays, never a changed one.
  std::optional<std::string> checked = WinPathFromUtf8(buf);
  if (!checked) {
    ShowText(1, WinFromUtf8(UnusablePathMessage(buf)));
    return;
  }
  Text now = *checked;
  if (now.size() > 1 && now.back() == '/') now.pop_back();
  GeneralSettings.remembered_directory[program].set(now);
  GeneralSettings.DataDirectory.set(now);
}

}  // namespace

void SetConfigExit(void (*exit_fn)(int)) { g_exit = exit_fn ? exit_fn : std::exit; }

void ResetConfigState() {
  CloseConfigFile();
  g_enabled = false;
  g_seen.clear();
  g_failure.clear();
  if (g_folder >= 0) ::close(g_folder);
  g_folder = -1;
  std::memset(&GeneralSettings, 0, sizeof GeneralSettings);
  std::memset(&CurrentLabelEnvironment, 0, sizeof CurrentLabelEnvironment);
  std::memset(&CurrentPrintEnvironment, 0, sizeof CurrentPrintEnvironment);
  std::memset(&SavedPrinter, 0, sizeof SavedPrinter);
  std::memset(&DefaultPrinterSetup, 0, sizeof DefaultPrinterSetup);
}

bool OpenConfigFile() {
  CloseConfigFile();
  g_failure.clear();
  g_lock = std::make_unique<FolderLock>();
  g_dirty = false;
  g_session = ReadWhole(g_image);
  if (!g_session) g_lock.reset();
  return g_session;
}

bool CloseConfigFile() {
  if (!g_session) return true;
  bool ok = !g_dirty || WriteWhole(g_image);
  g_session = false;
  g_dirty = false;
  g_image.clear();
  g_lock.reset();
  return ok;
}

Text LastConfigFailure() { return g_failure; }

// A slot is read into a copy first: a read that fails half-way leaves the record as it was.
template <class Env>
static bool ReadSlot(std::int64_t offset, Env& env) {
  static Env copy;
  if (!ReadAt(offset, &copy, sizeof copy)) return false;
  env = copy;
  return true;
}

bool ReadLabelEnvironment(int n) {
  return n >= 1 && n <= 10 && ReadSlot(LabelSlot(n), CurrentLabelEnvironment);
}
bool WriteLabelEnvironment(int n) {
  return n >= 1 && n <= 10 && WriteAt(LabelSlot(n), &CurrentLabelEnvironment, sizeof CurrentLabelEnvironment);
}
bool ReadPrintEnvironment(int n) {
  return n >= 1 && n <= 10 && ReadSlot(PrintSlot(n), CurrentPrintEnvironment);
}
bool WritePrintEnvironment(int n) {
  return n >= 1 && n <= 10 && WriteAt(PrintSlot(n), &CurrentPrintEnvironment, sizeof CurrentPrintEnvironment);
}

bool WriteEnvironmentNames() {
  return WriteAt(offsetof(TGeneralSettings, label_names), GeneralSettings.label_names, sizeof GeneralSettings.label_names) &&
         WriteAt(offsetof(TGeneralSettings, print_names), GeneralSettings.print_names, sizeof GeneralSettings.print_names);
}

void ConfigLoad(int program, bool enable, std::string_view /*ident*/) {
  if (!MemAvail(97280)) {
    ShowText(201, "Minnesbrist!!");
    g_exit(8);
    return;
  }
  gettheprinter(SavedPrinter);
  std::memset(&GeneralSettings, 0, sizeof GeneralSettings);
  std::memset(&CurrentLabelEnvironment, 0, sizeof CurrentLabelEnvironment);
  std::memset(&CurrentPrintEnvironment, 0, sizeof CurrentPrintEnvironment);
  getdefdevmode(DefaultPrinterSetup);

  std::string config_folder = FolderOf(ConfigFileSystemPath());
  if (!config_folder.empty() && !MakeFolders(config_folder))
    ShowText(201, "kan inte skapa path \"" + WinFromUtf8(FolderOf(config_folder)) + "\" ");
  // A documents folder the code page cannot hold is not made under a changed name.
  if (DocumentsBase().empty() && !UnusableDocumentsBase().empty())
    ShowText(1, WinFromUtf8(UnusablePathMessage(UnusableDocumentsBase())));
  MakeFolders(SysPath(DocumentsBase()));
  MakeFolders(SysPath(TextFolder()));
  MakeFolders(SysPath(DefaultDataDirectory()));

  g_enabled = enable;
  CloseConfigFile();
  if (!g_enabled) return;
  if (!ReadFile()) {
    ResetFile();
  } else if (!SelectEnvironmentPrinter()) {
    // The stored printer is not on this machine (a laptop away from the club's printer): keep
    // every environment and print on the default printer for this run.
    Text missing = CurrentPrintEnvironment.setup.device.get();
    Setdefdevmode(DefaultPrinterSetup);
    ShowText(1, "Skrivaren \"" + missing + "\" finns inte, standardskrivaren anv\xE4nds.");
  }
  ChangeToRememberedDirectory(program);
}

void ConfigSave() {
  if (g_enabled && OpenConfigFile()) {
    WriteAt(0, &GeneralSettings, sizeof GeneralSettings);
    WriteLabelEnvironment(Clamp10(GeneralSettings.label_env));
    WritePrintEnvironment(Clamp10(GeneralSettings.print_env));
    if (!CloseConfigFile()) ShowText(201, g_failure);
  }
  Setdefdevmode(SavedPrinter);
}

}  // namespace olbrax
