/*
 * Finds the stored entrant that an IOF person or team stands for. It tries kept ids first, then a
 * name, club and class index built from the id register and the entrant file. Every id hit passes
 * through Holds, which requires a live record that still carries the check stored with the id.
 * Claim marks a record as taken, so the name lookups in Unclaimed and InClass skip it; id lookups
 * ignore claims. Index builds only once per object, so entrants added afterwards never enter the
 * name indexes.
 */
#include "exchange/iof/entrant_match.h"

#include "competition/archive.h"
#include "competition/records/entrant_rec.h"
#include "competition/records/iof_id_keys.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "exchange/iof/id_register.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/kept_data.h"

namespace olbrax::iof {

namespace {

// The record number is the local key's first five characters, read as an integer.
std::int32_t RefOf(const Text& local) { return IntOf(local.substr(0, 5)); }

Text UpName(const std::string& utf8) { return UpStr(FromXml(utf8).text); }

}  // namespace

bool EntrantMatch::Holds(std::int32_t ref, const Text& check) const {
  // Refs outside 1 to FileLen-1 are refused before any find.
  if (ref < 1 || ref >= FileLen(EntrantFile)) return false;
  bool at_end = false, found = false;
  FindEntrant(kFindRecord, "", ref, at_end, found);
  return found && IofIdCheck(EntrantRec) == check;
}

void EntrantMatch::Index() {
  if (indexed_) return;
  indexed_ = true;
  for (const IdEntry* e : ids_.All(kIdPerson)) {
    // extra is the entry id, optionally followed by a tab and a card; without a tab the whole
    // extra is the entry id, and an extra starting with a tab has none.
    if (auto tab = e->extra.find('\t'); !e->extra.empty() && tab != 0) entry_ids_[e->extra.substr(0, tab)] = RefOf(e->local);
    for (const IdItem& id : PersonIds(ids_.AttributesOf(kIdPerson, e->local, e->check))) other_ids_[id.id] = RefOf(e->local);
  }
  for (std::int32_t ref = 1; ref < FileLen(EntrantFile); ++ref) {
    std::int32_t r = ref;
    bool at_end = false, found = false;
    FindEntrant(kFindRecord, "", r, at_end, found);
    if (!found) continue;
    // Persons are keyed by their first stage name as stored.
    persons_.emplace(Key{EntrantRec.StageName[0].get(), EntrantRec.ClubRef, EntrantRec.ClassRef}, ref);
    const IdEntry* team = ids_.ByLocal(kIdTeam, EntrantLocal(ref));
    // The id file's full team name counts only while its check still matches the record; otherwise
    // the record's own field is used.
    Text name = team && team->check == IofIdCheck(EntrantRec) ? UpName(team->full_name) : UpStr(EntrantRec.TeamOrRanking.get());
    if (!name.empty()) teams_.emplace(Key{name, EntrantRec.ClubRef, EntrantRec.ClassRef}, ref);
  }
}

std::int32_t EntrantMatch::Unclaimed(const std::multimap<Key, std::int32_t>& index, const Key& key,
                                     const std::string& birth) const {
  auto [first, last] = index.equal_range(key);
  for (auto it = first; it != last; ++it) {
    // A claimed entrant is never matched by name again, so two same-named runners stay two.
    if (claimed_.count(it->second)) continue;
    if (!birth.empty()) {
      const IdEntry* person = ids_.ByLocal(kIdPerson, EntrantLocal(it->second));
      std::string born = person ? AttributeValue(ids_.AttributesOf(kIdPerson, person->local, person->check), "born") : "";
      // Birth dates rule out a candidate only when both sides have one, e.g. a kept born "1990"
      // against a message's "1991".
      if (!born.empty() && born != birth) continue;
    }
    return it->second;
  }
  return 0;
}

std::int32_t EntrantMatch::Person(const PersonItem& p, const std::string& entry_id, const Text& name, std::int32_t club,
                                  std::int32_t klass) {
  if (!p.id().empty())
    if (const IdEntry* e = ids_.ById(kIdPerson, p.id()); e && Holds(RefOf(e->local), e->check)) return RefOf(e->local);
  // Another of its ids first: a national id and an international one come in either order.
  if (p.ids.size() > 1 || (p.ids.size() == 1 && !ids_.ById(kIdPerson, p.id()))) {
    // Reached only when there is a second id, or the single id has no kept entry.
    Index();
    for (const IdItem& id : p.ids)
      if (auto it = other_ids_.find(id.id); it != other_ids_.end())
        if (const IdEntry* e = ids_.ByLocal(kIdPerson, EntrantLocal(it->second)); e && Holds(it->second, e->check))
          return it->second;
  }
  // The entry id outranks a name match.
  if (std::int32_t ref = ByEntryId(entry_id)) return ref;
  // A club or class not stored (0), or an empty name, leaves nothing to match by name.
  if (club == 0 || klass == 0 || name.empty()) return 0;
  Index();
  return Unclaimed(persons_, {name, club, klass}, p.birth);
}

std::int32_t EntrantMatch::Team(const std::string& entry_id, const std::string& team_name, std::int32_t club,
                                std::int32_t klass) {
  if (!entry_id.empty())
    if (const IdEntry* e = ids_.ById(kIdTeam, entry_id); e && Holds(RefOf(e->local), e->check)) return RefOf(e->local);
  if (club == 0 || klass == 0 || team_name.empty()) return 0;
  Index();
  return Unclaimed(teams_, {UpName(team_name), club, klass}, {});
}

std::int32_t EntrantMatch::ByEntryId(const std::string& entry_id) {
  if (entry_id.empty()) return 0;
  // The entry id is tried as a team's id first, then as a person's entry id.
  if (const IdEntry* e = ids_.ById(kIdTeam, entry_id); e && Holds(RefOf(e->local), e->check)) return RefOf(e->local);
  Index();
  if (auto it = entry_ids_.find(entry_id); it != entry_ids_.end())
    if (const IdEntry* e = ids_.ByLocal(kIdPerson, EntrantLocal(it->second)); e && Holds(it->second, e->check))
      return it->second;
  return 0;
}

std::int32_t EntrantMatch::InClass(const Text& name, std::int32_t klass, bool team) {
  Index();
  for (const auto& [key, ref] : team ? teams_ : persons_)
    if (std::get<0>(key) == name && std::get<2>(key) == klass && !claimed_.count(ref)) return ref;
  return 0;
}

void EntrantMatch::Claim(std::int32_t ref) { claimed_.insert(ref); }

}  // namespace olbrax::iof
