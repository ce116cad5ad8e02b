// The demo import killed (SIGKILL) at random moments: after the next open every file block passes
// the check, every record has its keys and every key its record, the counters agree, and the data
// is exactly what it was before or after one of the import's batches (or one engine call made
// outside them), never a batch in part.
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
  std::vector<Text> DemoFiles() const {
    std::vector<Text> files;
    for (const char* f : {"distrikt.txt", "klubbar.txt", "kontroller.txt", "banor.txt", "klasser.txt", "rutb24.txt",
                          "namn.txt", "resultat.txt"})
      files.emplace_back((kDemo / f).string());
    return files;
  }
  void Import() {
    OpenArchive();
    ReopenConfiguredCompetition();
    ImportFiles(nullptr, DemoFiles());
    CloseAllCompetitionFiles();
  }
};

TEST_F(ImportCrashTest, KilledAtRandomMomentsLeavesTheDataBeforeOrAfterEachBatch) {
  AddCompetition("Demo");
  CloseAllCompetitionFiles();
  FolderCopy base(data.path());

  // The reference run, in this process: every state between transactions.
  std::set<std::string> states = ReferenceStates(data.path(), [this] { Import(); });
  ASSERT_TRUE(LastImportRun().complete) << MsgLine;
  ASSERT_GT(states.size(), 30u);  // many batches

  KillAtRandom(
      base,
      [this] {
        Import();
        return LastImportRun().complete;
      },
      [&] { CheckAfterCrash(data.path(), states); }, 200, 400, std::chrono::seconds(150), 1414);
}

}  // namespace
}  // namespace olbrax::test
