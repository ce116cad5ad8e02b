/*
 * Draws control descriptions on any SheetTarget. Row draws each slot as eight cells and a column
 * end, in passes 1, 3 and 2 over all slots, so symbols and top texts come before the bottom and
 * middle texts. SlotPass sets pen_y_ to the target's row top and gives each cell to CellSymbol.
 * CellSymbol draws the symbol bitmap in pass 1 and passes the text to CellText, which places it in
 * the band of the pass. TitleRow reuses the cells for a sheet's title row. CourseSlot builds slots
 * from a course and the control register, with the caller holding the count of "T" controls.
 */
#include "printing/reports/description_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "printing/reports/report_picks.h"
#include "printing/reports/report_setup.h"

namespace olbrax::print {

namespace {

// Nearest integer; halves go away from zero.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// The marker texts of the closing and the empty slot, handed to CellSymbol as the cell text.
constexpr std::string_view kClosing = "exi", kNothing = "nul";

}  // namespace

int TextWidthIn(Canvas& canvas, const CanvasFont& font, std::string_view text) {
  CanvasFont saved = canvas.Font();
  canvas.SetFont(font);
  int w = canvas.TextWidth(text);
  canvas.SetFont(saved);
  return w;
}

bool CodeStartsWith(std::string_view code, std::string_view letters) {
  // Only the first character counts, upper-cased, so "mt12" matches "MT". An empty code never
  // matches.
  return !code.empty() && letters.find(static_cast<char>(UpChar(static_cast<unsigned char>(code[0])))) != std::string_view::npos;
}

void DescriptionPainter::TextAt(int x, int y, std::string_view text, const CanvasFont& font) {
  Canvas* c = t_.DrawCanvas();
  if (!c || text.empty()) return;
  CanvasFont saved = c->Font();
  c->SetFont(font);
  c->DrawText(x, y, text);
  c->SetFont(saved);
}

void DescriptionPainter::CellSymbol(int pass, int i, int k, std::string_view text, const TRoute24Rec& symbol) {
  // The empty marker draws neither a symbol nor a text in any pass.
  if (text == kNothing) return;
  int bands = 3;
  // The closing marker draws a one-band symbol and no text.
  if (text == kClosing) {
    bands = 1;
    text = {};
  }
  if (pass == 1) {
    // Every symbol at its own cell's place on the grid: placed one after the other, each a dot to
    // the right of the one before, the cells drifted off the grid across the row.
    const MonoBitmap& bitmap = CellBitmap(symbol, k, bands);
    // The bitmap goes at the cell's x and the row top, stretched by the target's factors.
    if (Canvas* c = t_.DrawCanvas()) c->DrawMonoBitmap(t_.CellX(i, k), pen_y_, bitmap, t_.SymbolXFactor(), t_.SymbolYFactor());
  }
  CellText(pass, i, k, text);
}

void DescriptionPainter::CellText(int pass, int i, int k, std::string_view text_in) {
  // At most six characters are kept.
  Text text(text_in.substr(0, 6));
  if (text.empty()) return;
  const double row = t_.RowHeight();
  // From cell 3 on, a text with a slash becomes a diagonal stroke in the middle pass; in the other
  // passes it is drawn as text.
  if (text.find('/') != Text::npos && k >= 3 && pass == 2) {
    // The stroke from the top right to the bottom left corner of the cell, its ends half a pen
    // inside the corners so that the pen's width stays in the cell.
    if (Canvas* c = t_.DrawCanvas()) {
      // The inset is half the pen width rounded up: a width of 5 gives 3.
      const int w = t_.StrokeWidth(), in = (w + 1) / 2;
      c->DrawLine(t_.CellX(i, k + 1) - in, pen_y_ + in, t_.CellX(i, k) + in, pen_y_ + Round(row) - in, w);
    }
    return;
  }
  // Middle-pass texts of cell 2 are padded to three characters, so "7" becomes "  7".
  if (pass == 2 && k == 2) text = PadLeft(text, ' ', 3);
  for (char& ch : text)
    if (ch == 'X') ch = 'x';
  const int len = static_cast<int>(text.size());
  // Texts of up to three characters, or four in cell 2, use the larger text font; longer ones use
  // the cell font.
  const bool text_font = len <= 3 || (k == 2 && len == 4);
  const double b = row / 3.0;
  const double o = b * (text_font ? 0.5 : 0.25);
  // For a row of 48, b is 16. In the text font (o 8) the passes give dy 4, 8 and 24; in the cell
  // font (o 4) they give 2, 12 and 28.
  int dy = pass == 1 ? Round(o * 0.5) : pass == 2 ? Round(b - o) : Round(2 * b - o);
  TextAt(t_.CellX(i, -k), pen_y_ + dy, text, text_font ? t_.TextFont() : t_.CellFont());
}

void DescriptionPainter::SlotPass(int pass, int i, const DescriptionSlot& slot) {
  // Each slot starts at the row top, because the target may move it between rows.
  pen_y_ = t_.RowTop();
  if (slot.kind != DescriptionSlot::kControl) {
    bool closing = slot.kind == DescriptionSlot::kClosing;
    // A closing slot uses the start symbol with the closing marker; an empty slot uses the empty
    // symbol.
    const TRoute24Rec& symbol = closing ? Report.start_default : Report.empty;
    for (int k = 1; k <= 8; ++k) CellSymbol(pass, i, k, closing ? kClosing : kNothing, symbol);
    return;
  }
  const TKontrRec& c = slot.control;
  // Codes beginning with M or T fall back to the start symbol, the others to the plain cell
  // symbol.
  const TRoute24Rec& fallback = CodeStartsWith(c.KodNr.get(), "MT") ? Report.start_default : Report.cell_default;
  for (int k = 1; k <= 8; ++k) {
    const Text t = c.R[k - 1].get();
    // A cell text that names a symbol draws that symbol with no text.
    if (const TRoute24Rec* symbol = FindSymbol(t)) {
      CellSymbol(pass, i, k, {}, *symbol);
      continue;
    }
    // An underscore splits the text before a slash is looked for.
    std::size_t cut = t.find('_');
    if (cut == Text::npos) cut = t.find('/');
    if (cut == Text::npos) {
      // An unsplit text is drawn only in the middle band, over the fallback symbol.
      CellSymbol(pass, i, k, pass == 2 ? std::string_view(t) : std::string_view(), fallback);
      continue;
    }
    Text part;
    // For "3_4", pass 1 draws "    3" in the top band and pass 3 draws "    4" in the bottom band.
    // A slash adds "  /  " in the middle pass, which CellText turns into the stroke from cell 3
    // on.
    if (pass == 1) part = PadLeft(t.substr(0, cut), ' ', 5);
    else if (pass == 3) part = PadLeft(t.substr(cut + 1), ' ', 5);
    else if (t[cut] == '/') part = "  /  ";
    CellSymbol(pass, i, k, part, fallback);
  }
  // Cell 9 carries the column-end symbol after the eight cells.
  CellSymbol(pass, i, 9, {}, Report.column_end);
}

void DescriptionPainter::Row(int n, bool closing, const DescriptionSlot* slots) {
  const double h = closing ? t_.RowHeight() / 3.0 : t_.RowHeight();
  t_.ReserveRow(h);
  // Every slot's pass 1 is drawn before any pass 3 or pass 2.
  for (int pass : {1, 3, 2})
    for (int i = 1; i <= n; ++i) SlotPass(pass, i, slots[i - 1]);
  t_.NextRow(h);
}

void DescriptionPainter::TitleText(int i, int k, std::string_view text, bool right_aligned) {
  Canvas* c = t_.DrawCanvas();
  if (!c || text.empty()) return;
  const int left = t_.CellX(i, -k);
  // The right end stops 2/48 of a row short of the next cell's x.
  const int right = t_.CellX(i, k + 1) - Round(2 * t_.RowHeight() / 48.0);
  CanvasFont font = t_.TitleFont();
  bool title_font = true;
  int width = TextWidthIn(*c, font, text);
  if (width > right - left) {
    font = t_.CellFont();
    title_font = false;
    width = TextWidthIn(*c, font, text);
  }
  // The size shrinks in proportion, but by at least one pixel, for at most eight tries and never
  // below 1. For example, 20 pixels and a width of 150 in 100 units give min(19, 13) = 13.
  for (int tries = 0; width > right - left && font.pixels > 1 && tries < 8; ++tries) {
    font.pixels = std::max(1, std::min(font.pixels - 1, font.pixels * (right - left) / width));
    width = TextWidthIn(*c, font, text);
  }
  // In the middle band, placed as CellText places a text of its font.
  const double b = t_.RowHeight() / 3.0;
  // The same y as CellText's middle band for that font.
  TextAt(right_aligned ? right - width : left, pen_y_ + Round(b - b * (title_font ? 0.5 : 0.25)), text, font);
}

void DescriptionPainter::TitleRow(int n, const Text* titles, const Text* lengths) {
  for (int pass : {1, 3, 2})
    for (int i = 1; i <= n; ++i) {
      pen_y_ = t_.RowTop();
      // All nine cells of each slot get the column-end symbol.
      for (int k = 1; k <= 9; ++k) CellSymbol(pass, i, k, {}, Report.column_end);
      if (pass == 2) {
        TitleText(i, 1, titles[i - 1], false);
        TitleText(i, 5, lengths[i - 1], true);
      }
    }
  t_.NextRow(t_.RowHeight());
}

DescriptionSlot CourseSlot(const TTrackRec& course, int r, int& t_count) {
  DescriptionSlot slot;
  const int antal = std::clamp<int>(course.Antal, 0, kMaxCourseControls);
  // A row past the course's last control is a closing or an empty slot.
  if (r > antal) {
    slot.kind = r == antal + 1 ? DescriptionSlot::kClosing : DescriptionSlot::kNothing;
    return slot;
  }
  slot.kind = DescriptionSlot::kControl;
  const Text code = course.KodNr[r - 1].get();
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  FindControl(kFindExact, code, ref, at_end, found);
  NoteReadFailure();
  if (found) {
    slot.control = KontrRec;
  } else {
    // The record is zeroed before the made-up texts are set.
    std::memset(&slot.control, 0, sizeof slot.control);
    slot.control.KodNr.set(code);
    slot.control.R[1].set(code);
    slot.control.R[2].set("finns");
    slot.control.R[3].set("inte");
    slot.control.R[4].set("data");
  }
  // The first and the last control get no number.
  const bool numbered = r != 1 && r != antal;
  // Only an empty column A gets a number. For example, r 4 with one "T" control before it gives 3.
  if (numbered && slot.control.R[0].empty()) slot.control.R[0].set(IntStr(r - t_count, 2));
  // The count is raised after the number is set, so a "T" control lowers only the numbers after
  // it.
  if (CodeStartsWith(code, "T")) ++t_count;
  return slot;
}

}  // namespace olbrax::print
