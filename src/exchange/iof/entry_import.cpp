#include "exchange/iof/entry_import.h"

#include <algorithm>

#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/competition_rec.h"
#include "competition/records/entrant_rec.h"
#include "competition/records/iof_id_keys.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/entry_import.h"
#include "exchange/exchange_format.h"
#include "exchange/iof/import_run.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/kept_data.h"
#include "exchange/iof/name_mapping.h"
#include "exchange/iof/register_lookup.h"

namespace olbrax::iof {

namespace {

constexpr std::int32_t kWithdrawn = kStatusBase + 5;  // "ÅTERBUD"

std::string Trimmed(const std::string& s) {
  auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The person's name as the program keeps it: given name first.
std::string FullName(const PersonItem& p) { return Trimmed(Trimmed(p.given) + " " + Trimmed(p.family)); }
std::string KeptName(const PersonItem& p) { return Trimmed(p.given) + "\t" + Trimmed(p.family); }

int Stages() { return std::clamp<int>(InfoRec.StrNr, 1, 5); }
int ClassStages() { return std::clamp<int>(KlassRec.StrNr, 1, 5); }

// The card the entrant holds: its own field, or the longer number kept with its id.
Text CardOf(const TEntrantRec& r, const IdEntry* person) {
  if (person)
    if (auto tab = person->extra.find('\t'); tab != std::string::npos) return FromXml(person->extra.substr(tab + 1)).text;
  return r.ExtraText.get();
}

// Counts the entrant into the entry counter of its class (KlassRec) and gives it the class's
// courses and the start time that follows from the counter, as a new entry is given them.
void PlaceInClass(TEntrantRec& r, int open_stage) {
  const int n = ClassStages();
  const bool open = IsOpenClass(KlassRec.Bet.get());
  for (int j = 0; j < n; ++j) r.EntrantCourse[j] = KlassRec.Bana[j];
  const int M = InfoRec.eftstartl ? 1 : 0;
  const int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  r.Counted = 0;
  if (KlassRec.eftAnm[M] != -1 || open) {
    ++KlassRec.eftAnm[open ? 1 : M];
    r.Counted = 1;
  }
  for (int j = 0; j < n; ++j) {
    int per = std::max<int>(1, KlassRec.nontime[j]);
    std::int32_t interval = KlassRec.SMell[j];
    std::int32_t& t = r.StartTime[j];
    t = 0;
    if (interval == 0) t = 0;
    else if (KlassRec.eftAnm[M] != -1 && !open && M == 1) t = ((KlassRec.Count[0][d] - KlassRec.eftAnm[0]) / per) * interval;
    else if (KlassRec.eftAnm[M] != -1 && !open) t = -((KlassRec.eftAnm[M] / per) + 1) * interval;
    else if (KlassRec.eftAnm[M] != -1) t = (KlassRec.eftAnm[1] / per) * interval;
    if (t + KlassRec.FrstStTid[j] > InfoRec.StTidCount[j] && t < kStatusBase) InfoRec.StTidCount[j] = t + KlassRec.FrstStTid[j];
  }
  if (open) r.Placing[0][0] = static_cast<std::int16_t>(-open_stage);
  else if (r.Placing[0][0] < 0) r.Placing[0][0] = 9999;  // an open class's stage mark, from a class before
}

bool Entered(const std::vector<int>& races, int stage) {
  return races.empty() || std::find(races.begin(), races.end(), stage) != races.end();
}

// The stages of an ordinary class of a multi-day competition that the entry is not for get the
// status "ÅTERBUD" while they have no result; a stage the entry is for again loses it. `before`
// are the races of the entry when it was stored (none: every race).
bool FollowRaces(TEntrantRec& r, const std::vector<int>& races, const std::vector<int>& before) {
  if (!InfoRec.Days || IsOpenClass(KlassRec.Bet.get())) return false;
  bool changed = false;
  for (int s = 1; s <= ClassStages(); ++s) {
    bool now = Entered(races, s), was = Entered(before, s);
    for (int d = 0; d < 26; ++d) {
      if (!now && r.FinishTime[s - 1][d] == 0) {
        changed = changed || r.RunTime[s][d] != kWithdrawn;
        r.FinishTime[s - 1][d] = r.RunTime[s][d] = kWithdrawn;
      } else if (now && !was && r.RunTime[s][d] == kWithdrawn && r.FinishTime[s - 1][d] == kWithdrawn) {
        r.FinishTime[s - 1][d] = 0;
        r.RunTime[s][d] = kNoTime;
        changed = true;
      }
    }
  }
  return changed;
}

struct IdWrite {
  IdEntry entry;
  Attributes attributes;
  bool kept = false;  // attributes are kept for it
};

bool SameEntry(const IdEntry* a, const IdEntry& b) {
  return a && a->id == b.id && a->extra == b.extra && a->full_name == b.full_name && a->check == b.check;
}

}  // namespace

struct EntryImport::Entry {
  const EntryItem* e = nullptr;
  const PersonItem* person = nullptr;  // a person entry's person
  Text name;                           // a person's name as stored
  Text team;                           // a team's name
  Text who;                            // the name or the team, for the log
  OrgItem org;
  ClubFound club;
  bool club_added = false;
  ClassFound cls;
  bool class_added = false;
  std::vector<int> races;  // the stages entered (none: all)
  Text text;               // the counter line
  Text card;               // a person's card
};

EntryImport::EntryImport(ImportRun& run) : run_(run), match_(run.ids) {}

bool EntryImport::Prepare(const EntryItem& e, Entry& x) {
  auto refuse = [&](const Text& text, const Text& why) {
    run_.Refused(text, why);
    return false;
  };
  x.e = &e;
  x.person = e.team || e.members.empty() ? nullptr : &e.members.front();
  x.name = x.person ? UpStr(run_.Convert(FullName(*x.person))) : Text();
  x.team = e.team ? run_.Convert(Trimmed(e.team_name)) : Text();
  x.who = e.team ? x.team : x.name;
  x.card = x.person ? FromXml(x.person->card).text : Text();
  if (!e.team && x.name.empty())
    return refuse("Anm\xE4lan utan namn", "Anm\xE4lan utan namn (id \"" + FromXml(e.entry_id).text + "\") importeras inte");
  if (e.team && x.team.empty())
    return refuse("Lag utan namn", "Laganm\xE4lan utan namn (id \"" + FromXml(e.entry_id).text + "\") importeras inte");
  if (e.team && InfoRec.Days)
    return refuse("Lag: " + x.team, "Laget \"" + x.team + "\" importeras inte: t\xE4vlingen \xE4r ingen stafett");

  // A team has one club: its first, else its first runner's.
  if (!e.orgs.empty()) x.org = e.orgs.front();
  for (const PersonItem& m : e.members)
    if (x.org.name.empty() && !m.org.name.empty()) x.org = m.org;
  for (std::size_t i = 1; i < e.orgs.size(); ++i)
    run_.Log("     Laget \"" + x.team + "\": klubben \"" + FromXml(e.orgs[i].name).text +
             "\" ryms inte (ett lag har en klubb)");
  for (const PersonItem& m : e.members)
    if (e.team && !m.org.name.empty() && UpStr(FromXml(m.org.name).text) != UpStr(FromXml(x.org.name).text))
      run_.Log("     Laget \"" + x.team + "\": l\xF6paren \"" + FromXml(FullName(m)).text + "\" springer f\xF6r \"" +
               FromXml(m.org.name).text + "\", som inte ryms (laget har en klubb)");
  Text club_text = run_.Convert(Trimmed(x.org.name));
  x.club = FindClubFor(run_.ids, x.org.id, x.org.name, club_text);
  if (x.club.name.empty())
    return refuse(x.who, "Inget ledigt namn f\xF6r klubben \"" + club_text + "\": \"" + x.who + "\" importeras inte");
  if (UpStr(club_text).size() > kClubNameWidth || StoredKey(UpStr(club_text)) != x.club.name)
    run_.LogMapping(kIdClub, x.org.name, x.club.name, "Klubbnamnet");

  Text class_text = run_.Convert(Trimmed(e.class_name));
  x.cls = FindClassFor(run_.ids, e.class_id, e.class_name, class_text);
  if (UpStr(class_text).size() > kClassNameWidth && !x.cls.name.empty())
    run_.LogMapping(kIdClass, e.class_name, x.cls.name, "Klassnamnet");
  x.text = DisplayName(false, x.club.name) + " " + x.cls.name + " " + DisplayName(false, x.who);
  if (x.cls.name.empty()) return refuse(x.text, "Anm\xE4lan utan klass: \"" + x.who + "\" importeras inte");

  // The races: a multi-day competition's stages; a relay is one race.
  for (int r : e.races)
    if (r >= 1 && r <= (InfoRec.Days ? Stages() : 1)) x.races.push_back(r);
  if (!e.races.empty() && x.races.empty())
    return refuse(x.text, "Anm\xE4lan f\xF6r ett lopp som t\xE4vlingen inte har: \"" + x.who + "\" importeras inte");
  if (x.races.size() < e.races.size())
    run_.Log("     \"" + x.who + "\" \xE4r anm\xE4ld till lopp som t\xE4vlingen inte har: de importeras inte");
  if (!InfoRec.Days) x.races.clear();
  return true;
}

// A class the entry names that is not stored is asked for, and made on Yes within the class
// register's limit. False when the entry is left out (and the file ends when run_.stop is set).
bool EntryImport::NeedClass(Entry& x) {
  if (x.cls.found) return true;
  // A class not made for one entry of the file is not asked for again.
  if (refused_classes_.count(x.cls.name)) {
    run_.Report(x.text, 0, 0);
    LogPassed(x);
    run_.complete = false;
    return false;
  }
  // What is stored so far is committed before the user is asked: an answer can take long.
  if (!run_.batch.Commit()) {
    run_.Report(x.text, 0, 0);
    run_.complete = false;
    run_.stop = true;
    return false;
  }
  MsgLine = "Klassen ej definierad..." + x.cls.name + " Addera person.";
  bool yes = ShowMsg(101);
  if (yes && ClassRegisterFull()) {  // the class import's limit and message
    ShowMsg(1);
    run_.Log("     " + MsgLine);
    yes = false;
  }
  if (!yes) {
    refused_classes_.insert(x.cls.name);
    run_.Report(x.text, 0, 0);
    LogPassed(x);
    run_.complete = false;
    return false;
  }
  x.class_added = true;
  return true;
}

bool EntryImport::StoreClubAndClass(Entry& x) {
  // A new club, and one this competition knows by its name only: what the message says of it is
  // kept.
  const bool keep = !x.club.found || (!run_.ids.ByLocal(kIdClub, x.club.name) && !x.org.name.empty());
  if (!x.club.found && !x.club_added) {
    ClearClub();
    ClubRec.ClubName.set(x.club.name);
    ClubRec.ClubCode.set(FromXml(x.org.short_name).text.substr(0, 3));
    if (IntOf(x.org.id, -1) > 0) ClubRec.ClubNumber = IntOf(x.org.id);
    if (!PutClub(true, x.club.ref)) return false;
    x.club_added = true;
  }
  if (keep && (!run_.ids.Put({kIdClub, x.club.name, x.org.id, {}, x.org.name, {}}) ||
               !run_.ids.PutAttributes(kIdClub, x.club.name, OrgAttributes(x.org))))
    return false;
  if (x.class_added && x.cls.ref == 0) {
    NewClass(x.cls.name);
    if (!PutClass(true, x.cls.ref)) return false;
    if (!run_.ids.Put({kIdClass, x.cls.name, x.e->class_id, {}, x.e->class_name, {}})) return false;
  }
  // The entrant's class in the buffer, as stored so far in this batch.
  bool at_end = false, found = false;
  std::int32_t ref = x.cls.ref;
  FindClassByName(kFindRecord, "", ref, at_end, found);
  return found;
}

// The runner of each leg of a team: the first named for it; the others are logged.
static std::vector<const PersonItem*> LegRunners(const EntryItem& e, const Text& team, int legs, ImportRun& run) {
  std::vector<const PersonItem*> out(static_cast<std::size_t>(legs), nullptr);
  for (std::size_t i = 0; i < e.members.size(); ++i) {
    const PersonItem& m = e.members[i];
    int leg = m.leg >= 1 ? m.leg : static_cast<int>(i) + 1;
    Text runner = FromXml(FullName(m)).text;
    if (leg > legs) {
      run.Log("     Laget \"" + team + "\": str\xE4" "cka " + std::to_string(leg) + " finns inte i klassen (\"" + runner +
              "\" sparas inte)");
    } else if (out[static_cast<std::size_t>(leg - 1)]) {
      run.Log("     Laget \"" + team + "\": \"" + runner + "\" p\xE5 str\xE4" "cka " + std::to_string(leg) +
              " ryms inte (en l\xF6pare per str\xE4" "cka)");
    } else {
      out[static_cast<std::size_t>(leg - 1)] = &m;
    }
  }
  return out;
}

// The ids to keep for the entrant `ref` of the entry, with what they hold beside.
static std::vector<IdWrite> IdsFor(const EntryItem& e, const Text& card, const std::vector<const PersonItem*>& legs,
                                   const IdRegister& ids, std::int32_t ref, const Text& check) {
  std::vector<IdWrite> out;
  const Text local = EntrantLocal(ref);
  if (!e.team) {
    const PersonItem& p = e.members.front();
    std::string extra = e.entry_id + (card.size() > 7 ? "\t" + p.card : std::string());
    out.push_back({{kIdPerson, local, p.id(), extra, KeptName(p), check}, PersonAttributes(p, e.races), true});
    return out;
  }
  out.push_back({{kIdTeam, local, e.entry_id, {}, e.team_name, check}, PersonAttributes({}, e.races), true});
  for (std::size_t leg = 1; leg <= legs.size(); ++leg) {
    const PersonItem* m = legs[leg - 1];
    Text where = MemberLocal(ref, static_cast<int>(leg));
    IdWrite w{{kIdMember, where, {}, {}, {}, check}, {}, true};
    if (m) {
      w.entry = {kIdMember, where, m->id(), m->card, KeptName(*m), check};
      w.attributes = PersonAttributes(*m);
    }
    bool needed = m && (!m->id().empty() || !m->card.empty() || m->given.size() + m->family.size() > 32 ||
                        !w.attributes.empty());
    if (needed || ids.ByLocal(kIdMember, where)) out.push_back(w);
  }
  return out;
}

static bool IdsHeld(const IdRegister& ids, const std::vector<IdWrite>& writes) {
  for (const IdWrite& w : writes) {
    if (!SameEntry(ids.ByLocal(w.entry.kind, w.entry.local), w.entry)) return false;
    if (w.kept && ids.AttributesOf(w.entry.kind, w.entry.local, w.entry.check) != w.attributes) return false;
  }
  return true;
}

static bool WriteIds(IdRegister& ids, const std::vector<IdWrite>& writes) {
  for (const IdWrite& w : writes) {
    if (!ids.Put(w.entry)) return false;
    if (w.kept && !ids.PutAttributes(w.entry.kind, w.entry.local, w.attributes, w.entry.check)) return false;
  }
  return true;
}

void EntryImport::LogPassed(const Entry& x) {
  run_.Log(".passed Felaktig Klass: " + x.cls.name + " dNr:   0  " + DisplayName(false, x.club.name) + "  " +
           DisplayName(false, x.who));
}

// After an entry's batch step: when it was taken back (said so in the log), the file ends here.
// A club the entry brought is said to be added, with its name as it came (a runner without a
// club goes to the club of the empty name, which is no news).
bool EntryImport::Stored(const Entry& x, std::int32_t ref, bool stored) {
  if (!stored) {
    run_.Report(x.text, 0, 0);
    return false;
  }
  match_.Claim(ref);
  if (x.club_added && !x.org.name.empty()) run_.Log("     Ny klubb: " + FromXml(x.org.name).text);
  return true;
}

bool EntryImport::Add(Entry& x) {
  const EntryItem& e = *x.e;
  // The same limit as the program's own entry import: the 3200th entrant is taken, the next is not.
  if (UsedRecs(EntrantFile) >= kMaxEntrants) {
    if (left_out_.empty()) {
      MsgLine = "Max antal [" + IntStr(kMaxEntrants, 4) + "] namn uppn\xE5tt kan ej addera!";
      ShowMsg(1);
      run_.Log("     " + MsgLine);
    }
    ++left_out_[x.cls.name];
    run_.Report(x.text, 0, 0);
    run_.complete = false;
    return true;
  }
  if (!x.club.found && FileLen(ClubFile) - 1 >= kMaxClubs) {
    run_.Full("Max antal klubbar [ 900] uppn\xE5tt kan ej addera!");
    return false;
  }
  if (!NeedClass(x)) return !run_.stop;

  std::int32_t ref = 0;
  std::vector<const PersonItem*> legs;
  bool stored = run_.batch.Store([&] {
    if (!StoreClubAndClass(x)) return false;
    ClearEntrant();
    TEntrantRec& r = EntrantRec;
    r.ClassRef = x.cls.ref;
    r.ClubRef = x.club.ref;
    if (!e.team) {
      for (int s = 0; s < Stages(); ++s) r.StageName[s].set(x.name.substr(0, kPersonNameWidth));
      if (x.card.size() <= 7) r.ExtraText.set(x.card);
    } else {
      r.TeamOrRanking.set(x.team.substr(0, kTeamNameWidth));
      legs = LegRunners(e, x.team, ClassStages(), run_);
      for (std::size_t leg = 0; leg < legs.size(); ++leg)
        if (legs[leg]) r.StageName[leg].set(UpStr(run_.Convert(FullName(*legs[leg]))).substr(0, kPersonNameWidth));
    }
    PlaceInClass(r, x.races.empty() ? 1 : x.races.front());
    FollowRaces(r, x.races, {});
    // The first free start number from the entrant file's length up.
    TEntrantRec entrant = r;
    std::int32_t number = FileLen(EntrantFile);
    for (;; ++number) {
      std::int32_t probe = 0;
      bool probe_end = false, taken = false;
      FindEntrant(kFindExact, ZeroStr(number, 4), probe, probe_end, taken);
      if (!taken || number >= 9999) break;
    }
    EntrantRec = entrant;
    EntrantRec.EntryNumber = static_cast<std::int16_t>(number);
    EntrantRec.StartNumber.set(ZeroStr(number, 4));
    TEntrantRec ready = EntrantRec;
    if (!RewriteClass(x.cls.ref)) return false;
    EntrantRec = ready;
    if (!PutEntrant(true, ref)) return false;
    return WriteIds(run_.ids, IdsFor(e, x.card, legs, run_.ids, ref, IofIdCheck(EntrantRec)));
  });
  if (!Stored(x, ref, stored)) return false;
  if (x.name.size() > kPersonNameWidth)
    run_.LogOnce(kIdPerson, FullName(*x.person),
                 "Namnet \"" + x.name + "\" kortas till " + std::to_string(kPersonNameWidth) + " tecken (hela namnet beh\xE5lls f\xF6r export)");
  if (x.team.size() > kTeamNameWidth)
    run_.LogOnce(kIdTeam, e.team_name, "Lagnamnet \"" + x.team + "\" kortas till \"" + x.team.substr(0, kTeamNameWidth) + "\" (hela namnet beh\xE5lls f\xF6r export)");
  if (x.card.size() > 7) run_.Log("     Brickan \"" + x.card + "\" ryms inte i deltagarposten (7 tecken): den beh\xE5lls f\xF6r export");
  run_.Report(x.text, 1, 0);
  if (x.class_added)
    run_.Log(".added  Felaktig Klass: " + x.cls.name + " dNr:" + IntStr(EntrantRec.EntryNumber, 4) + "  " +
             DisplayName(false, x.club.name) + "  " + DisplayName(false, x.who) + "  " + EntrantRec.TeamOrRanking.get());
  return true;
}

bool EntryImport::Update(Entry& x, std::int32_t ref) {
  const EntryItem& e = *x.e;
  bool at_end = false, found = false;
  FindEntrant(kFindRecord, "", ref, at_end, found);
  const TEntrantRec old = EntrantRec;
  const Text old_check = IofIdCheck(old);
  const Text local = EntrantLocal(ref);
  std::vector<Text> changes;
  auto change = [&](const Text& what, const Text& before, const Text& after) {
    if (before != after) changes.push_back(what + " \"" + before + "\" -> \"" + after + "\"");
  };

  const bool class_change = !x.cls.found || x.cls.ref != old.ClassRef;
  if (class_change) {
    std::int32_t r = old.ClassRef;
    FindClassByName(kFindRecord, "", r, at_end, found);
    change("klass", found ? KlassRec.Bet.get() : Text(), x.cls.name);
    if (!NeedClass(x)) return !run_.stop;
  }
  const bool club_change = !x.club.found || x.club.ref != old.ClubRef;
  if (club_change) {
    // The clubs by their names as they came, where the id file has them.
    std::int32_t r = old.ClubRef;
    FindClub(kFindRecord, "", r, at_end, found);
    const IdEntry* before = found ? run_.ids.ByLocal(kIdClub, ClubRec.ClubName.get()) : nullptr;
    change("klubb",
           before && !before->full_name.empty() ? FromXml(before->full_name).text
                                                : found ? DisplayName(false, ClubRec.ClubName.get()) : Text(),
           x.org.name.empty() ? DisplayName(false, x.club.name) : FromXml(x.org.name).text);
  }
  if (!x.club.found && FileLen(ClubFile) - 1 >= kMaxClubs) {
    run_.Full("Max antal klubbar [ 900] uppn\xE5tt kan ej addera!");
    return false;
  }

  // The record as the message has it; the class's counting follows in the batch.
  TEntrantRec now = old;
  const IdEntry* person_id = run_.ids.ByLocal(kIdPerson, local);
  std::vector<const PersonItem*> legs;
  std::int32_t klass = x.cls.ref;
  if (x.cls.found) FindClassByName(kFindRecord, "", klass, at_end, found);
  if (!e.team) {
    change("namn", old.StageName[0].get(), x.name.substr(0, kPersonNameWidth));
    for (int s = 0; s < Stages(); ++s) now.StageName[s].set(x.name.substr(0, kPersonNameWidth));
    change("bricka", CardOf(old, person_id && person_id->check == old_check ? person_id : nullptr), x.card);
    now.ExtraText.set(x.card.size() <= 7 ? x.card : Text());
  } else {
    const IdEntry* team_id = run_.ids.ByLocal(kIdTeam, local);
    Text old_team = team_id && team_id->check == old_check ? FromXml(team_id->full_name).text : old.TeamOrRanking.get();
    change("lagnamn", old_team, x.team);
    now.TeamOrRanking.set(x.team.substr(0, kTeamNameWidth));
    legs = LegRunners(e, x.team, x.cls.found ? ClassStages() : Stages(), run_);
    TEntrantRec defaults = old;
    {
      TEntrantRec keep = EntrantRec;
      ClearEntrant();
      defaults = EntrantRec;
      EntrantRec = keep;
    }
    for (std::size_t leg = 0; leg < legs.size(); ++leg) {
      Text runner = legs[leg] ? UpStr(run_.Convert(FullName(*legs[leg]))).substr(0, kPersonNameWidth)
                              : defaults.StageName[leg].get();
      Text leg_text = "str\xE4" "cka " + std::to_string(leg + 1);
      change(leg_text, old.StageName[leg].get(), runner);
      now.StageName[leg].set(runner);
      const IdEntry* member = run_.ids.ByLocal(kIdMember, MemberLocal(ref, static_cast<int>(leg) + 1));
      change("bricka " + leg_text, member && member->check == old_check ? FromXml(member->extra).text : Text(),
             legs[leg] ? FromXml(legs[leg]->card).text : Text());
    }
  }
  const IdEntry* kept = run_.ids.ByLocal(e.team ? kIdTeam : kIdPerson, local);
  std::vector<int> races_before =
      kept && kept->check == old_check ? Races(run_.ids.AttributesOf(kept->kind, local, old_check)) : std::vector<int>();
  if (!class_change && x.cls.found && FollowRaces(now, x.races, races_before)) {
    auto list = [](const std::vector<int>& r) {
      Text t;
      for (int s : r) t += (t.empty() ? "" : " ") + std::to_string(s);
      return t.empty() ? Text("alla") : t;
    };
    changes.push_back("lopp \"" + list(races_before) + "\" -> \"" + list(x.races) + "\"");
  }

  if (changes.empty() && IdsHeld(run_.ids, IdsFor(e, x.card, legs, run_.ids, ref, IofIdCheck(now)))) {
    match_.Claim(ref);
    run_.Report(x.text + " finns redan", 0, 0, true);
    return true;
  }
  bool stored = run_.batch.Store([&] {
    EntrantRec = old;
    if (!EntrantUncounted(class_change)) return false;
    if (!StoreClubAndClass(x)) return false;
    now.ClubRef = x.club.ref;
    if (class_change) {
      now.ClassRef = x.cls.ref;
      PlaceInClass(now, x.races.empty() ? 1 : x.races.front());
      FollowRaces(now, x.races, races_before);
      if (!RewriteClass(x.cls.ref)) return false;
    }
    EntrantRec = now;
    if (!PutEntrant(false, ref)) return false;
    if (!run_.ids.Recheck(ref, old_check, IofIdCheck(EntrantRec))) return false;
    return WriteIds(run_.ids, IdsFor(e, x.card, legs, run_.ids, ref, IofIdCheck(EntrantRec)));
  });
  if (!Stored(x, ref, stored)) return false;
  for (const Text& c : changes) run_.Log("     \xC4ndrad: " + old.StartNumber.get() + " " + DisplayName(false, x.who) + ": " + c);
  run_.Report(x.text, 0, 1);
  return true;
}

bool EntryImport::Import(const EntryItem& e) {
  Entry x;
  if (!Prepare(e, x)) return true;
  std::int32_t ref = e.team ? match_.Team(e.entry_id, e.team_name, x.club.found ? x.club.ref : 0, x.cls.found ? x.cls.ref : 0)
                            : match_.Person(*x.person, e.entry_id, x.name.substr(0, kPersonNameWidth),
                                            x.club.found ? x.club.ref : 0, x.cls.found ? x.cls.ref : 0);
  return ref != 0 ? Update(x, ref) : Add(x);
}

void EntryImport::Finish() {
  if (left_out_.empty()) return;
  int total = 0;
  Text classes;
  for (const auto& [name, n] : left_out_) {
    total += n;
    classes += (classes.empty() ? "" : ", ") + name + " (" + std::to_string(n) + ")";
  }
  run_.Log("     " + std::to_string(total) + (total == 1 ? " anm\xE4lan" : " anm\xE4lningar") +
           " importerades inte (h\xF6gst " + std::to_string(kMaxEntrants) + " deltagare): " + classes);
}

}  // namespace olbrax::iof
