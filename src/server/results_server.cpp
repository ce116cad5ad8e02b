/*
 * Runs the HTTP side of the results server. Connections accepts each socket under the connection
 * cap, bounds its read buffer and gives it a one-shot deadline timer as a direct child; HttpHost,
 * bound to that listener, restarts the deadline on each request, routes GET and HEAD paths through
 * a cache of answers kept per generation, and writes each answer with fixed security headers and
 * an ETag. ResultsServer creates and deletes the host on a thread of its own through an anchor
 * object living there, blocking the caller until each step has run.
 */
#include "server/results_server.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <unordered_map>

#include "server/site.h"

namespace olbrax::server {

namespace {

// Security headers of every answer: the pages load nothing but the server's own files.
constexpr std::pair<const char*, const char*> kAlways[] = {
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Content-Security-Policy",
     "default-src 'none'; style-src 'self'; script-src 'self'; connect-src 'self'; img-src 'self'; "
     "base-uri 'none'; form-action 'none'"},
};

// The deadline is looked up as a direct QTimer child of the socket, the one incomingConnection
// creates; the result is null if there is none.
QTimer* Deadline(QTcpSocket* socket) { return socket->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly); }

// The listening socket: takes each connection under the bounds, or closes it at once.
class Connections : public QTcpServer {
 public:
  Connections(const ServerOptions& options, QObject* parent) : QTcpServer(parent), options_(options) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    // A descriptor that cannot be adopted is dropped: the socket is freed and nothing is counted.
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // The cap is checked after adoption, so a refused connection is aborted at once rather than
    // left waiting.
    if (live_ >= options_.max_connections) {
      socket->abort();
      delete socket;
      return;
    }
    ++live_;
    // The count falls when the socket object is destroyed, whatever closes it, so each accepted
    // socket is counted once up and once down.
    QObject::connect(socket, &QObject::destroyed, this, [this] { --live_; });
    // Qt stops reading from the network when the buffer is full; the request never completes
    // and the deadline closes the connection.
    socket->setReadBufferSize(options_.max_request_bytes);
    // An answer goes out in pieces (status line, headers, body): without this, a piece waits for
    // the phone's delayed acknowledgement of the one before, tens of milliseconds on a kept-open
    // connection (measured: polls at a median of 15 ms, 95th percentile 69 ms, against under 1 ms
    // for first requests).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Parented to the socket, the timer goes away with it; on expiry the connection is aborted
    // rather than closed gracefully.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
    deadline->start(options_.timeout);
    addPendingConnection(socket);
  }

 private:
  ServerOptions options_;
  int live_ = 0;
};

}  // namespace

class HttpHost : public QAbstractHttpServer {
 public:
  HttpHost(std::shared_ptr<SnapshotSlot> slot, const ServerOptions& options)
      : slot_(std::move(slot)), options_(options) {}

