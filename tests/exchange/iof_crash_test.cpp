// The IOF import killed (SIGKILL) at random moments: after the next open the check passes, its
// counters included (the competition's entrant counts and the entrants still without a time
// are committed with the entrants they count), and the data is what it was before or after one
// of the import's batches.
#include <fstream>

#include "exchange/iof/record_batch.h"
#include "crash_run.h"
#include "iof_fixture.h"

namespace olbrax::test {
namespace {

class IofCrashTest : public IofDataTest {
 protected:
  void TearDown() override {
    iof::RecordBatch::SetBounds(0, 0);
    IofDataTest::TearDown();
  }
};

TEST_F(IofCrashTest, KilledAtRandomMomentsLeavesTheDataBeforeOrAfterEachBatch) {
  AddCompetition("IOF");
  CloseAllCompetitionFiles();
  // 300 persons in twelve classes, two of which the ClassList lacks (each asked for, a batch
  // ends there), from 40 clubs the import adds.
  const std::string classes = (dir.path() / "classes.xml").string(), entries = (dir.path() / "entries.xml").string();
  {
    std::ofstream out(classes);
    out << "<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">";
    for (int c = 1; c <= 10; ++c) out << "<Class><Id>" << c << "</Id><Name>K" << c << "</Name></Class>";
    out << "</ClassList>";
    std::ofstream list(entries);
    list << "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\"><Event><Name>E</Name></Event>";
    for (int i = 0; i < 300; ++i)
      list << "<PersonEntry><Person><Id>" << 7000 + i << "</Id><Name><Family>Ek" << i << "</Family><Given>Bo</Given></Name>"
           << "</Person><Organisation><Id>" << 100 + i % 40 << "</Id><Name>Klubb " << i % 40 << "</Name></Organisation>"
           << "<Class><Id>" << 1 + i % 12 << "</Id><Name>K" << 1 + i % 12 << "</Name></Class></PersonEntry>";
    list << "</EntryList>";
  }
  // Small batches and no bound on time, so that the reference run and the killed ones make the
  // same batches.
  iof::RecordBatch::SetBounds(8, 1e9);
  auto import = [&] {
    OpenArchive();
    ReopenConfiguredCompetition();
    ui.default_answer = platform::kYes;
    iof::ImportIofFiles(nullptr, {classes, entries});
    CloseAllCompetitionFiles();
    return iof::LastIofImport().complete;
  };
  FolderCopy base(data.path());
  std::set<std::string> states = ReferenceStates(data.path(), [&] { ASSERT_TRUE(import()) << MsgLine; });
  ASSERT_GT(states.size(), 30u);
  KillAtRandom(base, import, [&] { CheckAfterCrash(data.path(), states); }, 60, 120, std::chrono::seconds(30), 2828);
}

}  // namespace
}  // namespace olbrax::test
