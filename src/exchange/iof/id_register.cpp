/*
 * Keeps the IOF id file in two maps in memory: one by (kind, local) holding each entry with its
 * record number, and one by (kind, id) pointing back to the local. ReadAll fills both maps from
 * every live record. Put writes a record through PutRegisterRecord inside the caller's
 * transaction, changes both maps at once, and notes in undo_ what it replaced, so that
 * Settle(false) can restore the maps newest first. Attributes use the same records: PutAttributes
 * joins the name-value pairs into one text and spreads it over numbered parts stored under the
 * lower-case kind. AttributesOf reads the parts back in order and splits the text again.
 */
#include "exchange/iof/id_register.h"

#include <cstdlib>
#include <cstring>

#include "competition/archive.h"
#include "competition/archive_state.h"
#include "competition/records/iof_id_keys.h"
#include "competition/registers/register_change.h"
#include "storage/efiler.h"

namespace olbrax::iof {

namespace {

// The file's two indexes, by local and by id; both are passed to PutRegisterRecord on each write,
// in this order.
const RegisterKey<TIofIdRec> kLocalKey{1, false, IofIdLocalKey};
const RegisterKey<TIofIdRec> kIdKey{2, false, IofIdIdKey};

// A single register state at namespace level, passed to every PutRegisterRecord call of this file
// by all IdRegister objects.
RegisterState g_state;

// Attributes are kept in parts of one record each: the text of a part fills Extra, then
// FullName. In memory a part is an entry whose local is the record's local, this separator and
// the part's number (on disk: Local and IofId).
constexpr char kPartMark = '\x1F';
// A part holds 190 bytes of joined text: PutAttributes puts the first 63 in Extra and the rest, up
// to 127, in FullName.
constexpr std::size_t kPartBytes = 63 + 127;
// Between the pairs, and between a name and its value: bytes no XML text holds.
constexpr char kPairEnd = '\x1E', kNameEnd = '\x1D';

// Part entries use a lower-case kind, made from the upper-case id kind by AttributeKind; for
// example 'P' becomes 'p', so a person's parts sort apart from its ids.
bool IsAttributeKind(char kind) { return kind >= 'a' && kind <= 'z'; }
char AttributeKind(char kind) { return static_cast<char>(kind - 'A' + 'a'); }
Text PartLocal(std::string_view local, int part) { return Text(local) + kPartMark + std::to_string(part); }

// Zeroed first, so every unused byte, DataStatus included, is 0. For a part, the in-memory local
// "L", kPartMark, "3" is cut at its last mark: "L" goes to Local and "3" to IofId, and the entry's
// own id is not stored. Other kinds store local and id as they are.
TIofIdRec ToRecord(const IdEntry& e) {
  TIofIdRec r;
  std::memset(&r, 0, sizeof r);
  r.Kind = e.kind;
  if (IsAttributeKind(e.kind)) {
    auto mark = e.local.rfind(kPartMark);
    r.Local.set(e.local.substr(0, mark));
    r.IofId.set(e.local.substr(mark + 1));
  } else {
    r.Local.set(e.local);
    r.IofId.set(e.id);
  }
  r.Extra.set(e.extra);
  r.FullName.set(e.full_name);
  r.Check.set(e.check);
  return r;
}

// The reverse of ToRecord: for a part, IofId "3" is read with atoi and rejoined as "L", kPartMark,
// "3", and the id is cleared. ReadAll therefore never puts a part into by_id_.
IdEntry FromRecord(const TIofIdRec& r) {
  IdEntry e{r.Kind, r.Local.get(), r.IofId.get(), r.Extra.get(), r.FullName.get(), r.Check.get()};
  if (IsAttributeKind(e.kind)) {
    e.local = PartLocal(e.local, std::atoi(e.id.c_str()));
    e.id.clear();
  }
  return e;
}

// A record's attributes take at most this many parts: what a message says beyond it is names,
// ids and positions, a few hundred bytes; a file that says more does not fill the id file.
constexpr std::size_t kMaxParts = 8;

// The pairs as one text, as many whole pairs as the parts hold.
std::string Joined(const Attributes& a) {
  std::string out;
  for (const auto& [name, value] : a) {
    std::string pair = name + kNameEnd + value + kPairEnd;
    // Stops at the first pair that would pass 8 × 190 = 1 520 bytes, so every later pair is
    // dropped, even a short one, and the text holds only whole pairs in their order.
    if (out.size() + pair.size() > kMaxParts * kPartBytes) break;
    out += pair;
  }
  return out;
}

}  // namespace

// Linear search. An absent name and an empty value both give "".
std::string AttributeValue(const Attributes& a, std::string_view name) {
  for (const auto& [n, v] : a)
    if (n == name) return v;
  return {};
}

Text EntrantLocal(std::int32_t ref) { return IofIdEntrantLocal(ref); }
Text MemberLocal(std::int32_t ref, int leg) { return IofIdMemberLocal(ref, leg); }

IdRegister::~IdRegister() { Close(); }

// Closes first, so the maps never mix two files. A missing file is created, then opened. A file
// whose record length is not TIofIdRec's is closed and fails as a bad header. On any failure the
// user is told, with the file name, and fb_ stays null, so IsOpen is false and Put refuses.
bool IdRegister::Open() {
  Close();
  Text name = DataFileName(kIofIdFile, CurrentCompetition);
  OpenFileBlock(fb_, name);
  if (!IsamOK && IsamError == isam::kFileNotFound) {
    CreateRegisterFile(kIofIdFile, name);
    if (IsamOK) OpenFileBlock(fb_, name);
  }
  if (IsamOK && isam::RecordLength(fb_) != kIofIdRecLen) {
    CloseFileBlock(fb_);
    isam::Fail(isam::kBadDataHeader);
  }
  if (!IsamOK) {
    fb_ = nullptr;
    ReportStorageFailure(StorageFailureText() + " " + name);
    return false;
  }
  if (!ReadAll()) {
    ReportStorageFailure(StorageFailureText() + " " + name);
    Close();
    return false;
  }
  return true;
}

// Opens the file, reads it and closes it at once, keeping only the maps. fb_ is null on return, so
// every later Put returns false. A failure shows nothing, and a failed read clears whatever had
// been read.
bool IdRegister::Load() {
  Close();
  isam::OpenFileBlock(fb_, DataFileName(kIofIdFile, CurrentCompetition), true, false, false, true);
  if (!IsamOK) {
    fb_ = nullptr;
    return false;
  }
  bool read = isam::RecordLength(fb_) == kIofIdRecLen && ReadAll();
  FileBlock* fb = fb_;
  fb_ = nullptr;
  CloseFileBlock(fb);
  if (!read) Close();
  return read;
}

bool IdRegister::ReadAll() {
  // Reads records 1 to FileLen − 1 and skips any record whose DataStatus is nonzero. Any engine
  // failure stops the read with false.
  std::int32_t last = FileLen(fb_) - 1;
  for (std::int32_t ref = 1; ref <= last; ++ref) {
    TIofIdRec r;
    GetRec(fb_, ref, &r);
    if (!IsamOK) return false;
    if (r.DataStatus != 0) continue;
    Stored s{FromRecord(r), ref};
    // When two records hold the same (kind, id), by_id_ keeps the local of the later record.
    if (!IsAttributeKind(s.entry.kind)) by_id_[{s.entry.kind, s.entry.id}] = s.entry.local;
    by_local_[{s.entry.kind, s.entry.local}] = std::move(s);
  }
  return true;
}

// Also drops undo_, so a Settle after Close restores nothing.
void IdRegister::Close() {
  if (fb_) CloseFileBlock(fb_);
  fb_ = nullptr;
  by_local_.clear();
  by_id_.clear();
  undo_.clear();
}

const IdEntry* IdRegister::ByLocal(char kind, std::string_view local) const {
  auto it = by_local_.find({kind, Text(local)});
  return it == by_local_.end() ? nullptr : &it->second.entry;
}

// The id is followed to its local, and the local to by_local_, so the full entry is returned. The
// pointer stays valid until that (kind, local) is put again, which erases the node, or until the
// register is closed.
const IdEntry* IdRegister::ById(char kind, std::string_view id) const {
  auto it = by_id_.find({kind, std::string(id)});
  return it == by_id_.end() ? nullptr : ByLocal(kind, it->second);
}

std::vector<const IdEntry*> IdRegister::All(char kind) const {
  std::vector<const IdEntry*> out;
  // Starts at (kind, empty local), the smallest key of the kind, and stops at the first key of
  // another kind. This relies on the map's order by (kind, local).
  for (auto it = by_local_.lower_bound({kind, Text()}); it != by_local_.end() && it->first.first == kind; ++it)
    out.push_back(&it->second.entry);
  return out;
}

void IdRegister::Forget(const std::pair<char, Text>& local) {
  auto it = by_local_.find(local);
  if (it == by_local_.end()) return;
  auto id = by_id_.find({local.first, it->second.entry.id});
  // Another entry may have taken the id over since: that one keeps it.
  if (id != by_id_.end() && id->second == local.second) by_id_.erase(id);
  by_local_.erase(it);
}

// The record is written first, so a failed write leaves memory untouched. Then undo_ records the
// previous entry of this local and the local that owned the id before. Only after that are both
// maps replaced. ref is 0 for a new record, and by_local_ stores ref as it stands after the write.
bool IdRegister::Put(const IdEntry& entry) {
  if (!fb_) return false;
  TIofIdRec stored = ToRecord(entry);
  const std::pair<char, Text> local{entry.kind, entry.local};
  auto it = by_local_.find(local);
  std::int32_t ref = it == by_local_.end() ? 0 : it->second.ref;
  bool adding = ref == 0;
  if (!PutRegisterRecord(fb_, g_state, {kLocalKey, kIdKey}, adding, ref, stored)) return false;
  // Part entries get no by_id_ link; their undo record carries an empty id.
  const bool indexed = !IsAttributeKind(entry.kind);
  Replaced r{local, {}, {entry.kind, indexed ? entry.id : std::string()}, {}};
  if (it != by_local_.end()) r.before = it->second;
  if (auto id = by_id_.find(r.id); indexed && id != by_id_.end()) r.id_before = id->second;
  undo_.push_back(std::move(r));
  Forget(local);
  if (indexed) by_id_[{entry.kind, entry.id}] = entry.local;
  by_local_[local] = {entry, ref};
  return true;
}

// Concatenates Extra and FullName of parts 1, 2, … up to the first missing part, then splits at
// kPairEnd. For example "born", kNameEnd, "1990", kPairEnd gives the pair (born, 1990). With a
// check given, a single part holding another check makes the whole result empty. Trailing text
// without a kPairEnd is dropped.
Attributes IdRegister::AttributesOf(char kind, std::string_view local, std::string_view check) const {
  std::string text;
  for (int part = 1;; ++part) {
    const IdEntry* e = ByLocal(AttributeKind(kind), PartLocal(local, part));
    if (!e) break;
    if (!check.empty() && e->check != check) return {};
    text += e->extra + e->full_name;
  }
  Attributes out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(kPairEnd, at), name = text.find(kNameEnd, at);
    if (end == std::string::npos) break;
    // A pair with no kNameEnd before its kPairEnd is skipped.
    if (name < end) out.emplace_back(text.substr(at, name - at), text.substr(name + 1, end - name - 1));
    at = end + 1;
  }
  return out;
}