  bool Listen(QString& error, quint16& port) {
    auto* tcp = new Connections(options_, this);
    if (!tcp->listen(options_.address, options_.port)) {
      // The reason is read before the listener is deleted, since ListenError takes it from the
      // listener's error state.
      error = ListenError(*tcp);
      delete tcp;
      return false;
    }
    // serverPort gives the port actually bound, which matters when the options ask for port 0.
    port = tcp->serverPort();
    // bind hands the listener to the HTTP server, which takes its pending connections from then
    // on.
    bind(tcp);
    return true;
  }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    // Each request restarts the deadline, so a kept-open connection has timeout from its last
    // request to bring the next.
    if (QTimer* deadline = Deadline(socket)) deadline->start(options_.timeout);
    // A client leaving more than kMaxUnsent bytes unread is dropped before more is queued for it;
    // returning true marks the request as handled.
    if (socket->bytesToWrite() > kMaxUnsent) {
      socket->abort();
      return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    // Other methods get 405 with an Allow header; no routing or caching is done for them.
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
      Write(responder, 405, "text/plain; charset=utf-8", "Servern tar bara emot GET och HEAD.\n", {}, false,
            {{"Allow", "GET, HEAD"}});
      return true;
    }
    const Answer& answer = Find(request);
    // Versioned answers, which follow the data, take the generation as tag, e.g. generation 17
    // gives 17 in quotes; others take a hex hash of their body, so their tag changes only when the
    // bytes do.
    QByteArray etag = answer.versioned ? '"' + QByteArray::number(generation_) + '"'
                                       : '"' + QByteArray::number(qHash(answer.body), 16) + '"';
    // Only a 200 answer can be revalidated, and the header is compared as a whole string, so a
    // list of tags or a weak tag does not match.
    if (answer.status == 200 && request.value("If-None-Match") == etag) {
      Write(responder, 304, {}, {}, etag, true, {});
      return true;
    }
    // HEAD writes the same headers as GET but no body; error answers carry no ETag and are marked
    // no-cache.
    Write(responder, answer.status, answer.type, answer.body, answer.status == 200 ? etag : QByteArray(),
          method == QHttpServerRequest::Method::Head,
          {{"Cache-Control", answer.versioned || answer.status != 200 ? "no-cache" : "max-age=300"}});
    return true;
  }

  // Called only when handleRequest returns false, which none of its paths does.
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  // The answer for the request's path, kept until the data changes.
  const Answer& Find(const QHttpServerRequest& request) {
    // The snapshot is read once, so the cached generation and the routed answer come from the same
    // copy even if another is published meanwhile.
    std::shared_ptr<const ResultsSnapshot> snapshot = slot_->Current();
    // The cache is emptied whenever the generation moves, and also past 4096 entries, so requests
    // for many distinct paths cannot grow it without bound.
    if (snapshot->generation != generation_ || cache_.size() > 4096) {
      cache_.clear();
      generation_ = snapshot->generation;
    }
    QUrlQuery query(request.url());
    QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    // The content-only form of a path is cached apart from the full page; any other query part is
    // left out of the key, so /x?a=1 and /x share one entry.
    QByteArray key = path + (query.queryItemValue("del") == "innehall" ? "?del" : "");
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Answer answer = Route(*snapshot, path, query);
    // Answers other than 200 are not cached; they live in scratch_, so the returned reference
    // holds only until the next call to Find.
    if (answer.status != 200) {
      scratch_ = std::move(answer);
      return scratch_;
    }
    // Elements of an unordered_map keep their address across rehashing, so the reference stays
    // valid until the cache is cleared.
    return cache_.emplace(key, std::move(answer)).first->second;
  }

  static void Write(QHttpServerResponder& r, int status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& etag, bool head_only, std::initializer_list<std::pair<QByteArray, QByteArray>> extra) {
    r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    for (const auto& [name, value] : kAlways) r.writeHeader(name, value);
    for (const auto& [name, value] : extra) r.writeHeader(name, value);
    if (!type.isEmpty()) r.writeHeader("Content-Type", type);
    if (!etag.isEmpty()) r.writeHeader("ETag", etag);
    // A 304 states length 0; for HEAD the length is the body's, though no body follows.
    r.writeHeader("Content-Length", QByteArray::number(status == 304 ? 0 : body.size()));
    r.writeBody(head_only || status == 304 ? QByteArray() : body);
  }

  static QString ListenError(const QTcpServer& tcp) {
    const QString address = tcp.serverAddress().toString();
    // Known bind errors get a message in the program's words; any other falls back to Qt's own
    // error text.
    switch (tcp.serverError()) {
      case QAbstractSocket::AddressInUseError: return QStringLiteral("Porten anv\u00e4nds redan av ett annat program.");
      case QAbstractSocket::SocketAccessError:
        return QStringLiteral("Porten f\u00e5r inte anv\u00e4ndas av programmet (portar under 1024 kr\u00e4ver administrat\u00f6rsr\u00e4ttigheter).");
      case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("Adressen finns inte p\u00e5 den h\u00e4r datorn.");
      default: return QStringLiteral("Resultatservern kan inte starta: ") + tcp.errorString();
    }
  }

  std::shared_ptr<SnapshotSlot> slot_;
  ServerOptions options_;
  std::uint64_t generation_ = 0;
  std::unordered_map<QByteArray, Answer> cache_;
  Answer scratch_;
};

ResultsServer::ResultsServer(std::shared_ptr<SnapshotSlot> slot) : slot_(std::move(slot)) {
  thread_.setObjectName("resultatserver");
}

ResultsServer::~ResultsServer() { Stop(); }

bool ResultsServer::Start(const ServerOptions& options, QString& error) {
  // A second Start first tears down the running server, so at most one host exists at a time.
  Stop();
  options_ = options;
  thread_.start();
  // Queued calls to the anchor run on the thread, so the host created inside such a call lives
  // there together with its sockets.
  anchor_ = new QObject;
  anchor_->moveToThread(&thread_);
  bool ok = false;
  quint16 port = 0;
  // BlockingQueuedConnection makes the caller wait until the lambda has run, which is what lets it
  // capture ok, port and error by reference.
  QMetaObject::invokeMethod(
      anchor_,
      [&] {
        auto* host = new HttpHost(slot_, options_);
        ok = host->Listen(error, port);
        if (ok) host_ = host;
        else delete host;
      },
      Qt::BlockingQueuedConnection);
  port_ = port;
  // On failure the thread and the anchor are taken down again, leaving port 0.
  if (!ok) Stop();
  return ok;
}

void ResultsServer::Stop() {
  // Nothing is done when the server was never started or is already stopped, so Stop may be called
  // twice, and from the destructor.
  if (!thread_.isRunning()) return;
  // The host and its sockets are deleted on their own thread, before that thread's event loop is
  // quit.
  QMetaObject::invokeMethod(
      anchor_,
      [this] {
        delete host_;
        host_ = nullptr;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  // The anchor is deleted only after wait, when nothing more can run on it.
  delete anchor_;
  anchor_ = nullptr;
  port_ = 0;
}

QStringList ResultsServer::Urls() const {
  if (!running()) return {};
  auto url = [this](const QHostAddress& a) {
    QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? '[' + a.toString() + ']' : a.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(port_);
  };
  // A specific address gives exactly one URL; only Any and AnyIPv4 are expanded to this computer's
  // addresses.
  if (options_.address != QHostAddress::Any && options_.address != QHostAddress::AnyIPv4) return {url(options_.address)};
  QStringList networks, loopback;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    // Only IPv4 addresses are listed, network ones before loopback, so the first URL is one that
    // other devices can reach.
    if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
    (a.isLoopback() ? loopback : networks) << url(a);
  }
  return networks + loopback;
}

}  // namespace olbrax::server
