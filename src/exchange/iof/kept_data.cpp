/*
 * Turns a message's records into name/value lists for the id register and reads those lists back
 * for the export. Empty values are left out, so a missing pair reads back as an empty string.
 * Pairs that belong together are written one after the other ("id" then its "idtype", "cross" then
 * its "crossscore"). The readers rely on that order and attach each follower to the last leader
 * read.
 */
#include "exchange/iof/kept_data.h"

namespace olbrax::iof {

namespace {

// Empty values are skipped here, so an absent attribute and an empty one read back the same.
void Add(Attributes& a, const char* name, const std::string& value) {
  if (!value.empty()) a.emplace_back(name, value);
}

// The pairs whose value is not empty.
Attributes Listed(std::initializer_list<std::pair<const char*, const std::string&>> pairs) {
  Attributes a;
  for (const auto& [name, value] : pairs) Add(a, name, value);
  return a;
}

// "index:text" pairs of a course's control list.
void AddIndexed(Attributes& a, const char* name, const std::vector<std::pair<int, std::string>>& list) {
  for (const auto& [index, text] : list) a.emplace_back(name, std::to_string(index) + ":" + text);
}

// "3:Start" gives {3, "Start"}. A value without a colon gives index -1 and the whole value. An
// index that is not a number also gives -1.
std::pair<int, std::string> Indexed(const std::string& value) {
  auto colon = value.find(':');
  if (colon == std::string::npos) return {-1, value};
  return {IntOf(value.substr(0, colon), -1), value.substr(colon + 1)};
}

}  // namespace

// The order of the pairs is the format: each "idtype" must directly follow its "id", because
// PersonIds pairs them by position.
Attributes PersonAttributes(const PersonItem& p, const std::vector<int>& races) {
  Attributes a;
  // Each "id" with the "idtype" after it.
  for (const IdItem& id : p.ids) {
    a.emplace_back("id", id.id);
    Add(a, "idtype", id.type);
  }
  Add(a, "born", p.birth);
  Add(a, "sex", p.sex);
  Add(a, "punch", p.punch);
  for (const std::string& card : p.other_cards) Add(a, "card", card);
  std::string list;
  // The races are joined with single spaces: {1, 3} gives "1 3". With no races the empty text is
  // not stored.
  for (int r : races) list += (list.empty() ? "" : " ") + std::to_string(r);
  Add(a, "races", list);
  return a;
}

// An "idtype" goes to the id read just before it. One before any "id" is ignored, and an id stored
// without a type reads back with an empty type.
std::vector<IdItem> PersonIds(const Attributes& a) {
  std::vector<IdItem> ids;
  for (const auto& [name, value] : a) {
    if (name == "id") ids.push_back({value, {}});
    else if (name == "idtype" && !ids.empty()) ids.back().type = value;
  }
  return ids;
}

std::vector<int> Races(const Attributes& a) {
  std::vector<int> out;
  std::string list = AttributeValue(a, "races");
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(' ', at);
    if (end == std::string::npos) end = list.size();
    // Non-numbers and numbers of 0 or below are dropped, so "1 x 3" gives {1, 3}.
    if (int r = IntOf(list.substr(at, end - at)); r > 0) out.push_back(r);
    at = end + 1;
  }
  return out;
}

Attributes OrgAttributes(const OrgItem& o) {
  return Listed({{"idtype", o.id_type}, {"short", o.short_name}, {"type", o.type}, {"country", o.country_code},
                 {"countryname", o.country}});
}

Attributes ClassAttributes(const ClassItem& c) {
  return Listed({{"idtype", c.id_type}, {"short", c.short_name}, {"sex", c.sex}});
}

Attributes ControlAttributes(const ControlItem& c) {
  return Listed({{"x", c.map_x}, {"y", c.map_y}, {"unit", c.map_unit}, {"lng", c.lng}, {"lat", c.lat}, {"alt", c.alt}});
}

Attributes CourseAttributes(const CourseExtra& c) {
  Attributes a;
  Add(a, "idtype", c.id_type);
  Add(a, "family", c.family);
  // The count is written even when it is 0, unlike the other pairs. It is what tells the export
  // whether the indexes still fit the course.
  a.emplace_back("count", std::to_string(c.count));
  for (const CourseExtra::Crossing& x : c.crossings) {
    a.emplace_back("cross", std::to_string(x.before) + ":" + x.control);
    Add(a, "crossscore", x.score);
  }
  AddIndexed(a, "type", c.types);
  AddIndexed(a, "score", c.scores);
  return a;
}

CourseExtra CourseExtraOf(const Attributes& a) {
  CourseExtra c;
  c.id_type = AttributeValue(a, "idtype");
  c.family = AttributeValue(a, "family");
  // A list without "count" gives -1, which no real control count matches.
  c.count = IntOf(AttributeValue(a, "count"), -1);
  for (const auto& [name, value] : a) {
    if (name == "cross") {
      auto [before, control] = Indexed(value);
      c.crossings.push_back({before, control, {}});
    } else if (name == "crossscore" && !c.crossings.empty()) {
      c.crossings.back().score = value;
    } else if (name == "type") {
      c.types.push_back(Indexed(value));
    } else if (name == "score") {
      c.scores.push_back(Indexed(value));
    }
  }
  return c;
}

}  // namespace olbrax::iof
