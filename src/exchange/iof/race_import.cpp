/*
 * Matches the competitors of start lists, result lists and course assignments to stored entrants
 * and writes what those lists give into them. Start and Course change an entrant at once through
 * the run's record batch, and log each change only after it is stored. Result only queues Pending
 * entries; RegisterResults later sorts them by stage and registers each stage's group inside a
 * results section of its own. InfoRec, KlassRec and EntrantRec are shared working records: helpers
 * load them, and stage-bound work sets InfoRec.DagStr for the moment and then puts it back.
 */
#include "exchange/iof/race_import.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/times.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/competition_rec.h"
#include "competition/records/entrant_rec.h"
#include "competition/records/iof_id_keys.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/exchange_format.h"
#include "exchange/iof/import_run.h"
#include "exchange/iof/iof_export.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/register_lookup.h"
#include "exchange/result_import.h"
#include "printing/results_log.h"

namespace olbrax::iof {

namespace {

// The stage count is clamped to 1..5 and the interval-time index to 0..25, so both stay inside the
// entrant's per-stage arrays. A single-day competition uses its first zero time for every stage.
int Stages() { return std::clamp<int>(InfoRec.StrNr, 1, 5); }
int Inter() { return std::clamp<int>(InfoRec.MellanTid, 0, 25); }
std::int32_t ZeroTime(int stage) { return InfoRec.NollTid[InfoRec.Days ? stage - 1 : 0]; }

// The stage a Start or Result is for: the race it names in a multi-day competition, a team
// member's leg in a relay, else the stage worked on. 0 when the competition has no such stage.
int StageOf(const RaceItem& r, bool member) {
  // Example: with StrNr 3 and DagStr 2, a relay member on leg 3 gives 3. A multi-day race 4 gives
  // 4, which is beyond the 3 stages, so the function returns 0.
  int stage = std::clamp<int>(InfoRec.DagStr, 1, Stages());
  if (member && r.leg >= 1) stage = r.leg;
  else if (InfoRec.Days && r.race >= 1) stage = r.race;
  return stage >= 1 && stage <= Stages() ? stage : 0;
}

// The program's status code of a result status of the data standard; -1: a time; -2: no result
// yet (or one the program cannot hold).
int StatusCode(const std::string& status) {
  // Each data-standard status maps to one program code. Any other text, such as Active or
  // NotCompeting, gives -2, and Result does not queue it.
  if (status == "OK" || status == "Finished") return -1;
  if (status == "MissingPunch") return 1;
  if (status == "DidNotFinish" || status == "SportingWithdrawal") return 2;
  if (status == "Disqualified" || status == "OverTime") return 3;
  if (status == "MovedUp" || status == "Moved") return 4;
  if (status == "Cancelled" || status == "DidNotEnter") return 5;
  if (status == "DidNotStart") return 7;
  return -2;  // Active, Inactive, NotCompeting
}

bool ReadEntrant(std::int32_t ref) {
  bool at_end = false, found = false;
  FindEntrant(kFindRecord, "", ref, at_end, found);
  return found;
}

// The class of the entrant in EntrantRec into KlassRec (its first start times); false when it
// has none.
bool ReadClassOf(const TEntrantRec& e) {
  std::int32_t r = e.ClassRef;
  bool at_end = false, found = false;
  // Only a reference inside the class file is looked up. When no class is found, the class record
  // is cleared so that no earlier class's first start times are used.
  if (r >= 1 && r < FileLen(KlassFile)) FindClassByName(kFindRecord, "", r, at_end, found);
  if (!found) ClearClassRec();
  // The entrant is put back into EntrantRec after the class lookup, so callers find it there.
  EntrantRec = e;
  return found;
}

}  // namespace

bool ClockOf(const std::string& date_time, std::int32_t& seconds) {
  QDateTime t = QDateTime::fromString(QString::fromStdString(date_time), Qt::ISODateWithMs);
  if (!t.isValid()) return false;
  // The instant is moved to the computer's time zone and counted from midnight of the
  // competition's date. When the competition date cannot be read, midnight of the instant's own
  // date is used instead.
  t = t.toTimeZone(QTimeZone::systemTimeZone());
  int y = 0, m = 0, d = 0;
  QDate day = CompetitionDate(InfoRec.Date.get(), y, m, d) ? QDate(y, m, d) : t.date();
  // Example: 08:30 on the day after the competition date gives 86 400 + 30 600 = 117 000 seconds.
  // Anything more than a day before or a week after midnight is refused.
  qint64 s = QDateTime(day, QTime(0, 0), QTimeZone::systemTimeZone()).secsTo(t);
  // A time of the competition's days, not of another year.
  if (s < -86400 || s > 7 * 86400) return false;
  seconds = static_cast<std::int32_t>(s);
  return true;
}

RaceImport::RaceImport(ImportRun& run) : run_(run), match_(run.ids) {}

// Logs an entrant the competition does not hold under its name, reports `text` as not stored and
// marks the run incomplete.
void RaceImport::Unknown(const Text& who, const Text& text) {
  MsgLine = Cut("Ok\xE4nd deltagare: " + who, kMsgLineMax);
  ShowMsg(1);
  run_.Log("     " + MsgLine);
  run_.Report(text, 0, 0);
  run_.complete = false;
}

std::int32_t RaceImport::Find(const CompetitorItem& c, Text& who) {
  // Only a competitor's first organisation is used to find the club.
  OrgItem org = c.orgs.empty() ? OrgItem{} : c.orgs.front();
  ClubFound club = FindClubFor(run_.ids, org.id, org.name, run_.Convert(org.name));
  ClassFound cls = FindClassFor(run_.ids, c.class_id, c.class_name, run_.Convert(c.class_name));
  // A club or class that is not stored is passed to the matcher as reference 0.
  std::int32_t club_ref = club.found ? club.ref : 0, class_ref = cls.found ? cls.ref : 0;
  std::int32_t ref = 0;
  if (c.team) {
    who = run_.Convert(c.team_name);
    ref = match_.Team(c.entry_id, c.team_name, club_ref, class_ref);
  } else {
    std::string full = c.person.given + " " + c.person.family;
    who = run_.Convert(full);
    // A person is matched by given and family name, upper-cased and cut to 32 characters, the
    // width of a stored person name.
    ref = match_.Person(c.person, c.entry_id, UpStr(who).substr(0, 32), club_ref, class_ref);
  }
  // The class and club are appended to `who` only after matching, for use in the log lines.
  who += " (" + FromXml(c.class_name).text + (org.name.empty() ? Text() : ", " + FromXml(org.name).text) + ")";
  if (ref) match_.Claim(ref);
  return ref;
}

void RaceImport::Start(const CompetitorItem& c) {
  Text who;
  std::int32_t ref = Find(c, who);
  if (!ref || !ReadEntrant(ref)) return Unknown(who, who);
  TEntrantRec e = EntrantRec;
  // The id check of the entrant as read is kept, for rechecking the id file when a new start
  // number changes the entrant's key.
  const Text old_check = IofIdCheck(e);
  ReadClassOf(e);
  std::vector<Text> changes;
  // The start of each stage the list gives; a team's bib and its members' starts.
  auto start_at = [&](const RaceItem& r, int stage) {
    std::int32_t clock = 0;
    if (stage == 0 || r.start.empty() || !ClockOf(r.start, clock)) return;
    // The stored start is relative to the class's first start of that stage. Example: clock 36
    // 000, zero time 32 400 and first start 600 give 3 000.
    std::int32_t start = clock - ZeroTime(stage) - KlassRec.FrstStTid[stage - 1];
    if (start < 0) {
      // Before the class's first start the program keeps only places it has not yet given.
      run_.Log("     Starttiden " + TimeText(4, clock - ZeroTime(stage)) + " f\xF6r " + who +
               " ligger f\xF6re klassens f\xF6rsta start: den importeras inte");
      run_.complete = false;
      return;
    }
    // An unchanged start adds no change, so an entrant for whom the list gives nothing new is
    // reported as up to date.
    if (e.StartTime[stage - 1] == start) return;
    changes.push_back("start " + std::to_string(stage) + " " + TimeText(4, KlassRec.FrstStTid[stage - 1] + e.StartTime[stage - 1]) +
                      " -> " + TimeText(4, KlassRec.FrstStTid[stage - 1] + start));
    e.StartTime[stage - 1] = start;
  };
  std::string bib = c.team ? c.bib : std::string();
  // An entrant's own course of a stage (a fork), by the course's name.
  auto course_at = [&](const RaceItem& r, int stage) {
    if (stage == 0 || r.course.empty()) return;
    Text course = FindCourseNamed(run_.ids, r.course);
    if (course.empty()) {
      run_.Log("     Banan "" + FromXml(r.course).text + "" finns inte: " + who + " får ingen egen bana");
      run_.complete = false;
    } else if (e.EntrantCourse[stage - 1].get() != course) {
      changes.push_back("bana " + std::to_string(stage) + " " + e.EntrantCourse[stage - 1].get() + " -> " + course);
      e.EntrantCourse[stage - 1].set(course);
    }
  };
  // A competitor's own races come first, then each team member's races by leg. A bib given with a
  // race replaces the team's bib.
  for (const RaceItem& r : c.races) {
    start_at(r, StageOf(r, false));
    course_at(r, StageOf(r, false));
    if (!r.bib.empty()) bib = r.bib;
  }
  for (const auto& [person, races] : c.members)
    for (const RaceItem& r : races) {
      start_at(r, StageOf(r, true));
      course_at(r, StageOf(r, true));
    }
  bool new_number = false;
  // A bib that is not a number reads as -1. Example: bib "12" gives "0012", which is taken only
  // when it differs from the current start number and no other entrant holds it.
  if (int number = IntOf(bib, -1); !bib.empty() && ZeroStr(number, 4) != e.StartNumber.get()) {
    std::int32_t holder = 0;
    bool at_end = false, taken = false;
    if (number >= 1 && number <= 9999) FindEntrant(kFindExact, ZeroStr(number, 4), holder, at_end, taken);
    if (number < 1 || number > 9999 || taken) {
      run_.Log("     Nummerlappen \"" + FromXml(bib).text + "\" kan inte bli startnummer f\xF6r " + who +
               (taken ? " (numret finns redan)" : ""));
      run_.complete = false;
    } else {
      changes.push_back("startnummer " + e.StartNumber.get() + " -> " + ZeroStr(number, 4));
      e.StartNumber.set(ZeroStr(number, 4));
      e.EntryNumber = static_cast<std::int16_t>(number);
      new_number = true;
    }
  }
  Text text = e.StartNumber.get() + " " + who;
  if (changes.empty()) return run_.Report(text, 0, 0, true);
  bool stored = run_.batch.Store([&] {
    // The competition's highest absolute start of each stage is raised to any later start of this
    // entrant. Values at or above kStatusBase are not times and are skipped.
    for (int j = 0; j < Stages(); ++j)
      if (e.StartTime[j] + KlassRec.FrstStTid[j] > InfoRec.StTidCount[j] && e.StartTime[j] < kStatusBase)
        InfoRec.StTidCount[j] = e.StartTime[j] + KlassRec.FrstStTid[j];
    if (!new_number) {
      EntrantRec = e;
      return RewriteEntrant(ref);
    }
    // A new start number is a new key: out of the counts and in again around the rewrite.
    EntrantRec = e;
    if (!EntrantUncounted(false)) return false;
    EntrantRec = e;
    return PutEntrant(false, ref) && run_.ids.Recheck(ref, old_check, IofIdCheck(EntrantRec));
  });
  // When the batch could not store the record, no change is logged; changes are logged only after
  // a successful store.
  if (!stored) return run_.Report(text, 0, 0);
  for (const Text& change : changes) run_.Log("     \xC4ndrad: " + text + ": " + change);
  run_.Report(text, 0, 1);
}

void RaceImport::Result(const CompetitorItem& c) {
  Text who;
  std::int32_t ref = Find(c, who);
  // Unlike Start, the entrant is not read here; Register reads it when the result is registered.
  if (!ref) return Unknown(who, who);
  auto take = [&](const RaceItem& r, bool member) {
    int stage = StageOf(r, member);
    int code = StatusCode(r.status);
    // A not-competing result is logged and then dropped, because its status code is -2.
    if (r.status == "NotCompeting") {
      run_.Log("     " + who + " springer utom t\xE4vlan: resultatet ryms inte");
      run_.complete = false;
    }
    if (stage == 0 || code == -2) return;
    // The raw finish, time and start texts are kept as they are and turned into times only at
    // registration, against the class's first start at that point.
    Pending p{ref, stage, code, r.finish, r.time, r.start, who};
    pending_.push_back(p);
  };
  for (const RaceItem& r : c.races) take(r, false);
  for (const auto& [person, races] : c.members)
    for (const RaceItem& r : races) take(r, true);
}

void RaceImport::Course(const PersonAssignmentItem& a, const Text& course, int race) {
  Text who = run_.Convert(a.team ? a.team_name : a.person_name);
  Text text = "Bana: " + FromXml(a.course_name).text + " " + who;
  if (course.empty()) {
    return run_.Refused(text, a.course_name.empty()
                                  ? "Banfamiljen \"" + FromXml(a.course_family).text + "\" f\xF6r \"" + who + "\" ryms inte (en bana per deltagare och etapp)"
                                  : "Banan \"" + FromXml(a.course_name).text + "\" finns inte: \"" + who + "\" f\xE5r ingen egen bana");
  }
  // The entrant: by its entry's Id, its bib, or its name in its class.
  std::int32_t ref = match_.ByEntryId(a.entry_id);
  // When the entry's Id finds no entrant, a numeric bib is looked up as a four-digit start number.
  if (!ref && !a.bib.empty()) {
    bool at_end = false, found = false;
    std::int32_t r = 0;
    FindEntrant(kFindExact, ZeroStr(IntOf(a.bib), 4), r, at_end, found);
    if (found) ref = r;
  }
  if (!ref) {
    ClassFound cls = FindClassFor(run_.ids, {}, a.class_name, run_.Convert(a.class_name));
    // A team is matched by its whole upper-cased name, and a person by the upper-cased name cut to
    // 32 characters.
    if (cls.found) ref = match_.InClass(a.team ? UpStr(who) : UpStr(who).substr(0, 32), cls.ref, a.team);
  }
  if (!ref || !ReadEntrant(ref)) return Unknown(who + " (" + FromXml(a.class_name).text + ")", text);
  // The stage is a team's leg. For a person it is the message's race in a multi-day competition,
  // otherwise the stage worked on.
  int stage = a.team ? a.leg : InfoRec.Days && race >= 1 ? race : std::clamp<int>(InfoRec.DagStr, 1, Stages());
  if (stage < 1 || stage > Stages()) return run_.Refused(text, "Banf\xF6rdelningen f\xF6r \"" + who + "\" g\xE4ller en etapp som t\xE4vlingen inte har");
  TEntrantRec e = EntrantRec;
  // A course the entrant already has is reported as unchanged without opening a batch.
  if (e.EntrantCourse[stage - 1].get() == course) return run_.Report(text, 0, 0, true);
  e.EntrantCourse[stage - 1].set(course);
  bool stored = run_.batch.Store([&] {
    EntrantRec = e;
    return RewriteEntrant(ref);
  });
  run_.Report(text, 0, stored ? 1 : 0);
}

void RaceImport::RegisterResults() {
  // The stable sort groups pending results by stage and keeps the message's order inside each
  // stage.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.stage < b.stage; });
  const std::int16_t saved = InfoRec.DagStr;
  // The stage worked on is the result's stage only while it is registered: the competition keeps
  // its own.
  auto at_stage = [&](int stage, auto&& f) {
    InfoRec.DagStr = static_cast<std::int16_t>(stage);
    auto r = f();
    InfoRec.DagStr = saved;
    return r;
  };
  for (std::size_t i = 0; i < pending_.size() && !run_.stop;) {
    const int stage = pending_[i].stage;
    // Each stage's section begins with no batch open, so no batch spans two results sections. A
    // failed commit ends the registration.
    if (!run_.batch.Commit()) return;
    if (!at_stage(stage, [] { return BeginResults(); })) {
      run_.Full("T\xE4vlingen kan inte \xF6ppnas f\xF6r resultaten");
      return;
    }
    // Takes every consecutive pending result of this stage and leaves i at the first result of the
    // next stage.
    for (; i < pending_.size() && pending_[i].stage == stage && !run_.stop; ++i) Register(pending_[i]);
    // The stage's last records are committed before its results section ends.
    run_.batch.Commit();
    at_stage(stage, [] {
      EndResults();
      return true;
    });
  }
  // A failed commit or a section that cannot begin returns before this line, so those results stay
  // queued.
  pending_.clear();
}

void RaceImport::Register(const Pending& p) {
  // An entrant that can no longer be read is skipped without a report.
  if (!ReadEntrant(p.ref)) return;
  TEntrantRec e = EntrantRec;
  ReadClassOf(e);
  const int s = p.stage, d = Inter();
  Text text = e.StartNumber.get() + " " + p.who;
  // A start the result gives is the entrant's start.
  std::int32_t clock = 0;
  // A start given with the result replaces the stored start only when it is not before the class's
  // first start.
  if (!p.start.empty() && ClockOf(p.start, clock) && clock - ZeroTime(s) - KlassRec.FrstStTid[s - 1] >= 0)
    e.StartTime[s - 1] = clock - ZeroTime(s) - KlassRec.FrstStTid[s - 1];
  // A status becomes kStatusBase plus its code. A time result starts from kStatusBase and is
  // replaced below.
  std::int32_t value = kStatusBase + std::max(p.code, 0);
  if (p.code == -1) {
    if (!p.finish.empty() && ClockOf(p.finish, clock)) {
      // A finish time is stored as clock time after the stage's zero time.
      value = clock - ZeroTime(s);
    } else if (double t = DoubleOf(p.time); !p.time.empty() && t > 0) {
      // A running time is added to the start. Example: time 1834.6 rounds to 1835; with start 3
      // 000 and first start 600 the value is 5 435.
      value = static_cast<std::int32_t>(std::lround(t)) + e.StartTime[s - 1] + KlassRec.FrstStTid[s - 1];
    } else {
      value = kStatusBase;  // "FULLFÖLJ": completed, without a time
    }
    // A time result must end above zero and below kStatusBase + 9. A finish before the zero time
    // gives zero or less and is refused with a message.
    if (value <= 0 || value >= kStatusBase + 9) {
      MsgLine = Cut("M\xE5ltiden felaktig (f\xF6re nolltiden eller utan m\xE5l): " + p.who, kMsgLineMax);
      ShowMsg(1);
      run_.Log("     " + MsgLine);
      run_.Report(text, 0, 0);
      run_.complete = false;
      return;
    }
  }
  // EntrantRec still holds the entrant as read, because the start was changed only in e. When both
  // the value and the start are unchanged, the result is already stored.
  if (e.FinishTime[s - 1][d] == value && e.StartTime[s - 1] == EntrantRec.StartTime[s - 1])
    return run_.Report(text, 0, 0, true);
  const std::int16_t saved = InfoRec.DagStr;
  bool stored = run_.batch.Store([&] {
    // RegisterResult runs with DagStr set to the result's stage and EntrantRec set to the changed
    // entrant. DagStr is restored before the body returns, whatever the outcome.
    InfoRec.DagStr = static_cast<std::int16_t>(s);
    EntrantRec = e;
    bool ok = RegisterResult(p.ref, value);
    InfoRec.DagStr = saved;
    return ok;
  });
  run_.Report(text, 0, stored ? 1 : 0);
}

}  // namespace olbrax::iof
