#include "server/results_snapshot.h"

#include <cstring>

#include "competition/archive_state.h"
#include "storage/efiler.h"
#include "storage/isam_status.h"
#include "storage/transaction.h"

namespace olbrax::server {

std::shared_ptr<const ResultsSnapshot> SnapshotSlot::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void SnapshotSlot::Publish(std::shared_ptr<const ResultsSnapshot> snapshot) {
  {
    std::lock_guard lock(mutex_);
    current_ = snapshot;
  }
  if (watcher_) watcher_(*snapshot);
}

void SnapshotSlot::Watch(std::function<void(const ResultsSnapshot&)> watcher) { watcher_ = std::move(watcher); }

namespace {

SnapshotPublisher* g_publisher = nullptr;

template <class Rec>
bool SameRecords(const Rec& a, const Rec& b) {
  return std::memcmp(&a, &b, sizeof(Rec)) == 0;
}

template <class List, class Same>
bool SameLists(const List& a, const List& b, Same same) {
  if (a.size() != b.size()) return false;
  auto x = a.begin();
  for (auto y = b.begin(); y != b.end(); ++x, ++y)
    if (!same(*x, *y)) return false;
  return true;
}

// Whether two copies show the same: the competition record and every class, entrant and club.
bool SameData(const iof::IofListData& a, const iof::IofListData& b) {
  auto pairs = [](const auto& x, const auto& y) { return x.first == y.first && SameRecords(x.second, y.second); };
  return SameRecords(a.info, b.info) && a.have_ids == b.have_ids && SameLists(a.classes, b.classes, pairs) &&
         SameLists(a.clubs, b.clubs, pairs) &&
         SameLists(a.entrants, b.entrants, [&](const auto& x, const auto& y) {
           return x.first == y.first && SameLists(x.second, y.second, pairs);
         });
}

}  // namespace

SnapshotPublisher::SnapshotPublisher(std::shared_ptr<SnapshotSlot> slot, std::chrono::milliseconds commit_interval)
    : slot_(std::move(slot)), commit_interval_(commit_interval) {
  g_publisher = this;
  SetCommitHook(&SnapshotPublisher::OnCommit);
  timer_.setInterval(kTick);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start();
  Refresh();
}

SnapshotPublisher::~SnapshotPublisher() {
  SetCommitHook(nullptr);
  g_publisher = nullptr;
}

void SnapshotPublisher::OnCommit() {
  SnapshotPublisher* p = g_publisher;
  if (!p) return;
  p->MarkDirty();
  const auto now = std::chrono::steady_clock::now();
  if (now - p->dirty_since_ >= p->commit_interval_ && now - p->last_take_ >= p->commit_interval_) p->Take();
}

void SnapshotPublisher::MarkDirty() {
  if (!dirty_) dirty_since_ = std::chrono::steady_clock::now();
  dirty_ = true;
}

void SnapshotPublisher::Refresh() {
  MarkDirty();
  Take();
}

void SnapshotPublisher::Tick() {
  // A window that lets messages through during a long command ticks too: at most a copy a second.
  const auto since = std::chrono::steady_clock::now() - last_take_;
  if ((dirty_ && since >= commit_interval_) || since >= kCheckInterval) Take();
}

void SnapshotPublisher::Take() {
  // Inside a transaction the files may hold half of a change: the commit that ends it comes back.
  if (isam::InTransaction()) return;
  dirty_ = false;
  last_take_ = std::chrono::steady_clock::now();
  ++taken_;
  struct Timed {
    std::chrono::steady_clock::time_point start;
    std::chrono::microseconds& out;
    ~Timed() { out = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start); }
  } timed{last_take_, last_copy_time_};
  std::shared_ptr<const ResultsSnapshot> current = slot_->Current();
  std::shared_ptr<iof::IofListData> data;
  if (CompetitionOpen && CurrentCompetition != 0) {
    // The command in progress reads the engine status of its own last call after this.
    const bool ok = IsamOK;
    const int error = IsamError, dos = IsamDosError;
    const std::uint16_t func = IsamDosFunc;
    data = std::make_shared<iof::IofListData>();
    bool read = ReadIofListData(*data);
    IsamOK = ok, IsamError = error, IsamDosError = dos, IsamDosFunc = func;
    if (!read) {
      // A copy that lacks records is not shown: the one before stays until a read succeeds.
      MarkDirty();
      return;
    }
  }
  if (data && current->data ? SameData(*data, *current->data) : !data == !current->data) return;
  auto next = std::make_shared<ResultsSnapshot>();
  next->generation = current->generation + 1;
  next->updated = QDateTime::currentDateTime();
  next->data = std::move(data);
  slot_->Publish(std::move(next));
}

}  // namespace olbrax::server
