/*
 * Draws the control descriptions of one course into a picture instead of onto printed sheets.
 * ImageSheetTarget lets DescriptionPainter draw on a PictureCanvas, taking positions from a
 * CourseImageGrid and font sizes from its scale. DrawCourseImage sizes the canvas from the grid
 * before drawing, because the picture is a single sheet. It then paints a title row and one row
 * per control, the last one closing.
 */
#include "printing/reports/course_image.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "competition/records/competition_rec.h"
#include "printing/engine/picture_canvas.h"
#include "printing/reports/description_drawing.h"
#include "printing/reports/report_picks.h"
#include "printing/reports/report_setup.h"

namespace olbrax::print {

namespace {

// The picture as a place for descriptions: positions from the grid, one sheet.
class ImageSheetTarget : public SheetTarget {
 public:
  // The font sizes follow the grid's scale; at scale 10 they are 20, 18 and 7.
  ImageSheetTarget(PictureCanvas& canvas, const CourseImageGrid& grid) : canvas_(canvas), grid_(grid) {
    const int s = grid.scale;
    title_ = ToCanvasFont({"Arial", Round(20.0 * s / 10), false}, 96);
    text_ = ToCanvasFont({"Arial", Round(18.0 * s / 10), false}, 96);
    cell_ = ToCanvasFont({"Courier New", Round(7.0 * s / 10), true}, 96);
  }
  Canvas* DrawCanvas() override { return &canvas_; }
  int CellX(int, int k) override { return grid_.ImageX(k); }
  int RowTop() override { return grid_.ImageY(row_); }
  // This equals the ImageY step. At scale 10 a row is 48 high, the same as the 48-wide column step
  // of ImageX.
  double RowHeight() override { return 72.0 * 2.0 * grid_.scale / 30.0; }
  double SymbolXFactor() override { return grid_.scale / 10.0; }
  double SymbolYFactor() override { return 2.0 * grid_.scale / 30.0; }
  // The printed stroke of 5 dots at a third of the printed size.
  int StrokeWidth() override { return 2; }
  const CanvasFont& TitleFont() override { return title_; }
  const CanvasFont& TextFont() override { return text_; }
  const CanvasFont& CellFont() override { return cell_; }
  // Rows are never reserved because the canvas already has room for them all. row_ starts at 1, so
  // the first RowTop is the top margin.
  void ReserveRow(double) override {}
  void NextRow(double) override { ++row_; }

 private:
  static int Round(double v) { return static_cast<int>(std::lround(v)); }
  PictureCanvas& canvas_;
  CourseImageGrid grid_;
  CanvasFont title_, text_, cell_;
  int row_ = 1;
};

}  // namespace

// A negative k adds 5 units, and columns from 3 on add 8. Example at scale 10: k = 1 → leftm, 2 →
// leftm + 48, 3 → leftm + 104, -2 → leftm + 53. A k of 0 counts as 1.
int CourseImageGrid::ImageX(int k) const {
  int m = std::max(1, std::abs(k));
  int units = (k < 0 ? 5 : 0) + (m >= 3 ? 8 : 0) + (m - 1) * 48;
  return static_cast<int>(units * scale / 10.0) + leftm;
}

int CourseImageGrid::ImageY(int r) const { return static_cast<int>((r - 1) * 72 * 2 * scale / 30.0) + topm; }

// The margins are half a column and half a row. Both differences cancel leftm and topm, so their
// starting values do not matter; at scale 10 each margin is 24.
CourseImageGrid MakeCourseImageGrid() {
  CourseImageGrid g;
  g.scale = DescriptionScale();
  g.leftm = (g.ImageX(2) - g.ImageX(1)) / 2;
  g.topm = (g.ImageY(2) - g.ImageY(1)) / 2;
  return g;
}

Text CourseImageCaption(const TTrackRec& course, const TKlassRec& klass) {
  Text caption = course.Bana.get() + " " + klass.Bet.get() + " (" + Text(kSymbolWidth) + Text(kSymbolHeight);
  return Cut(caption, 80) + "   (m\xF6jlighet att spara bild p\xE5 fil vid st\xE4ngning)";
}

// The canvas is 10 columns wide and antal + 3 rows high. That holds the title row and the antal +
// 1 description rows, plus the bottom margin. t_count is passed to each CourseSlot call in turn.
QImage DrawCourseImage(const TTrackRec& course) {
  ForgetReadFailure();
  ShowText(1, "Initierar");
  Report.scale = DescriptionScale();
  MakeClassCourseTable();
  LoadSpecialSymbols();
  const CourseImageGrid grid = MakeCourseImageGrid();
  const int antal = std::clamp<int>(course.Antal, 0, kMaxCourseControls);
  PictureCanvas canvas(grid.ImageX(10), grid.ImageY(antal + 3));
  canvas.Begin("");
  ImageSheetTarget target(canvas, grid);
  DescriptionPainter painter(target);
  const int d = std::clamp<int>(InfoRec.MellanTid, 0, 25);
  const Text title = course.Bana.get(), length = IntStr(course.BanSize[d], 0);
  painter.TitleRow(1, &title, &length);
  int t_count = 0;
  for (int i = 0; i <= antal; ++i) {
    DescriptionSlot slot = CourseSlot(course, i + 1, t_count);
    painter.Row(1, i == antal, &slot);
  }
  canvas.End();
  ReportDone();
  return canvas.Image();
}

}  // namespace olbrax::print
