/*
 * Keeps the class, control and course registers of the open competition. It finds records by key
 * through FindIn; it puts, rewrites and deletes them as single register changes; and it derives
 * the class sort key. Each Put copies its working buffer (KlassRec, KontrRec or TrackRec),
 * converts the copy with ToStorage and normalises the key field with StoredKey. It then hands the
 * copy to PutRegisterRecord with that register's key list, and on success reloads the buffer from
 * what was stored. Deletes find the record by key unless given a ref, refuse records still in use,
 * and update the changed flag and the control use counters. The class computations read the class
 * buffer together with InfoRec's stage and split settings.
 */
#include "competition/registers/definitions.h"

#include <cmath>
#include <string>

#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/cmp_club_rec.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/records/entrant_rec.h"
#include "competition/registers/register_change.h"
#include "competition/registers/register_find.h"

namespace olbrax {

namespace {

// Sort keys never exceed 14 characters; Cut14 trims every intermediate key and the final key to
// this length.
constexpr std::size_t kSortKeyMax = 14;

Text Quoted(std::string_view t) { return "\"" + Text(t) + "\""; }

Text Cut14(Text t) { return t.substr(0, kSortKeyMax); }

}  // namespace

// --- Classes -----------------------------------------------------------------------------------

void FindClassByName(int mode, std::string_view key, std::int32_t& ref, bool& at_end, bool& found) {
  FindIn(KlassFile, 2, mode, key, 8, true, KlassRec, ClassState, ref, at_end, found);
}

void FindClassBySortKey(int mode, std::string_view key, std::int32_t& ref, bool& at_end, bool& found) {
  FindIn(KlassFile, 1, mode, key, 14, true, KlassRec, ClassState, ref, at_end, found);
}

bool IsOpenClass(std::string_view class_name) { return IsOpenClass(class_name, InfoRec.dirklassfilter.get()); }

bool IsOpenClass(std::string_view class_name, std::string_view open_words) {
  // A blank is appended so the last word also ends at a blank. Empty words from doubled blanks are
  // skipped, and a word matches when it is a prefix of the class name: with the words "OP INS",
  // the class "OPEN 5" is open. When open_words is empty, no class is open.
  Text words = Text(open_words) + " ";
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t sp = words.find(' ', at);
    std::string_view w(words.data() + at, sp - at);
    if (!w.empty() && class_name.substr(0, w.size()) == w) return true;
    at = sp + 1;
  }
  return false;
}

Text ClassSortKey(std::string_view held_name, std::string_view n) {
  Text key;
  if (IsOpenClass(held_name)) {
    key = Cut14("2" + Text(n));
  } else {
    // The first character is 0 when the name holds an upper-case E and 1 otherwise; the second
    // character comes from the name's start (HD 2, H or N 0, D 1, anything else 3). Tracing "H21"
    // gives "10", then "079" from the number, padded to "100790", and the final key is
    // "100790H21".
    key = n.find('E') != std::string_view::npos ? "0" : "1";
    if (n.substr(0, 2) == "HD") key += "2";
    else if (n.substr(0, 1) == "H") key += "0";
    else if (n.substr(0, 1) == "D") key += "1";
    else if (n.substr(0, 1) == "N") key += "0";
    else key += "3";
    std::size_t first = n.find_first_of("0123456789");
    if (first == std::string_view::npos) {
      // Without a digit, the key is "9" followed by the name, and the last step appends the name
      // once more, cut to 14.
      key = Cut14("9" + Text(n));
    } else {
      std::size_t end = n.find_first_not_of("0123456789", first);
      if (end == std::string_view::npos) end = n.size();
      // At most nine digits are read, so stoi cannot overflow an int.
      int v = std::stoi(std::string(n.substr(first, std::min<std::size_t>(end - first, 9))));
      // Taking the number from 100 makes higher numbers sort first: 21 gives "079" and 10 gives
      // "090". Above 100 the value is negative and gets a leading '-', so 120 gives "-020", which
      // sorts before any digit.
      int d = 100 - v;
      Text digits = std::to_string(std::abs(d));
      while (digits.size() < 3) digits = "0" + digits;
      if (d < 0) digits = "-" + digits;
      key = Cut14(key + digits);
      // When the number ends the name, or is followed by a character below ':' (a blank or
      // punctuation, since digits are excluded), the key is padded with '0' to six characters. A
      // letter after the number is appended with the rest of the name instead: "D21E" gives
      // "01079E", then "01079ED21E".
      if (end == n.size() || static_cast<unsigned char>(n[end]) < ':') {
        while (key.size() < 6) key += '0';
      } else {
        key = Cut14(key + Text(n.substr(end)));
      }
    }
  }
  return Cut14(key + Text(n));
}

