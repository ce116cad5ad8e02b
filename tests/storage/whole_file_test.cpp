// Files written whole or not at all: every call of the writer failing in turn leaves the earlier
// file as it was and nothing beside it, and the failure is returned.
#include <cerrno>
#include <filesystem>

#include "storage/file_hooks.h"
#include "storage/whole_file.h"
#include "support/fixtures.h"

namespace olbrax::test {
namespace {

TEST(WholeFileTest, EveryFailedCallLeavesTheEarlierFileAndNothingBeside) {
  TempDir dir;
  const std::string target = (dir / "rapport.pdf").string();
  const std::string old = "den tidigare filen";
  const std::string bytes(100000, 'n');
  int failures = 0;
  for (disk::FileOp op : {disk::FileOp::Create, disk::FileOp::Write, disk::FileOp::Flush, disk::FileOp::Rename}) {
    for (int nth = 1;; ++nth) {
      WriteFileBytes(target, old);
      disk::FaultInjector fault;
      // A write comes up short, as on a disk that fills up; the other calls fail outright.
      fault.Arm(op, nth, op == disk::FileOp::Write ? 0 : EIO, op == disk::FileOp::Write);
      disk::SetFileHooks(&fault);
      disk::WholeFile f;
      int e = f.Begin(target);
      // Written in pieces, as the exports write their lines.
      for (std::size_t at = 0; e == 0 && at < bytes.size(); at += 30000) e = f.Append(std::string_view(bytes).substr(at, 30000));
      if (e == 0) e = f.Finish();
      else f.Discard();
      disk::SetFileHooks(nullptr);
      SCOPED_TRACE("call " + std::to_string(nth) + " of kind " + std::to_string(static_cast<int>(op)));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
      if (!fault.Fired()) {
        EXPECT_EQ(e, 0);
        EXPECT_EQ(ReadFileBytes(target), bytes);
        break;
      }
      ++failures;
      EXPECT_NE(e, 0);
      EXPECT_EQ(ReadFileBytes(target), old);
      if (op == disk::FileOp::Write) {
        EXPECT_EQ(e, disk::kErrDiskFull);
      }
    }
  }
  EXPECT_EQ(failures, 7);  // one create, four writes, one flush, one rename
}

}  // namespace
}  // namespace olbrax::test
