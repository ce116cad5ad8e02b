/*
 * The built-in service knows only the virtual PDF printer, and Find walks Printers(), so a
 * subclass that overrides the virtual list also changes what Find, Select and Selected see. Select
 * copies the found printer, overrides only the orientation, paper and dpi given in range, and
 * keeps that copy as the selection.
 */
#include "platform/printers.h"

namespace olbrax::platform {

PrinterInfo PdfPrinter() {
  PrinterInfo p;
  p.name = kPdfPrinterName;
  p.driver = "olbrax PDF";
  p.port = "PDF-fil";
  return p;
}

std::vector<PrinterInfo> PrinterService::Printers() { return {PdfPrinter()}; }

std::optional<PrinterInfo> PrinterService::Default() { return PdfPrinter(); }

int PrinterService::Resolution(const std::string&) { return PdfPrinter().dpi; }

std::optional<PrinterInfo> PrinterService::Find(const std::string& name) {
  for (PrinterInfo& p : Printers())
    if (p.name == name) return p;
  return std::nullopt;
}

bool PrinterService::Select(const std::string& name, int orientation, int paper_size, int dpi) {
  std::optional<PrinterInfo> p = Find(name);
  if (!p) return false;
  if (orientation == 1 || orientation == 2) p->orientation = orientation;
  if (paper_size > 0) p->paper_size = paper_size;
  if (dpi > 0) p->dpi = dpi;
  selected_ = *p;
  return true;
}

// With nothing selected, Default is used, and the PDF description when Default gives nothing.
PrinterInfo PrinterService::Selected() {
  if (selected_) return *selected_;
  std::optional<PrinterInfo> d = Default();
  return d ? *d : PdfPrinter();
}

namespace {
PrinterService* g_service = nullptr;
}

PrinterService& CurrentPrinters() {
  static PrinterService builtin;
  // The installed service while one is set, otherwise the function-local built-in one.
  return g_service ? *g_service : builtin;
}

void SetPrinters(PrinterService* service) { g_service = service; }

}  // namespace olbrax::platform