// Writes the joined text in 190-byte pieces to parts 1, 2, … and skips any part whose text and
// check already match. Example: a 400-byte text fills parts 1 and 2 with 190 bytes each and part 3
// with 20; the second loop then empties part 4 onward. An empty text visits part 1 only.
bool IdRegister::PutAttributes(char kind, const Text& local, const Attributes& a, const Text& check) {
  const char k = AttributeKind(kind);
  std::string text = Joined(a);
  int part = 1;
  for (std::size_t at = 0; at < text.size() || part == 1; at += kPartBytes, ++part) {
    std::string piece = at < text.size() ? text.substr(at, kPartBytes) : std::string();
    std::string extra = piece.substr(0, std::min<std::size_t>(piece.size(), 63));
    std::string rest = piece.size() > 63 ? piece.substr(63) : std::string();
    Text where = PartLocal(local, part);
    const IdEntry* now = ByLocal(k, where);
    if (now && now->extra == extra && now->full_name == rest && now->check == check) continue;
    // A missing part is made only when it has text; an existing one is overwritten even when the
    // piece is empty.
    if ((now || !piece.empty()) && !Put({k, where, {}, extra, rest, check})) return false;
    if (piece.empty()) break;
  }
  // Parts an earlier, longer text left are emptied; a part is never removed.
  for (;; ++part) {
    Text where = PartLocal(local, part);
    const IdEntry* now = ByLocal(k, where);
    if (!now) return true;
    if ((!now->extra.empty() || !now->full_name.empty() || now->check != check) && !Put({k, where, {}, {}, {}, check}))
      return false;
  }
}

