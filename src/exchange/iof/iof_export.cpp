/*
 * Writes IOF XML 3.0 messages, such as organisation, class, entry, start, result and course lists,
 * from the competition's registers and its id file. ExportIof opens the files the kind needs and
 * copies the records into a Data value (ReadData). WriteMessage then builds the whole message in
 * memory with one writer per kind, and the bytes go to disk in one call. WriteIofList does the
 * same from data read earlier by ReadIofListData. Every writer prefers what the id file kept from
 * an import (full names, ids, attributes) and otherwise writes the register's own fields.
 */
#include "exchange/iof/iof_export.h"

#include <QDateTime>
#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/messages.h"
#include "base/version.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/iof_id_keys.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/records/entrant_rec.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "competition/registers/register_change.h"
#include "competition/registers/shared_registers.h"
#include "exchange/iof/id_register.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/kept_data.h"
#include "exchange/iof/message.h"
#include "exchange/iof/xml_reader.h"
#include "storage/failure_text.h"
#include "storage/whole_file.h"

namespace olbrax::iof {

namespace {

// A time at or above this value is a status, not a time; StatusText reads the offset from it.
constexpr std::int32_t kStatusBase = 5999940;

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// W takes the program's own character set: ToXml makes UTF-8, and Q makes the QString.
QString W(std::string_view win) { return Q(ToXml(win)); }

// Strips blanks only, at both ends; an all-blank text gives "".
Text Trim(const Text& t) {
  auto first = t.find_first_not_of(' ');
  return first == Text::npos ? Text() : t.substr(first, t.find_last_not_of(' ') - first + 1);
}

// What the export reads: the competition's records and its ids. The messages are written from
// it alone (the course data also from the definition registers).
using Data = IofListData;

// The display form of a name as the competition asks for it.
Text Display(const Data& d, std::string_view name) { return d.info.gemen ? DisplayName(true, name) : Text(name); }

// Without an id file every lookup is null, so each writer falls back to the register's fields.
const IdEntry* Id(const Data& d, char kind, const Text& local) { return d.have_ids ? d.ids.ByLocal(kind, local) : nullptr; }

// The id of an entrant's own id entry, when it still is the entrant it was stored for.
const IdEntry* EntrantId(const Data& d, char kind, const Text& local, const TEntrantRec& r) {
  // An entrant's id counts only while its check equals IofIdCheck of the record. Once the start
  // number or first name changes and no Recheck followed, the kept ids and names are left out.
  const IdEntry* e = Id(d, kind, local);
  return e && e->check == IofIdCheck(r) ? e : nullptr;
}

void WriteEvent(QXmlStreamWriter& w, const Data& d) {
  w.writeStartElement("Event");
  // An empty competition name is written as "Tävling".
  w.writeTextElement("Name", W(d.info.Tvl.get().empty() ? Text("T\xE4vling") : d.info.Tvl.get()));
  w.writeStartElement("StartTime");
  w.writeTextElement("Date", d.date.toString(Qt::ISODate));
  w.writeEndElement();
  w.writeEndElement();
}

// A moment of the competition day: seconds after midnight in the computer's time zone.
QString DayTime(const Data& d, std::int32_t seconds) {
  // Midnight of the competition date in the system zone plus the seconds, so 36 000 gives 10:00:00
  // that day. Values past 86 400 fall on the next day. The text carries the UTC offset in force at
  // that moment.
  QDateTime t(d.date, QTime(0, 0), QTimeZone::systemTimeZone());
  t = t.addSecs(seconds);
  return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

// With stages (Days nonzero) each stage has its own zero time at index stage − 1; otherwise index
// 0 serves every stage and leg.
std::int32_t ZeroTime(const Data& d, int stage) { return d.info.NollTid[d.info.Days ? stage - 1 : 0]; }

Attributes Kept(const Data& d, char kind, const Text& local, std::string_view check = {}) {
  return d.have_ids ? d.ids.AttributesOf(kind, local, check) : Attributes();
}

void WriteId(QXmlStreamWriter& w, const char* element, const std::string& id, const std::string& type) {
  w.writeStartElement(element);
  if (!type.empty()) w.writeAttribute("type", Q(type));
  w.writeCharacters(Q(id));
  w.writeEndElement();
}

void WriteText(QXmlStreamWriter& w, const char* element, const std::string& utf8) {
  if (!utf8.empty()) w.writeTextElement(element, Q(utf8));
}

// A club as an IOF import gave it (name, id and its type, short name, type, country), or as the
// register holds it.
void WriteOrganisation(QXmlStreamWriter& w, const Data& d, const TClubRec& c, bool in_list) {
  w.writeStartElement("Organisation");
  const IdEntry* id = Id(d, kIdClub, c.ClubName.get());
  const Attributes kept = Kept(d, kIdClub, c.ClubName.get());
  std::string type = AttributeValue(kept, "type");
  // The kept type, or "Club" in an organisation list; a club written inside an entry gets no type
  // when none was kept.
  if (!type.empty() || in_list) w.writeAttribute("type", type.empty() ? QString("Club") : Q(type));
  // The kept IOF id with its kept id type, else the register's club number when it is positive,
  // else no Id.
  if (id && !id->id.empty()) WriteId(w, "Id", id->id, AttributeValue(kept, "idtype"));
  else if (c.ClubNumber > 0) w.writeTextElement("Id", QString::number(c.ClubNumber));
  // The full name as the message gave it, else the register name in the competition's display
  // form.
  w.writeTextElement("Name", id && !id->full_name.empty() ? Q(id->full_name) : W(Display(d, c.ClubName.get())));
  // The short name as it came, while the register's three letters are still its beginning.
  std::string short_name = AttributeValue(kept, "short");
  // Example: kept short name "ABCD" is written while the register's code is "ABC"; once the code
  // becomes anything else, the register's code is written instead.
  if (!short_name.empty() && FromXml(short_name).text.substr(0, 3) == c.ClubCode.get()) w.writeTextElement("ShortName", Q(short_name));
  else if (!c.ClubCode.empty()) w.writeTextElement("ShortName", W(c.ClubCode.get()));
  if (std::string country = AttributeValue(kept, "country"); !country.empty()) {
    w.writeStartElement("Country");
    w.writeAttribute("code", Q(country));
    w.writeCharacters(Q(AttributeValue(kept, "countryname")));
    w.writeEndElement();
  }
  w.writeEndElement();
}

// An entrant's club; none for an entrant without one (the club of the empty name).
void WriteClubRef(QXmlStreamWriter& w, const Data& d, std::int32_t club_ref) {
  auto it = d.clubs.find(club_ref);
  // An unknown club reference, and the club of the empty name, write nothing.
  if (it == d.clubs.end() || it->second.ClubName.get() == kEmptyKey) return;
  WriteOrganisation(w, d, it->second, false);
}

void WriteClassRef(QXmlStreamWriter& w, const Data& d, const TKlassRec& k, bool relay_legs = false) {
  w.writeStartElement("Class");
  const IdEntry* id = Id(d, kIdClass, k.Bet.get());
  const Attributes kept = Kept(d, kIdClass, k.Bet.get());
  if (std::string sex = AttributeValue(kept, "sex"); !sex.empty()) w.writeAttribute("sex", Q(sex));
  if (id && !id->id.empty()) WriteId(w, "Id", id->id, AttributeValue(kept, "idtype"));
  w.writeTextElement("Name", id && !id->full_name.empty() ? Q(id->full_name) : W(k.Bet.get()));
  WriteText(w, "ShortName", AttributeValue(kept, "short"));
  if (relay_legs)
    for (int j = 0; j < std::clamp<int>(k.StrNr, 1, 5); ++j) w.writeEmptyElement("Leg");
  w.writeEndElement();
}

// A person: the ids and name as the message gave them when the id file has them (the name else
// split at the last blank), the birth date and sex.
void WritePerson(QXmlStreamWriter& w, const Data& d, const IdEntry* id, const Attributes& kept, const Text& stored) {
  w.writeStartElement("Person");
  if (std::string sex = AttributeValue(kept, "sex"); !sex.empty()) w.writeAttribute("sex", Q(sex));
  // The kept ids, with their types, come first; the id entry's single id is used only when none
  // were kept.
  std::vector<IdItem> ids = PersonIds(kept);
  if (ids.empty() && id && !id->id.empty()) ids.push_back({id->id, {}});
  for (const IdItem& i : ids) WriteId(w, "Id", i.id, i.type);
  QString given, family;
  // A tab in the kept full name splits the given name (before it) from the family name (after it).
  if (id && id->full_name.find('\t') != std::string::npos) {
    given = Q(id->full_name.substr(0, id->full_name.find('\t')));
    family = Q(id->full_name.substr(id->full_name.find('\t') + 1));
  } else {
    // Otherwise the stored name, given name first, is split at its last blank: "X Y Z" gives given
    // "X Y" and family "Z", and a name without a blank is all family name.
    Text name = Trim(Display(d, stored));
    auto blank = name.find_last_of(' ');
    family = W(blank == Text::npos ? name : name.substr(blank + 1));
    given = W(blank == Text::npos ? Text() : name.substr(0, blank));
  }
  w.writeStartElement("Name");
  w.writeTextElement("Family", family);
  w.writeTextElement("Given", given);
  w.writeEndElement();
  WriteText(w, "BirthDate", AttributeValue(kept, "born"));
  w.writeEndElement();
}

// A person's control cards: the first with its punching system, then the others kept.
void WriteCards(QXmlStreamWriter& w, const std::string& card, const Attributes& kept) {
  // Without a first card nothing is written, not even the kept extra cards.
  if (card.empty()) return;
  w.writeStartElement("ControlCard");
  if (std::string punch = AttributeValue(kept, "punch"); !punch.empty()) w.writeAttribute("punchingSystem", Q(punch));
  w.writeCharacters(Q(card));
  w.writeEndElement();
  // The extra cards are every kept "card" value, in order, each without a punching system.
  for (const auto& [name, value] : kept)
    if (name == "card") w.writeTextElement("ControlCard", Q(value));
}

// Leading zeros dropped: "00012" gives "12"; an all-zero or empty number gives "0".
Text Bib(const TEntrantRec& r) {
  Text n = r.StartNumber.get();
  auto first = n.find_first_not_of('0');
  return first == Text::npos ? Text("0") : n.substr(first);
}

// The control card: the entrant's own field, or the longer number the id file kept.
std::string Card(const TEntrantRec& r, const IdEntry* person) {
  // A tab in the person's Extra puts the entry id before it and a card number after it; that card
  // is preferred to the record's shorter field.
  if (person) {
    auto tab = person->extra.find('\t');
    if (tab != std::string::npos) return person->extra.substr(tab + 1);
  }
  return ToXml(Trim(r.ExtraText.get()));
}

// A class is a relay only in a competition without stages and when IsOpenClass, with the
// competition's class filter, does not match it.
bool IsRelayClass(const Data& d, const TKlassRec& k) {
  return !d.info.Days && !IsOpenClass(k.Bet.get(), d.info.dirklassfilter.get());
}

// The stage worked on: DagStr clamped to 1..StrNr, with StrNr itself clamped to 1..5.
int Stage(const Data& d) { return std::clamp<int>(d.info.DagStr, 1, std::clamp<int>(d.info.StrNr, 1, 5)); }

// A positive time below kStatusBase, or exactly kStatusBase, is OK. Offsets 1–5 and 7 name a
// status. Zero, negative times and offsets 6 or above 7 give "Inactive".
const char* StatusText(std::int32_t time) {
  if (time > 0 && time < kStatusBase) return "OK";
  switch (time - kStatusBase) {
    case 0: return "OK";
    case 1: return "MissingPunch";
    case 2: return "DidNotFinish";
    case 3: return "Disqualified";
    case 4: return "MovedUp";
    case 5: return "Cancelled";
    case 7: return "DidNotStart";
    default: return "Inactive";
  }
}

bool HasTime(std::int32_t t) { return t > 0 && t < kStatusBase; }

// Positions by time: equal times share a place; entrants without a valid time have none.
template <class TimeOf>
std::map<std::int32_t, int> Positions(const std::vector<std::pair<std::int32_t, TEntrantRec>>& list, TimeOf time_of,
                                      std::int32_t& best) {
  // Example: valid times 300, 300 and 320 give places 1, 1 and 3 through lower_bound, and best is
  // 300. best is 0 when nobody has a valid time.
  std::vector<std::int32_t> times;
  for (const auto& [ref, r] : list)
    if (HasTime(time_of(r))) times.push_back(time_of(r));
  std::sort(times.begin(), times.end());
  best = times.empty() ? 0 : times.front();
  std::map<std::int32_t, int> out;
  for (const auto& [ref, r] : list)
    if (HasTime(time_of(r)))
      out[ref] = static_cast<int>(std::lower_bound(times.begin(), times.end(), time_of(r)) - times.begin()) + 1;
  return out;
}

// RunTime[0][0] holds the total; RunTime[s][0] holds stage or leg s.
std::int32_t TotalTime(const TEntrantRec& r) { return r.RunTime[0][0]; }

void WriteRaceTimes(QXmlStreamWriter& w, const Data& d, const TKlassRec& k, const TEntrantRec& r, int s) {
  // A negative start, or one at or above kStatusBase, is left out. The clock time is zero time +
  // the class's first-start offset + the entrant's start.
  std::int32_t start = r.StartTime[s - 1];
  if (start >= 0 && start < kStatusBase) w.writeTextElement("StartTime", DayTime(d, ZeroTime(d, s) + k.FrstStTid[s - 1] + start));
  std::int32_t finish = r.FinishTime[s - 1][0];
  if (HasTime(finish)) w.writeTextElement("FinishTime", DayTime(d, ZeroTime(d, s) + finish));
  if (HasTime(r.RunTime[s][0])) w.writeTextElement("Time", QString::number(r.RunTime[s][0]));
}

// The head of a team in a start or result list: its entry id, name, club and bib number.
void WriteTeamHead(QXmlStreamWriter& w, const Data& d, std::int32_t ref, const TEntrantRec& r) {
  // The team's entry id and full name are used only while its check still holds; otherwise the
  // register's team name is written trimmed.
  const IdEntry* team = EntrantId(d, kIdTeam, EntrantLocal(ref), r);
  if (team && !team->id.empty()) w.writeTextElement("EntryId", Q(team->id));
  w.writeTextElement("Name", team && !team->full_name.empty() ? Q(team->full_name) : W(Trim(r.TeamOrRanking.get())));
  WriteClubRef(w, d, r.ClubRef);
  w.writeTextElement("BibNumber", W(Bib(r)));
}

// A person entrant's ids and what was kept of it.
struct PersonIds {
  const IdEntry* id = nullptr;
  Attributes kept;
  // The entry id is Extra up to its first tab, or the whole Extra when it has none.
  std::string entry_id() const { return id ? id->extra.substr(0, id->extra.find('\t')) : std::string(); }
};
PersonIds PersonOf(const Data& d, char kind, const Text& local, const TEntrantRec& r) {
  return {EntrantId(d, kind, local, r), Kept(d, kind, local, IofIdCheck(r))};
}

// The head of a person in a start or result list: the entry id, the person and the club; the
// person's ids, for what follows.
PersonIds WritePersonHead(QXmlStreamWriter& w, const Data& d, std::int32_t ref, const TEntrantRec& r) {
  // Writes the head and returns the person's ids, so the caller can write the cards after the
  // start or result.
  PersonIds person = PersonOf(d, kIdPerson, EntrantLocal(ref), r);
  WriteText(w, "EntryId", person.entry_id());
  WritePerson(w, d, person.id, person.kept, r.StageName[0].get());
  WriteClubRef(w, d, r.ClubRef);
  return person;
}

// A team member: the person, and the card its id keeps.
void WriteMember(QXmlStreamWriter& w, const Data& d, const PersonIds& member, const Text& stored) {
  WritePerson(w, d, member.id, member.kept, stored);
}
// A member's card is the whole Extra of its id entry; with no id entry there is no card.
std::string MemberCard(const PersonIds& member) { return member.id ? member.id->extra : std::string(); }

// An entrant's own course of a stage, where it is not its class's (a fork).
void WriteOwnCourse(QXmlStreamWriter& w, const Data& d, const TKlassRec& k, const TEntrantRec& r, int stage) {
  Text course = r.EntrantCourse[stage - 1].get();
  // Nothing is written when the entrant has no own course for the stage, or when it equals the
  // class's course there.
  if (course.empty() || course == k.Bana[stage - 1].get()) return;
  const IdEntry* id = Id(d, kIdCourse, course);
  w.writeStartElement("Course");
  w.writeTextElement("Name", id && !id->full_name.empty() ? Q(id->full_name) : W(course));
  w.writeEndElement();
}

void WriteRaces(QXmlStreamWriter& w, const char* element, const Attributes& kept) {
  for (int race : Races(kept)) w.writeTextElement(element, QString::number(race));
}

// --- The messages --------------------------------------------------------------------------------

int WriteOrganisations(QXmlStreamWriter& w, const Data& d) {
  int n = 0;
  for (const auto& [ref, c] : d.clubs) {
    if (c.ClubName.get() == kEmptyKey) continue;  // the club of entrants without one
    WriteOrganisation(w, d, c, true);
    ++n;
  }
  return n;
}

int WriteClasses(QXmlStreamWriter& w, const Data& d) {
  for (const auto& [ref, k] : d.classes) WriteClassRef(w, d, k, IsRelayClass(d, k));
  // Counts classes, not entrants.
  return static_cast<int>(d.classes.size());
}

int WriteEntries(QXmlStreamWriter& w, const Data& d) {
  WriteEvent(w, d);
  int n = 0;
  for (const auto& [class_ref, k] : d.classes) {
    auto it = d.entrants.find(class_ref);
    if (it == d.entrants.end()) continue;
    for (const auto& [ref, r] : it->second) {
      // Each entrant counts once, a team as one record.
      ++n;
      if (IsRelayClass(d, k)) {
        w.writeStartElement("TeamEntry");
        PersonIds team = PersonOf(d, kIdTeam, EntrantLocal(ref), r);
        if (team.id && !team.id->id.empty()) w.writeTextElement("Id", Q(team.id->id));
        w.writeTextElement("Name", team.id && !team.id->full_name.empty() ? Q(team.id->full_name) : W(Trim(r.TeamOrRanking.get())));
        WriteClubRef(w, d, r.ClubRef);
        // Every leg up to StrNr (clamped to 1..5) is written, whether or not the id file has a
        // member for it.
        for (int leg = 1; leg <= std::clamp<int>(k.StrNr, 1, 5); ++leg) {
          PersonIds member = PersonOf(d, kIdMember, MemberLocal(ref, leg), r);
          w.writeStartElement("TeamEntryPerson");
          WriteMember(w, d, member, r.StageName[leg - 1].get());
          w.writeTextElement("Leg", QString::number(leg));
          WriteCards(w, MemberCard(member), member.kept);
          w.writeEndElement();
        }
        WriteClassRef(w, d, k);
        // The race numbers come from the team's kept attributes, those whose check still matches.
        WriteRaces(w, "Race", team.kept);
        w.writeEndElement();
        continue;
      }
      w.writeStartElement("PersonEntry");
      PersonIds person = PersonOf(d, kIdPerson, EntrantLocal(ref), r);
      WriteText(w, "Id", person.entry_id());
      WritePerson(w, d, person.id, person.kept, r.StageName[0].get());
      WriteClubRef(w, d, r.ClubRef);
      WriteCards(w, Card(r, person.id), person.kept);
      WriteClassRef(w, d, k);
      WriteRaces(w, "RaceNumber", person.kept);
      w.writeEndElement();
    }
  }
  return n;
}

int WriteStarts(QXmlStreamWriter& w, const Data& d) {
  WriteEvent(w, d);
  int s = Stage(d), n = 0;
  for (const auto& [class_ref, k] : d.classes) {
    auto it = d.entrants.find(class_ref);
    if (it == d.entrants.end()) continue;
    w.writeStartElement("ClassStart");
    WriteClassRef(w, d, k);
    for (const auto& [ref, r] : it->second) {
      ++n;
      if (IsRelayClass(d, k)) {
        w.writeStartElement("TeamStart");
        WriteTeamHead(w, d, ref, r);
        for (int leg = 1; leg <= std::clamp<int>(k.StrNr, 1, 5); ++leg) {
          PersonIds member = PersonOf(d, kIdMember, MemberLocal(ref, leg), r);
          w.writeStartElement("TeamMemberStart");
          WriteMember(w, d, member, r.StageName[leg - 1].get());
          w.writeStartElement("Start");
          w.writeTextElement("Leg", QString::number(leg));
          std::int32_t start = r.StartTime[leg - 1];
          // Leg 1 writes its start even when it is 0; later legs only when it is positive.
          if (start >= 0 && start < kStatusBase && (leg == 1 || start > 0))
            w.writeTextElement("StartTime", DayTime(d, ZeroTime(d, leg) + k.FrstStTid[leg - 1] + start));
          WriteOwnCourse(w, d, k, r, leg);
          WriteCards(w, MemberCard(member), member.kept);
          w.writeEndElement();
          w.writeEndElement();
        }
        w.writeEndElement();
        continue;
      }
      w.writeStartElement("PersonStart");
      PersonIds person = WritePersonHead(w, d, ref, r);
      w.writeStartElement("Start");
      w.writeTextElement("BibNumber", W(Bib(r)));
      std::int32_t start = r.StartTime[s - 1];
      if (start >= 0 && start < kStatusBase) w.writeTextElement("StartTime", DayTime(d, ZeroTime(d, s) + k.FrstStTid[s - 1] + start));
      WriteOwnCourse(w, d, k, r, s);
      WriteCards(w, Card(r, person.id), person.kept);
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  return n;
}

int WriteResults(QXmlStreamWriter& w, const Data& d) {
  WriteEvent(w, d);
  int s = Stage(d), n = 0;
  for (const auto& [class_ref, k] : d.classes) {
    auto it = d.entrants.find(class_ref);
    if (it == d.entrants.end()) continue;
    const auto& list = it->second;
    bool relay = IsRelayClass(d, k);
    std::int32_t best = 0, best_total = 0;
    auto stage_time = [s](const TEntrantRec& r) { return r.RunTime[s][0]; };
    // A relay is placed by total time, and a person by the stage's time. best is the best of that
    // ranking and is the base for TimeBehind.
    std::map<std::int32_t, int> places =
        relay ? Positions(list, TotalTime, best) : Positions(list, stage_time, best);
    // Places by total time, for the person's overall result in a competition with more stages.
    std::map<std::int32_t, int> totals = Positions(list, TotalTime, best_total);
    w.writeStartElement("ClassResult");
    WriteClassRef(w, d, k);
    for (const auto& [ref, r] : list) {
      ++n;
      if (relay) {
        w.writeStartElement("TeamResult");
        WriteTeamHead(w, d, ref, r);
        int legs = std::clamp<int>(k.StrNr, 1, 5);
        for (int leg = 1; leg <= legs; ++leg) {
          PersonIds member = PersonOf(d, kIdMember, MemberLocal(ref, leg), r);
          w.writeStartElement("TeamMemberResult");
          WriteMember(w, d, member, r.StageName[leg - 1].get());
          w.writeStartElement("Result");
          w.writeTextElement("Leg", QString::number(leg));
          WriteRaceTimes(w, d, k, r, leg);
          w.writeTextElement("Status", StatusText(r.RunTime[leg][0]));
          if (leg == legs) {
            w.writeStartElement("OverallResult");
            if (HasTime(r.RunTime[0][0])) {
              w.writeTextElement("Time", QString::number(r.RunTime[0][0]));
              // Behind the best total of the class, since relay places are by total.
              w.writeTextElement("TimeBehind", QString::number(r.RunTime[0][0] - best));
              w.writeTextElement("Position", QString::number(places[ref]));
            }
            w.writeTextElement("Status", StatusText(r.RunTime[0][0]));
            w.writeEndElement();
          }
          WriteCards(w, MemberCard(member), member.kept);
          w.writeEndElement();
          w.writeEndElement();
        }
        w.writeEndElement();
        continue;
      }
      w.writeStartElement("PersonResult");
      PersonIds person = WritePersonHead(w, d, ref, r);
      w.writeStartElement("Result");
      w.writeTextElement("BibNumber", W(Bib(r)));
      WriteRaceTimes(w, d, k, r, s);
      if (HasTime(r.RunTime[s][0])) {
        w.writeTextElement("TimeBehind", QString::number(r.RunTime[s][0] - best));
        w.writeTextElement("Position", QString::number(places[ref]));
      }
      w.writeTextElement("Status", StatusText(r.RunTime[s][0]));
      // The overall result is written only when the competition has more than one stage.
      if (d.info.StrNr > 1) {
        w.writeStartElement("OverallResult");
        if (HasTime(r.RunTime[0][0])) {
          w.writeTextElement("Time", QString::number(r.RunTime[0][0]));
          w.writeTextElement("TimeBehind", QString::number(r.RunTime[0][0] - best_total));
          w.writeTextElement("Position", QString::number(totals[ref]));
        }
        w.writeTextElement("Status", StatusText(r.RunTime[0][0]));
        w.writeEndElement();
      }
      WriteCards(w, Card(r, person.id), person.kept);
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  return n;
}

int WriteCourseData(QXmlStreamWriter& w, const Data& d) {
  WriteEvent(w, d);
  w.writeStartElement("RaceCourseData");
  // Controls: the register's, then the start and finish points the courses name that are not in it.
  std::vector<TKontrRec> controls;
  // Each record number is looked up through FindControl, which fills KontrRec; only records it
  // finds are copied.
  for (std::int32_t ref = 1; ref < FileLen(KontrFile); ++ref) {
    std::int32_t r = ref;
    bool at_end = false, found = false;
    FindControl(kFindRecord, "", r, at_end, found);
    if (found) controls.push_back(KontrRec);
  }
  // A control's id is the kept IOF id, else its trimmed code in UTF-8.
  auto control_id = [&](const Text& code) {
    const IdEntry* id = Id(d, kIdControl, code);
    return id && !id->id.empty() ? id->id : ToXml(Trim(code));
  };
  std::set<std::string> written;
  int n = 0;
  for (const TKontrRec& c : controls) {
    const IdEntry* id = Id(d, kIdControl, c.KodNr.get());
    w.writeStartElement("Control");
    if (id && !id->extra.empty() && id->extra != "Control") w.writeAttribute("type", Q(id->extra));
    std::string cid = control_id(c.KodNr.get());
    w.writeTextElement("Id", Q(cid));
    written.insert(cid);
    const Attributes kept = Kept(d, kIdControl, c.KodNr.get());
    if (std::string lng = AttributeValue(kept, "lng"); !lng.empty()) {
      w.writeEmptyElement("Position");
      w.writeAttribute("lng", Q(lng));
      w.writeAttribute("lat", Q(AttributeValue(kept, "lat")));
      if (std::string alt = AttributeValue(kept, "alt"); !alt.empty()) w.writeAttribute("alt", Q(alt));
    }
    // The position as the message wrote it, while the register still holds it (in whole units).
    std::string x = AttributeValue(kept, "x"), y = AttributeValue(kept, "y");
    // The kept x and y are written only while they round to the register's whole-unit position.
    // Kept 12.4 with posX 12 is written as "12.4"; once posX is 15, "15" is written. Position (0,
    // 0) with nothing kept writes no MapPosition.
    if (std::lround(DoubleOf(x)) != c.posX || std::lround(DoubleOf(y)) != c.posY) x.clear();
    if (x.empty() && (c.posX != 0 || c.posY != 0)) x = std::to_string(c.posX), y = std::to_string(c.posY);
    if (!x.empty()) {
      w.writeEmptyElement("MapPosition");
      w.writeAttribute("x", Q(x));
      w.writeAttribute("y", Q(y));
      if (std::string unit = AttributeValue(kept, "unit"); !unit.empty()) w.writeAttribute("unit", Q(unit));
    }
    w.writeEndElement();
    ++n;
  }
  struct CourseOut {
    TTrackRec rec;
    std::string start, finish;
  };
  std::vector<CourseOut> courses;
  for (std::int32_t ref = 1; ref < FileLen(TrackFile); ++ref) {
    std::int32_t r = ref;
    bool at_end = false, found = false;
    FindCourse(kFindRecord, "", r, at_end, found);
    if (!found) continue;
    // Start and finish default to S1 and F1. A kept Extra "start", tab, "finish" replaces either
    // one whose side is non-empty.
    CourseOut c{TrackRec, "S1", "F1"};
    if (const IdEntry* id = Id(d, kIdCourse, TrackRec.Bana.get())) {
      auto tab = id->extra.find('\t');
      if (tab != std::string::npos) {
        if (tab > 0) c.start = id->extra.substr(0, tab);
        if (tab + 1 < id->extra.size()) c.finish = id->extra.substr(tab + 1);
      }
    }
    courses.push_back(c);
  }
  // Each start and finish point becomes a Control once, and only when no register control already
  // wrote that id.
  for (const CourseOut& c : courses)
    for (const auto& [point, type] : {std::pair{c.start, "Start"}, std::pair{c.finish, "Finish"}})
      if (written.insert(point).second) {
        w.writeStartElement("Control");
        w.writeAttribute("type", type);
        w.writeTextElement("Id", Q(point));
        w.writeEndElement();
      }
  auto course_control = [&](const char* type, const std::string& control, const std::string& score) {
    w.writeStartElement("CourseControl");
    w.writeAttribute("type", type);
    w.writeTextElement("Control", Q(control));
    WriteText(w, "Score", score);
    w.writeEndElement();
  };
  for (const CourseOut& c : courses) {
    const IdEntry* id = Id(d, kIdCourse, c.rec.Bana.get());
    CourseExtra extra = CourseExtraOf(Kept(d, kIdCourse, c.rec.Bana.get()));
    // A course changed in the program since: its kept points no longer know their places.
    if (extra.count != c.rec.Antal) extra.crossings.clear(), extra.types.clear(), extra.scores.clear();
    w.writeStartElement("Course");
    if (id && !id->id.empty()) WriteId(w, "Id", id->id, extra.id_type);
    w.writeTextElement("Name", id && !id->full_name.empty() ? Q(id->full_name) : W(c.rec.Bana.get()));
    WriteText(w, "CourseFamily", extra.family);
    // The length is taken from BanSize at index MellanTid, clamped to 0..25, and written only when
    // positive.
    std::int32_t length = c.rec.BanSize[std::clamp<int>(d.info.MellanTid, 0, 25)];
    if (length > 0) w.writeTextElement("Length", QString::number(length));
    if (c.rec.Rise > 0) w.writeTextElement("Climb", QString::number(c.rec.Rise));
    course_control("Start", c.start, {});
    const int count = std::clamp<int>(c.rec.Antal, 0, kMaxCourseControls);
    // Writes the kept crossing points placed before control i. At i == count it also writes those
    // placed beyond the last control.
    auto crossings_before = [&](int i) {
      for (const CourseExtra::Crossing& x : extra.crossings)
        if (x.before == i || (i == count && x.before > count)) course_control("CrossingPoint", x.control, x.score);
    };
    for (int i = 0; i < count; ++i) {
      crossings_before(i);
      std::string type = "Control", score;
      // For position i the last matching kept type and score are used; the type is otherwise
      // "Control" and the score is omitted.
      for (const auto& [at, t] : extra.types)
        if (at == i) type = t;
      for (const auto& [at, sc] : extra.scores)
        if (at == i) score = sc;
      course_control(type.c_str(), control_id(c.rec.KodNr[i].get()), score);
    }
    crossings_before(count);
    course_control("Finish", c.finish, {});
    w.writeEndElement();
    ++n;
  }
  // Which course each class runs: the stage worked on, or every leg of a relay class.
  std::set<Text> course_names;
  for (const CourseOut& c : courses) course_names.insert(c.rec.Bana.get());
  for (const auto& [ref, k] : d.classes) {
    // A relay class gets one assignment per leg; another class gets one, for the stage worked on.
    int legs = IsRelayClass(d, k) ? std::clamp<int>(k.StrNr, 1, 5) : 1;
    for (int leg = 1; leg <= legs; ++leg) {
      Text course = IsRelayClass(d, k) ? k.Bana[leg - 1].get() : k.Bana[Stage(d) - 1].get();
      // Skipped when the class names a course that no course record was found for, an empty name
      // included.
      if (!course_names.count(course)) continue;
      const IdEntry* cid = Id(d, kIdClass, k.Bet.get());
      const IdEntry* tid = Id(d, kIdCourse, course);
      w.writeStartElement("ClassCourseAssignment");
      if (cid && !cid->id.empty()) w.writeTextElement("ClassId", Q(cid->id));
      w.writeTextElement("ClassName", cid && !cid->full_name.empty() ? Q(cid->full_name) : W(k.Bet.get()));
      if (IsRelayClass(d, k)) w.writeTextElement("AllowedOnLeg", QString::number(leg));
      w.writeTextElement("CourseName", tid && !tid->full_name.empty() ? Q(tid->full_name) : W(course));
      w.writeEndElement();
    }
  }
  w.writeEndElement();
  return n;
}

bool Fail(std::string_view why) {
  MsgLine = Cut(why, kMsgLineMax);
  return false;
}

// Reads what the message needs from the open files, by record number into copies of its own:
// the record buffers and the index positions stay as the command in progress left them. False
// when the engine failed to read a record (the message would lack it).
bool ReadData(Data& d, IofExport kind) {
  d.info = InfoRec;
  int y = 0, m = 0, day = 0;
  // A date that cannot be read, or that is impossible, gives today.
  d.date = CompetitionDate(InfoRec.Date.get(), y, m, day) ? QDate(y, m, day) : QDate::currentDate();
  if (kind != IofExport::kOrganisationList) {
    TKlassRec k;
    // A record that cannot be read is skipped; only an engine failure ends the read with false.
    for (std::int32_t ref = 1; ref < FileLen(KlassFile); ++ref)
      if (ReadRegisterRecord(KlassFile, ref, k)) d.classes.emplace_back(ref, k);
      else if (!IsamOK) return false;
    // The order of the sort-key index, whose keys are unique.
    std::sort(d.classes.begin(), d.classes.end(),
              [](const auto& a, const auto& b) { return a.second.SortOrdn.get() < b.second.SortOrdn.get(); });
  }
  std::set<std::int32_t> club_refs;
  if (kind == IofExport::kStartList || kind == IofExport::kResultList || kind == IofExport::kEntryList) {
    TEntrantRec e;
    for (std::int32_t ref = 1; ref < FileLen(EntrantFile); ++ref) {
      if (!ReadRegisterRecord(EntrantFile, ref, e)) {
        if (!IsamOK) return false;
        continue;
      }
      // Entrants are grouped by class reference, and every club they name is noted.
      d.entrants[e.ClassRef].emplace_back(ref, e);
      club_refs.insert(e.ClubRef);
    }
    // Within a class by start number, as start and result lists are read.
    for (auto& [k, list] : d.entrants)
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second.StartNumber.get() < b.second.StartNumber.get();
      });
  }
  // An organisation list reads every club; the other kinds read only the clubs their entrants
  // name.
  bool all_clubs = kind == IofExport::kOrganisationList;
  if (all_clubs || !club_refs.empty()) {
    TClubRec c;
    for (std::int32_t ref = 1; ref < FileLen(ClubFile); ++ref)
      if ((all_clubs || club_refs.count(ref)) && ReadRegisterRecord(ClubFile, ref, c)) d.clubs[ref] = c;
      else if (!IsamOK) return false;
  }
  return true;
}

// The whole message, from its document head to its end; the number of records written.
int WriteMessage(QXmlStreamWriter& w, IofExport kind, const Data& d) {
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeDefaultNamespace(Q(kNamespace));
  w.writeStartElement(Q(kNamespace), Q(IofExportRoot(kind)));
  w.writeAttribute("iofVersion", "3.0");
  QDateTime now = QDateTime::currentDateTime();
  w.writeAttribute("createTime", now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate));
  // The creator is the program name and version, made from the program's own character set.
  w.writeAttribute("creator", W(Text("olbrax ") + kProgramVersion + kPortTag));
  int count = 0;
  switch (kind) {
    case IofExport::kOrganisationList: count = WriteOrganisations(w, d); break;
    case IofExport::kClassList: count = WriteClasses(w, d); break;
    case IofExport::kEntryList: count = WriteEntries(w, d); break;
    case IofExport::kStartList: count = WriteStarts(w, d); break;
    case IofExport::kResultList: count = WriteResults(w, d); break;
    case IofExport::kCourseData: count = WriteCourseData(w, d); break;
  }
  w.writeEndElement();
  w.writeEndDocument();
  return count;
}

}  // namespace

std::optional<IofExport> IofExportKind(std::string_view word) {
  if (word == "startlist") return IofExport::kStartList;
  if (word == "results") return IofExport::kResultList;
  if (word == "entries") return IofExport::kEntryList;
  if (word == "courses") return IofExport::kCourseData;
  if (word == "classes") return IofExport::kClassList;
  if (word == "clubs") return IofExport::kOrganisationList;
  return std::nullopt;
}

std::string_view IofExportRoot(IofExport kind) {
  switch (kind) {
    case IofExport::kStartList: return "StartList";
    case IofExport::kResultList: return "ResultList";
    case IofExport::kEntryList: return "EntryList";
    case IofExport::kCourseData: return "CourseData";
    case IofExport::kClassList: return "ClassList";
    case IofExport::kOrganisationList: return "OrganisationList";
  }
  return {};
}

// Collects the digits, allowing "-", "/", "." and blanks between them, and stops at any other
// character once digits have begun. Eight or more digits are read as YYYYMMDD and six as YYMMDD in
// the 2000s. Any other count gives false, as does an impossible date such as month 13.
bool CompetitionDate(std::string_view text, int& year, int& month, int& day) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
    else if (!digits.empty() && c != '-' && c != '/' && c != '.' && c != ' ') break;
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    std::from_chars(digits.data() + at, digits.data() + at + n, v);
    return v;
  };
  if (digits.size() >= 8) {
    year = num(0, 4), month = num(4, 2), day = num(6, 2);
  } else if (digits.size() == 6) {
    year = 2000 + num(0, 2), month = num(2, 2), day = num(4, 2);
  } else {
    return false;
  }
  return QDate(year, month, day).isValid();
}

bool ExportIof(IofExport kind, std::string_view path, int& count) {
  count = 0;
  // The archive must be open, and every kind except the organisation list needs a chosen
  // competition.
  if (!ArchiveOpen) return Fail(MsgText(330));
  bool needs_competition = kind != IofExport::kOrganisationList;
  if (needs_competition && CurrentCompetition == 0) return Fail("Ingen t\xE4vling vald: inget att exportera");
  bool definitions = kind == IofExport::kCourseData;
  if (CurrentCompetition != 0) {
    // Course data opens the definition registers. Each return after this point, success or
    // failure, calls OpenCompetition again.
    if (definitions && !DefinitionsOpen) OpenDefinitions();
    if (!definitions && !CompetitionOpen) OpenCompetition();
    if (definitions ? !DefinitionsOpen : !CompetitionOpen) {
      if (definitions) OpenCompetition();
      return Fail("T\xE4vling " + ZeroStr(CurrentCompetition, 2) + " kan inte \xF6ppnas");
    }
  }
  Data d;
  if (CurrentCompetition != 0) {
    // No id file means no export; Open has already shown the user why.
    d.have_ids = d.ids.Open();
    if (!d.have_ids) {
      if (definitions) OpenCompetition();
      return false;
    }
  }
  if (!ReadData(d, kind)) {
    // The failure text is read before Close and OpenCompetition run, then reported.
    Text failure = StorageFailureText();
    d.ids.Close();
    if (definitions) OpenCompetition();
    ReportStorageFailure(failure);
    return false;
  }

  // The message is made in memory and written whole (storage/whole_file.h).
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  QXmlStreamWriter w(&file);
  count = WriteMessage(w, kind, d);
  d.ids.Close();
  if (definitions) OpenCompetition();
  const QByteArray& bytes = file.data();
  // A writer error counts as a general failure and writes no file; any failure sets count back to
  // 0.
  int e = w.hasError() ? disk::kErrGenFailure
                       : disk::WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (e != disk::kErrNone) {
    count = 0;
    return Fail(FileWriteFailureText(path, e));
  }
  return true;
}

bool ReadIofListData(IofListData& data) {
  if (!CompetitionOpen || CurrentCompetition == 0 || !KlassFile || !EntrantFile || !ClubFile) return false;
  // The ids are optional here: a failed Load leaves have_ids false and the lists are written from
  // the registers alone. The result-list kind reads classes, entrants and their clubs.
  data.have_ids = data.ids.Load();
  return ReadData(data, IofExport::kResultList);
}

QByteArray WriteIofList(IofExport kind, const IofListData& data, int& count) {
  count = 0;
  QByteArray out;
  // Only start and result lists are made here; every other kind gives empty bytes and a count of
  // 0.
  if (kind != IofExport::kStartList && kind != IofExport::kResultList) return out;
  QXmlStreamWriter w(&out);
  count = WriteMessage(w, kind, data);
  return out;
}

}  // namespace olbrax::iof
