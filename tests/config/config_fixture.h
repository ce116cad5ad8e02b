// A home folder of the test's own for the configuration file, which is reset before and after.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "printing/config/configuration.h"
#include "support/fixtures.h"

namespace olbrax::test {

class ConfigFileTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setenv("HOME", home.str().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    // Loading the configuration enters the remembered data directory: the test ends where it began.
    old_cwd = std::filesystem::temp_directory_path();
    ResetConfigState();
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd);
    ResetConfigState();
    UiTest::TearDown();
  }
  std::filesystem::path File() const { return home.path() / ".config/OlbraxW32/OlbraxW32.P32"; }
  std::string Bytes() const { return ReadFileBytes(File()); }
  // A length-prefixed text as the file holds it.
  static std::string LText(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

  TempDir home;
  std::filesystem::path old_cwd;
};

}  // namespace olbrax::test
