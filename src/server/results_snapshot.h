// The copy of the competition that the results server answers from, and the one place where the
// program's thread hands a new copy to the server's thread.
//
// Only whole changes are ever in a copy: it is read when no storage transaction is open, that is
// after a commit (the storage layer's commit hook) or between commands, never inside an import
// batch. Reading leaves the record buffers and index positions of the command in progress alone
// (exchange/iof/iof_export.h, ReadIofListData), so it can happen in the middle of an import, and
// the import then goes on as if nothing had happened.
#pragma once

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "exchange/iof/iof_export.h"

namespace olbrax::server {

struct ResultsSnapshot {
  std::uint64_t generation = 0;  // grows with every change of the data
  QDateTime updated;             // when this copy of the data was taken
  std::shared_ptr<const iof::IofListData> data;  // null: no competition is open
};

// The newest copy; read from any thread.
class SnapshotSlot {
 public:
  std::shared_ptr<const ResultsSnapshot> Current() const;
  void Publish(std::shared_ptr<const ResultsSnapshot> snapshot);
  // Sees every copy as it is published, on the publishing thread (tests, the benchmark).
  void Watch(std::function<void(const ResultsSnapshot&)> watcher);

 private:
  mutable std::mutex mutex_;
  std::function<void(const ResultsSnapshot&)> watcher_;
  std::shared_ptr<const ResultsSnapshot> current_ = std::make_shared<ResultsSnapshot>();
};

// Takes the copies, on the program's thread. While it exists it is told of every commit. A
// commit takes a copy once the data has waited `kCommitInterval` for one: a short import (a file
// of a few results, or 3 200 results in half a second) takes none while it runs, and a long one a
// copy a second, however often it commits. Otherwise a tick of its timer (every `kTick`, also
// while a progress window lets messages through) takes it once no transaction is open, at most
// once per `kCommitInterval`; and Refresh, called when a command has ended, takes it at once. A
// copy of the 3 200 entrants of a full competition takes 15 to 60 ms on a busy 2-core machine
// (bench/server), so a long import pays at most a few per cent. The ticks also look for changes that
// no commit told of (a competition chosen or closed) every `kCheckInterval`. A copy equal to the
// one published is not published again. One publisher at a time.
class SnapshotPublisher {
 public:
  static constexpr std::chrono::milliseconds kCommitInterval{1000};
  static constexpr std::chrono::milliseconds kCheckInterval{5000};
  static constexpr std::chrono::milliseconds kTick{500};

  explicit SnapshotPublisher(std::shared_ptr<SnapshotSlot> slot,
                             std::chrono::milliseconds commit_interval = kCommitInterval);
  ~SnapshotPublisher();
  SnapshotPublisher(const SnapshotPublisher&) = delete;
  SnapshotPublisher& operator=(const SnapshotPublisher&) = delete;

  // The data may have changed: a copy is taken now, or as soon as it may be.
  void Refresh();
  // Copies taken so far (published or found equal), and the time the last one took (the
  // benchmark and the tests).
  int taken() const { return taken_; }
  std::chrono::microseconds last_copy_time() const { return last_copy_time_; }

 private:
  static void OnCommit();
  void Tick();
  void MarkDirty();
  void Take();

  std::shared_ptr<SnapshotSlot> slot_;
  std::chrono::milliseconds commit_interval_;
  bool dirty_ = true;
  int taken_ = 0;
  std::chrono::steady_clock::time_point last_take_{}, dirty_since_{};
  std::chrono::microseconds last_copy_time_{0};
  QTimer timer_;
};

}  // namespace olbrax::server
