/*
 * Reads the elements under an IOF XML message's root into Message, one list per record kind, as
 * the root's name selects. ReadRecord is the entry point and is called once per element. It hands
 * on to small readers for organisations, persons, cards, races, competitors and entries. Texts are
 * copied as the XML reader gives them. Numbers go through IntOf and DoubleOf, which return a fixed
 * fallback instead of failing. Course data keeps only one RaceCourseData, chosen across calls by
 * the race field that the calls share in the Message.
 */
#include "exchange/iof/message.h"

#include <charconv>
#include <cmath>

namespace olbrax::iof {

// The whole text must be a number within ±1,000,000,000, otherwise `invalid` is returned. "12"
// gives 12, while "12a", "" and "3000000000" give `invalid`.
int IntOf(const std::string& s, int invalid) {
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty() && v >= -1000000000L && v <= 1000000000L
             ? static_cast<int>(v)
             : invalid;
}

double DoubleOf(const std::string& s) {
  // xsd:double is written with "." whatever the locale: from_chars reads it so.
  double v = 0;
  auto first = s.data(), last = s.data() + s.size();
  auto [end, ec] = std::from_chars(first, last, v);
  // Invalid, partly read and infinite or NaN texts all give 0.0, so a bad Length or Climb reads as
  // 0.
  return ec == std::errc() && end == last && std::isfinite(v) ? v : 0.0;
}

namespace {

// Returns the type attribute of the child named `child`, or "" when there is no such child.
std::string IdType(const XmlElement& e, std::string_view child = "Id") {
  const XmlElement* id = e.Child(child);
  return id ? id->Attribute("type") : std::string();
}

OrgItem ReadOrg(const XmlElement& e) {
  // The aggregate follows OrgItem's field order: id, id type, name, short name and type. The
  // country fields start empty and are set only when a Country child exists.
  OrgItem o{e.ChildText("Id"), IdType(e), e.ChildText("Name"), e.ChildText("ShortName"), e.Attribute("type"), {}, {}};
  if (const XmlElement* country = e.Child("Country")) {
    o.country_code = country->Attribute("code");
    o.country = country->text;
  }
  return o;
}

std::vector<OrgItem> ReadOrgs(const XmlElement& e) {
  std::vector<OrgItem> out;
  for (const XmlElement* org : e.All("Organisation")) out.push_back(ReadOrg(*org));
  return out;
}

void ReadClassRef(const XmlElement& e, std::string& id, std::string& name) {
  if (const XmlElement* cls = e.Child("Class")) {
    id = cls->ChildText("Id");
    name = cls->ChildText("Name");
  }
}

void ReadCards(const XmlElement& e, PersonItem& p) {
  for (const XmlElement* card : e.All("ControlCard")) {
    // The first ControlCard becomes the card and gives the punching system. Every later one goes
    // to other_cards without its system.
    if (p.card.empty()) {
      p.card = card->text;
      p.punch = card->Attribute("punchingSystem");
    } else {
      p.other_cards.push_back(card->text);
    }
  }
}

PersonItem ReadPerson(const XmlElement* person) {
  PersonItem p;
  // A missing Person element gives an empty item, with no ids and no name.
  if (!person) return p;
  for (const XmlElement* id : person->All("Id")) p.ids.push_back({id->text, id->Attribute("type")});
  if (const XmlElement* name = person->Child("Name")) {
    p.given = name->ChildText("Given");
    p.family = name->ChildText("Family");
  }
  p.birth = person->ChildText("BirthDate");
  p.sex = person->Attribute("sex");
  return p;
}

// A course for one entrant: `head` has the bib and class (the team's, for a team member), `own`
// the entry, the name and the course.
PersonAssignmentItem ReadAssignment(const XmlElement& head, const XmlElement& own, std::string_view name) {
  PersonAssignmentItem item;
  item.entry_id = own.ChildText("EntryId");
  item.bib = head.ChildText("BibNumber");
  item.person_name = own.ChildText(name);
  item.class_name = head.ChildText("ClassName");
  item.course_name = own.ChildText("CourseName");
  item.course_family = own.ChildText("CourseFamily");
  return item;
}

void ReadRaceCourseData(const XmlElement& e, Message& m) {
  for (const XmlElement& c : e.children) {
    if (c.name == "Control") {
      ControlItem item;
      item.id = c.ChildText("Id");
      item.type = c.Attribute("type");
      // A control without a type attribute counts as "Control". Course controls below get the same
      // default.
      if (item.type.empty()) item.type = "Control";
      if (const XmlElement* pos = c.Child("MapPosition")) {
        item.has_position = true;
        item.map_x = pos->Attribute("x");
        item.map_y = pos->Attribute("y");
        item.map_unit = pos->Attribute("unit");
        // The parsed x and y are 0 when the text is not a valid number. The raw text is kept
        // either way.
        item.x = DoubleOf(item.map_x);
        item.y = DoubleOf(item.map_y);
      }
      if (const XmlElement* geo = c.Child("Position")) {
        item.lng = geo->Attribute("lng");
        item.lat = geo->Attribute("lat");
        item.alt = geo->Attribute("alt");
      }
      m.controls.push_back(item);
    } else if (c.name == "Course") {
      CourseItem item{c.ChildText("Id"), IdType(c), c.ChildText("Name"), c.ChildText("CourseFamily"),
                      DoubleOf(c.ChildText("Length")), DoubleOf(c.ChildText("Climb")), {}};
      for (const XmlElement* cc : c.All("CourseControl")) {
        std::string type = cc->Attribute("type");
        item.controls.push_back({type.empty() ? "Control" : type, cc->ChildText("Control"), cc->ChildText("Score")});
      }
      m.courses.push_back(item);
    } else if (c.name == "ClassCourseAssignment") {
      AssignmentItem item{c.ChildText("ClassId"), c.ChildText("ClassName"), c.ChildText("CourseName"),
                          c.ChildText("CourseFamily"), {}};
      // An AllowedOnLeg that is not a whole number is stored as leg 0.
      for (const XmlElement* leg : c.All("AllowedOnLeg")) item.legs.push_back(IntOf(leg->text));
      m.assignments.push_back(item);
    } else if (c.name == "PersonCourseAssignment") {
      // For a person, head and own are the same element.
      m.person_assignments.push_back(ReadAssignment(c, c, "PersonName"));
    } else if (c.name == "TeamCourseAssignment") {
      // A team gives one assignment per member. Bib and class come from the team element, and
      // name, entry and course come from the member.
      for (const XmlElement* member : c.All("TeamMemberCourseAssignment")) {
        PersonAssignmentItem item = ReadAssignment(c, *member, "TeamMemberName");
        item.leg = IntOf(member->ChildText("Leg"));
        item.team = true;
        item.team_name = c.ChildText("TeamName");
        m.person_assignments.push_back(item);
      }
    }
  }
}

RaceItem ReadRace(const XmlElement& e) {
  RaceItem r;
  r.race = IntOf(e.Attribute("raceNumber"));
  r.leg = IntOf(e.ChildText("Leg"));
  r.bib = e.ChildText("BibNumber");
  r.start = e.ChildText("StartTime");
  r.finish = e.ChildText("FinishTime");
  r.time = e.ChildText("Time");
  r.status = e.ChildText("Status");
  r.card = e.ChildText("ControlCard");
  if (const XmlElement* course = e.Child("Course")) r.course = course->ChildText("Name");
  return r;
}

// The starts or results of a ClassStart or ClassResult: `what` is "Start" or "Result".
void ReadCompetitors(const XmlElement& e, std::string_view what, Message& m) {
  std::string class_id, class_name;
  ReadClassRef(e, class_id, class_name);
  for (const XmlElement& c : e.children) {
    // Element names are built from `what`, as in "PersonStart" or "TeamResult". Every other child,
    // such as the Class reference, is skipped.
    bool person = c.name == "Person" + std::string(what), team = c.name == "Team" + std::string(what);
    if (!person && !team) continue;
    CompetitorItem item;
    item.team = team;
    item.entry_id = c.ChildText("EntryId");
    // Every competitor of the element carries the ClassStart or ClassResult's own class reference.
    item.class_id = class_id;
    item.class_name = class_name;
    item.orgs = ReadOrgs(c);
    if (person) {
      item.person = ReadPerson(c.Child("Person"));
      // A person's starts or results are its "Start" or "Result" children, one RaceItem each.
      for (const XmlElement* race : c.All(what)) item.races.push_back(ReadRace(*race));
    } else {
      item.team_name = c.ChildText("Name");
      item.bib = c.ChildText("BibNumber");
      for (const XmlElement* member : c.All("TeamMember" + std::string(what))) {
        PersonItem p = ReadPerson(member->Child("Person"));
        if (const XmlElement* org = member->Child("Organisation")) p.org = ReadOrg(*org);
        std::vector<RaceItem> races;
        for (const XmlElement* race : member->All(what)) races.push_back(ReadRace(*race));
        item.members.emplace_back(p, races);
      }
    }
    m.competitors.push_back(item);
  }
}

EntryItem ReadEntry(const XmlElement& e) {
  EntryItem item;
  // The element's name decides the kind. ReadRecord passes only PersonEntry or TeamEntry.
  item.team = e.name == "TeamEntry";
  item.entry_id = e.ChildText("Id");
  item.orgs = ReadOrgs(e);
  ReadClassRef(e, item.class_id, item.class_name);
  // A team entry lists its races as "Race" children, a person entry as "RaceNumber" children. A
  // value that is not a number becomes race 0.
  for (const XmlElement* race : e.All(item.team ? "Race" : "RaceNumber")) item.races.push_back(IntOf(race->text));
  if (item.team) {
    item.team_name = e.ChildText("Name");
    for (const XmlElement* member : e.All("TeamEntryPerson")) {
      PersonItem p = ReadPerson(member->Child("Person"));
      p.leg = IntOf(member->ChildText("Leg"));
      ReadCards(*member, p);
      if (const XmlElement* org = member->Child("Organisation")) p.org = ReadOrg(*org);
      item.members.push_back(p);
    }
  } else {
    PersonItem p = ReadPerson(e.Child("Person"));
    ReadCards(e, p);
    item.members.push_back(p);
  }
  return item;
}

}  // namespace

void ReadRecord(const XmlElement& e, int stage, Message& m) {
  const std::string& root = m.info.root;
  // Elements that do not belong to the root's kind are ignored, so a ClassList's Organisation
  // elements add nothing.
  if (root == "OrganisationList" && e.name == "Organisation") {
    m.orgs.push_back(ReadOrg(e));
  } else if (root == "ClassList" && e.name == "Class") {
    ClassItem c{e.ChildText("Id"), IdType(e), e.ChildText("Name"), e.ChildText("ShortName"), e.Attribute("sex"),
                static_cast<int>(e.All("Leg").size())};
    m.classes.push_back(c);
  } else if (root == "CourseData" && e.name == "RaceCourseData") {
    // One race of a multi-race event: the first one read, or the one of the stage worked on.
    int race = IntOf(e.Attribute("raceNumber"));
    // With stage 2 and races 1, 2 and 3 in that order, race 1 is read because race is still 0.
    // Race 2 then replaces it because it matches the stage. Race 3 is skipped, since race is now
    // 2.
    if (m.race == 0 || (race == stage && m.race != stage)) {
      // The lists are cleared so that a replaced race leaves none of its records behind.
      m.controls.clear();
      m.courses.clear();
      m.assignments.clear();
      m.person_assignments.clear();
      // A race without a raceNumber is recorded as -1, so later elements can still replace it only
      // by matching the stage.
      m.race = race == 0 ? -1 : race;
      ReadRaceCourseData(e, m);
    }
  } else if (root == "EntryList" && (e.name == "PersonEntry" || e.name == "TeamEntry")) {
    m.entries.push_back(ReadEntry(e));
  } else if (root == "StartList" && e.name == "ClassStart") {
    ReadCompetitors(e, "Start", m);
  } else if (root == "ResultList" && e.name == "ClassResult") {
    ReadCompetitors(e, "Result", m);
  }
}

}  // namespace olbrax::iof
