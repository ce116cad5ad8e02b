// The results server over real connections: what it answers to each method and version, and the
// bounds that keep a slow, greedy or hostile client from holding it.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include "server/results_server.h"

namespace olbrax::test {
namespace {

using namespace std::chrono_literals;

// One connection's exchange: what came back and whether the server closed it.
struct Reply {
  QByteArray bytes;
  bool closed = false;
  int ms = 0;
};

// The answers held in `bytes` so far (a 304 or a HEAD answer has no body).
int Answers(const QByteArray& bytes, bool head = false) {
  int n = 0;
  for (qsizetype at = 0;;) {
    qsizetype end = bytes.indexOf("\r\n\r\n", at);
    if (end < 0) return n;
    QByteArray headers = bytes.mid(at, end - at).toLower();
    qsizetype cl = headers.indexOf("content-length: ");
    qsizetype length = cl < 0 || head || headers.startsWith("http/1.1 304") ? 0 : headers.mid(cl + 16).split('\r')[0].toLongLong();
    if (bytes.size() < end + 4 + length) return n;
    ++n;
    at = end + 4 + length;
  }
}

class HttpTest : public ::testing::Test {
 protected:
  void Start(server::ServerOptions options = {}) {
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    QString error;
    ASSERT_TRUE(server.Start(options, error)) << error.toStdString();
  }
  // Sends `request` (in one piece) and reads until `answers` answers came, the server closed the
  // connection, or `wait` passed.
  Reply Exchange(const QByteArray& request, int answers = 1, std::chrono::milliseconds wait = 3000ms, bool head = false) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, server.port());
    EXPECT_TRUE(s.waitForConnected(2000));
    s.write(request);
    s.waitForBytesWritten(2000);
    Reply r;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < wait.count() && Answers(r.bytes, head) < answers) {
      s.waitForReadyRead(20);
      if (s.isOpen()) r.bytes += s.readAll();
      if (!s.isOpen() || s.state() != QAbstractSocket::ConnectedState) {
        r.closed = true;
        break;
      }
    }
    r.ms = static_cast<int>(t.elapsed());
    return r;
  }

  server::ResultsServer server{std::make_shared<server::SnapshotSlot>()};
};

