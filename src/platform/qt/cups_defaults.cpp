/*
 * Reads a CUPS queue's default resolution: first from the destination's own options, then from the
 * server's default for printer-resolution, converting dots per centimetre to dots per inch.
 */
#include "platform/qt/cups_defaults.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>

namespace olbrax::platform {

int ParseCupsResolution(const std::string& text) {
  const char* p = text.c_str();
  char* end = nullptr;
  long x = std::strtol(p, &end, 10);
  // No leading number, or one of zero or less, gives 0; for "600x1200dpi", x is 600, the 1200 is
  // skipped and "dpi" remains as the unit.
  if (end == p || x <= 0) return 0;
  if (*end == 'x') {
    const char* y = end + 1;
    std::strtol(y, &end, 10);
    if (end == y) return 0;
  }
  const std::string unit(end);
  if (unit == "dpi") return static_cast<int>(x);
  // Dots per centimetre times 2.54, rounded: 236dpcm is 599.44, so 599.
  if (unit == "dpcm") return static_cast<int>(std::lround(x * 2.54));
  return 0;
}

int CupsDefaultResolution(const std::string& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) return 0;
  int dpi = 0;
  // The user's own choice for the queue (lpoptions), under the driver's option name or the IPP one.
  for (const char* name : {"Resolution", "printer-resolution"})
    if (const char* v = cupsGetOption(name, dest->num_options, dest->options); v && dpi == 0)
      dpi = ParseCupsResolution(v);
  if (dpi == 0) {
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int y = 0;
        int x = ippGetResolution(a, 0, &y, &units);
        dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
      }
      cupsFreeDestInfo(info);
    }
  }
  // Freed on every path past the null check; the dest info is freed above.
  cupsFreeDests(1, dest);
  return dpi > 0 ? dpi : 0;
}

}  // namespace olbrax::platform
