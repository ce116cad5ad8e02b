/*
 * Pairs the results server with the publisher that fills their shared slot with snapshots.
 */
#include "server/results_service.h"

namespace olbrax::server {

ResultsService::ResultsService() : slot_(std::make_shared<SnapshotSlot>()), server_(slot_) {}

ResultsService::~ResultsService() { Stop(); }

bool ResultsService::Start(const ServerOptions& options, QString& error) {
  Stop();
  // The publisher takes a first copy before listening starts, and is dropped again if listening
  // fails.
  publisher_ = std::make_unique<SnapshotPublisher>(slot_);
  if (server_.Start(options, error)) return true;
  publisher_.reset();
  return false;
}

void ResultsService::Stop() {
  server_.Stop();
  publisher_.reset();
}

void ResultsService::DataChanged() {
  if (publisher_) publisher_->Refresh();
}

}  // namespace olbrax::server