TEST_F(HttpTest, MethodsVersionsAndHeaders) {
  Start();
  Reply r = Exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(r.bytes.startsWith("HTTP/1.1 200 OK\r\n")) << r.bytes.constData();
  for (const char* header : {"Content-Security-Policy: default-src 'none';", "X-Content-Type-Options: nosniff",
                             "Content-Type: text/html; charset=utf-8", "ETag: \"0\"", "Cache-Control: no-cache"})
    EXPECT_TRUE(r.bytes.contains(header)) << header;
  EXPECT_TRUE(r.bytes.contains("Ingen t\xC3\xA4vling"));

  const struct {
    const char* request;
    const char* status;
    const char* has;
  } cases[] = {
      {"GET / HTTP/1.1\r\nIf-None-Match: \"0\"\r\n\r\n", "HTTP/1.1 304", "ETag: \"0\""},
      {"GET /?del=innehall HTTP/1.1\r\nIf-None-Match: \"7\"\r\n\r\n", "HTTP/1.1 200", "<h1>Resultat</h1>"},
      {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200", "<!DOCTYPE html>"},
      {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 405", "Allow: GET, HEAD"},
      {"DELETE /iof/results.xml HTTP/1.1\r\n\r\n", "HTTP/1.1 405", "Allow: GET, HEAD"},
      {"GET /../../etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404", "Sidan finns inte"},
      {"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404", "Sidan finns inte"},
      {"GET http://annan.example/../x HTTP/1.1\r\n\r\n", "HTTP/1.1 404", "Sidan finns inte"},
      {"GET /sida.css HTTP/1.1\r\n\r\n", "HTTP/1.1 200", "Cache-Control: max-age=300"},
  };
  for (const auto& c : cases) {
    Reply reply = Exchange(c.request);
    EXPECT_TRUE(reply.bytes.startsWith(c.status)) << c.request << "\n" << reply.bytes.constData();
    EXPECT_TRUE(reply.bytes.contains(c.has)) << c.request << "\n" << reply.bytes.constData();
  }
  // HEAD: the headers of GET, no body.
  Reply head = Exchange("HEAD / HTTP/1.1\r\n\r\n", 1, 500ms, true);
  EXPECT_TRUE(head.bytes.startsWith("HTTP/1.1 200"));
  EXPECT_FALSE(head.bytes.contains("Content-Length: 0\r\n"));
  EXPECT_TRUE(head.bytes.endsWith("\r\n\r\n")) << head.bytes.constData();
  // Requests one after another on one connection are all answered.
  Reply two = Exchange("GET / HTTP/1.1\r\n\r\nGET /sida.js HTTP/1.1\r\n\r\n", 2);
  EXPECT_EQ(Answers(two.bytes), 2);
}

TEST_F(HttpTest, BoundsOnRequestsTimeAndConnections) {
  server::ServerOptions options;
  options.max_connections = 3;
  options.max_request_bytes = 2048;
  options.timeout = 500ms;
  Start(options);
  // Too large, too slow, or not HTTP: no answer, and the connection closes by the deadline.
  for (const QByteArray& request : {QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(64 * 1024, 'a') + "\r\n\r\n",
                                    QByteArray("POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n") + QByteArray(100000, 'b'),
                                    QByteArray("GET / HTTP/1.1\r\nHo"), QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)}) {
    Reply r = Exchange(request, 1, 3000ms);
    EXPECT_TRUE(r.closed) << request.left(40).constData();
    EXPECT_FALSE(r.bytes.startsWith("HTTP/1.1 200")) << request.left(40).constData();
    EXPECT_LT(r.ms, 2000);
  }
  // Three idle connections take every place: the fourth is closed at once.
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(idle.back()->waitForConnected(2000));
  }
  Reply refused = Exchange("GET / HTTP/1.1\r\n\r\n", 1, 400ms);
  EXPECT_TRUE(refused.closed);
  EXPECT_TRUE(refused.bytes.isEmpty());
  // The idle ones are closed at the deadline, and the places are free again.
  for (auto& s : idle) EXPECT_TRUE(s->waitForDisconnected(3000));
  EXPECT_TRUE(Exchange("GET / HTTP/1.1\r\n\r\n").bytes.startsWith("HTTP/1.1 200"));
  // A client that asks and asks without reading is closed when its unread answers pile up, long
  // before its deadline.
  server.Stop();
  options.timeout = 20000ms;
  Start(options);
  QByteArray greedy;
  for (int i = 0; i < 2000; ++i) greedy += "GET /sida.js HTTP/1.1\r\n\r\n";
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(s.waitForConnected(2000));
  s.write(greedy);
  ASSERT_TRUE(s.waitForBytesWritten(2000));
  QThread::msleep(1500);
  QByteArray got;
  QElapsedTimer t;
  t.start();
  while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 8000) {
    s.waitForReadyRead(50);
    got += s.readAll();
  }
  EXPECT_NE(s.state(), QAbstractSocket::ConnectedState);
  EXPECT_LT(Answers(got), 2000);
}

TEST_F(HttpTest, ListensWhereItIsTold) {
  Start();
  EXPECT_EQ(server.Urls(), QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(server.port())});
  server::ResultsServer second{std::make_shared<server::SnapshotSlot>()};
  server::ServerOptions options;
  options.address = QHostAddress::LocalHost;
  options.port = server.port();
  QString error;
  EXPECT_FALSE(second.Start(options, error));
  EXPECT_EQ(error, QString::fromUtf8("Porten anv\u00e4nds redan av ett annat program."));
  options.address = QHostAddress("203.0.113.77");
  EXPECT_FALSE(second.Start(options, error));
  EXPECT_EQ(error, QString::fromUtf8("Adressen finns inte p\u00e5 den h\u00e4r datorn."));
  EXPECT_FALSE(second.running());
}

}  // namespace
}  // namespace olbrax::test