// The held name decides the open-class test, and the WinToDos form of that name is what the key is
// built from.
void MakeClassSortKey() { KlassRec.SortOrdn.set(ClassSortKey(KlassRec.Bet.get(), WinToDos(KlassRec.Bet.get()))); }

namespace {

const RegisterKey<TKlassRec> kClassNameKey{2, true, [](const TKlassRec& r) { return r.Bet.get(); }};
const RegisterKey<TKlassRec> kClassSortKey{1, true, [](const TKlassRec& r) { return r.SortOrdn.get(); }};
const RegisterKey<TKontrRec> kControlKey{1, true, [](const TKontrRec& r) { return r.KodNr.get(); }};
const RegisterKey<TTrackRec> kCourseKey{1, true, [](const TTrackRec& r) { return r.Bana.get(); }};

template <class Rec>
void IntoBuffer(Rec& buffer, const Rec& stored) {
  // The buffer takes the record as it was written, key normalisation included, converted back with
  // FromStorage.
  buffer = stored;
  FromStorage(buffer);
}

// A record rewritten without touching its keys, as one change.
template <class Rec>
bool RewriteRecord(FileBlock* fb, std::int32_t ref, const Rec& buffer) {
  // A copy is converted, so the caller's buffer stays in its held form.
  Rec stored = buffer;
  ToStorage(stored);
  RegisterChange change;
  change.WriteRecord(fb, ref, stored);
  return change.Finish();
}

// With the order set by hand (InfoRec.mankordn) the sort key is the first four characters given
// (or the class count) followed by the class's own number.
void ManualSortKey(TKlassRec& r) {
  // Example: SortOrdn "12" and Lnr "05" give "0012" followed by "05", which is "001205". An empty
  // SortOrdn uses FileLen(KlassFile) - 1 instead, the record count without record 0.
  Text s = r.SortOrdn.get();
  Text head = s.empty() ? std::to_string(FileLen(KlassFile) - 1) : s.substr(0, 4);
  while (head.size() < 4) head = "0" + head;
  r.SortOrdn.set(Cut14(head + r.Lnr.get()));
}

}  // namespace

bool PutClass(bool adding, std::int32_t& ref) {
  TKlassRec stored = KlassRec;
  Text held = stored.Bet.get();
  ToStorage(stored);
  // The automatic key is built before StoredKey rewrites the name, and it uses the held name for
  // the open-class test.
  if (!InfoRec.mankordn) stored.SortOrdn.set(ClassSortKey(held, stored.Bet.get()));
  stored.Bet.set(StoredKey(stored.Bet.get()));
  if (InfoRec.mankordn && !adding) ManualSortKey(stored);
  // Called with the number the new record receives. Lnr becomes two zero-padded digits, and
  // because the manual key needs Lnr, an added class gets its manual key only here.
  auto numbered = [](TKlassRec& r, std::int32_t n) {
    r.Lnr.set(ZeroStr(n, 2));
    if (InfoRec.mankordn) ManualSortKey(r);
  };
  if (!PutRegisterRecord<TKlassRec>(KlassFile, ClassState, {kClassNameKey, kClassSortKey}, adding, ref, stored, numbered))
    return false;
  IntoBuffer(KlassRec, stored);
  return true;
}

