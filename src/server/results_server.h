// The results server: HTTP on a thread of its own, answering from the newest copy of the data
// (server/results_snapshot.h) and never touching the data layer, so that no client, slow or
// hostile, can hold up the program or an import.
//
// Only GET and HEAD are answered (anything else: 405), and only the paths of server/site.h.
// Bounds, so that a client cannot take more than its share:
//   - at most `max_connections` connections at a time; more are closed as they come;
//   - a request (line, headers and body) larger than `max_request_bytes` is not read further,
//     and its connection closes at the deadline;
//   - a connection must bring a whole request within `timeout` of opening or of its last
//     answer, else it is closed (also a client that does not read its answers);
//   - a connection with more than `kMaxUnsent` bytes of answers it has not read is closed.
// HTTP is parsed by Qt's server; this file only decides what to answer.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <memory>

#include "server/results_snapshot.h"

namespace olbrax::server {

struct ServerOptions {
  QHostAddress address = QHostAddress::Any;  // Any: every address of this computer
  quint16 port = 8080;                        // 0: any free port (tests)
  int max_connections = 512;
  qint64 max_request_bytes = 16 * 1024;
  std::chrono::milliseconds timeout{10000};
};

inline constexpr qint64 kMaxUnsent = 4 * 1024 * 1024;

class HttpHost;

class ResultsServer {
 public:
  explicit ResultsServer(std::shared_ptr<SnapshotSlot> slot);
  ~ResultsServer();
  ResultsServer(const ResultsServer&) = delete;
  ResultsServer& operator=(const ResultsServer&) = delete;

  // Starts listening; false with the reason, in the program's words, when it cannot.
  bool Start(const ServerOptions& options, QString& error);
  void Stop();
  bool running() const { return host_ != nullptr; }
  quint16 port() const { return port_; }
  // What to type in a browser: http://ADDRESS:PORT/ for the address listened on, or for every
  // IPv4 address of this computer (those of its networks first) when it listens on all.
  QStringList Urls() const;

 private:
  std::shared_ptr<SnapshotSlot> slot_;
  ServerOptions options_;
  QThread thread_;
  QObject* anchor_ = nullptr;  // lives on the thread: what runs there is queued to it
  HttpHost* host_ = nullptr;
  quint16 port_ = 0;
};

}  // namespace olbrax::server
