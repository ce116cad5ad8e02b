// What a CUPS queue is set to print with, as its owner set it: in the queue's own settings on
// the server (for a driver queue, its PPD's default) or in the user's lpoptions, which win.
#pragma once

#include <string>

namespace olbrax::platform {

// The queue's default resolution in dots per inch; 0 when the queue names none (or CUPS does not
// answer).
int CupsDefaultResolution(const std::string& queue);

// A resolution as CUPS options write it ("600dpi", "600x1200dpi", "236dpcm"): the horizontal
// dots per inch, 0 for anything else.
int ParseCupsResolution(const std::string& text);

}  // namespace olbrax::platform
