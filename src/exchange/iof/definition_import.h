// Storing the definitions of IOF messages: the clubs of an OrganisationList, the classes of a
// ClassList, and the controls, courses and class-course assignments of a CourseData, through
// the registers' operations with their limits. Names and ids that do not fit the registers'
// fields, and what else the records say, are kept in the id file; a record that is there already
// with nothing new is neither added nor modified.
//
// A course keeps its controls in order whatever their type (a second start of a map exchange
// stays where it is); crossing points are no controls of its list and are kept beside it, as are
// scores. A class is given the course its assignment names: by the course's name as this import
// mapped it, or as an earlier import kept it; one the registers do not have is logged. A class
// has one course per stage: further courses for it (forking) and course families are logged.
#pragma once

#include <map>
#include <set>
#include <string>

#include "base/text.h"
#include "exchange/iof/message.h"

namespace olbrax::iof {

class ImportRun;

class DefinitionImport {
 public:
  DefinitionImport(ImportRun& run, const Message& m) : run_(run), m_(m) {}
  void Org(const OrgItem& o);
  void Class(const ClassItem& c);
  void Control(const ControlItem& c);
  void Course(const CourseItem& c);
  void Assignment(const AssignmentItem& a);
  // The local name of the course the message names by `full_name`; "" when there is none.
  Text CourseNamed(const std::string& full_name);

 private:
  Text ControlCodeFor(const std::string& id);

  ImportRun& run_;
  const Message& m_;
  std::map<std::string, Text> control_codes_;  // control id of this message → code
  std::set<Text> codes_given_;
  std::map<std::string, Text> course_names_;        // course name of this message → local name
  std::map<std::pair<Text, int>, Text> assigned_;  // (class, stage) → course, in this message
};

}  // namespace olbrax::iof
