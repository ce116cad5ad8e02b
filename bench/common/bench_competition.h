// The set-up the import and export benchmarks share: a fresh folder under the temporary folder
// with a data directory, a program without windows that answers every question Yes and prints
// onto a recording canvas, and one competition "Bench" in a new archive.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "competition/archive.h"
#include "competition/lifecycle.h"
#include "competition/records/competition_rec.h"
#include "platform/headless_ui.h"
#include "printing/config/configuration.h"
#include "printing/engine/printers.h"
#include "printing/engine/recording_canvas.h"
#include "storage/disk_file.h"

namespace olbrax::bench {

// Empties `name` under the temporary folder, makes its data directory and points HOME and the
// Qt platform at it; called before the QGuiApplication is made.
inline std::filesystem::path PrepareFolder(const char* name) {
  auto base = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "data");
  setenv("HOME", base.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return base;
}

// Loads the configuration onto base/data, with flushes on (`durable`) or off, and creates the
// archive with the competition "Bench" in it.
inline void CreateCompetition(platform::HeadlessUi& ui, const std::filesystem::path& base, bool durable) {
  ui.default_answer = platform::kYes;
  platform::SetUi(&ui);
  print::SetCanvasFactory([](const print::PrinterRequest&) -> std::unique_ptr<print::Canvas> {
    return std::make_unique<print::RecordingCanvas>(4961, 7016, 600);
  });
  ConfigLoad(AppSlot, true, "OLBRAX");
  GeneralSettings.DataDirectory.set((base / "data").string());
  GeneralSettings.remembered_directory[5].set((base / "data").string());
  std::vector<Text> args;
  InitCompetitionData(args);
  disk::SetFlushEnabled(durable);
  CreateArchiveFiles();
  BeginInputInfo(true);
  InfoRec.Tvl.set("Bench");
  InfoRec.Arr.set("Bench");
  AcceptInputInfo(true);
}

// The exchange files of 3 200 entrants in 80 classes with 900 clubs: the clubs and classes, the
// entrants, and a finish clock for every entrant, written under `base`.
struct EntrantFiles {
  std::string setup, entries, results, corrected;  // corrected: every result 5 minutes slower
};
inline EntrantFiles WriteEntrantFiles(const std::filesystem::path& base) {
  auto write = [&](const char* name, const std::function<void(std::ofstream&)>& body) {
    std::string path = (base / name).string();
    std::ofstream out(path, std::ios::binary);
    body(out);
    return path;
  };
  EntrantFiles f;
  f.setup = write("setup.txt", [](std::ofstream& out) {
    out << "*Klubbar\r\n";
    for (int i = 0; i < 900; ++i) out << "KLUBB " << i << "," << i << ",01\r\n-\r\n-\r\n-\r\n-\r\n";
    out << "*Klasser\r\n";
    for (int i = 0; i < 80; ++i) out << "K" << i << ",,0,0,1,0,05:00,09:00,0,4500,A,60,1,1,1,1,0,0,3,\r\n";
  });
  f.entries = write("namn.txt", [](std::ofstream& out) {
    out << "*Namn\r\n";
    for (int n = 1; n <= 3200; ++n)
      out << "KLUBB " << (n * 7) % 900 << ",K" << n % 80 << ",L\xC4PARE NUMMER " << n << ",,,," << n << "\r\n";
  });
  // Finish clocks of 20 to 34 minutes after a first start at 0 (inside the classes' time window),
  // or `later` minutes later.
  auto finishes = [](int later) {
    return [later](std::ofstream& out) {
      out << "*Resultat\r\n";
      for (int n = 1; n <= 3200; ++n) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "%03d%02d", 20 + later + n % 15, (n * 7) % 60);
        out << n << " " << clock << "\r\n";
      }
    };
  };
  f.results = write("resultat.txt", finishes(0));
  f.corrected = write("rattade.txt", finishes(5));
  return f;
}

}  // namespace olbrax::bench
