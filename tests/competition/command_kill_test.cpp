// The commands around the imports killed (SIGKILL) at every write, flush, truncation, creation,
// deletion and rename in turn: after the next start every file block passes the check, the
// counters agree, the competition opens, and the data is as before the command or after it
// (or after one of its batches).
#include "base/messages.h"
#include "competition/data_dir_check.h"
#include "competition/maintenance/backup_copy.h"
#include "competition/maintenance/staged_files.h"
#include "competition/registers/entrants.h"
#include "fault_loop.h"
#include "maintenance_fixture.h"

namespace olbrax::test {
namespace {

namespace fs = std::filesystem;

class CommandKillTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DataSize small;
    small.clubs = 4;
    small.entrants = 12;
    small.other_entrants = 3;
    small.routes = 1;
    small.controls = 3;
    BuildData(small);
    CloseAllCompetitionFiles();
    base = SaveFiles();
  }
  static void Start(int competition) {
    OpenArchive();
    if (competition > 0) SelectFromMenu(competition);
  }
  // The next start of the program after a kill: the data directory opens (finishing what the
  // kill left), passes the whole check, and its competitions open (of a backup, which holds the
  // files of one competition, that one).
  void NextStart(const fs::path& folder, int only = 0) {
    GeneralSettings.DataDirectory.set(folder.string());
    OpenArchive();
    ASSERT_TRUE(ArchiveOpen) << MsgLine;
    std::vector<int> listed;
    auto items = ShowArchiveMenus();
    for (int i = 0; i < kMaxCompetitions; ++i)
      if (items[static_cast<std::size_t>(i)].enabled) listed.push_back(i + 1);
    for (int n : listed) {
      if (only != 0 && n != only) continue;
      SelectFromMenu(n);
      EXPECT_TRUE(CompetitionOpen) << "competition " << n << " is listed but does not open: " << MsgLine;
    }
    CloseAllCompetitionFiles();
    GeneralSettings.DataDirectory.set(data.str());
    EXPECT_EQ(PendingSwitches(folder.string()), std::vector<Text>{});
    if (only != 0) {
      EXPECT_EQ(CheckAll(folder), "");
      return;
    }
    for (const CheckLine& line : CheckDataDirectory(folder.string())) EXPECT_TRUE(line.ok) << line.name << ": " << line.message;
  }
  // The data as the program sees it, without the files of competition `nn` that no entry lists
  // (the next competition of the number replaces them).
  std::string ContentsWithout(const std::string& nn) {
    TempDir copy;
    for (const auto& e : fs::directory_iterator(data.path()))
      if (e.is_regular_file() && e.path().stem().string().find(nn) == std::string::npos)
        fs::copy_file(e.path(), copy.path() / e.path().filename());
    return Contents(copy.path());
  }
  int Listed() {
    OpenArchive();
    int n = ArchiveCount;
    CloseAllCompetitionFiles();
    return n;
  }

  std::map<std::string, std::string> base;
};

TEST_F(CommandKillTest, NewCompetitionIsThereAndOpensOrIsNotListed) {
  const std::string before = Contents();
  int news = 0;
  int kills = KillAtEveryCall(
      [&] { RestoreFiles(base); },
      [] {
        Start(0);
        if (!BeginInputInfo(true)) return false;
        InfoRec.Tvl.set("Tredje");
        InfoRec.Arr.set("OK Kompassen");
        return AcceptInputInfo(true);
      },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        NextStart(data.path());
        if (Listed() == 3) ++news;
        else EXPECT_TRUE(Same(ContentsWithout("03"), before));
      });
  std::printf("note: %d kills, each followed by the next start and the check\n", kills);
  EXPECT_GT(kills, 10);
  EXPECT_GT(news, 0);
}

// Its batches commit over several files: a kill in a commit leaves a transaction file, of which
// the check says what the next open will do with the change.
TEST_F(CommandKillTest, EraseEntrantsLeavesTheEntrantsOfWholeBatches) {
  ChangeBatch::SetBounds(3, 1e9);  // several batches
  int completes = 0, takes_back = 0;
  int kills = KillAtEveryCall(
      [&] { RestoreFiles(base); },
      [] {
        Start(1);
        return EraseAllEntrants();
      },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        for (const CheckLine& line : CheckDataDirectory(data.str())) {
          if (line.message.find("an interrupted change (KLASS01.DAT, OL01.DAT, OLBRAX.DAT)") == std::string::npos) continue;
          completes += line.message.find("was committed; the next open completes it") != std::string::npos;
          takes_back += line.message.find("was not committed; the next open takes it back") != std::string::npos;
        }
        NextStart(data.path());
      });
  ChangeBatch::SetBounds(0, 0);
  EXPECT_GT(completes, 0);
  EXPECT_GT(takes_back, 0);
  std::printf("note: %d kills, each followed by the next start and the check\n", kills);
  EXPECT_GT(kills, 20);
}

TEST_F(CommandKillTest, DeleteCompetitionLeavesItListedAndWholeOrGone) {
  int kills = KillAtEveryCall(
      [&] { RestoreFiles(base); },
      [] {
        Start(0);
        return DeleteFromMenu(2);
      },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        NextStart(data.path());
      });
  std::printf("note: %d kills, each followed by the next start and the check\n", kills);
  EXPECT_GT(kills, 3);
}

// A backup killed at every call: the copy made before stays whole until the new one is.
TEST_F(CommandKillTest, BackupKeepsTheEarlierCopyUntilTheNewOneIsWhole) {
  TempDir target;
  Start(1);  // an earlier copy, made before an entrant was added
  ASSERT_TRUE(BackupCopy(&ui, target.str()));
  AddEntrant(classes_[0], 1, "Sist anm\xE4ld", 99);
  CloseAllCompetitionFiles();
  base = SaveFiles();
  const std::string earlier = Contents(target.path());
  std::map<std::string, std::string> earlier_files;
  for (const auto& e : fs::directory_iterator(target.path())) earlier_files[e.path().filename().string()] = ReadFileBytes(e.path());
  auto restore_target = [&] {
    fs::remove_all(target.path());
    fs::create_directory(target.path());
    for (const auto& [name, bytes] : earlier_files) WriteFileBytes(target.path() / name, bytes);
  };
  Start(1);
  ASSERT_TRUE(BackupCopy(&ui, target.str()));
  CloseAllCompetitionFiles();
  const std::string later = Contents(target.path());
  ASSERT_FALSE(Same(earlier, later));
  int olds = 0;
  int kills = KillAtEveryCall(
      [&] {
        RestoreFiles(base);
        restore_target();
      },
      [&] {
        Start(1);
        return BackupCopy(&ui, target.str());
      },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        NextStart(target.path(), 1);
        std::string now = Contents(target.path());
        if (Same(now, earlier)) ++olds;
        else EXPECT_TRUE(Same(now, later));
      });
  std::printf("note: %d kills, each followed by the next start and the check\n", kills);
  EXPECT_GT(kills, 20);
  EXPECT_GT(olds, 0);
}

}  // namespace
}  // namespace olbrax::test
