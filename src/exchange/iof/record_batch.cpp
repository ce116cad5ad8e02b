#include "exchange/iof/record_batch.h"

#include "competition/registers/entrants.h"
#include "exchange/iof/id_register.h"

namespace olbrax::iof {

namespace {

int g_max_records = RecordBatch::kMaxRecords;
double g_max_seconds = RecordBatch::kMaxSeconds;

}  // namespace

void RecordBatch::SetBounds(int records, double seconds) {
  g_max_records = records > 0 ? records : kMaxRecords;
  g_max_seconds = seconds > 0 ? seconds : kMaxSeconds;
}

RecordBatch::RecordBatch(IdRegister& ids) : ids_(ids) {
  batch_.committed = [this] {
    just_committed_ = true;
    ids_.Settle(true);
    records_ = 0;
    if (committed) committed();
  };
  // A box inside the batch (a question, a notice) commits it first, as Commit does.
  batch_.before_box = [this] { Commit(); };
}

RecordBatch::~RecordBatch() {
  if (!batch_.open()) return;
  batch_.Rollback();
  TakeBack();
}

void RecordBatch::TakeBack() {
  ids_.Settle(false);
  int lost = records_;
  records_ = 0;
  if (taken_back) taken_back(lost);
}

bool RecordBatch::Store(const std::function<bool()>& body) {
  if (!batch_.open()) {
    if (begun) begun();
    BeginCountedBatch(batch_);
    records_ = 0;
    started_ = std::chrono::steady_clock::now();
  }
  if (!body() || batch_.failed()) {
    // The engine's message has been shown by the step that failed; the rollback keeps it in
    // MsgLine.
    batch_.Rollback();
    TakeBack();
    return false;
  }
  ++records_;
  bool due = records_ >= g_max_records ||
             std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() >= g_max_seconds;
  // A record committed before the statistics failed is stored: the owner stops at the callback.
  return !due || Commit() || just_committed_;
}

bool RecordBatch::Commit() {
  if (!batch_.open()) return true;
  just_committed_ = false;
  if (CommitCountedBatch(batch_)) return true;
  if (just_committed_) {
    if (statistics_failed) statistics_failed();
    return false;
  }
  // Rolled back by the register layer, the counters in memory with it.
  TakeBack();
  return false;
}

}  // namespace olbrax::iof
