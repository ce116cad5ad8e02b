// "kodbanaklass": for every picked control its description, the courses that pass it with its
// position in them, the classes that run those courses and the number of visitors.
#include <algorithm>
#include <array>
#include <vector>

#include "base/counter.h"
#include "base/memory.h"
#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "printing/engine/print_engine.h"
#include "printing/reports/definition_reports.h"
#include "printing/reports/description_grid.h"
#include "printing/reports/print_sheet_target.h"
#include "printing/reports/report_setup.h"

namespace olbrax::print {

namespace {

constexpr int kMaxCodes = 512, kMaxClasses = 80;
// The memory the collection takes in the program's own layout.
constexpr int kCollectionBytes = 77812;

// One stage of a class with the controls of its course.
struct ClassStage {
  Text class_name;
  int stage = 0;
  Text course;
  std::vector<Text> codes;
};

struct ClassEntrants {
  Text name;
  int entrants = 0;
};

std::int32_t Count(FileBlock* fb) { return fb ? UsedRecs(fb) : 0; }

bool InCourse(const ClassStage& cs, const Text& code) {
  return std::find(cs.codes.begin(), cs.codes.end(), code) != cs.codes.end();
}

// The place of `code` in the course as the report writes it: the letter of a start, finish or
// "T" control, else its position counted without the "T" controls, 2 wide.
Text PlaceIn(const ClassStage& cs, const Text& code) {
  if (CodeStartsWith(code, "SMT")) return Text(1, static_cast<char>(UpChar(static_cast<unsigned char>(code[0]))));
  int position = 0;
  for (const Text& c : cs.codes) {
    if (!CodeStartsWith(c, "T")) ++position;
    if (c == code) break;
  }
  return IntStr(position, 2);
}

// A course that passes a control, with its place there and its classes' names laid out in lines
// from character position 18 in steps of 12.
struct CourseLines {
  Text course, place;
  std::vector<std::vector<Text>> lines;
};

}  // namespace

ReportResult CodeCourseClassReport(platform::Window owner, const Picker& pick) {
  ReportStage own_stage;
  if (Count(KontrFile) <= 0 || Count(TrackFile) <= 0) return ReportResult::kNothing;
  if (!MemAvail(kCollectionBytes)) {
    ShowText(1, "Minnet slut f\xF6r variabler");
    return ReportResult::kNothing;
  }
  std::vector<std::int32_t> refs = pick(owner, PickKind::kControls, "V\xE4lj kontroll(er)", true);
  if (refs.empty()) return ReportResult::kNothing;
  if (refs.size() > static_cast<std::size_t>(kMaxCodes)) refs.resize(kMaxCodes);

  // The collection: the picked codes, then every class with the controls of each stage's course.
  const int total = static_cast<int>(refs.size());
  const int stages = std::clamp<int>(InfoRec.StrNr, 1, 5);
  const int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  OpenCounter(owner, 5, "Kodsiffra, Banor, Klasser..");
  std::vector<Text> codes;
  for (std::int32_t ref : refs) {
    if (!ReadEntry(PickKind::kControls, ref)) continue;
    codes.push_back(KontrRec.KodNr.get());
    CounterLine(2, "Antal kontroller: [" + IntStr(total, 3) + "] \"" + codes.back() + "\"");
  }
  std::vector<ClassStage> stage_courses;
  std::vector<ClassEntrants> class_counts;
  if (KlassFile) {
    std::int32_t last = FileLen(KlassFile) - 1;
    for (std::int32_t ref = 1; ref <= last && static_cast<int>(class_counts.size()) < kMaxClasses; ++ref) {
      std::int32_t r = ref;
      bool at_end = false, found = false;
      FindClassByName(kFindRecord, "", r, at_end, found);
      if (NoteReadFailure()) break;
      if (!found) continue;
      const TKlassRec klass = KlassRec;
      ClassEntrants counts;
      counts.name = klass.Bet.get();
      counts.entrants = klass.Count[0][d];
      class_counts.push_back(counts);
      for (int s = 1; s <= stages; ++s) {
        ClassStage cs;
        cs.class_name = counts.name;
        cs.stage = s;
        cs.course = klass.Bana[s - 1].get();
        CounterLine(3, "nKlass:" + IntStr(static_cast<int>(class_counts.size()), 0) + " Bana: \"" + cs.course + "\"");
        std::int32_t cref = 0;
        bool ce = false, cf = false;
        if (!cs.course.empty()) FindCourse(kFindExact, cs.course, cref, ce, cf);
        if (NoteReadFailure()) break;
        if (!cf) continue;
        int n = std::clamp<int>(TrackRec.Antal, 0, kMaxCourseControls);
        for (int c = 0; c < n; ++c) {
          cs.codes.push_back(TrackRec.KodNr[c].get());
          CounterLine(3, "nKlass:" + IntStr(static_cast<int>(class_counts.size()), 0) + " Bana: \"" + cs.course +
                             "\" nKontr:" + IntStr(c + 1, 0));
        }
        stage_courses.push_back(std::move(cs));
      }
    }
  }
  CounterLine(4, "Antal klasser:" + IntStr(static_cast<int>(class_counts.size()), 0));
  CloseCounter();
  // A collection that a failed read left incomplete is not printed.
  if (ShowReadFailure()) return ReportResult::kFailed;

  if (!StartReportJob(owner, "kodbanaklass")) return ReportResult::kNoPrinter;
  ReportInit();
  PrintHeading(DefinitionHeading("Kod, Bana, Klass. ("));
  CompetitionHeader();
  InfoRec.DagStr = 1;
  NeedLines("", 2);
  PrintLine("Kontroller:" + IntStr(Count(KontrFile), 4) + ". Banor:" + IntStr(Count(TrackFile), 4) +
            ". Klasser:" + IntStr(Count(KlassFile), 4));
  PrintLine("");
  // The heading's line is as high as its big "Kod", so that the first description stays under it.
  PushFont('B');
  NeedLines("", 1);
  TabToChar(1);
  PrintText("Kod");
  PopFont();
  TabToChar(8);
  PrintText("Bana(kontrnr) Klass[etapp]....");
  PushFont('B');
  GotoCharLine(1, -1);
  PopFont();

  const bool relay = InfoRec.Relay != 0 || InfoRec.Days == 0;
  const int width = CharsPerLine();
  int printed = 0;
  const int picked = static_cast<int>(codes.size());
  for (int index = 0; index < picked && !PrAborted(); ++index) {
    const Text& code = codes[static_cast<std::size_t>(index)];
    ShowText(1, code);
    ShowProgress(index + 1, picked);
    ShowStatusLine(1, "Kontroll \"" + code + "\"");
    std::int32_t ref = 0;
    bool at_end = false, in_register = false;
    FindControl(kFindExact, code, ref, at_end, in_register);
    if (NoteReadFailure()) break;

    // The courses that pass the code, in the order the classes first name them, and the number of
    // visitors: the entrants of the classes that run them, per stage and (relay) once per class.
    std::vector<CourseLines> courses;
    std::array<int, 6> visitors{};
    std::vector<Text> visiting;
    for (const ClassStage& cs : stage_courses) {
      if (!InCourse(cs, code)) continue;
      auto it = std::find_if(courses.begin(), courses.end(), [&](const CourseLines& c) { return c.course == cs.course; });
      if (it == courses.end()) it = courses.insert(courses.end(), CourseLines{cs.course, PlaceIn(cs, code), {{}}});
      Text name = cs.class_name;
      if (stages > 1) name += "[" + IntStr(cs.stage, 0) + " ";
      if (!it->lines.back().empty() && 18 + 12 * (static_cast<int>(it->lines.back().size()) + 1) > width)
        it->lines.emplace_back();
      it->lines.back().push_back(name);
      for (const ClassEntrants& cc : class_counts)
        if (cc.name == cs.class_name) {
          visitors[static_cast<std::size_t>(cs.stage)] += cc.entrants;
          if (std::find(visiting.begin(), visiting.end(), cc.name) == visiting.end()) {
            visiting.push_back(cc.name);
            visitors[0] += cc.entrants;
          }
          break;
        }
    }

    // A control's description, course lines and visitors stand together: when they do not fit
    // the rest of the column, they begin the next one.
    double lines = 2.5;
    for (const CourseLines& c : courses) lines += static_cast<double>(c.lines.size());
    FitsLinesAndSpace(true, in_register ? RowHeight() * 4.0 / 3.0 : 0.0, in_register ? lines : lines + 2);
    if (in_register) {
      ++printed;
      DescriptionSlot slot[1];
      slot[0].kind = DescriptionSlot::kControl;
      slot[0].control = KontrRec;
      if (!CodeStartsWith(code, "MST")) slot[0].control.R[0].set(IntStr(index + 1, 2));
      DescriptionRow(1, false, slot);
      slot[0].kind = DescriptionSlot::kClosing;
      DescriptionRow(1, true, slot);
    } else {
      PushFont('B');
      NeedLines("", 1);
      TabToChar(1);
      PrintText(PadBlank(code, 3));
      PrintLine(" Kan ej finna kontrolldefinitionen!");
      PopFont();
    }
    for (const CourseLines& c : courses) {
      NeedLines("", 1);
      TabToChar(8);
      PrintText(c.course + "(" + c.place + ")");
      for (std::size_t l = 0; l < c.lines.size(); ++l) {
        if (l > 0) {
          PrintLine("");
          NeedLines("", 1);
        }
        for (std::size_t k = 0; k < c.lines[l].size(); ++k) {
          TabToChar(18 + 12 * static_cast<int>(k));
          PrintText(c.lines[l][k]);
        }
      }
      PrintLine("");
    }
    // The visitors' line in the big font and an empty line.
    NeedLines("", 2.5);
    PushFont('B');
    TabToChar(1);
    PrintText(code + " ");
    PopFont();
    Text line = "Antal bes\xF6kande";
    if (relay) {
      line += Text(" alla str\xE4" "ckor:") + IntStr(visitors[0], 4);
    } else {
      for (int s = 1; s <= stages; ++s)
        if (visitors[static_cast<std::size_t>(s)] > 0)
          line += ", etapp[" + IntStr(s, 0) + "]:" + IntStr(visitors[static_cast<std::size_t>(s)], 4);
    }
    PrintLine(line);
    PrintLine("");
  }
  return FinishReport("Antal utskrivna kontroller " + IntStr(printed, 4) + " [" + IntStr(Count(KontrFile), 4) + "]");
}

}  // namespace olbrax::print
