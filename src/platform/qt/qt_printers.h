// The printers of the machine through Qt: the CUPS printers and the virtual "PDF" printer.
#pragma once

#include <map>
#include <string>

#include "platform/printers.h"

namespace olbrax::platform {

class QtPrinters : public PrinterService {
 public:
  std::vector<PrinterInfo> Printers() override;
  std::optional<PrinterInfo> Default() override;
  // The resolution the CUPS queue is set to (its owner's choice, not the finest its driver
  // offers: that is what it prints with); a queue that names none is taken at the resolution the
  // reports are laid out in. Asked once per queue and run.
  int Resolution(const std::string& name) override;

 private:
  std::map<std::string, int> resolutions_;
};

}  // namespace olbrax::platform
