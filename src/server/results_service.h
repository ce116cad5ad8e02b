// The results server together with the copies of the data it answers from: what "visningar" →
// "resultatserver" and `olbrax-cli serve` start and stop. Lives on the program's thread, which
// holds the data.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "server/results_server.h"
#include "server/results_snapshot.h"

namespace olbrax::server {

class ResultsService {
 public:
  ResultsService();
  ~ResultsService();
  ResultsService(const ResultsService&) = delete;
  ResultsService& operator=(const ResultsService&) = delete;

  // Takes the first copy of the data and starts listening; false with the reason when it cannot.
  bool Start(const ServerOptions& options, QString& error);
  // Stops listening and taking copies. Call before the data's files close.
  void Stop();
  bool running() const { return server_.running(); }
  QStringList Urls() const { return server_.Urls(); }
  quint16 port() const { return server_.port(); }
  // A command has ended: the data may have changed.
  void DataChanged();
  const SnapshotPublisher* publisher() const { return publisher_.get(); }

 private:
  std::shared_ptr<SnapshotSlot> slot_;
  std::unique_ptr<SnapshotPublisher> publisher_;
  ResultsServer server_;
};

}  // namespace olbrax::server
