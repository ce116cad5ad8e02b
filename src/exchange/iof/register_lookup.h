// The club, class and course an IOF message names, found in the registers the same way by every
// part of the import.
//
// Clubs: an Organisation's Id decides: an Id the id file knows is that club, and a club stored
// with another Id is another club, even with the same name. Without an Id, or with one not seen
// before, a club is the stored club of an equal name (by the program's letter-case rules); a
// name held by a club of another Id (or, cut to 30 characters, by a club of another full name)
// is stored as "…~2", "…~3" (exchange/iof/name_mapping.h). A name is never matched by a part of
// it: "Nydalen" is not "Nydalens SK".
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"

namespace olbrax::iof {

class IdRegister;

struct ClubFound {
  bool found = false;     // a stored club: `ref`, and ClubRec holds it
  std::int32_t ref = 0;
  Text name;              // the stored name, or the name a new club gets ("" when none is free)
};
// `name` is the Organisation's name in the program's character set ("" when it has none: the
// club without a name, stored as "XXX").
ClubFound FindClubFor(const IdRegister& ids, const std::string& id, const std::string& full_name, const Text& name);

struct ClassFound {
  bool found = false;  // a stored class: `ref`, and KlassRec holds it
  std::int32_t ref = 0;
  Text name;           // the class name, as stored or to be stored ("" when none is free)
};
// A class by its id in the id file, else by its name as the mapping rules give it.
ClassFound FindClassFor(const IdRegister& ids, const std::string& id, const std::string& full_name, const Text& name);

// The course an IOF message names by its whole name: the one an import stored under that name
// (the id file keeps the names), else a stored course of that name. "" when there is none.
Text FindCourseNamed(const IdRegister& ids, const std::string& full_name);

}  // namespace olbrax::iof
