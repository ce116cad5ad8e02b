// An IOF XML 3.0 message as the import reads it: the records of its kind, with the parts the
// import stores or keeps. Texts are UTF-8 as the file holds them, converted when stored.
#pragma once

#include <string>
#include <vector>

#include "exchange/iof/xml_reader.h"

namespace olbrax::iof {

// An <Id> with its type attribute.
struct IdItem {
  std::string id, type;
};

struct OrgItem {
  std::string id, id_type, name, short_name, type, country_code, country;
};

struct ClassItem {
  std::string id, id_type, name, short_name, sex;
  int legs = 0;
};

struct ControlItem {
  std::string id, type;
  bool has_position = false;
  double x = 0, y = 0;
  std::string map_x, map_y, map_unit;  // as written, for the export
  std::string lng, lat, alt;           // a geographic position
};

struct CourseControlItem {
  std::string type, control, score;
};

struct CourseItem {
  std::string id, id_type, name, family;
  double length = 0, climb = 0;
  std::vector<CourseControlItem> controls;  // in order, the start and the finish included
};

struct AssignmentItem {
  std::string class_id, class_name, course_name, course_family;
  std::vector<int> legs;
};

// A course for one entrant (a person or one leg of a team).
struct PersonAssignmentItem {
  std::string entry_id, bib, person_name, class_name, course_name, course_family;
  int leg = 0;  // a team's member: the leg, 1..
  bool team = false;
  std::string team_name;
};

struct PersonItem {
  std::vector<IdItem> ids;
  std::string given, family, birth, sex;
  std::string card, punch;  // the first control card and its punching system
  std::vector<std::string> other_cards;
  int leg = 0;              // team members: the leg, 1..
  OrgItem org;              // a team member's own club
  std::string id() const { return ids.empty() ? std::string() : ids.front().id; }
};

struct EntryItem {
  bool team = false;
  std::string entry_id, team_name;
  std::vector<OrgItem> orgs;  // a person entry has at most one
  std::string class_id, class_name;
  std::vector<PersonItem> members;  // a person entry has one
  std::vector<int> races;           // the races entered; none: every race
};

// One Start or Result of a person or of a team member.
struct RaceItem {
  int race = 0;  // the raceNumber attribute (0: none)
  int leg = 0;   // team members
  std::string bib, start, finish, time, status, card;
  std::string course;  // a start's course, by its name
};

// A PersonStart, PersonResult, TeamStart or TeamResult with its class.
struct CompetitorItem {
  bool team = false;
  std::string entry_id, team_name, bib;
  std::vector<OrgItem> orgs;
  std::string class_id, class_name;
  PersonItem person;
  std::vector<RaceItem> races;
  // A team's members, each with its starts or results.
  std::vector<std::pair<PersonItem, std::vector<RaceItem>>> members;
};

struct Message {
  IofMessage info;
  int race = 0;  // raceNumber of the CourseData used
  std::vector<OrgItem> orgs;
  std::vector<ClassItem> classes;
  std::vector<ControlItem> controls;
  std::vector<CourseItem> courses;
  std::vector<AssignmentItem> assignments;
  std::vector<PersonAssignmentItem> person_assignments;
  std::vector<EntryItem> entries;
  std::vector<CompetitorItem> competitors;  // of a StartList or ResultList
};

// Takes one element under the message's root into `m`. `stage` is the stage worked on: the
// course data of that race is read when the message has several.
void ReadRecord(const XmlElement& e, int stage, Message& m);

// Whole numbers and decimals as the data standard writes them; `invalid` for anything else.
int IntOf(const std::string& s, int invalid = 0);
double DoubleOf(const std::string& s);

}  // namespace olbrax::iof
