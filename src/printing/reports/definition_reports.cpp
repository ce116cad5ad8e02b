// Control points, control descriptions per class and control definitions per course.
#include "printing/reports/definition_reports.h"

#include <algorithm>
#include <vector>

#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "printing/engine/print_engine.h"
#include "printing/reports/course_sheets.h"
#include "printing/reports/description_grid.h"
#include "printing/reports/print_sheet_target.h"
#include "printing/reports/report_setup.h"

namespace olbrax::print {

namespace {

// The used records of a register, or 0 when the file block is null.
std::int32_t Count(FileBlock* fb) { return fb ? UsedRecs(fb) : 0; }

}  // namespace

ReportResult ControlPointsReport(platform::Window owner, const Picker& pick) {
  // Every return puts InfoRec's stage and intermediate time back as they were.
  ReportStage own_stage;
  if (Count(KontrFile) <= 0) return ReportResult::kNothing;
  std::vector<std::int32_t> refs = pick(owner, PickKind::kControls, "V\xE4lj kontroll(er)", true);
  if (refs.empty()) return ReportResult::kNothing;
  if (!StartReportJob(owner, "kontroller")) return ReportResult::kNoPrinter;
  ReportInit();
  PrintHeading(DefinitionHeading("Kontrollpunkter. ("));
  // Stage 0 in the header: control points do not belong to a stage.
  InfoRec.DagStr = 0;
  CompetitionHeader();
  ShowStatusLine(1, "Kontrollpunkter");
  const int across = AcrossCount();
  const int total = static_cast<int>(refs.size());
  DescriptionSlot slots[8];
  // used counts the slots filled in the current group, widest the most slots of any printed group,
  // and count the controls read.
  int used = 0, widest = 0, count = 0;

  // A closing row under every slot used so far.
  auto closing_row = [&] {
    // With no group printed there is nothing to close.
    if (widest == 0) return;
    DescriptionSlot closing[8];
    // The closing row spans the widest group, so it closes a full group above even when the last
    // group was shorter.
    for (int i = 0; i < widest; ++i) closing[i].kind = DescriptionSlot::kClosing;
    DescriptionRow(widest, true, closing);
  };
  auto print_group = [&] {
    // Unused slots are emptied, so a short last group does not reprint controls of the group
    // before it.
    for (int i = used; i < across; ++i) slots[i].kind = DescriptionSlot::kNothing;
    // A group that does not fit closes the descriptions above it and goes to the next column.
    if (!FitsSpace(false, 1.5 * RowHeight())) {
      closing_row();
      FitsSpace(true, 1.5 * RowHeight());
    }
    DescriptionRow(across, false, slots);
    widest = std::max(widest, used);
    used = 0;
  };

  for (int index = 0; index < total && !PrAborted(); ++index) {
    // An entry that cannot be read is skipped and not counted.
    if (!ReadEntry(PickKind::kControls, refs[static_cast<std::size_t>(index)])) continue;
    ++count;
    const Text code = KontrRec.KodNr.get();
    ShowText(1, code);
    ShowProgress(index + 1, total);
    ShowStatusLine(2, "KodNr:" + code);
    DescriptionSlot& slot = slots[used++];
    slot.kind = DescriptionSlot::kControl;
    slot.control = KontrRec;
    // Column A gets the running count unless the code begins with M, S or T.
    if (!CodeStartsWith(code, "MST")) slot.control.R[0].set(IntStr(count, 2));
    // A group is printed as soon as it fills the row.
    if (used == across) print_group();
  }
  // The last, partly filled group.
  if (used > 0 && !PrAborted()) print_group();
  if (!PrAborted()) closing_row();
  // The bracket holds the size of the control register beside the number printed.
  return FinishReport("Antal utskrivna kontrollpunkter " + IntStr(count, 4) + " [" + IntStr(Count(KontrFile), 4) + "]");
}

// For example, 3 stages give "(1-3):".
Text StageQuestion(int stages) { return "Etapp att skriva ut (1-" + IntStr(stages, 1) + "):"; }

ReportResult ClassDescriptionsReport(platform::Window owner, const Picker& pick) {
  ReportStage own_stage;
  if (Count(KlassFile) <= 0) return ReportResult::kNothing;
  // The stage first: a competition of one stage prints stage 1; one of several stages asks.
  InfoRec.MellanTid = 0;
  const int stages = std::clamp<int>(InfoRec.StrNr, 1, 5);
  if (stages == 1) {
    InfoRec.DagStr = 1;
  } else {
    // The question starts from the current stage, clamped into range.
    int stage = std::clamp<int>(InfoRec.DagStr, 1, stages);
    // Cancelling the question prints nothing.
    if (!platform::CurrentUi().AskNumberOrCancel(owner, stage, StageQuestion(stages))) return ReportResult::kNothing;
    if (stage < 1 || stage > stages) {
      ShowText(1, "Etapp " + IntStr(stage, 0) + " finns inte, t\xE4vlingen har " + IntStr(stages, 0) + " etapper");
      return ReportResult::kNothing;
    }
    InfoRec.DagStr = static_cast<std::int16_t>(stage);
  }
  std::vector<std::int32_t> refs = pick(owner, PickKind::kClasses, "V\xE4lj klass(er)", true);
  if (refs.empty()) return ReportResult::kNothing;
  if (!StartReportJob(owner, "banor")) return ReportResult::kNoPrinter;
  ReportInit();
  PrintHeading(DefinitionHeading("Kontrollbeskrivningar. ("));
  CompetitionHeader();
  ShowStatusLine(1, "Kontrollbeskrivningar");
  const int across = AcrossCount();
  const int total = static_cast<int>(refs.size());
  // Read after the question, so it is the stage chosen.
  const int stage = InfoRec.DagStr;
  std::vector<TTrackRec> courses;
  std::vector<TKlassRec> classes;
  int count = 0;
  for (int index = 0; index < total && !PrAborted(); ++index) {
    ShowProgress(index + 1, total);
    if (!ReadEntry(PickKind::kClasses, refs[static_cast<std::size_t>(index)])) continue;
    // The class is copied out of the shared KlassRec buffer before the course lookup.
    TKlassRec klass = KlassRec;
    // The class's course for the chosen stage.
    const Text course = klass.Bana[stage - 1].get();
    ShowText(1, "Klass:" + klass.Bet.get());
    std::int32_t ref = 0;
    bool at_end = false, found = false;
    // A class without a course for that stage is never looked up, so found stays false and the
    // class is skipped.
    if (!course.empty()) FindCourse(kFindExact, course, ref, at_end, found);
    // A read failure stops the report. EndReportJob then returns kFailed.
    if (NoteReadFailure()) break;
    if (!found) continue;
    classes.push_back(klass);
    // TrackRec holds the course just found.
    courses.push_back(TrackRec);
    ++count;
    // Each time one row's worth of courses is collected, it is printed as one set of sheets.
    if (static_cast<int>(courses.size()) == across) {
      CourseSheets(across, courses.data(), classes.data());
      courses.clear();
      classes.clear();
    }
  }
  // The courses left over after the last full set.
  if (!courses.empty() && !PrAborted()) CourseSheets(static_cast<int>(courses.size()), courses.data(), classes.data());
  // The bracket holds the size of the course register, not the number of classes picked.
  return FinishReport("Antal utskrivna banor: " + IntStr(count, 4) + " [" + IntStr(Count(TrackFile), 4) + "]");
}

// Courses are batched like the classes, but with no class data, so the titles are course names and
// the header has no entrant count.
ReportResult CourseDefinitionsReport(platform::Window owner, const Picker& pick) {
  ReportStage own_stage;
  if (Count(TrackFile) <= 0) return ReportResult::kNothing;
  std::vector<std::int32_t> refs = pick(owner, PickKind::kCourses, "V\xE4lj ban(a)(or)", true);
  if (refs.empty()) return ReportResult::kNothing;
  if (!StartReportJob(owner, "banor")) return ReportResult::kNoPrinter;
  ReportInit();
  PrintHeading(DefinitionHeading("Kontrolldefinitioner. ("));
  // Stage 0 in the header, as for control points.
  InfoRec.DagStr = 0;
  CompetitionHeader();
  const int across = AcrossCount();
  const int total = static_cast<int>(refs.size());
  std::vector<TTrackRec> courses;
  int count = 0;
  for (int index = 0; index < total && !PrAborted(); ++index) {
    ShowProgress(index + 1, total);
    if (!ReadEntry(PickKind::kCourses, refs[static_cast<std::size_t>(index)])) continue;
    const Text line = "Bana:" + TrackRec.Bana.get();
    ShowStatusLine(1, line);
    ShowText(1, line);
    courses.push_back(TrackRec);
    ++count;
    if (static_cast<int>(courses.size()) == across) {
      CourseSheets(across, courses.data(), nullptr);
      courses.clear();
    }
  }
  if (!courses.empty() && !PrAborted()) CourseSheets(static_cast<int>(courses.size()), courses.data(), nullptr);
  return FinishReport("Antal banor utskrivna: " + IntStr(count, 4) + " [" + IntStr(Count(TrackFile), 4) + "]");
}

}  // namespace olbrax::print
