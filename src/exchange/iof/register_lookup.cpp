/*
 * Finds the stored club, class or course an IOF message names, consulting the id file before the
 * registers so that an Id seen before keeps its local name. Clubs and classes fall back to names
 * built by the fixed-width mapping. On a collision, the id file decides whether the name's holder
 * is the same organisation or class.
 */
#include "exchange/iof/register_lookup.h"

#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/iof/id_register.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/name_mapping.h"

namespace olbrax::iof {

namespace {

bool ClubExists(const Text& name, std::int32_t& ref) {
  bool at_end = false, found = false;
  FindClub(kFindExact, name, ref, at_end, found);
  return found;
}

}  // namespace

ClubFound FindClubFor(const IdRegister& ids, const std::string& id, const std::string& full_name, const Text& name) {
  std::int32_t ref = 0;
  if (!id.empty())
    if (const IdEntry* known = ids.ById(kIdClub, id); known && ClubExists(known->local, ref)) return {true, ref, known->local};
  const Text up = UpStr(name);
  // Whether the stored club of `candidate` is this one.
  auto same = [&](const Text& candidate) {
    const IdEntry* holder = ids.ByLocal(kIdClub, candidate);
    if (!holder || holder->full_name.empty()) return true;  // known by its stored name only, which is equal
    // When both sides have Ids, only the Ids are compared; otherwise the full names are compared,
    // upper-cased by the program's rules.
    if (!id.empty() && !holder->id.empty()) return holder->id == id;
    return UpStr(FromXml(holder->full_name).text) == UpStr(FromXml(full_name).text);
  };
  // The whole name first, even when it fits: a club of another Id may hold it.
  for (int n = 1; n < 1000; ++n) {
    // Example: when "NYDALENS SK" is held by a club of another Id, "NYDALENS SK~2" is tried next.
    // The first name not stored is returned as the name for a new club.
    Text candidate = StoredKey(n == 1 ? up.substr(0, kClubNameWidth) : NumberedName(up, kClubNameWidth, n));
    if (candidate.empty()) break;
    if (!ClubExists(candidate, ref)) return {false, 0, candidate};
    if (same(candidate)) return {true, ref, candidate};
  }
  return {};
}

ClassFound FindClassFor(const IdRegister& ids, const std::string& id, const std::string& full_name, const Text& name) {
  ClassFound out;
  bool at_end = false;
  if (!id.empty())
    if (const IdEntry* known = ids.ById(kIdClass, id)) {
      FindClassByName(kFindExact, known->local, out.ref, at_end, out.found);
      if (out.found) {
        out.name = known->local;
        return out;
      }
    }
  if (name.empty()) return out;
  // A cut name belongs to this class unless the id file gives it to another IOF class.
  out.name = MapName(name, kClassNameWidth, [&](const Text& candidate) {
    const IdEntry* holder = ids.ByLocal(kIdClass, candidate);
    // Without an Id, a cut name counts as taken when its holder has another full name; with an Id,
    // when its holder has another Id.
    return holder && (id.empty() ? holder->full_name != full_name : holder->id != id);
  });
  if (!out.name.empty()) FindClassByName(kFindExact, out.name, out.ref, at_end, out.found);
  if (!out.found) out.ref = 0;
  return out;
}

Text FindCourseNamed(const IdRegister& ids, const std::string& full_name) {
  for (const IdEntry* e : ids.All(kIdCourse))
    if (e->full_name == full_name) return e->local;
  Text up = UpStr(FromXml(full_name).text);
  // Without an id-file entry, only a name of at most three characters can be a stored course, so
  // "LÅNG" gives "".
  if (up.empty() || up.size() > kCourseNameWidth) return {};
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  FindCourse(kFindExact, up, ref, at_end, found);
  return found ? up : Text();
}

}  // namespace olbrax::iof
