// main() of the test executables that build widgets: a QApplication on the offscreen platform
// with Qt's test mode for standard paths, so no test touches the user's real folders, and with
// Qt's Swedish texts as in the program. The offscreen screen is 1280 x 1024, a small desktop
// that every window of the program must fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/qt/swedish_translations.h"

int main(int argc, char** argv) {
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty()) platform = "offscreen";
  const std::filesystem::path screen =
      std::filesystem::temp_directory_path() / ("olbrax-screen-" + std::to_string(getpid()) + ".json");
  if (platform == "offscreen") {
    std::ofstream(screen) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})";
    platform += ":configfile=" + QByteArray::fromStdString(screen.string());
  }
  qputenv("QT_QPA_PLATFORM", platform);
  QStandardPaths::setTestModeEnabled(true);
  int result = 0;
  {
    QApplication app(argc, argv);
    std::filesystem::remove(screen);
    olbrax::platform::InstallSwedishQtTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
