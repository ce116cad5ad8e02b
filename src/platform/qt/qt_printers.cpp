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
    default: return 9;
  }
}

PrinterInfo Describe(const QPrinterInfo& q) {
  PrinterInfo p;
  p.name = FromQ(q.printerName());
  p.driver = FromQ(q.makeAndModel());
  p.port = FromQ(q.location());
  p.paper_size = PaperCode(q.defaultPageSize());
  // The resolution the queue is set to, not the finest its driver offers: that is what it prints
  // with. A queue that names none is taken at the resolution the reports are laid out in.
  p.dpi = CupsDefaultResolution(q.printerName().toStdString());
  if (p.dpi <= 0) p.dpi = 600;
  return p;
}

}  // namespace

std::vector<PrinterInfo> QtPrinters::Printers() {
  std::vector<PrinterInfo> out;
  for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) out.push_back(Describe(q));
  out.push_back(PdfPrinter());
  return out;
}

std::optional<PrinterInfo> QtPrinters::Default() {
  QPrinterInfo q = QPrinterInfo::defaultPrinter();
  if (q.isNull()) return PdfPrinter();
  return Describe(q);
}

}  // namespace olbrax::platform
