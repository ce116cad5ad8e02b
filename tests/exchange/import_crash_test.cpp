// The demo import killed (SIGKILL) at random moments: after the next open every file block passes
// the check, every record has its keys and every key its record, the counters agree, and the data
// is exactly what it was before or after one of the import's batches (or one engine call made
// outside them), never a batch in part.
#include <cstdlib>

#include "competition/registers/register_change.h"
#include "exchange/import.h"
#include "printing/engine/printers.h"
#include "printing/engine/recording_canvas.h"
#include "../competition/data_fixture.h"
#include "crash_run.h"

namespace olbrax::test {
namespace {

namespace fs = std::filesystem;
const fs::path kDemo = fs::path(OLBRAX_EXAMPLES_DIR) / "demo";

// The kills a kill test makes: its default, or OLBRAX_KILLS for a long run by hand.
int WantedKills(int fallback) {
  const char* v = std::getenv("OLBRAX_KILLS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

class ImportCrashTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    print::SetCanvasFactory([](const print::PrinterRequest&) -> std::unique_ptr<print::Canvas> {
      return std::make_unique<print::RecordingCanvas>(4961, 7016, 600);
    });
    // Small batches, so that most sections are several of them; no bound on time, so that the
    // reference run and the killed ones make the same batches. Eight records a batch keep the
    // 200 kills over the whole demo import near half a minute (four took twice as long).
    ChangeBatch::SetBounds(8, 1e9);
  }
  void TearDown() override {
    ChangeBatch::SetBounds(0, 0);
    print::SetCanvasFactory(nullptr);
    DataTest::TearDown();
  }
  static std::vector<Text> DemoFiles(bool entries) {
    std::vector<Text> files;
    for (const char* f : {"distrikt.txt", "klubbar.txt", "kontroller.txt", "banor.txt", "klasser.txt", "rutb24.txt",
                          "namn.txt", "resultat.txt"})
      if (entries || (std::string(f) != "namn.txt" && std::string(f) != "resultat.txt"))
        files.emplace_back((kDemo / f).string());
    return files;
  }
  static bool Import(bool entries = true) {
    OpenArchive();
    ReopenConfiguredCompetition();
    ImportFiles(nullptr, DemoFiles(entries));
    CloseAllCompetitionFiles();
    return LastImportRun().complete;
  }
};

TEST_F(ImportCrashTest, KilledAtRandomMomentsLeavesTheDataBeforeOrAfterEachBatch) {
  AddCompetition("Demo");
  CloseAllCompetitionFiles();
  FolderCopy base(data.path());

  // The reference run, in this process: every state between transactions.
  std::set<std::string> states = ReferenceStates(data.path(), [] { Import(); });
  ASSERT_TRUE(LastImportRun().complete) << MsgLine;
  ASSERT_GT(states.size(), 30u);  // many batches

  const int wanted = WantedKills(200);
  KillAtRandom(
      base, [] { return Import(); }, [&] { CheckAfterCrash(data.path(), states); }, wanted, 2 * wanted,
      std::chrono::seconds(std::max(150, wanted * 3 / 4)), 1414);
}

// The register files imported and killed at their n-th write, flush, truncation, creation,
// deletion or rename, spread evenly over every such call of the import (each call in turn with
// OLBRAX_KILLS at or above their number).
TEST_F(ImportCrashTest, KilledAtCallsSpreadOverTheRegisterImportLeavesTheDataBeforeOrAfterEachBatch) {
  AddCompetition("Demo");
  CloseAllCompetitionFiles();
  FolderCopy base(data.path());
  const std::set<std::string> states = ReferenceStates(data.path(), [] { Import(false); });
  ASSERT_GT(states.size(), 20u);
  base.Restore();
  KillAtCall count;  // nth 0: counts the calls, kills nothing
  disk::SetFileHooks(&count);
  Import(false);
  disk::SetFileHooks(nullptr);
  const int wanted = WantedKills(60);
  const int step = std::max(1, count.seen / wanted);
  int kills = KillAtEveryCall(
      [&] { base.Restore(); },
      [] { return Import(false); },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n) + " of " + std::to_string(count.seen));
        CheckAfterCrash(data.path(), states);
      },
      step, std::max(90, wanted / 2));
  ReportKills(kills, std::min(wanted, count.seen), kills);
}

// The competition file ("*Bas") makes a competition with its files: killed at every call, the
// competition is there and opens, or is not listed at all.
TEST_F(ImportCrashTest, ACompetitionMadeByItsFileIsThereAndOpensOrIsNotListed) {
  CloseAllCompetitionFiles();
  FolderCopy base(data.path());
  int listed = 0;
  int kills = KillAtEveryCall(
      [&] { base.Restore(); },
      [] {
        OpenArchive();
        ImportFiles(nullptr, {(kDemo / "tavling.txt").string()});
        CloseAllCompetitionFiles();
        return LastImportRun().complete;
      },
      [&](int n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        OpenArchive();
        ASSERT_TRUE(ArchiveOpen) << MsgLine;
        if (ArchiveCount == 1) {
          ++listed;
          SelectFromMenu(1);
          EXPECT_TRUE(CompetitionOpen) << MsgLine;
        }
        CloseAllCompetitionFiles();
        for (const CheckLine& line : CheckDataDirectory(data.str())) EXPECT_TRUE(line.ok) << line.name << ": " << line.message;
      });
  EXPECT_GT(kills, 50);
  EXPECT_GT(listed, 0);
}

}  // namespace
}  // namespace olbrax::test
