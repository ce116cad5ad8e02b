#include "printing/engine/log_printer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/text.h"
#include "printing/engine/printers.h"

namespace olbrax::print {

namespace {

struct Log {
  std::unique_ptr<Canvas> canvas;
  bool open = false;
  int left = 0;
  int step = 0;
  int first_y = 0;
  int last_y = 0;
  int next_y = 0;
  std::function<void()> on_end;
};

Log& L() {
  static Log log;
  return log;
}

// The left edge, the line step and the first and last line of the log's font on the canvas: the
// edge is six "W" wide, the first line two steps down and the last one two steps above the bottom.
void Measure(Log& l) {
  l.left = l.canvas->TextWidth("WWWWWW");
  l.step = l.canvas->TextHeight("WW") * 6 / 5;
  l.first_y = 2 * l.step;
  l.last_y = l.canvas->PageHeight() - 2 * l.step;
}

bool PageFits(const Log& l, int char_width) {
  const int lines = l.step > 0 ? (l.last_y - l.first_y) / l.step + 1 : 0;
  return lines >= kLogPageLines && l.left + (kLogLineChars + 6) * char_width <= l.canvas->PageWidth();
}

// The log's font at the largest size up to 10 points whose page fits the sheet.
void ChooseFont(Log& l) {
  CanvasFont font;
  font.face = "Courier New";
  font.bold = true;
  font.fixed_pitch = true;
  font.pixels = static_cast<int>(std::lround(10.0 * l.canvas->Dpi() / 72.0));
  for (;;) {
    l.canvas->SetFont(font);
    Measure(l);
    const int char_width = l.canvas->TextWidth("W");
    if (font.pixels <= 1 || PageFits(l, char_width)) return;
    // Metrics grow with the size: one step from the proportion, then down a dot at a time.
    const int lines = l.step > 0 ? (l.last_y - l.first_y) / l.step + 1 : 1;
    const double by_height = static_cast<double>(lines) / kLogPageLines;
    const double by_width = char_width > 0 ? static_cast<double>(l.canvas->PageWidth() - l.left) /
                                                 ((kLogLineChars + 6) * char_width)
                                           : 1.0;
    const int smaller = static_cast<int>(font.pixels * std::min({by_height, by_width, 1.0}));
    font.pixels = std::max(1, std::min(font.pixels - 1, smaller));
  }
}

}  // namespace

bool LogOpen() { return L().open; }
void SetLogEndHook(std::function<void()> hook) { L().on_end = std::move(hook); }

void LogStart(std::string_view title) {
  Log& l = L();
  PrinterRequest request;
  request.device = DefaultPrinterName();
  request.title = Text(title);
  l.canvas = OpenCanvas(request);
  if (!l.canvas) return;
  ChooseFont(l);
  if (!l.canvas->Begin(title)) {
    l.canvas.reset();
    return;
  }
  l.open = true;
  l.next_y = l.first_y;
}

void LogLine(std::string_view text) {
  Log& l = L();
  if (!l.open) return;
  l.canvas->DrawText(l.left, l.next_y, text);
  l.next_y += l.step;
  if (l.next_y > l.last_y) LogNewPage(0);
}

void LogNewPage(int code) {
  Log& l = L();
  if (!l.open || code == -33) return;
  if (l.canvas->WritesFile()) {
    // A job per page would be a file per page: the log goes on on the next page of the file.
    l.canvas->NewPage();
    l.next_y = l.first_y;
    return;
  }
  LogEnd();
  LogStart(". forts...");
}

void LogEnd() {
  Log& l = L();
  if (!l.open) return;
  l.canvas->End();
  l.canvas.reset();
  l.open = false;
  if (l.on_end) l.on_end();
}

void LogEnsureOpen() {
  if (!L().open) LogStart("logglista");
}

}  // namespace olbrax::print