bool RewriteClass(std::int32_t ref) { return RewriteRecord(KlassFile, ref, KlassRec); }

bool DeleteClass(bool by_ref, std::string_view name_in, std::int32_t ref, bool remove_record) {
  // Class names are keyed on at most 8 characters, so the name is cut before it is converted and
  // looked up.
  Text name = WinToDos(StoredKey(name_in.substr(0, std::min<std::size_t>(name_in.size(), 8))));
  if (!KlassFile) return false;
  if (!by_ref && !FindRecordForChange(KlassFile, 2, name, ref)) return false;
  // Record 0 and refs at or past the end of the file are refused.
  if (ref <= 0 || ref >= FileLen(KlassFile)) return false;
  TKlassRec stored{};
  GetRec(KlassFile, ref, &stored);
  // A class whose Count[0][0] is not zero still has counted entrants and is not removed; the
  // buffer still receives its record.
  if (remove_record && IsamOK && stored.Count[0][0] != 0) {
    IntoBuffer(KlassRec, stored);
    ShowText(1, "Klassen " + Quoted(name) + " \xE4r inte utan deltagare!");
    isam::Fail(isam::kGeneral);
    return false;
  }
  if (!DeleteRegisterRecord(KlassFile, {kClassNameKey, kClassSortKey}, ref, remove_record, stored)) return false;
  IntoBuffer(KlassRec, stored);
  if (remove_record) {
    ClassState.changed = 1;
    ShowText(1, "Klassen " + Quoted(name) + ", raderad...");
  }
  return true;
}

// --- Controls and courses ------------------------------------------------------------------------

void FindControl(int mode, std::string_view key, std::int32_t& ref, bool& at_end, bool& found) {
  FindIn(KontrFile, 1, mode, key, 0, true, KontrRec, ControlState, ref, at_end, found);
}

void FindCourse(int mode, std::string_view key, std::int32_t& ref, bool& at_end, bool& found) {
  FindIn(TrackFile, 1, mode, key, 0, true, TrackRec, CourseState, ref, at_end, found);
}

bool PutControl(bool adding, std::int32_t& ref) {
  TKontrRec stored = KontrRec;
  ToStorage(stored);
  stored.KodNr.set(StoredKey(stored.KodNr.get()));
  if (!PutRegisterRecord(KontrFile, ControlState, {kControlKey}, adding, ref, stored)) return false;
  IntoBuffer(KontrRec, stored);
  return true;
}

bool RewriteControl(std::int32_t ref) { return RewriteRecord(KontrFile, ref, KontrRec); }

bool PutCourse(bool adding, std::int32_t& ref) {
  TTrackRec stored = TrackRec;
  ToStorage(stored);
  stored.Bana.set(StoredKey(stored.Bana.get()));
  if (!PutRegisterRecord(TrackFile, CourseState, {kCourseKey}, adding, ref, stored)) return false;
  IntoBuffer(TrackRec, stored);
  return true;
}

bool RewriteCourse(std::int32_t ref) { return RewriteRecord(TrackFile, ref, TrackRec); }

bool DeleteControl(bool by_ref, std::string_view code_in, std::int32_t ref, bool remove_record) {
  Text code = WinToDos(StoredKey(code_in));
  if (!KontrFile) return false;
  if (!by_ref && !FindRecordForChange(KontrFile, 1, code, ref)) return false;
  if (ref <= 0 || ref >= FileLen(KontrFile)) return false;
  // ControlUse holds, per control record, how many courses use it. Only refs up to
  // kMaxControlRecords are tracked, so higher refs are not checked.
  if (remove_record && ref <= kMaxControlRecords && CmpClubRec.ControlUse[ref - 1] != 0) {
    ShowText(1, "Kan ej radera denna kontroll d\xE5 den anv\xE4nds av n\xE5gon bana.");
    return false;
  }
  TKontrRec stored{};
  if (!DeleteRegisterRecord(KontrFile, {kControlKey}, ref, remove_record, stored)) return false;
  IntoBuffer(KontrRec, stored);
  if (remove_record) {
    ControlState.changed = 1;
    ShowText(1, "Kontroll ,kodnr. " + Quoted(KontrRec.KodNr.get()) + ", raderad...");
  }
  return true;
}

