// Killing an import at random moments: the states its reference run passes between transactions,
// a child process killed after a given time, and the look at what a kill left.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "base/messages.h"
#include "competition/archive.h"
#include "competition/data_dir_check.h"
#include "storage/transaction.h"
#include "../competition/fault_loop.h"

namespace olbrax::test {

using CrashClock = std::chrono::steady_clock;

// The data as the comparison sees it: the statistics block is written outside the journal, after
// each commit, and a crash in between leaves its stale marker for the next open to count it
// again, so it and the marker are left to the counters check.
inline std::string Registers(const std::filesystem::path& dir) {
  std::istringstream in(DataContents(dir));
  std::string out, line;
  while (std::getline(in, line))
    if (line.compare(0, 5, "CLUBS") != 0) out += line + "\n";
  return out;
}

// Every state of the data directory between transactions while `run` runs in this process, and
// the states before and after it.
inline std::set<std::string> ReferenceStates(const std::filesystem::path& dir, const std::function<void()>& run) {
  static std::vector<std::map<std::string, std::string>>* snapshots = nullptr;
  static std::filesystem::path folder;
  std::vector<std::map<std::string, std::string>> taken;
  snapshots = &taken;
  folder = dir;
  std::set<std::string> states{Registers(dir)};
  // Read past the locks of the open blocks; turned into Registers() once the run is over.
  SetIsamTrace([](std::string_view name) {
    if (isam::InTransaction()) return;
    if (name != "CommitTransaction" && name != "AddRec" && name != "PutRec" && name != "DeleteRec" && name != "AddKey" &&
        name != "DeleteKey")
      return;
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadFileBytes(e.path());
    snapshots->push_back(std::move(files));
  });
  run();
  SetIsamTrace(nullptr);
  states.insert(Registers(dir));
  TempDir state;
  for (const auto& files : taken) {
    for (const auto& e : std::filesystem::directory_iterator(state.path())) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) WriteFileBytes(state.path() / name, bytes);
    states.insert(Registers(state.path()));
  }
  return states;
}

// Runs `run` in a child killed after `after` (zero: never; the child must then succeed, `run`
// returning true); true when it was killed.
inline bool RunKilledChild(const std::function<bool()>& run, CrashClock::duration after) {
  pid_t child = fork();
  if (child == 0) _exit(run() ? 0 : 3);
  if (after != CrashClock::duration::zero()) {
    std::this_thread::sleep_for(after);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSIGNALED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  return WIFSIGNALED(status);
}

// The next start after a kill: every block is opened (which settles what the crash left) and
// checked, the check passes, and the data is one of `states`.
inline void CheckAfterCrash(const std::filesystem::path& dir, const std::set<std::string>& states) {
  OpenArchive();
  ReopenConfiguredCompetition();
  OpenDefinitions();
  CloseAllCompetitionFiles();
  for (const Text& block : isam::BlocksInFolder(dir.string())) {
    if (UpStr(block.substr(block.find_last_of('/') + 1)).compare(0, 5, "CLUBS") == 0) continue;  // a plain block
    FileBlock* fb = nullptr;
    OpenFileBlock(fb, block);
    ASSERT_TRUE(IsamOK) << block << ": " << MsgText(IsamError);
    CloseFileBlock(fb);
  }
  EXPECT_EQ(DataFaults(dir), "");
  for (const CheckLine& line : CheckDataDirectory(dir.string())) EXPECT_TRUE(line.ok) << line.name << ": " << line.message;
  EXPECT_TRUE(states.count(Registers(dir))) << "a state between batches:\n" << Registers(dir);
}

// Runs `run` (which must then succeed) once to size its run time, then, from the files of `base`
// each time, in children killed at random moments within that time, and `check`s after every
// kill; stops at `wanted` kills, `trials` runs or `limit`, and reports the kills.
inline void KillAtRandom(const FolderCopy& base, const std::function<bool()>& run, const std::function<void()>& check,
                         int wanted, int trials, std::chrono::seconds limit, unsigned seed) {
  base.Restore();
  auto t0 = CrashClock::now();
  ASSERT_FALSE(RunKilledChild(run, CrashClock::duration::zero()));
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(CrashClock::now() - t0).count();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int64_t> when(0, took);
  int kills = 0, trial = 0;
  auto deadline = CrashClock::now() + limit;
  for (; kills < wanted && trial < trials && CrashClock::now() < deadline; ++trial) {
    base.Restore();
    if (!RunKilledChild(run, std::chrono::microseconds(1 + when(rng)))) continue;  // finished first
    ++kills;
    SCOPED_TRACE("kill " + std::to_string(kills));
    check();
    if (::testing::Test::HasFailure()) return;
  }
  ReportKills(kills, wanted, trial);
}

}  // namespace olbrax::test
