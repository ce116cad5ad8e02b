#include "exchange/iof/iof_import.h"

#include <algorithm>
#include <set>
#include <string>

#include "base/counter.h"
#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/competition_rec.h"
#include "competition/registers/register_change.h"
#include "exchange/iof/definition_import.h"
#include "exchange/iof/entry_import.h"
#include "exchange/iof/import_run.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/message.h"
#include "exchange/iof/race_import.h"
#include "exchange/iof/xml_reader.h"
#include "printing/engine/log_printer.h"

namespace olbrax::iof {

namespace {

IofImportStatus g_status;

void Log(std::string_view line) {
  print::LogEnsureOpen();
  print::LogLine(line);
}

// One file's records, stored through the registers.
class FileImport {
 public:
  explicit FileImport(const Message& m) : m_(m) {}
  // False when the user cancelled.
  bool Run();
  int added() const { return run_.added(); }
  int modified() const { return run_.modified(); }
  int records() const { return records_; }

 private:
  bool Step();

  const Message& m_;
  ImportRun run_;
  int records_ = 0;
};

bool FileImport::Step() {
  ++records_;
  platform::CurrentUi().ProcessEvents();
  return !run_.stop && !CounterAborted();
}

bool FileImport::Run() {
  if (!run_.ids.Open()) {
    g_status.complete = false;
    Log("     " + MsgLine);
    return true;
  }
  DefinitionImport definitions(run_, m_);
  for (const OrgItem& o : m_.orgs) {
    if (!Step()) break;
    definitions.Org(o);
  }
  for (const ClassItem& c : m_.classes) {
    if (!Step()) break;
    definitions.Class(c);
  }
  for (const ControlItem& c : m_.controls) {
    if (!Step()) break;
    definitions.Control(c);
  }
  for (const CourseItem& c : m_.courses) {
    if (!Step()) break;
    definitions.Course(c);
  }
  for (const AssignmentItem& a : m_.assignments) {
    if (!Step()) break;
    definitions.Assignment(a);
  }
  // An entrant's own course needs the entrants: the definitions make way for them.
  if (!m_.person_assignments.empty() && run_.batch.Commit() && !run_.stop) {
    CloseDefinitions();
    OpenCompetition();
    if (!CompetitionOpen) run_.Full("T\xE4vling " + ZeroStr(CurrentCompetition, 2) + " kan inte \xF6ppnas: deltagarnas banor importeras inte");
  }
  RaceImport races(run_);
  for (const PersonAssignmentItem& a : m_.person_assignments) {
    if (!Step()) break;
    races.Course(a, a.course_name.empty() ? Text() : definitions.CourseNamed(a.course_name), m_.race);
  }
  EntryImport entries(run_);
  for (const EntryItem& e : m_.entries) {
    if (!Step()) break;
    if (!entries.Import(e)) break;
  }
  entries.Finish();
  for (const CompetitorItem& c : m_.competitors) {
    if (!Step()) break;
    if (m_.info.root == "StartList") races.Start(c);
    else races.Result(c);
  }
  races.RegisterResults();
  // The end of the file, a cancel or a stop: what is stored is committed before it is told.
  run_.batch.Commit();
  run_.ids.Close();
  if (!run_.complete) g_status.complete = false;
  return !CounterAborted();
}

// The ids of one kind that occur twice in the message: the second and later ones are refused
// before anything is stored, since the records they stand for cannot both keep them.
template <class T>
void DropDuplicates(std::vector<T>& items, std::string (*id_of)(const T&), std::string_view what) {
  std::set<std::string> seen;
  std::vector<T> kept;
  for (T& item : items) {
    std::string id = id_of(item);
    if (!id.empty() && !seen.insert(id).second) {
      MsgLine = Cut("Id \"" + FromXml(id).text + "\" finns tv\xE5 g\xE5nger (" + Text(what) + "): den andra importeras inte", kMsgLineMax);
      ShowMsg(1);
      Log("     " + MsgLine);
      g_status.complete = false;
      continue;
    }
    kept.push_back(std::move(item));
  }
  items = std::move(kept);
}

// Brings the files the message needs into use: the definition set for course data, else the
// entry set. False when they cannot be opened (said and logged).
bool OpenFilesFor(const std::string& root) {
  if (!ArchiveOpen) {
    ShowMsg(39);
    Log(MsgText(330));
    return false;
  }
  if (CurrentCompetition == 0) {
    ShowText(1, "Ingen t\xE4vling vald: \"" + Text(root) + "\" kan inte importeras");
    Log(MsgLine);
    g_status.no_competition = true;
    return false;
  }
  if (root == "CourseData") {
    if (!DefinitionsOpen) OpenDefinitions();
    if (DefinitionsOpen) return true;
  } else {
    if (!CompetitionOpen) OpenCompetition();
    if (CompetitionOpen) return true;
  }
  Text why = "T\xE4vling " + ZeroStr(CurrentCompetition, 2) + " kan inte \xF6ppnas: \"" + Text(root) + "\" importeras inte";
  // A storage failure is told with the engine's message, in a box: the file is not imported.
  if (!IsamOK) ReportStorageFailure(why + " (" + StorageFailureText() + ")");
  else ShowText(1, why);
  Log(MsgLine);
  return false;
}

// Imports one file; false when the user cancelled.
bool ImportOneFile(platform::Window owner, const Text& path) {
  Log("============================");
  Log("importerar \"" + path + "\"");
  Log("");
  Message m;
  Text error;
  const int stage = std::clamp<int>(InfoRec.DagStr, 1, 5);
  bool read = ReadIofMessage(path, m.info, [&](const XmlElement& e) { ReadRecord(e, stage, m); }, error);
  if (read && !IsImportedRoot(m.info.root)) {
    read = false;
    error = "\"" + FromXml(m.info.root).text + "\" importeras inte (bara OrganisationList, ClassList, CourseData, EntryList, StartList och ResultList)";
  }
  if (!read) {
    // Nothing of a file that is not a sound message is stored.
    MsgLine = Cut("IOF XML: " + error, kMsgLineMax);
    ShowMsg(201);
    Log("IOF XML: " + error);
    Log("Adderade:   0 Modifierade:   0 Rader:   0");
    Log("");
    g_status.complete = false;
    return true;
  }
  Log("importerar \"" + m.info.root + "\"");
  DropDuplicates<OrgItem>(m.orgs, [](const OrgItem& o) { return o.id; }, "Organisation");
  DropDuplicates<ClassItem>(m.classes, [](const ClassItem& c) { return c.id; }, "Class");
  DropDuplicates<ControlItem>(m.controls, [](const ControlItem& c) { return c.id; }, "Control");
  DropDuplicates<CourseItem>(m.courses, [](const CourseItem& c) { return c.id; }, "Course");
  DropDuplicates<EntryItem>(m.entries, [](const EntryItem& e) { return e.entry_id; }, "Entry");
  bool go_on = true;
  int added = 0, modified = 0, records = 0;
  if (OpenFilesFor(m.info.root)) {
    OpenCancelCounter(owner, 4, "IOF XML 3.0");
    CounterLine(2, "Add: 0000 Mod: 0000");
    FileImport run(m);
    go_on = run.Run();
    added = run.added();
    modified = run.modified();
    records = run.records();
    CloseCounter();
  } else {
    g_status.complete = false;
  }
  if (ArchiveOpen && !CompetitionOpen && CurrentCompetition != 0) {
    CloseDefinitions();
    OpenCompetition();
  }
  if (!go_on) {
    Log("");
    Log("<< avbrutet >>");
    Log("");
    g_status.complete = false;
  }
  g_status.added += added;
  g_status.modified += modified;
  g_status.records += records;
  Log("Adderade: " + IntStr(added, 3) + " Modifierade: " + IntStr(modified, 3) + " Rader: " + IntStr(records, 3));
  Log("");
  return go_on;
}

}  // namespace

const IofImportStatus& LastIofImport() { return g_status; }

void ImportIofFiles(platform::Window owner, const std::vector<Text>& paths) {
  g_status = IofImportStatus{};
  print::LogStart("importlogg");
  Log("LOGGLISTA IMPORT");
  Log("");
  for (const Text& p : paths)
    if (!ImportOneFile(owner, p)) break;
  Log("IMPORT KLAR!");
  print::LogEnd();
}

const IofImportStatus& ImportIofFile(platform::Window owner, std::string_view path) {
  ImportIofFiles(owner, {Text(path)});
  return g_status;
}

}  // namespace olbrax::iof
