/*
 * Prints course sheets: up to eight courses side by side, each with a block of the classes that
 * run it and a column of control descriptions under it. CourseSheets calls SheetHeader twice. The
 * first call, with print false, only measures the height, so one space check can cover the header,
 * the title row and every description row. The second call draws the header. CourseSheets then
 * draws the title row through DescriptionPainter and, row by row, takes each course's slot from
 * CourseSlot. InfoRec's stage and intermediate-time fields choose the title prefix, the length
 * shown and the counts.
 */
#include "printing/reports/course_sheets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "competition/records/competition_rec.h"
#include "printing/engine/print_engine.h"
#include "printing/reports/description_grid.h"
#include "printing/reports/print_sheet_target.h"
#include "printing/reports/report_setup.h"

namespace olbrax::print {

namespace {

// The memory the eight description slots take.
constexpr int kSlotBytes = 8 * 116;

// The line pitch is the font's height plus its external leading, measured with the font set and
// then put back, so the caller's canvas font is unchanged.
int LineHeightOf(Canvas& c, const CanvasFont& font) {
  CanvasFont saved = c.Font();
  c.SetFont(font);
  FontMetrics m;
  c.Metrics(m);
  c.SetFont(saved);
  return m.height + m.external_leading;
}

void DrawAt(Canvas& c, const CanvasFont& font, int x, int y, std::string_view text) {
  // Nothing is drawn once the job is aborted or for an empty text.
  if (PrAborted() || text.empty()) return;
  CanvasFont saved = c.Font();
  c.SetFont(font);
  c.DrawText(x, y, text);
  c.SetFont(saved);
}

}  // namespace

// Without a class the title is the course name alone.
Text SheetTitle(const TTrackRec& course, const TKlassRec* klass) {
  if (!klass) return course.Bana.get();
  int stage = InfoRec.DagStr;
  // The order prefix is used only in a competition of several stages whose current stage is 1..5.
  // For example, StrNr 3 and DagStr 2 read BanLottn[1].
  Text order = InfoRec.StrNr > 1 && stage >= 1 && stage <= 5 ? klass->BanLottn[stage - 1].get() : Text();
  return order.empty() ? klass->Bet.get() : order + "-" + klass->Bet.get();
}

// Returns the header height in canvas units, or 0 without a canvas or with n below 1.
int SheetHeader(bool print, int n, const TTrackRec* courses, const TKlassRec* classes) {
  Canvas* canvas = PrCanvas();
  if (!canvas || n < 1) return 0;
  PrintSheetTarget target;
  const CanvasFont& text_font = target.TextFont();
  const CanvasFont& title_font = target.TitleFont();
  // A class line ends at the right edge of its description: the line starts 5 units inside the
  // first cell, so it has 387 units. (Half a slot more, as far as span ÷ 2 + 392 units, would
  // run into the class lines of the next sheet and print over them.)
  const double limit = 387 * GridUnit();

  // The class texts of each course, laid out in lines that stay within the limit.
  std::vector<std::vector<Text>> lines(static_cast<std::size_t>(n));
  // Per course, the sum of the entrant counts of its classes, shown in brackets on the title line.
  std::vector<int> sums(static_cast<std::size_t>(n), 0);
  std::size_t rows = 0;
  for (int i = 0; i < n; ++i) {
    const Text name = courses[i].Bana.get();
    auto& mine = lines[static_cast<std::size_t>(i)];
    for (const ClassCourse& c : Report.classes) {
      // A class belongs to a course when any of its course names equals the course's name; a
      // course with an empty name collects no classes.
      if (std::find(c.course.begin(), c.course.end(), name) == c.course.end() || name.empty()) continue;
      Text piece = c.name + " [" + IntStr(c.count, 3) + "] ";
      sums[static_cast<std::size_t>(i)] += c.count;
      // A piece is added to the last line unless that would pass the limit, which starts a new
      // line. A piece wider than the limit still gets a line of its own.
      if (mine.empty() || TextWidthIn(*canvas, text_font, mine.back() + piece) > limit) mine.push_back(piece);
      else mine.back() += piece;
    }
    // Every course gets the row count of the longest list, so all the title lines share one y.
    rows = std::max(rows, mine.size());
  }
  const int text_line = LineHeightOf(*canvas, text_font);
  const int title_line = LineHeightOf(*canvas, title_font);
  // For example, 2 class lines of 40 and a title line of 60 give 140.
  const int height = static_cast<int>(rows) * text_line + title_line;
  // The measuring call returns here, before any space check or drawing.
  if (!print) return height;

  NeedSpace("", height);
  int y = CursorY;
  // Class lines go top down, each course's lines in its own column at the text position of its
  // first cell.
  for (std::size_t r = 0; r < rows; ++r, y += text_line)
    for (int i = 0; i < n; ++i)
      if (r < lines[static_cast<std::size_t>(i)].size())
        DrawAt(*canvas, text_font, target.CellX(i + 1, -1), y, lines[static_cast<std::size_t>(i)][r]);
  // Titles go on the line under the last class line.
  for (int i = 0; i < n; ++i) {
    Text line = SheetTitle(courses[i], classes ? &classes[i] : nullptr) + " Antal";
    // The class count comes from the intermediate index, clamped to 0..25 like the other reads of
    // Count.
    if (classes) line += " " + IntStr(classes[i].Count[0][std::clamp<int>(InfoRec.MellanTid, 0, 25)], 0);
    line += " [" + IntStr(sums[static_cast<std::size_t>(i)], 3) + "]";
    DrawAt(*canvas, title_font, target.CellX(i + 1, -1), y, line);
  }
  SetLineY(-height);
  return height;
}

void CourseSheets(int n, const TTrackRec* courses, const TKlassRec* classes) {
  if (n < 1) return;
  // Without the memory for the slots a message is shown and nothing is printed.
  if (!MemAvail(kSlotBytes)) {
    ShowText(1, "Minnet f\xF6r litet f\xF6r banutskrift!");
    return;
  }
  // At most eight courses, the size of the slot and title arrays.
  n = std::min(n, 8);
  DescriptionSlot slots[8];
  // The intermediate index selects the course length from BanSize.
  const int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  int max = 0;
  // The longest course, its control count clamped, sets the row count: max control rows plus one
  // closing row.
  for (int j = 0; j < n; ++j) max = std::max<int>(max, std::clamp<int>(courses[j].Antal, 0, kMaxCourseControls));
  const int row = RowHeight();

  PushFont('N');
  // The space asked for is the header, max rows of row + 1 and a closing row of a third. With row
  // 30 and max 10 that is the header + 310 + 10.
  FitsLinesAndSpace(true, SheetHeader(false, n, courses, classes) + (row + 1.0) * max + row / 3.0, 3);
  PopFont();
  SheetHeader(true, n, courses, classes);
  // Room for the title row after the header.
  NeedSpace("", row);

  PrintSheetTarget target;
  DescriptionPainter painter(target);
  Text titles[8], lengths[8];
  for (int j = 0; j < n; ++j) {
    titles[j] = SheetTitle(courses[j], classes ? &classes[j] : nullptr);
    lengths[j] = IntStr(courses[j].BanSize[d], 0);
  }
  painter.TitleRow(n, titles, lengths);

  // One count of "T" controls per course, kept across rows because CourseSlot updates it by
  // reference.
  int t_count[8] = {};
  for (int r = 1; r <= max + 1 && !PrAborted(); ++r) {
    bool any = false;
    for (int j = 0; j < n; ++j) {
      const TTrackRec& course = courses[j];
      ShowStatusLine(2, "Bana \"" + course.Bana.get() + "\" Klass \"" + (classes ? classes[j].Bet.get() : Text()) +
                            "\" Banl:" + IntStr(course.BanSize[d], 7));
      // A course shorter than max gets its closing slot at its own count + 1 and empty slots after
      // that.
      slots[j] = CourseSlot(course, r, t_count[j]);
      if (slots[j].kind == DescriptionSlot::kNothing) continue;
      any = true;
      if (slots[j].kind == DescriptionSlot::kControl)
        ShowStatusLine(3, "Kontr \"" + slots[j].control.KodNr.get() + "\" " + IntStr(r, 2) + " [" +
                              IntStr(course.Antal, 2) + "]");
    }
    // Rows whose slots are all empty are skipped. Row max + 1 is drawn as a closing row a third
    // high.
    if (any && !PrAborted()) painter.Row(n, r >= max + 1, slots);
  }
}

}  // namespace olbrax::print
