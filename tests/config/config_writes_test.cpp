// Writing the configuration file: a change stored while another copy of the program runs survives
// that copy's end; a copy killed at any call of a write leaves the old file or the new one; a full
// disk is said as such and never makes the next start reset the file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/messages.h"
#include "printing/config/configuration.h"
#include "printing/config/environment_fields.h"
#include "config_fixture.h"
#include "storage/file_hooks.h"
#include "support/kill_at_call.h"

namespace olbrax::test {
namespace {

class ConfigWritesTest : public ConfigFileTest {
 protected:
  void SetUp() override {
    ConfigFileTest::SetUp();
    ConfigLoad(AppSlot, true, "OLBRAX");
    ConfigSave();
  }
  void TearDown() override {
    disk::SetFileHooks(nullptr);
    ConfigFileTest::TearDown();
  }
  // What "olbrax-cli config set print 3 name=... footer=..." stores.
  static bool SetPrint3(const std::string& name) {
    ResetConfigState();
    ConfigLoad(AppSlot, true, "OLBRAX");
    if (!LoadPrintEnvironment(3)) return false;
    PrintFields f = PrintFieldsOf(3);
    f.name = name;
    f.footer = name + " fottext";
    f.columns = 2;
    return StorePrintEnvironment(3, f);
  }
  static Text Print3Name() {
    ResetConfigState();
    ConfigLoad(AppSlot, true, "OLBRAX");
    return GeneralSettings.print_names[2].get();
  }
};

// One copy starts (reading the file), another stores an environment, the first ends and saves
// what it changed itself: both changes are in the file.
TEST_F(ConfigWritesTest, AChangeMadeWhileAnotherCopyRunsSurvivesItsEnd) {
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  pid_t child = fork();
  if (child == 0) {
    ResetConfigState();
    ConfigLoad(AppSlot, true, "OLBRAX");
    char c = 'l';
    (void)!write(from_child[1], &c, 1);
    (void)!read(to_child[0], &c, 1);
    GeneralSettings.window_width = 1234;  // its own change
    ConfigSave();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(from_child[0], &c, 1), 1);
  ASSERT_TRUE(SetPrint3("Klubbens"));
  ASSERT_EQ(write(to_child[1], "s", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Print3Name(), "Klubbens");
  EXPECT_EQ(GeneralSettings.window_width, 1234);
  ASSERT_TRUE(LoadPrintEnvironment(3));
  EXPECT_EQ(CurrentPrintEnvironment.footer.get(), "Klubbens fottext");
}

// A copy killed at every write, flush, truncation, deletion, rename and creation of a stored
// change in turn: the file is the old one or the new one, whole.
TEST_F(ConfigWritesTest, KilledAtEveryCallOfAWriteLeavesTheOldOrTheNewFile) {
  const std::string before = ReadFileBytes(File());
  ASSERT_TRUE(SetPrint3("Klubbens"));
  const std::string after = ReadFileBytes(File());
  ASSERT_NE(before, after);

  int kills = 0, olds = 0;
  for (int nth = 1; nth < 100; ++nth) {
    WriteFileBytes(File(), before);
    pid_t child = fork();
    if (child == 0) {
      static KillAtCall hook;
      hook.nth = nth;
      disk::SetFileHooks(&hook);
      _exit(SetPrint3("Klubbens") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;  // no call left to kill at
    }
    ++kills;
    std::string now = ReadFileBytes(File());
    EXPECT_TRUE(now == before || now == after) << "a mixed or cut file after the kill at call " << nth;
    olds += now == before;
  }
  EXPECT_GT(kills, 3);
  EXPECT_GT(olds, 0);
}

// A full disk while a change is stored, and while a missing file is made at the start: the user
// reads that the disk is full, the file stays as it was, and the next start finds it whole (no
// version conflict, no reset).
TEST_F(ConfigWritesTest, AFullDiskIsSaidAndTheFileStaysWhole) {
  const std::string before = ReadFileBytes(File());
  disk::FaultInjector full;
  full.Arm(disk::FileOp::Write, 1, ENOSPC);
  disk::SetFileHooks(&full);
  EXPECT_FALSE(SetPrint3("Klubbens"));
  disk::SetFileHooks(nullptr);
  EXPECT_NE(LastConfigFailure().find("skivan \xE4r full"), Text::npos) << LastConfigFailure();
  EXPECT_TRUE(ReadFileBytes(File()) == before) << "the file changed";

  std::filesystem::remove(File());
  full.Arm(disk::FileOp::Write, 1, ENOSPC);
  disk::SetFileHooks(&full);
  ui.boxes.clear();
  ResetConfigState();
  ConfigLoad(AppSlot, true, "OLBRAX");
  disk::SetFileHooks(nullptr);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("skivan \xE4r full"), Text::npos) << ui.boxes[0].text;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()), {}), 0);

  ui.boxes.clear();
  EXPECT_EQ(Print3Name(), "Courier.st\xE5" "ende");
  EXPECT_TRUE(ui.boxes.empty());  // made now, with no version conflict
  EXPECT_EQ(std::filesystem::file_size(File()), 317112u);
}

}  // namespace
}  // namespace olbrax::test
