// A log job printed on stdout: one line per line the log printer draws, in UTF-8.
#pragma once

#include <cstdio>

#include "printing/engine/recording_canvas.h"

namespace olbrax::cli {

class StdoutLog : public print::RecordingCanvas {
 public:
  StdoutLog() : RecordingCanvas(4961, 7016, 600) {}
  void DrawText(int x, int y, std::string_view text) override {
    RecordingCanvas::DrawText(x, y, text);
    std::printf("%s\n", Utf8FromWin(text).c_str());
    std::fflush(stdout);
  }
};

}  // namespace olbrax::cli
