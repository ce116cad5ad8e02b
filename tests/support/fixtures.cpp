/*
 * Implements the shared test helpers: a uniquely named temporary folder deleted with its contents
 * on destruction, a fixture that clears message and counter state around each test and installs
 * its headless UI, whole-file byte reading and writing, and the random-kill test report.
 */
#include "support/fixtures.h"

#include <stdlib.h>

#include <cstdio>

#include <fstream>
#include <iterator>

#include "base/counter.h"
#include "base/messages.h"

namespace olbrax::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "olbrax-test-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX in place, so the string's own writable buffer is
  // passed; a null result means no folder was made.
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void UiTest::SetUp() {
  ResetMessageState();
  ResetCounters();
  platform::SetUi(&ui);
}

void UiTest::TearDown() {
  ResetCounters();
  ResetMessageState();
  platform::SetUi(nullptr);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReportKills(int kills, int wanted, int trials) {
  std::printf("note: %d kills made and checked (%d wanted) in %d trials\n", kills, wanted, trials);
  EXPECT_GT(kills, 0) << "no kill landed in " << trials << " trials";
}

}  // namespace olbrax::test
