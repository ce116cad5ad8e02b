/*
 * Imports club, class, control, course and class-to-course items from an IOF exchange into the
 * competition registers, and records in an id file which external id each local name or code came
 * from. Each handler picks a local key, loads or creates the record in the shared record buffer
 * (ClubRec, KlassRec, KontrRec or TrackRec), applies the item's fields and compares the result
 * with a snapshot. An unchanged record with a matching id entry is reported as unchanged; anything
 * else is written together with its id entry in one batch store. Control codes, course names and
 * class/stage courses given in this run are cached in members, so courses look up controls
 * imported earlier and assignments look up courses imported earlier.
 */
#include "exchange/iof/definition_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/cmp_club_rec.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/exchange_format.h"
#include "exchange/iof/import_run.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/kept_data.h"
#include "exchange/iof/name_mapping.h"
#include "exchange/iof/register_lookup.h"

namespace olbrax::iof {

namespace {

// Whether the id file holds `e` and `a` for it already.
bool Held(const IdRegister& ids, const IdEntry& e, const Attributes& a) {
  // An entry counts as held only when the local key maps to the same external id, extra and full
  // name and to equal attributes; any difference leads to a rewrite.
  const IdEntry* now = ids.ByLocal(e.kind, e.local);
  return now && now->id == e.id && now->extra == e.extra && now->full_name == e.full_name &&
         ids.AttributesOf(e.kind, e.local) == a;
}

// Attributes are written only after the entry is written; a failure in either returns false, which
// fails the batch store that calls it.
bool Put(IdRegister& ids, const IdEntry& e, const Attributes& a) {
  return ids.Put(e) && ids.PutAttributes(e.kind, e.local, a);
}

// Compares raw bytes, padding included, so any byte difference in a record counts as a change.
template <class Rec>
bool Same(const Rec& a, const Rec& b) {
  return std::memcmp(&a, &b, sizeof(Rec)) == 0;
}

}  // namespace

void DefinitionImport::Org(const OrgItem& o) {
  Text name = run_.Convert(o.name);
  if (name.empty())
    return run_.Refused("Klubb utan namn", "Klubb utan namn (id \"" + FromXml(o.id).text + "\") importeras inte");
  ClubFound club = FindClubFor(run_.ids, o.id, o.name, name);
  if (club.name.empty()) return run_.Refused(name, "Inget ledigt namn f\xF6r klubben \"" + name + "\"");
  if (!club.found) {
    // The item is refused before ClearClub, so a full register never gets a half-built club
    // record.
    if (FileLen(ClubFile) - 1 >= kMaxClubs) return run_.Full("Max antal klubbar uppn\xE5tt kan ej addera!");
    ClearClub();
    ClubRec.ClubName.set(club.name);
  }
  // For an existing club the snapshot is the stored record found by FindClubFor, so the later
  // unchanged test sees only this item's edits.
  const TClubRec before = ClubRec;
  // A mapping is logged when the upper-cased name is wider than the field or the chosen name
  // differs from its stored key, i.e. the club is kept under another name.
  if (UpStr(name).size() > kClubNameWidth || StoredKey(UpStr(name)) != club.name)
    run_.LogMapping(kIdClub, o.name, club.name, "Klubbnamnet");
  // The club code takes at most the first three characters of the short name; an empty short name
  // leaves any existing code.
  if (Text short_name = FromXml(o.short_name).text; !short_name.empty()) ClubRec.ClubCode.set(short_name.substr(0, 3));
  // The external id becomes the club number only when no number is set and IntOf reads the id as
  // positive, e.g. "123" gives 123, while "abc" leaves 0.
  if (ClubRec.ClubNumber == 0 && IntOf(o.id, -1) > 0) ClubRec.ClubNumber = IntOf(o.id);
  Text text = DisplayName(false, ClubRec.ClubName.get());
  const IdEntry id{kIdClub, club.name, o.id, {}, o.name, {}};
  const Attributes kept = OrgAttributes(o);
  if (club.found && Same(before, ClubRec) && Held(run_.ids, id, kept)) return run_.Report(text, 0, 0, true);
  // New and updated counts are 1 only when the store succeeded; a failed store reports 0 and 0.
  bool ok = run_.batch.Store([&] { return PutClub(!club.found, club.ref) && Put(run_.ids, id, kept); });
  run_.Report(text, ok && !club.found ? 1 : 0, ok && club.found ? 1 : 0);
}

void DefinitionImport::Class(const ClassItem& c) {
  ClassFound cls = FindClassFor(run_.ids, c.id, c.name, run_.Convert(c.name));
  if (cls.name.empty())
    return run_.Refused("Klass utan namn", "Klass utan namn eller utan ledigt namn (id \"" + FromXml(c.id).text + "\") importeras inte");
  if (UpStr(FromXml(c.name).text).size() > kClassNameWidth) run_.LogMapping(kIdClass, c.name, cls.name, "Klassnamnet");
  if (!cls.found) {
    if (ClassRegisterFull()) return run_.Full(Text(MsgLine));
    NewClass(cls.name);
  }
  const TKlassRec before = KlassRec;
  // The leg count is kept only outside multi-day competitions and is capped at the competition's
  // count: 4 legs with InfoRec.StrNr 3 stores 3.
  if (c.legs > 0 && !InfoRec.Days) KlassRec.StrNr = static_cast<std::int16_t>(std::min<int>(c.legs, InfoRec.StrNr));
  const IdEntry id{kIdClass, cls.name, c.id, {}, c.name, {}};
  const Attributes kept = ClassAttributes(c);
  Text text = "Klass: " + cls.name + " Record:" + IntStr(cls.ref, 4);
  if (cls.found && Same(before, KlassRec) && Held(run_.ids, id, kept)) return run_.Report(text, 0, 0, true);
  bool ok = run_.batch.Store([&] { return PutClass(!cls.found, cls.ref) && Put(run_.ids, id, kept); });
  run_.Report("Klass: " + cls.name + " Record:" + IntStr(cls.ref, 4), ok && !cls.found ? 1 : 0, ok && cls.found ? 1 : 0);
}

// Looks first in this run's cache, then in the id file, and only then asks MapControlCode for a
// new code, rejecting any code already given in this run or held in the id file by another
// external id. Returns an empty code when none is free.
Text DefinitionImport::ControlCodeFor(const std::string& id) {
  if (auto it = control_codes_.find(id); it != control_codes_.end()) return it->second;
  if (const IdEntry* known = run_.ids.ById(kIdControl, id)) return known->local;
  return MapControlCode(FromXml(id).text, [&](const Text& candidate) {
    if (codes_given_.count(candidate)) return true;
    const IdEntry* holder = run_.ids.ByLocal(kIdControl, candidate);
    return holder != nullptr && holder->id != id;
  });
}

void DefinitionImport::Control(const ControlItem& c) {
  if (c.id.empty()) return run_.Refused("Kontroll utan id", "Kontroll utan id importeras inte");
  Text code = ControlCodeFor(c.id);
  if (code.empty())
    return run_.Refused("Kontr: " + FromXml(c.id).text, "Ingen ledig kod f\xF6r kontrollen \"" + FromXml(c.id).text + "\"");
  // Leading spaces are dropped so the code can be compared with the external id as written.
  Text trimmed = code.substr(code.find_first_not_of(' '));
  if (FromXml(c.id).text != trimmed && UpStr(FromXml(c.id).text) != trimmed && c.id.size() > kControlCodeWidth)
    run_.LogMapping(kIdControl, c.id, code, "Kontrollen");
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  // When found, FindControl fills ref and loads the stored control into KontrRec.
  FindControl(kFindExact, code, ref, at_end, found);
  if (!found) {
    if (UsedRecs(KontrFile) > 510) return run_.Full("Max antal kontroller uppn\xE5tt kan ej addera!");
    ClearControl();
    KontrRec.KodNr.set(code);
  }
  const TKontrRec before = KontrRec;
  if (c.has_position) {
    // Coordinates are clamped to ±1e9 before rounding so the result fits in 32 bits.
    KontrRec.posX = static_cast<std::int32_t>(std::lround(std::clamp(c.x, -1e9, 1e9)));
    KontrRec.posY = static_cast<std::int32_t>(std::lround(std::clamp(c.y, -1e9, 1e9)));
  }
  const IdEntry id{kIdControl, code, c.id, c.type, {}, {}};
  const Attributes kept = ControlAttributes(c);
  bool ok = true;
  if (found && Same(before, KontrRec) && Held(run_.ids, id, kept)) {
    run_.Report("Kontr: " + code + " Record:" + IntStr(ref, 4), 0, 0, true);
  } else {
    ok = run_.batch.Store([&] { return PutControl(!found, ref) && Put(run_.ids, id, kept); });
    run_.Report("Kontr: " + code + " Record:" + IntStr(ref, 4), ok && !found ? 1 : 0, ok && found ? 1 : 0);
  }
  // The cache is filled on success and also when nothing changed, so later course items reuse this
  // code.
  if (ok) {
    control_codes_[c.id] = code;
    codes_given_.insert(code);
  }
}

void DefinitionImport::Course(const CourseItem& c) {
  Text name = run_.Convert(c.name);
  if (name.empty())
    return run_.Refused("Bana utan namn", "Bana utan namn (id \"" + FromXml(c.id).text + "\") importeras inte");
  Text local;
  // A course already in the id file keeps its local name; otherwise MapName picks one.
  if (const IdEntry* known = c.id.empty() ? nullptr : run_.ids.ById(kIdCourse, c.id)) local = known->local;
  if (local.empty())
    local = MapName(name, kCourseNameWidth, [&](const Text& candidate) {
      if (std::any_of(course_names_.begin(), course_names_.end(), [&](const auto& n) { return n.second == candidate; }))
        return true;
      const IdEntry* holder = run_.ids.ByLocal(kIdCourse, candidate);
      // Without an external id, a holder blocks the candidate only when it came from a course with
      // another full name.
      return holder && (c.id.empty() ? holder->full_name != c.name : holder->id != c.id);
    });
  if (local.empty()) return run_.Refused("Bana: " + name, "Ingen ledig kod f\xF6r banan \"" + name + "\"");
  if (UpStr(name).size() > kCourseNameWidth) run_.LogMapping(kIdCourse, c.name, local, "Banan");
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  FindCourse(kFindExact, local, ref, at_end, found);
  if (!found) {
    ClearCourse();
    TrackRec.Bana.set(local);
  }
  const TTrackRec before = TrackRec;
  // The length goes into the BanSize slot chosen by InfoRec.MellanTid clamped to 0..25, e.g.
  // MellanTid 3 and length 4520.4 sets BanSize[3] to 4520.
  TrackRec.BanSize[std::clamp<int>(InfoRec.MellanTid, 0, 25)] =
      static_cast<std::int32_t>(std::lround(std::clamp(c.length, 0.0, 1e6)));
  TrackRec.Rise = static_cast<std::int16_t>(std::lround(std::clamp(c.climb, 0.0, 32767.0)));
  // The control list is rebuilt from scratch from this item.
  TrackRec.Antal = 0;
  // The course's controls in order: the first start and the last finish are its ends; what lies
  // between is its list of controls, but for crossing points, which it passes without a punch.
  CourseExtra extra{c.id_type, c.family, 0, {}, {}, {}};
  std::string start, finish;
  std::size_t first = 0, last = c.controls.size();
  // Only a leading Start and a trailing Finish are taken as ends: Start S1, Control 31,
  // CrossingPoint X, Control 32, Finish F1 gives ends S1 and F1 and controls 31 and 32, with X
  // recorded at index 1.
  if (first < last && c.controls[first].type == "Start") start = c.controls[first++].control;
  if (first < last && c.controls[last - 1].type == "Finish") finish = c.controls[--last].control;
  std::vector<std::int32_t> used;
  bool full = false;
  for (std::size_t i = first; i < last; ++i) {
    const CourseControlItem& cc = c.controls[i];
    if (cc.type == "CrossingPoint") {
      // A crossing records the index of the next real control and never uses a control slot.
      extra.crossings.push_back({TrackRec.Antal, cc.control, cc.score});
      continue;
    }
    // Controls past the limit are dropped but the loop goes on, so later crossing points are still
    // recorded.
    if (TrackRec.Antal >= kMaxCourseControls) {
      full = true;
      continue;
    }
    int index = TrackRec.Antal;
    // Only types other than plain Control are kept, indexed by position in KodNr.
    if (cc.type != "Control") extra.types.emplace_back(index, cc.type);
    if (!cc.score.empty()) extra.scores.emplace_back(index, cc.score);
    Text code = ControlCodeFor(cc.control);
    if (code.empty()) code = NormaliseControlCode(FromXml(cc.control).text);
    TrackRec.KodNr[TrackRec.Antal++].set(code);
    std::int32_t control = 0;
    // An unknown code is shown and logged but stays in the course.
    FindKey(KontrFile, 1, control, code);
    if (!IsamOK) {
      MsgLine = "Odefinierad kodsiffra (kontrollpunkt)! " + FromXml(cc.control).text;
      ShowMsg(1);
      run_.Log("     " + MsgLine);
    } else if (!found && control >= 1 && control <= kMaxControlRecords) {
      used.push_back(control);
    }
  }
  // Unused slots are cleared so codes from a longer stored version of the course do not remain.
  for (int i = TrackRec.Antal; i < kMaxCourseControls; ++i) TrackRec.KodNr[i].set("");
  if (full) {
    MsgLine = "Max antal kontroller per bana uppn\xE5tt kan ej addera! Bana \"" + local + "\"";
    ShowMsg(1);
    run_.Log("     " + MsgLine);
    run_.complete = false;
  }
  extra.count = TrackRec.Antal;
  // The name is cached even when the store later fails, so assignments in this run can still find
  // it.
  course_names_[c.name] = local;
  // The id entry's extra holds the start and finish external ids, separated by a tab.
  const IdEntry id{kIdCourse, local, c.id, start + "\t" + finish, c.name, {}};
  const Attributes kept = CourseAttributes(extra);
  Text text = "Bana: " + local + " Record:" + IntStr(ref, 4);
  if (found && Same(before, TrackRec) && Held(run_.ids, id, kept)) return run_.Report(text, 0, 0, true);
  // The lambda writes from this copy, so the stored course is the one built here, whatever
  // TrackRec holds when the batch runs it.
  TTrackRec course = TrackRec;
  bool ok = run_.batch.Store([&] {
    TrackRec = course;
    return PutCourse(!found, ref) && Put(run_.ids, id, kept);
  });
  if (ok)
    for (std::int32_t control : used) ++CmpClubRec.ControlUse[control - 1];
  run_.Report("Bana: " + local + " Record:" + IntStr(ref, 4), ok && !found ? 1 : 0, ok && found ? 1 : 0);
}

// Checks this run's courses first, then the id file.
Text DefinitionImport::CourseNamed(const std::string& full_name) {
  if (auto it = course_names_.find(full_name); it != course_names_.end()) return it->second;
  return FindCourseNamed(run_.ids, full_name);
}

void DefinitionImport::Assignment(const AssignmentItem& a) {
  ClassFound cls = FindClassFor(run_.ids, a.class_id, a.class_name, run_.Convert(a.class_name));
  Text course = a.course_name.empty() ? Text() : CourseNamed(a.course_name);
  Text what = "Klass: " + (cls.name.empty() ? FromXml(a.class_name).text : cls.name) + " Bana: " + FromXml(a.course_name).text;
  if (cls.name.empty()) return run_.Refused(what, "Klass utan namn i banf\xF6rdelningen importeras inte");
  if (a.course_name.empty())
    return run_.Refused(what, "Klassen \"" + cls.name + "\" f\xE5r banfamiljen \"" + FromXml(a.course_family).text +
                                  "\", som inte ryms (en bana per klass och etapp)");
  if (course.empty())
    return run_.Refused(what, "Banan \"" + FromXml(a.course_name).text + "\" finns inte: klassen \"" + cls.name + "\" f\xE5r ingen bana");
  if (!cls.found) {
    if (ClassRegisterFull()) return run_.Full(Text(MsgLine));
    NewClass(cls.name);
  }
  const TKlassRec before = KlassRec;
  // The class's stage count is clamped to 1..5.
  int stages = std::clamp<int>(KlassRec.StrNr, 1, 5);
  // An import race within 1..InfoRec.StrNr wins; otherwise DagStr is used, clamped: race 0, DagStr
  // 2 and StrNr 3 give stage 2.
  int stage = m_.race >= 1 && m_.race <= InfoRec.StrNr ? m_.race : std::clamp<int>(InfoRec.DagStr, 1, InfoRec.StrNr);
  std::vector<int> legs;
  // Multi-day competitions set only the current stage; otherwise every leg is set, or only the
  // listed legs, with legs out of range dropped.
  if (InfoRec.Days) legs.push_back(stage);
  else if (a.legs.empty())
    for (int j = 1; j <= stages; ++j) legs.push_back(j);
  else
    for (int leg : a.legs)
      if (leg >= 1 && leg <= stages) legs.push_back(leg);
  // One course per class and stage: the first this message gives; the others are forks the
  // class cannot hold.
  for (int leg : legs) {
    // Giving the same course again for a class and leg is accepted; only a different course is
    // refused.
    auto [it, first] = assigned_.emplace(std::pair{cls.name, leg}, course);
    if (!first && it->second != course) {
      run_.Log("     Klassen \"" + cls.name + "\" har redan banan \"" + it->second + "\" p\xE5 " +
               (InfoRec.Days ? "etapp " : "str\xE4" "cka ") + std::to_string(leg) + ": banan \"" + course +
               "\" sparas inte (en bana per klass och etapp)");
      run_.complete = false;
      continue;
    }
    KlassRec.Bana[leg - 1].set(course);
  }
  // Unlike the other handlers, the unchanged test does not look at the id file.
  if (cls.found && Same(before, KlassRec)) return run_.Report(what, 0, 0, true);
  bool ok = run_.batch.Store([&] {
    // An id entry is written only for a class created here.
    return PutClass(!cls.found, cls.ref) && (cls.found || run_.ids.Put({kIdClass, cls.name, a.class_id, {}, a.class_name, {}}));
  });
  run_.Report(what, ok && !cls.found ? 1 : 0, ok && cls.found ? 1 : 0);
}

}  // namespace olbrax::iof
