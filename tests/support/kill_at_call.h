// A file-layer hook for kill tests: the process dies (SIGKILL) at its n-th file call that changes
// something, as it would in a crash at that point.
#pragma once

#include <signal.h>
#include <unistd.h>

#include "storage/file_hooks.h"

namespace olbrax::test {

// Kills at the n-th write, flush, truncation, creation, deletion or rename, counted over all of
// them; with `nth` 0 it only counts (`seen`).
struct KillAtCall : disk::FileHooks {
  int nth = 0, seen = 0;
  disk::Verdict Before(const disk::FileEvent& e) override {
    using disk::FileOp;
    if (e.op == FileOp::Read || e.op == FileOp::Open || e.op == FileOp::Close) return {};
    if (++seen == nth) kill(getpid(), SIGKILL);
    return {};
  }
};

}  // namespace olbrax::test