bool DeleteCourse(bool by_ref, std::string_view name_in, std::int32_t ref, bool remove_record) {
  Text name = WinToDos(StoredKey(name_in));
  if (!TrackFile) return false;
  if (!by_ref && !FindRecordForChange(TrackFile, 1, name, ref)) return false;
  if (ref <= 0 || ref >= FileLen(TrackFile)) return false;
  TTrackRec stored{};
  if (!DeleteRegisterRecord(TrackFile, {kCourseKey}, ref, remove_record, stored)) return false;
  IntoBuffer(TrackRec, stored);
  if (remove_record) {
    // The course no longer uses its controls.
    for (int i = 0; i < std::min<int>(TrackRec.Antal, kMaxCourseControls); ++i) {
      std::int32_t c = 0;
      FindKey(KontrFile, 1, c, WinToDos(TrackRec.KodNr[i].get()));
      // Codes that are not found, or that fall outside the tracked range, leave the use counts
      // alone.
      if (IsamOK && c >= 1 && c <= kMaxControlRecords) --CmpClubRec.ControlUse[c - 1];
    }
    CourseState.changed = 1;
    ShowText(1, "Banan " + Quoted(TrackRec.Bana.get()) + ", raderad...");
  }
  return true;
}

Text ControlExistsText(std::string_view code) {
  return "Kontrollen finns redan registrerad. " + Quoted(code) + " M\xE5ste vara unik.";
}
Text CourseExistsText(std::string_view name) {
  return "Banan finns redan registrerad. " + Quoted(name) + " M\xE5ste vara unik.";
}
Text ControlMissingText(std::string_view code) {
  return "Kontrollen finns inte registrerad. " + Quoted(code) + " Registrera kontrollen f\xF6rst.";
}

// --- Class computations -----------------------------------------------------------------------

std::int16_t ClassCapacity() {
  // Once any draw flag is set the vacancies count toward the capacity; before that they are held
  // back, so maxi 40 with 3 vacancies gives 37.
  if (InfoRec.gLottad || InfoRec.cLottad || InfoRec.sLottad || InfoRec.Lottad) return KlassRec.maxi;
  return static_cast<std::int16_t>(KlassRec.maxi - KlassRec.vakanser);
}

static std::int32_t ClassTime(std::int32_t km_time) {
  int s = std::clamp<int>(InfoRec.DagStr, 1, 5);
  int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  std::int32_t length = KlassRec.BanSize[s - 1][d];
  // A zero length returns the per-km time unchanged. Otherwise the whole kilometres are multiplied
  // by it and one is added: a length of 4500 with 360 gives 4*360+1 = 1441.
  return length == 0 ? km_time : (length / 1000) * km_time + 1;
}

std::int32_t ClassTimeA() { return ClassTime(KlassRec.minKmTid); }
std::int32_t ClassTimeB() { return ClassTime(KlassRec.maxKmTid); }

std::int32_t EntrantPace() {
  int s = std::clamp<int>(InfoRec.DagStr, 1, 5);
  int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  std::int32_t length = KlassRec.BanSize[s - 1][d];
  // Lengths up to 1000 return 60. Otherwise the result is the run time per 1000 of length,
  // rounded, so 2700 on a length of 4500 gives 600.
  if (length < 1001) return 60;
  return static_cast<std::int32_t>(std::lround(static_cast<double>(EntrantRec.RunTime[s][d]) / length * 1000.0));
}

bool ClassRegisterFull() {
  // The file is full once it holds kMaxImportedClasses used records or more, and only then is
  // MsgLine set.
  if (UsedRecs(KlassFile) < kMaxImportedClasses) return false;
  MsgLine = "Max antal klasser uppn\xE5tt kan ej addera!";
  return true;
}

}  // namespace olbrax
