/*
 * Adapts Qt's printer list to PrinterInfo: each available printer gets its name, make and model,
 * location and default page size, and the virtual PDF printer is appended last. Resolution is not
 * read while listing; it is asked from CUPS on first use of a name and cached in resolutions_.
 */
#include "platform/qt/qt_printers.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include "platform/qt/cups_defaults.h"
#include "platform/qt/qtext.h"

namespace olbrax::platform {

namespace {

int PaperCode(const QPageSize& size) {
  switch (size.id()) {
    case QPageSize::Letter: return 1;
    case QPageSize::Legal: return 5;
    case QPageSize::A3: return 8;
    case QPageSize::A5: return 11;
    case QPageSize::FanFoldGerman: return 40;
    // Any size the dialog does not list counts as A4.
    default: return 9;
  }
}

PrinterInfo Describe(const QPrinterInfo& q) {
  PrinterInfo p;
  p.name = FromQ(q.printerName());
  p.driver = FromQ(q.makeAndModel());
  p.port = FromQ(q.location());
  p.paper_size = PaperCode(q.defaultPageSize());
  p.dpi = 0;  // asked when the printer is chosen
  return p;
}

}  // namespace

std::vector<PrinterInfo> QtPrinters::Printers() {
  std::vector<PrinterInfo> out;
  for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) out.push_back(Describe(q));
  out.push_back(PdfPrinter());
  return out;
}

int QtPrinters::Resolution(const std::string& name) {
  if (name == kPdfPrinterName) return PdfPrinter().dpi;
  auto it = resolutions_.find(name);
  if (it == resolutions_.end()) {
    int dpi = CupsDefaultResolution(ToQ(name).toStdString());
    // A queue that names no resolution is cached as 600 dpi, so CUPS is asked once per name.
    it = resolutions_.emplace(name, dpi > 0 ? dpi : 600).first;
  }
  return it->second;
}

std::optional<PrinterInfo> QtPrinters::Default() {
  QPrinterInfo q = QPrinterInfo::defaultPrinter();
  // With no system default, PDF is the default.
  if (q.isNull()) return PdfPrinter();
  return Describe(q);
}

}  // namespace olbrax::platform
