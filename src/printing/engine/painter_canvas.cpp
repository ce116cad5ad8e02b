/*
 * Implements the canvas on a Qt paint device: a printer, or a PDF writer that draws into a memory
 * buffer. Begin starts the QPainter on the device, and the Draw methods paint only while it is
 * active. End finishes the painter and, for PDF, writes the buffered document to its file in one
 * piece. Coordinates go to the device through Device, and lengths come back through Unit. Both are
 * identity until SetMetricMapping turns on tenths of a millimetre, so the measuring methods return
 * values in whichever unit is in force.
 */
#include "printing/engine/painter_canvas.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "competition/registers/register_change.h"
#include "platform/qt/qtext.h"
#include "storage/whole_file.h"

namespace olbrax::print {

using platform::ToQ;

PainterCanvas::PainterCanvas(std::unique_ptr<QPagedPaintDevice> device, olbrax::Text device_text, bool is_printer,
                             QString pdf_path, std::unique_ptr<QBuffer> pdf_bytes)
    : pdf_bytes_(std::move(pdf_bytes)), device_(std::move(device)), device_text_(std::move(device_text)),
      is_printer_(is_printer), pdf_path_(std::move(pdf_path)) {
  // The QFont is built at once from the default canvas font, so measuring before any SetFont still
  // has a font to use.
  qfont_ = ToQFont(font_);
}

PainterCanvas::~PainterCanvas() {
  if (painter_.isActive()) painter_.end();
}

int PainterCanvas::PageWidth() const { return device_->width(); }
int PainterCanvas::PageHeight() const { return device_->height(); }
int PainterCanvas::Dpi() const { return device_->logicalDpiX(); }

QFont PainterCanvas::ToQFont(const CanvasFont& f) {
  QFont q(ToQ(f.face));
  if (f.pixels > 0) q.setPixelSize(f.pixels);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeout);
  q.setFixedPitch(f.fixed_pitch);
  if (f.fixed_pitch) q.setStyleHint(QFont::Monospace);
  // Sizes are measured in device dots; hinting for the screen would distort them.
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

bool PainterCanvas::Begin(std::string_view title) {
  // is_printer_ decides the cast: a printer takes a document name, and any other device is treated
  // as a QPdfWriter.
  if (is_printer_) static_cast<QPrinter*>(device_.get())->setDocName(ToQ(title));
  else static_cast<QPdfWriter*>(device_.get())->setTitle(ToQ(title));
  if (!painter_.begin(device_.get())) return false;
  painter_.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  painter_.setFont(qfont_);
  return true;
}

void PainterCanvas::NewPage() {
  // Outside Begin and End there is no page to start.
  if (painter_.isActive()) device_->newPage();
}

void PainterCanvas::End() {
  if (!painter_.isActive()) return;
  painter_.end();
  if (!pdf_bytes_) return;
  const QByteArray& bytes = pdf_bytes_->data();
  const std::string path = pdf_path_.toStdString();
  // A path with no Windows-encoded form is reported, and nothing is written.
  std::optional<Text> name = WinPathFromUtf8(path);
  if (!name) {
    ReportStorageFailure(WinFromUtf8(UnusablePathMessage(path)));
    return;
  }
  // A document the writer did not finish is no PDF file: it is not put in the file's place.
  int e = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF")
              ? disk::WriteWholeFile(*name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
              : disk::kErrGenFailure;
  if (e != disk::kErrNone) ReportStorageFailure(FileWriteFailureText(*name, e));
}

void PainterCanvas::Abort() {
  // After Abort the painter is inactive, so a later End returns at once and writes nothing.
  if (is_printer_) static_cast<QPrinter*>(device_.get())->abort();
  if (painter_.isActive()) painter_.end();
  // A cancelled job writes no file: an earlier file of the name stays as it was.
  if (pdf_bytes_) pdf_bytes_->buffer().clear();
}

void PainterCanvas::SetFont(const CanvasFont& font) {
  font_ = font;
  qfont_ = ToQFont(font);
  if (painter_.isActive()) painter_.setFont(qfont_);
}

bool PainterCanvas::Metrics(FontMetrics& out) {
  // Metrics are measured against the device, in dots, before Unit converts them; a zero height
  // reports failure.
  QFontMetrics m(qfont_, device_.get());
  out.height = Unit(m.height());
  out.external_leading = Unit(m.leading());
  out.descent = Unit(m.descent());
  out.ave_char_width = Unit(m.averageCharWidth());
  return out.height > 0;
}

int PainterCanvas::TextWidth(std::string_view text) {
  return Unit(QFontMetrics(qfont_, device_.get()).horizontalAdvance(ToQ(text)));
}

int PainterCanvas::TextHeight(std::string_view text) {
  return Unit(QFontMetrics(qfont_, device_.get()).boundingRect(ToQ(text)).height());
}

void PainterCanvas::DrawText(int x, int y, std::string_view text) {
  if (!painter_.isActive()) return;
  QFontMetrics m(qfont_, device_.get());
  QPoint at = Device(x, y);
  // The canvas y is the top of the text, but drawText takes the baseline, so the ascent is added.
  painter_.drawText(at.x(), at.y() + m.ascent(), ToQ(text));
}

void PainterCanvas::DrawLine(int x1, int y1, int x2, int y2, int width) {
  if (!painter_.isActive()) return;
  QPen old = painter_.pen();
  // A flat cap keeps the line from running half a pen width past its ends; the old pen is restored
  // for later text and boxes.
  painter_.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(Device(x1, y1), Device(x2, y2));
  painter_.setPen(old);
}

void PainterCanvas::DrawRectangle(int left, int top, int right, int bottom) {
  if (painter_.isActive()) painter_.drawRect(DeviceRect(left, top, right, bottom));
}

void PainterCanvas::DrawImage(int left, int top, int right, int bottom, const QImage& image) {
  if (painter_.isActive()) painter_.drawImage(DeviceRect(left, top, right, bottom), image);
}

// --- Label sheets and payment forms -------------------------------------------------------------

bool PainterCanvas::SetMetricMapping(bool on) {
  // Only the conversion changes, so turning the mapping on or off never fails.
  metric_ = on;
  return true;
}

// Tenths of a millimetre are 1/254 inch; y is negated because the mapping's y points up.
QPoint PainterCanvas::Device(int x, int y) const {
  if (!metric_) return {x, y};
  // Example: at 300 dpi the factor is 300 / 254, so x = 254 (one inch) becomes 300 dots and y =
  // 254 becomes -300.
  const double f = Dpi() / 254.0;
  return {static_cast<int>(std::lround(x * f)), static_cast<int>(std::lround(-y * f))};
}

// The device rectangle of a box, whichever way its corners are given; right and bottom are
// outside the box, as for every rectangle of the canvas.
QRect PainterCanvas::DeviceRect(int left, int top, int right, int bottom) const {
  QPoint a = Device(left, top), b = Device(right, bottom);
  // Example: device points (10, 50) and (40, 20) give the rectangle from (10, 20) to (39, 49), 30
  // by 30 dots.
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

int PainterCanvas::Unit(int dots) const {
  if (!metric_) return dots;
  // Example: 300 dots at 300 dpi give 300 * 254 / 300 = 254 tenths of a millimetre.
  return static_cast<int>(std::lround(dots * 254.0 / Dpi()));
}

void PainterCanvas::DrawMonoBitmap(int x, int y, const MonoBitmap& bitmap, double x_factor, double y_factor) {
  if (!painter_.isActive()) return;
  // The rectangles are filled as MonoBitmapRects returns them, without passing through Device.
  for (const CanvasRect& r : MonoBitmapRects(x, y, bitmap, x_factor, y_factor))
    painter_.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
}

}  // namespace olbrax::print