// Goes through the entrant's ids and parts, kinds P, T, M and p, t, m, starting from the entrant's
// local in each kind. It collects the changes first and then calls Put, because Put erases and
// reinserts the very map nodes the walk is on. Only entries still holding old_check change.
bool IdRegister::Recheck(std::int32_t ref, const Text& old_check, const Text& check) {
  if (old_check == check) return true;
  const Text entrant = EntrantLocal(ref);
  std::vector<IdEntry> changed;
  for (char kind : {'P', 'T', 'M', 'p', 't', 'm'})
    for (auto it = by_local_.lower_bound({kind, entrant}); it != by_local_.end() && it->first.first == kind; ++it) {
      const Text& local = it->first.second;
      if (local.compare(0, entrant.size(), entrant) != 0) break;
      // "00012" itself, a leg "00012/2" or a part "00012\x1F1", never "000123".
      if (local.size() > entrant.size() && local[entrant.size()] != '/' && local[entrant.size()] != kPartMark) continue;
      if (it->second.entry.check != old_check) continue;
      changed.push_back(it->second.entry);
      changed.back().check = check;
    }
  for (const IdEntry& e : changed)
    if (!Put(e)) return false;
  return true;
}

// Undoes newest first, so a local put twice in one batch ends as it was before its first Put. The
// previous entry, its id link and the id's previous owner all come back. A committed batch only
// clears undo_.
void IdRegister::Settle(bool committed) {
  if (!committed) {
    for (auto r = undo_.rbegin(); r != undo_.rend(); ++r) {
      Forget(r->local);
      if (r->before) {
        by_id_[{r->local.first, r->before->entry.id}] = r->local.second;
        by_local_[r->local] = *r->before;
      }
      if (r->id_before) by_id_[r->id] = *r->id_before;
    }
  }
  undo_.clear();
}

}  // namespace olbrax::iof
