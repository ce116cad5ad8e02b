// The copies the results server answers from: taken at the commits of an import without changing
// what the import does, never holding half of a batch, and never shown when they could not be
// read whole.
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "base/messages.h"
#include "base/times.h"
#include "competition/registers/register_change.h"
#include "competition/registers/results.h"
#include "exchange/iof/iof_export.h"
#include "printing/results_log.h"
#include "server_fixture.h"
#include "storage/file_hooks.h"

namespace olbrax::test {
namespace {

using namespace std::chrono_literals;

ClockReading FixedClock() { return {2027, 5, 22, 6, 11, 30, 0, 0}; }

// The results of stage 1 in a copy.
int Results(const server::ResultsSnapshot& s) {
  int n = 0;
  if (s.data)
    for (const auto& [klass, list] : s.data->entrants)
      for (const auto& [ref, e] : list) n += IsPlacedTime(e.RunTime[1][0]) ? 1 : 0;
  return n;
}

class SnapshotTest : public ServerDataTest {
 protected:
  void SetUp() override {
    ServerDataTest::SetUp();
    SetClockSource(FixedClock);
  }
  void TearDown() override {
    ChangeBatch::SetBounds(0, 0);
    SetResultsLogForRun(false);
    SetClockSource(nullptr);
    ServerDataTest::TearDown();
  }
  // Ten entrants in two classes.
  void Entries() {
    Competition();
    std::string names;
    for (int i = 1; i <= 10; ++i) names += "OK A," + std::string(i % 2 ? "H21" : "D21") + ",R" + std::to_string(i) + ",,,," + std::to_string(i) + "\r\n";
    Import("*Klasser\r\n" + ClassLine("H21") + ClassLine("D21") + "*Namn\r\n" + names);
  }
  static std::string Results10() {
    std::string lines = "*Emitresultat\r\n";
    for (int i = 1; i <= 10; ++i) lines += std::to_string(i) + " " + std::to_string(30 - i) + " 0\r\n";
    return lines;
  }
};

TEST_F(SnapshotTest, CopiesAtEveryCommitHoldWholeBatchesAndLeaveTheImportAsItWas) {
  // The same results into two competitions, with the results log: the second while a copy is
  // taken at every commit. The log (the buffers' contents line by line) and the data agree.
  std::vector<std::vector<Text>> logs;
  std::vector<int> seen;
  for (bool copies : {false, true}) {
    Entries();
    auto slot = std::make_shared<server::SnapshotSlot>();
    slot->Watch([&](const server::ResultsSnapshot& s) { seen.push_back(Results(s)); });
    std::unique_ptr<server::SnapshotPublisher> publisher;
    if (copies) publisher = std::make_unique<server::SnapshotPublisher>(slot, 0ms);
    ChangeBatch::SetBounds(3, 1000);
    SetResultsLogForRun(true);
    log.clear();
    Import(Results10());
    logs.push_back(log);
    if (copies) {
      EXPECT_GE(publisher->taken(), 5);
    }
  }
  EXPECT_EQ(logs[0], logs[1]);
  // The first copy before the results, then one per batch of three and the last one.
  EXPECT_EQ(seen, (std::vector<int>{0, 3, 6, 9, 10}));
  server::ResultsSnapshot now = Copy();
  EXPECT_EQ(Results(now), 10);
}

TEST_F(SnapshotTest, ACopyThatCannotBeReadWholeIsNeitherShownNorExported) {
  Entries();
  Import(Results10());
  auto slot = std::make_shared<server::SnapshotSlot>();
  server::SnapshotPublisher publisher(slot, 0ms);
  ASSERT_EQ(Results(*slot->Current()), 10);
  // Every read of a file fails in turn, until the copy and the export need no more reads.
  disk::FaultInjector fault;
  disk::SetFileHooks(&fault);
  const std::string out = (dir.path() / "resultat.xml").string();
  int failures = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("failing read " + std::to_string(n));
    fault.Arm(disk::FileOp::Read, n, EIO);
    publisher.Refresh();
    fault.Disarm();
    EXPECT_EQ(Results(*slot->Current()), 10);  // never a copy with fewer results
    MsgLine.clear();
    std::filesystem::remove(out);
    fault.Arm(disk::FileOp::Read, n, EIO);
    int count = 0;
    bool exported = iof::ExportIof(iof::IofExport::kResultList, out, count);
    bool fired = fault.Fired();
    fault.Disarm();
    if (!fired) {
      EXPECT_TRUE(exported) << MsgLine;
      EXPECT_EQ(count, 10);
      break;
    }
    ++failures;
    EXPECT_FALSE(exported);
    EXPECT_FALSE(MsgLine.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  disk::SetFileHooks(nullptr);
  EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace olbrax::test
