// What the import keeps of a message's records beyond the program's fields and ids, under which
// names (exchange/iof/id_register.h, Attributes), and how the export reads it back: one place for
// both, so that what comes in comes back out.
#pragma once

#include <string>
#include <vector>

#include "exchange/iof/id_register.h"
#include "exchange/iof/message.h"

namespace olbrax::iof {

// A person: every Id with its type (national and international ids side by side), birth date,
// sex, the control card's punching system, further cards, and the races entered.
Attributes PersonAttributes(const PersonItem& p, const std::vector<int>& races = {});
std::vector<IdItem> PersonIds(const Attributes& a);
std::vector<int> Races(const Attributes& a);

// A club: the Id's type, the whole short name, the organisation's type and country.
Attributes OrgAttributes(const OrgItem& o);
// A class: the Id's type, short name and sex.
Attributes ClassAttributes(const ClassItem& c);
// A control: the map position as written (two decimals and more) and the geographic position.
Attributes ControlAttributes(const ControlItem& c);

// A course: its Id's type and family, and what its controls are beyond a code each: crossing
// points (which are no controls of the course's list), other types, scores.
struct CourseExtra {
  struct Crossing {
    int before = 0;  // the index in the course's control list it comes before
    std::string control, score;
  };
  std::string id_type, family;
  int count = 0;  // the controls of the list they were kept for: a course changed since has lost them
  std::vector<Crossing> crossings;
  std::vector<std::pair<int, std::string>> types;   // index of the control list, type
  std::vector<std::pair<int, std::string>> scores;  // index of the control list, score
};
Attributes CourseAttributes(const CourseExtra& c);
CourseExtra CourseExtraOf(const Attributes& a);

}  // namespace olbrax::iof
