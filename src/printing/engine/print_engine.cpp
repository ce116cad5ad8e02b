/*
 * Drives a report print job. Globals hold the page geometry and the cursor, which report code
 * reads and moves. One static Job holds the canvas, the progress window, the three job fonts and
 * the font and position stacks. printerinit opens the canvas, derives the margins, column widths
 * and fonts, and starts the document. Reports then call the Need and Fits checks before printing,
 * which break to the next column or page, and printerexit ends the last page and releases
 * everything. Font pushes and pops must balance: EndPage pops the normal font that StartDocument
 * pushed.
 */
#include "printing/engine/print_engine.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/messages.h"
#include "base/times.h"
#include "printing/engine/pictures.h"
#include "printing/engine/printers.h"

namespace olbrax::print {

// Device dots inside the margins; the width covers all columns without the gaps between them.
std::uint16_t PrintableWidth = 0, PrintableHeight = 0;
std::int32_t LeftMargin = 0, TopMargin = 0, ColumnGap = 0, BottomMargin = 0;
std::int32_t Columns = 1, CurrentColumn = 1;
std::int32_t CursorX = 0, CursorY = 0;
// Height used in the current column since its top, in dots; the space checks compare it with
// PrintableHeight.
double UsedHeight = 0;
std::uint16_t PageNumber = 1, SheetCount = 1;
// The picture cursor: pictures are laid from the right edge leftward, in rows that move up from
// the top of the footer.
std::uint16_t PictureRight = 0, PictureRowHeight = 0, PictureRowBottom = 0;
std::int32_t FooterY = 0;

namespace {

// Font and position stacks have 12 usable entries; index 0 is never stored, because the depth is
// raised before the store.
constexpr int kStackSlots = 12;

struct FontSlot {
  CanvasFont saved;
  char kind = 0;
};

struct Job {
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<platform::ReportWindow> window;
  platform::Window owner = nullptr;
  bool printing = false;
  bool aborted = false;
  JobSetup setup;
  CanvasFont normal, big, small;
  FontSlot fonts[kStackSlots + 1];
  int font_depth = 0;
  int pen_x = 0, pen_y = 0;
  int pos_x[kStackSlots + 1] = {}, pos_y[kStackSlots + 1] = {};
  int pos_depth = 0;
  FontMetrics metrics;
  Text title;
};

Job& J() {
  static Job job;
  return job;
}

// Drawing happens only while a canvas exists and the job was not cancelled; the cursor bookkeeping
// goes on regardless.
bool Live() { return J().canvas && !J().aborted; }

// The line step is the font height plus its external leading, as last read by ReadMetrics.
int LineHeight() { return J().metrics.height + J().metrics.external_leading; }

void ReadMetrics() {
  if (!J().canvas) return;
  FontMetrics m;
  // On failure the previous metrics stay in force.
  if (J().canvas->Metrics(m)) J().metrics = m;
  else ShowText(1, "Kan ej finna textinformation om denna font!");
}

// The line height of the small font, measured by pushing and popping it.
int SmallLineHeight() {
  PushFont('S');
  int h = LineHeight();
  PopFont();
  return h;
}

int ColumnStart() {
  // Example: with column width 1000, left margin 100 and gap 50, column 2 starts at 1000 + 100 +
  // 50 = 1150.
  return ColumnWidth() * (CurrentColumn - 1) + LeftMargin + (CurrentColumn - 1) * ColumnGap;
}

void MovePen(int x, int y) {
  J().pen_x = x;
  J().pen_y = y;
  // The pen and the public cursor move together here; PrMoveTo and PrLineTo move only the pen.
  CursorX = x;
  CursorY = y;
}

// A job font from an environment font: the height (96-dpi pixels) decides the size; it is
// scaled to the canvas's dots and divided by the stored column count. A positive height is the
// cell height, of which the character (em) height is about 1/1.15 for the usual faces.
CanvasFont MakeFont(const JobFont& f, int dpi, int stored_columns) {
  CanvasFont c;
  c.face = f.face;
  c.bold = f.bold;
  c.italic = f.italic;
  c.underline = f.underline;
  c.strikeout = f.strikeout;
  c.fixed_pitch = f.fixed_pitch;
  // Example: at 600 dpi in one column, a height of 23 gives 23 * 600 / 96 = 143.75 dots, and /
  // 1.15 = 125; a size of 10 with height 0 gives 13.33 pixels, which is 83 dots.
  double px96 = f.height != 0 ? std::abs(f.height) : f.size * 96.0 / 72.0;
  double dots = px96 * dpi / 96.0 / std::max(1, stored_columns);  // a damaged count of 0 counts as 1
  if (f.height > 0) dots /= 1.15;
  c.pixels = std::max(1, static_cast<int>(std::lround(dots)));
  return c;
}

// Whether a page of the job holds its footer (three lines of the small font) and two lines of its
// largest font, which is what a column or page break needs. On a smaller page every break would
// call for another break: the job would print page after page, or recurse without end.
bool PageHoldsLines() {
  Job& j = J();
  // This runs before any font is pushed, so the canvas font is put back afterwards.
  CanvasFont before = j.canvas->Font();
  auto line_height = [&](const CanvasFont& f) {
    j.canvas->SetFont(f);
    FontMetrics m;
    return j.canvas->Metrics(m) ? m.height + m.external_leading : 0;
  };
  int small = line_height(j.small);
  int largest = std::max({small, line_height(j.normal), line_height(j.big)});
  j.canvas->SetFont(before);
  // Example: a small line of 40 dots and a largest line of 60 need PrintableHeight - 1 > 120 + 120
  // = 240.
  return PrintableHeight - 1 > 2 * largest + 3 * small;
}

void EndDocument() {
  // After a cancel the canvas has already been aborted, so End is not called.
  if (J().canvas && !J().aborted) J().canvas->End();
}

}  // namespace

bool PrAborted() { return J().aborted; }
bool PrPrinting() { return J().printing; }
Canvas* PrCanvas() { return J().canvas.get(); }
int FontDepth() { return J().font_depth; }

void PrCancel() {
  Job& j = J();
  // Only the first cancel of a running job acts.
  if (!j.printing || j.aborted) return;
  j.aborted = true;
  if (j.canvas) j.canvas->Abort();
}

CanvasFont JobCanvasFont(char kind) {
  switch (kind) {
    case 'N': case 'n': case '?': return J().normal;
    case 'B': case 'b': return J().big;
    case 'S': case 's': return J().small;
    default: return CanvasFont{};
  }
}

// --- Job control ------------------------------------------------------------------------------

static void StartDocument(std::string_view title) {
  Job& j = J();
  PageNumber = 1;
  UsedHeight = 0;
  MovePen(0, 0);
  CurrentColumn = 1;
  // The application folder name, a colon and the report title, cut to 64 characters; the title
  // given to the printer request is cut to 32.
  j.title = (Text(kApplicationFolderName) + ":").append(title).substr(0, 64);
  if (j.window) j.window->SetJob(j.title);
  // The normal font pushed here stays for the whole document, and EndPage pops it when the
  // document ends; the small font is pushed only to measure the footer.
  PushFont('N');
  GotoCharLine(0, 0);
  PushFont('S');
  // The footer takes the last three small lines of the printable area, and pictures stack upward
  // from its top.
  FooterY = PrintableHeight + TopMargin - 3 * LineHeight();
  PictureRowBottom = static_cast<std::uint16_t>(FooterY);
  PictureRight = static_cast<std::uint16_t>(PrintableWidth / Columns + LeftMargin);
  PictureRowHeight = 0;
  PopFont();
}

bool printerinit(std::string_view title, const JobSetup& setup, platform::Window owner) {
  Job& j = J();
  // Each job starts from a fresh Job, which drops any canvas and stacks left from the one before.
  j = Job{};
  Columns = std::max(1, setup.columns);
  SheetCount = 1;
  j.owner = owner;
  j.setup = setup;

  PrinterRequest request;
  request.device = setup.device;
  request.orientation = setup.orientation;
  request.paper_size = setup.paper_size;
  request.title = (Text(kApplicationFolderName) + ":").append(title).substr(0, 32);
  j.canvas = OpenCanvas(request);
  if (!j.canvas) {
    ShowTextAsIs(201, "Kan ej skapa vald skrivare enligt inställningar"_w);
    return false;
  }

  // Margins from the page setup, in the job's dots: thousandths of an inch with bit value 8 of its
  // flags, else hundredths of a millimetre. A setup without a resolution has no margins.
  const int dpi = j.canvas->Dpi();
  // Example: at 300 dpi with bit 8 set, a margin of 1000 gives 300 dots; without the bit, 2540
  // hundredths of a millimetre also give 300 dots.
  const double f = dpi / ((setup.page_flags & 8) ? 1000.0 : 2540.0);
  int right = 0;
  LeftMargin = TopMargin = BottomMargin = 0;
  if (setup.print_quality > 0) {
    LeftMargin = static_cast<int>(std::lround(setup.margin_left * f));
    TopMargin = static_cast<int>(std::lround(setup.margin_top * f));
    right = static_cast<int>(std::lround(setup.margin_right * f));
    BottomMargin = static_cast<int>(std::lround(setup.margin_bottom * f));
  }
  const int page_width = j.canvas->PageWidth();
  ColumnGap = right;
  // Example: page 2400, left 100, right 0, three columns: the gap is 5% of 2300 = 115, divided by
  // 3 = 38, and the printable width is 2400 - 100 - 0 - 76 = 2224.
  if (Columns > 1 && ColumnGap == 0) ColumnGap = static_cast<int>(std::lround((page_width - LeftMargin) * 0.05));
  ColumnGap = static_cast<int>(std::lround(static_cast<double>(ColumnGap) / Columns));
  // The columns and the gaps between them fill the width between the margins, so that the last
  // column ends at the right margin. (Taking one gap from the width put its end on the sheet's
  // edge with two columns and past it with more.)
  PrintableWidth = static_cast<std::uint16_t>(std::max(0, page_width - LeftMargin - right - (Columns - 1) * ColumnGap));
  PrintableHeight = static_cast<std::uint16_t>(std::max(0, j.canvas->PageHeight() - TopMargin - BottomMargin));

  // The stored column count is passed, not the clamped Columns, so MakeFont guards against 0
  // itself.
  j.normal = MakeFont(setup.medium, dpi, setup.columns);
  j.big = MakeFont(setup.large, dpi, setup.columns);
  j.small = MakeFont(setup.small, dpi, setup.columns);
  // The check runs before Begin, so a page too small for its fonts starts no print job.
  if (!PageHoldsLines()) {
    j.canvas.reset();
    ShowText(201, kPageTooSmall);
    return false;
  }

  if (!j.canvas->Begin(request.title)) {
    j.canvas.reset();
    ShowTextAsIs(201, "Kan ej skapa vald skrivare enligt inställningar"_w);
    return false;
  }
  j.printing = true;
  // Two blanks at the origin, so that the canvas exists before anything is measured.
  j.canvas->DrawText(0, 0, "  ");

  // The owner stays disabled for the whole job; printerexit enables it again.
  platform::CurrentUi().SetWindowEnabled(owner, false);
  platform::ReportSpec spec;
  spec.owner = owner;
  // Cancel in the progress window calls PrCancel, which aborts the canvas; after that the print
  // calls draw nothing.
  spec.on_cancel = PrCancel;
  j.window = platform::CurrentUi().CreateReportWindow(spec);
  if (j.window) j.window->SetPrinter(j.canvas->DeviceText().substr(0, 160));
  // Boxes shown while the job prints are owned by the progress window: the owner is disabled.
  PushOwner(j.window ? j.window->Handle() : owner);
  StartDocument(title);
  return true;
}

void printerexit(int no_footer, int next) {
  Job& j = J();
  if (!j.printing) return;
  // A negative next only ends the page and the document, and leaves the window, the owner and the
  // canvas in place.
  if (next < 0) {
    EndPage(no_footer, next, "");
    return;
  }
  EndPage(no_footer, 0, "");
  PopOwner();
  j.window.reset();
  // Unbalanced pushes are reported with their count and then popped, so the fonts are restored
  // before the canvas goes.
  if (j.font_depth != 0) {
    ShowText(201, IntStr(j.font_depth, 3) + " savefontc<>0 prexit");
    while (j.font_depth > 0) PopFont();
  }
  platform::CurrentUi().SetWindowEnabled(j.owner, true);
  j.canvas.reset();
  j.printing = false;
}

// --- Space checks and breaks -----------------------------------------------------------------

void NeedSpace(std::string_view title, double h) {
  // Three small lines are kept free for the footer.
  int r = 3 * SmallLineHeight();
  // The height is added after a break too, so it counts in the new column.
  if (!(PrintableHeight - 1 > UsedHeight + h + r)) ColumnBreak(0, 1, title);
  UsedHeight += h;
}

void NeedLines(std::string_view title, double n) { NeedSpace(title, n * LineHeight()); }

bool FitsSpace(bool brk, double h) {
  int small_line = SmallLineHeight();
  bool fits = PrintableHeight - 1 > UsedHeight + h + 3 * small_line;
  if (!fits && brk) {
    ColumnBreak(0, 1, "");
    // After a break the used height is set to two small lines plus the descent, replacing what the
    // break itself counted; h is not added.
    UsedHeight = 2 * small_line + J().metrics.descent;
  }
  return fits;
}

bool FitsLines(bool brk, double n) { return FitsSpace(brk, n * LineHeight()); }

bool FitsLinesAndSpace(bool brk, double h, double n) { return FitsSpace(brk, h + n * LineHeight()); }

void ColumnBreak(int no_footer, int next, std::string_view title) {
  // Without a job (printerinit refused it) there is no page to break: a report that goes on
  // regardless must not break forever on the page sizes of the refused job.
  if (!J().printing) return;
  // Columns fill left to right; past the last one the page ends, and the first column of the next
  // page starts.
  ++CurrentColumn;
  if (CurrentColumn > Columns) {
    CurrentColumn = 1;
    EndPage(no_footer, next, title);
    return;
  }
  GotoCharLine(0, 0);
  UsedHeight = 0;
  // A new column begins with two empty lines, counted through NeedLines.
  NeedLines("", 2);
  PrintLine("");
  PrintLine("");
}

void EndPage(int no_footer, int next, std::string_view title) {
  Job& j = J();
  PushFont('S');
  FooterY = PrintableHeight + TopMargin - 3 * LineHeight();
  if (no_footer == 0 && Live()) {
    // The rule runs right to left across the printable width, one dot in from each edge.
    j.canvas->DrawLine(PrintableWidth - 1 + LeftMargin, FooterY, LeftMargin + 1, FooterY, 1);
    Text line1;
    if (!title.empty()) line1 = "\"" + Text(title) + "\" ";
    if (next > 0) line1 += "forts... ";
    j.canvas->DrawText((PrintableWidth - j.canvas->TextWidth(line1)) / 2 + LeftMargin, FooterY + LineHeight(), line1);
    RefreshNow();
    // The footer ends with the last 19 characters of NowText, refreshed just before.
    Text line2 = j.setup.footer + " " + NowText.substr(NowText.size() - 19);
    j.canvas->DrawText((PrintableWidth - j.canvas->TextWidth(line2)) / 2 + LeftMargin, FooterY + 2 * LineHeight(), line2);
  }
  PopFont();
  // With next 0 or below, this pops the normal font StartDocument pushed, because the document
  // ends.
  if (next <= 0) PopFont();
  // A negative next goes on to start a page and count a sheet before it ends the document.
  if (next == 0) return EndDocument();
  if (Live()) j.canvas->NewPage();
  if (next > 0) PushFont('S');
  UsedHeight = 0;
  ++SheetCount;
  ++PageNumber;
  if (j.window) j.window->SetSheets(IntStr(SheetCount, 3));
  if (next < 0) return EndDocument();
  // Without a footer no header is printed either; this pop balances the small font pushed above.
  if (no_footer != 0) return PopFont();
  // The header of a continued page, in the small font.
  GotoCharLine(0, 0);
  NeedLines("", 2);
  Text text = "forts.. ";
  if (!title.empty()) text += "\"" + Text(title) + "\"";
  text += " sida: " + IntStr(PageNumber, 3);
  // Example: 80 characters per line and a 20-character text start at character 30.
  TabToChar((CharsPerLine() - static_cast<int>(text.size())) / 2);
  PrintLine(text);
  PrintRule();
  PrintLine("");
  PopFont();
  TabToChar(1);
}

// --- Cursor and text --------------------------------------------------------------------------

int ColumnWidth() { return PrintableWidth / std::max(1, Columns); }
int ColumnLeft() { return ColumnWidth() * (CurrentColumn - 1) + LeftMargin; }

int CharsPerLine() {
  int w = J().metrics.ave_char_width;
  // Zero until a font's metrics have been read.
  return w > 0 ? ColumnWidth() / w : 0;
}

void TabToChar(int n) {
  int w = J().metrics.ave_char_width;
  // A negative n moves right from the cursor by -n characters, instead of counting from the column
  // start.
  MovePen(n >= 0 ? ColumnStart() + n * w : CursorX - n * w, CursorY);
}

void GotoCharLine(int n, int m) {
  int w = J().metrics.ave_char_width;
  int x = n >= 0 ? ColumnStart() + n * w : CursorX - n * w;
  // A negative m likewise steps down from the cursor: GotoCharLine(1, -1) in PrintLine goes one
  // line lower, at character 1.
  int y = m >= 0 ? TopMargin + m * LineHeight() : CursorY - m * LineHeight();
  MovePen(x, y);
}

void TabToDots(int x) { MovePen(x >= 0 ? ColumnStart() + x : CursorX - x, CursorY); }

void SetLineY(int y) { MovePen(CursorX, y >= 0 ? TopMargin + y : CursorY - y); }

void PrintText(std::string_view text) {
  Job& j = J();
  if (Live()) {
    j.canvas->DrawText(j.pen_x, j.pen_y, text);
    j.pen_x += j.canvas->TextWidth(text);
  }
  CursorX = j.pen_x;
  CursorY = j.pen_y;
}

void PrintLine(std::string_view text) {
  PrintText(text.substr(0, std::min<std::size_t>(text.size(), 255)));
  GotoCharLine(1, -1);
  // Events are processed after each line, so the progress window and its cancel button respond.
  platform::CurrentUi().ProcessEvents();
}

void PrintRule() {
  PushFont('S');
  // base is the column's left offset without the columns before it; the rule runs two dots thick
  // from the column's right end to its left, one dot in at each end.
  int base = LeftMargin + (CurrentColumn - 1) * ColumnGap;
  PrMoveTo(ColumnWidth() * CurrentColumn - 1 + base, CursorY);
  PrLineTo(ColumnWidth() * (CurrentColumn - 1) + 1 + base, CursorY, 2);
  int descent = J().metrics.descent;
  // The pen goes down by the small font's descent, which is also added to the used height.
  MovePen(CursorX, CursorY + descent);
  TabToChar(1);
  UsedHeight += descent;
  PopFont();
  TabToChar(1);
}

void PrintHeading(std::string_view text) {
  PushFont('B');
  NeedLines("", 1);
  TabToChar((CharsPerLine() - static_cast<int>(text.size())) / 2);
  PrintLine(text);
  PopFont();
  NeedLines("", 1);
  PrintLine("");
}

int PrTextWidth(std::string_view text) { return J().canvas ? J().canvas->TextWidth(text) : 0; }
int PrPenY() { return J().pen_y; }

// --- Fonts and positions ----------------------------------------------------------------------

static void PushChosenFont(const CanvasFont& font, char kind) {
  Job& j = J();
  ++j.font_depth;
  // Pushes beyond the 12 slots only count, so that their pops balance.
  if (j.font_depth > kStackSlots) return;
  // The kind is stored even without a live canvas, but the font and metrics change only on one.
  j.fonts[j.font_depth].kind = kind;
  if (!Live()) return;
  j.fonts[j.font_depth].saved = j.canvas->Font();
  j.canvas->SetFont(font);
  ReadMetrics();
}

void PushFont(char kind) {
  CanvasFont font = JobCanvasFont(kind);
  // Lowercase kinds give the same font at half its pixel size, at least 1.
  if (kind == 'b' || kind == 'n' || kind == 's') font.pixels = std::max(1, font.pixels / 2);
  PushChosenFont(font, kind);
}

// A given font is tagged with the last digit of its new depth: '1' at depth 1, '0' at depth 10.
void PushGivenFont(const CanvasFont& font) { PushChosenFont(font, static_cast<char>('0' + (J().font_depth + 1) % 10)); }

void PopFont() {
  Job& j = J();
  if (j.font_depth <= 0) return;
  // Pops beyond the slots, or on a dead canvas, only count down.
  if (j.font_depth <= kStackSlots && Live()) {
    j.canvas->SetFont(j.fonts[j.font_depth].saved);
    ReadMetrics();
  }
  --j.font_depth;
}

void PushPosition() {
  Job& j = J();
  ++j.pos_depth;
  // Positions keep 12 slots like the fonts; deeper pushes only count.
  if (j.pos_depth > kStackSlots) return;
  j.pos_x[j.pos_depth] = j.pen_x;
  j.pos_y[j.pos_depth] = j.pen_y;
}

void PopPosition() {
  Job& j = J();
  if (j.pos_depth <= 0) return;
  if (j.pos_depth <= kStackSlots) {
    j.pen_x = j.pos_x[j.pos_depth];
    j.pen_y = j.pos_y[j.pos_depth];
  }
  --j.pos_depth;
}

// --- Graphics ---------------------------------------------------------------------------------

void PrMoveTo(int x, int y) {
  // Only the pen moves; CursorX and CursorY stay as they were.
  J().pen_x = x;
  J().pen_y = y;
}

void PrLineTo(int x, int y, int pen_width) {
  Job& j = J();
  if (pen_width > 0 && Live()) j.canvas->DrawLine(j.pen_x, j.pen_y, x, y, pen_width);
  j.pen_x = x;
  j.pen_y = y;
}

bool DrawPictureFile(int left, int top, int right, int bottom, std::string_view path) {
  // Without a live canvas the picture counts as drawn, so a cancelled job reports no picture
  // error.
  if (!Live()) return true;
  QImage image;
  if (!LoadPicture(path, image)) return false;
  J().canvas->DrawImage(left, top, right, bottom, image);
  return true;
}

void DrawBitmap(const QImage& bitmap, double y_factor, double x_factor) {
  if (!Live()) return;
  int w = static_cast<int>(std::lround(bitmap.width() * x_factor));
  int h = static_cast<int>(std::lround(bitmap.height() * y_factor));
  J().canvas->DrawImage(CursorX, CursorY, CursorX + w, CursorY + h, bitmap);
  // The cursor moves right by the drawn width plus one dot; note that this signature takes the y
  // factor before the x factor.
  MovePen(CursorX + w + 1, CursorY);
}

void PrintPictures() {
  Job& j = J();
  if (!j.canvas) return;
  // PictureRight restarts at the printable width divided by the current column, plus the left
  // margin; the row bottom carries on from where it was.
  PictureRight = static_cast<std::uint16_t>(PrintableWidth / CurrentColumn + LeftMargin);
  PictureRowHeight = 0;
  for (int i = 0; i < 5 && !j.aborted; ++i) {
    const JobPicture& pic = j.setup.pictures[static_cast<std::size_t>(i)];
    if (!pic.active) continue;
    QImage image;
    if (!pic.path.empty() && PictureFileExists(pic.path)) {
      ShowStatusLine(5, pic.path.substr(0, 128));
      // A file that cannot be decoded is left out; the report still ends normally.
      if (!LoadPicture(pic.path, image)) continue;
    } else {
      image = BuiltInPicture(i);
      ShowStatusLine(5, "PrBildres" + std::to_string(i));
    }
    // The divisor sets how many pictures share a column's width; 0 or less counts as 1.
    int n = std::max(1, pic.divisor);
    bool fits = false;
    int left = 0, top = 0, w = 0, h = 0;
    for (int c = CurrentColumn; c <= Columns && !fits; ++c) {
      std::uint16_t saved_right = PictureRight, saved_bottom = PictureRowBottom, saved_height = PictureRowHeight;
      // Example: a width of 2000 in one column with divisor 2 gives a = (2000 - 4) / 2 = 998, the
      // picture's width, and its height follows the image's aspect ratio.
      int a = (PrintableWidth / c - 2 * n) / n;
      w = image.width() > 0 ? image.width() * a / image.width() : 0;
      h = image.width() > 0 ? static_cast<int>(static_cast<long long>(image.height()) * a / image.width()) : 0;
      int right = PictureRight, row_height = PictureRowHeight, row_bottom = PictureRowBottom;
      // The picture goes left of the previous one if there is room; otherwise a new row starts
      // above the old one, at the column's right edge.
      if (right - w - 2 >= 0) {
        right = right - w - 2;
      } else {
        if (row_height == 0) row_height = h;
        row_bottom = row_bottom - row_height - 2;
        row_height = 0;
        right = PrintableWidth / c + LeftMargin - 2 - w;
      }
      row_height = std::max(row_height, h);
      left = (PrintableWidth / c) * (c - 1) + right;
      top = row_bottom - h - 2;
      // A placement counts only when the picture lies below the text cursor and stays on the
      // sheet; otherwise the saved state is put back and the next column is tried.
      fits = top >= CursorY && right >= 0 && row_bottom >= 0;
      if (fits) {
        PictureRight = static_cast<std::uint16_t>(right);
        PictureRowHeight = static_cast<std::uint16_t>(row_height);
        PictureRowBottom = static_cast<std::uint16_t>(row_bottom);
      } else {
        PictureRight = saved_right;
        PictureRowBottom = saved_bottom;
        PictureRowHeight = saved_height;
      }
    }
    // A one-dot frame is drawn with the image inside it.
    if (fits && w > 2 && h > 2) {
      j.canvas->DrawRectangle(left, top, left + w, top + h);
      j.canvas->DrawImage(left + 1, top + 1, left + w - 1, top + h - 1, image);
    }
  }
}

// --- Progress window --------------------------------------------------------------------------

void ShowProgress(int done, int total) {
  Job& j = J();
  if (j.window) {
    j.window->SetCount(IntStr(done, 5), "[" + IntStr(total, 5) + "]");
    // With a total of 0 the bar shows the done count itself.
    j.window->SetBar(total > 0 ? static_cast<int>(std::lround(100.0 * done / total)) : done);
  }
  platform::CurrentUi().ProcessEvents();
}

void ShowStatusLine(int line, std::string_view text) {
  if (J().window && (line == 1 || line == 2 || line == 3 || line == 5)) J().window->SetStatus(line, text);
}

// --- Label sheets and payment forms -----------------------------------------------------------

bool PrMetricMapping(bool on) { return J().canvas && J().canvas->SetMetricMapping(on); }

void PrNewPage() {
  if (Live()) J().canvas->NewPage();
}

void PrTextBox(CanvasRect& box, std::string_view text, unsigned flags) {
  if (Live()) J().canvas->DrawTextBox(box, text, flags);
}

}  // namespace olbrax::print
