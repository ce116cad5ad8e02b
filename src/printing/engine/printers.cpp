/*
 * Opens the output canvas for a print job. OpenCanvas passes the request to the test factory when
 * one is set; otherwise OpenPrinterCanvas resolves the device name and either opens a Qt printer
 * queue or falls back to the virtual PDF printer. Both paths give the Qt paint device kLayoutDpi,
 * the request's paper and orientation, and no margins. They then wrap it in a PainterCanvas
 * together with a descriptive text. The PDF path creates PdfFolder if needed and names the file
 * from the job title plus a timestamp.
 */
#include "printing/engine/printers.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "platform/qt/qtext.h"
#include "printing/engine/painter_canvas.h"

namespace olbrax::print {

using platform::FromQ;
using platform::ToQ;

namespace {

// A function-local static, so the factory exists at first use. An empty std::function means no
// factory is set.
CanvasFactory& Factory() {
  static CanvasFactory factory;
  return factory;
}

// Any code not listed, including 9 (A4) and unknown codes, gives A4.
QPageSize PageSizeFor(int code) {
  switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    case 40: return QPageSize(QPageSize::FanFoldGerman);  // fan-fold paper 8.5 × 12 inches
    default: return QPageSize(QPageSize::A4);
  }
}

QPageLayout::Orientation OrientationFor(int code) {
  // Only code 2 is landscape; every other value, including 0, gives portrait.
  return code == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

std::unique_ptr<Canvas> OpenPdf(const PrinterRequest& r) {
  QString folder = QString::fromStdString(PdfFolder());
  // mkpath also succeeds when the folder already exists. When it fails, no canvas is opened and
  // the caller gets null.
  if (!QDir().mkpath(folder)) return nullptr;
  return OpenPdfFile((folder + "/" + ToQ(PdfFileName(r.title))).toStdString(), r);
}

std::unique_ptr<Canvas> OpenPrinter(const QPrinterInfo& info, const PrinterRequest& r) {
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // A printer Qt cannot use yields null rather than a canvas.
  if (!printer->isValid()) return nullptr;
  printer->setResolution(kLayoutDpi);
  // Full page with zero margins puts the origin at the paper's corner, so layout coordinates in
  // 1/600 inch are measured from the edge.
  printer->setFullPage(true);
  printer->setPageLayout(QPageLayout(PageSizeFor(r.paper_size), OrientationFor(r.orientation), QMarginsF()));
  Text text = FromQ(info.printerName()) + "," + FromQ(info.makeAndModel()) + "," + FromQ(info.location());
  // Name, model and location are joined with commas, and at most 160 bytes are kept.
  return std::make_unique<PainterCanvas>(std::move(printer), text.substr(0, 160), true);
}

}  // namespace

std::unique_ptr<Canvas> OpenPdfFile(const std::string& path, const PrinterRequest& r) {
  QString qpath = QString::fromStdString(path);
  // The document is made in memory and written whole when the job ends (PainterCanvas::End).
  auto bytes = std::make_unique<QBuffer>();
  bytes->open(QIODevice::WriteOnly);
  // The writer keeps only a pointer to the buffer, so the buffer and the writer are handed to the
  // same canvas.
  auto writer = std::make_unique<QPdfWriter>(bytes.get());
  writer->setResolution(kLayoutDpi);
  writer->setPageLayout(QPageLayout(PageSizeFor(r.paper_size), OrientationFor(r.orientation), QMarginsF()));
  writer->setCreator("olbrax");
  return std::make_unique<PainterCanvas>(std::move(writer), "PDF," + FromQ(qpath), false, qpath, std::move(bytes));
}

std::vector<Text> PrinterNames() {
  std::vector<Text> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(FromQ(n));
  // "PDF" is appended after the system's queues, so it is present even when there are none.
  names.emplace_back(kPdfPrinter);
  return names;
}

Text DefaultPrinterName() {
  QString name = QPrinterInfo::defaultPrinterName();
  return name.isEmpty() ? Text(kPdfPrinter) : FromQ(name);
}

std::unique_ptr<Canvas> OpenCanvas(const PrinterRequest& request) {
  return Factory() ? Factory()(request) : OpenPrinterCanvas(request);
}

std::unique_ptr<Canvas> OpenPrinterCanvas(const PrinterRequest& request) {
  // An empty device means the default printer, which is itself "PDF" when the system has no
  // default.
  Text device = request.device.empty() ? DefaultPrinterName() : request.device;
  if (device != kPdfPrinter) {
    QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(device));
    // A name the system does not know gives a null info and falls through to the PDF writer, as
    // "PDF" itself does.
    if (!info.isNull()) return OpenPrinter(info, request);
  }
  return OpenPdf(request);
}

void SetCanvasFactory(CanvasFactory factory) { Factory() = std::move(factory); }

std::string PdfFolder() {
  // A system path kept as it is: converted to the program's code page and back, a folder with
  // other characters would become another folder.
  if (const char* dir = std::getenv("OLBRAX_PDF_DIR"); dir && *dir) return dir;
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return (docs + "/OlbraxW32/text").toStdString();
}

Text PdfFileName(std::string_view title) {
  Text name;
  for (char c : title) {
    unsigned char u = static_cast<unsigned char>(c);
    // Digits, ASCII letters and bytes from 0xC0 up are kept. Each run of other bytes becomes one
    // '_', and a run at the start is dropped. For example, "Rapport 2/3" gives "Rapport_2_3".
    bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
    if (keep) name += c;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // A title with nothing kept, such as "!!", gets the fixed stem.
  if (name.empty()) name = "utskrift";
  // Milliseconds are included, so two jobs in the same second still get different names.
  QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss-zzz");
  return name + "_" + FromQ(stamp) + ".pdf";
}

}  // namespace olbrax::print
