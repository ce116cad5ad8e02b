// The live results server under load. Phones are simulated by keep-alive connections on a thread
// of their own: each loads a class's results page, then asks every 5 seconds for the page's
// content with the version it holds (304 while the data is unchanged), as the pages' script does.
//
//   1. The demo competition (examples/demo) with 200 phones: the time from each request to its
//      whole answer, as the phone sees it (median, 95th and 99th percentile, slowest).
//   2. A 3 200-result import (3 200 entrants in 80 classes, 900 clubs) timed alone and with the
//      server running, 200 phones polling and copies of the data taken at the commits, in turns
//      from the same files; the import's wall time and its thread's CPU time, and the answer
//      times during the imports.
//
//   server_bench [--clients N] [--seconds S] [--rounds R] [--side alone|with] [--memory]
//   (--memory: flushes off, the CPU cost; default 200 phones, 20 s, 7 rounds, both sides, durable)
//
// The phones run in this process, on the same cores as the import: what they cost the machine is
// counted against the server, which makes the figures pessimistic for real phones.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "competition/archive.h"
#include "competition/lifecycle.h"
#include "exchange/import.h"
#include "server/results_service.h"
#include "server/results_view.h"
#include "server/pages.h"
#include "../common/bench_competition.h"

namespace {

using namespace olbrax;
namespace fs = std::filesystem;

// Answer times in milliseconds, from every phone.
struct Times {
  std::mutex mutex;
  std::vector<double> pages, polls;
  int failures = 0;
  void Clear() {
    std::lock_guard l(mutex);
    pages.clear();
    polls.clear();
    failures = 0;
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void Report(const char* what, Times& t) {
  std::lock_guard l(t.mutex);
  std::vector<double> all = t.pages;
  all.insert(all.end(), t.polls.begin(), t.polls.end());
  auto line = [](const char* which, const std::vector<double>& v) {
    std::printf("  %-6s %5zu: median %6.2f ms, p95 %6.2f ms, p99 %6.2f ms, slowest %6.2f ms\n", which, v.size(),
                Percentile(v, 0.5), Percentile(v, 0.95), Percentile(v, 0.99),
                v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
  };
  std::printf("%s: %d failed\n", what, t.failures);
  line("all", all);
  line("pages", t.pages);
  line("polls", t.polls);
}

// One phone: a connection that asks, waits for the whole answer, and asks again 5 s later.
class Phone : public QObject {
 public:
  Phone(quint16 port, QByteArray path, Times& times, int first_ms) : port_(port), path_(std::move(path)), times_(times) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, this, [this] { Read(); });
    QObject::connect(&socket_, &QTcpSocket::disconnected, this, [this] {
      if (asking_) Fail();
    });
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Ask(); });
    timer_.start(first_ms);
  }
  // Closing the connection must not come back to a phone that is going.
  ~Phone() override { QObject::disconnect(&socket_, nullptr, this, nullptr); }

 private:
  void Ask() {
    if (socket_.state() != QAbstractSocket::ConnectedState) {
      socket_.abort();
      socket_.connectToHost(QHostAddress::LocalHost, port_);
    }
    QByteArray request = "GET " + path_ + (version_.isEmpty() ? "" : "?del=innehall") + " HTTP/1.1\r\nHost: arena\r\n";
    if (!version_.isEmpty()) request += "If-None-Match: " + version_ + "\r\n";
    request += "\r\n";
    got_.clear();
    asking_ = true;
    clock_.start();
    socket_.write(request);
  }
  void Read() {
    got_ += socket_.readAll();
    qsizetype end = got_.indexOf("\r\n\r\n");
    if (end < 0) return;
    QByteArray head = got_.left(end).toLower();
    qsizetype cl = head.indexOf("content-length: ");
    qsizetype length = cl < 0 || head.startsWith("http/1.1 304") ? 0 : head.mid(cl + 16).split('\r')[0].toLongLong();
    if (got_.size() < end + 4 + length) return;
    double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    qsizetype tag = head.indexOf("etag: ");
    bool page = version_.isEmpty();
    if (tag >= 0) version_ = got_.mid(tag + 6, head.indexOf('\r', tag) - tag - 6);
    {
      std::lock_guard l(times_.mutex);
      (page ? times_.pages : times_.polls).push_back(ms);
    }
    asking_ = false;
    timer_.start(5000);
  }
  void Fail() {
    asking_ = false;
    {
      std::lock_guard l(times_.mutex);
      ++times_.failures;
    }
    timer_.start(5000);
  }

  quint16 port_;
  QByteArray path_;
  Times& times_;
  QTcpSocket socket_;
  QTimer timer_;
  QElapsedTimer clock_;
  QByteArray got_, version_;
  bool asking_ = false;
};

// The phones, on a thread of their own, spread over the first 5 seconds.
class Phones {
 public:
  Phones(quint16 port, const std::vector<QByteArray>& paths, int n, Times& times) {
    anchor_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        &anchor_,
        [&] {
          for (int i = 0; i < n; ++i)
            phones_.push_back(std::make_unique<Phone>(port, paths[static_cast<std::size_t>(i) % paths.size()], times,
                                                      i * 5000 / n));
        },
        Qt::BlockingQueuedConnection);
  }
  ~Phones() {
    QMetaObject::invokeMethod(&anchor_, [&] { phones_.clear(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
 private:
  QThread thread_;
  QObject anchor_;
  std::vector<std::unique_ptr<Phone>> phones_;
};

// Runs the program's event loop for `seconds` (the server's copies are taken there too).
void Wait(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<QByteArray> ResultPages() {
  iof::IofListData data;
  std::vector<QByteArray> paths;
  if (iof::ReadIofListData(data))
    for (const auto& [ref, k] : data.classes)
      paths.push_back("/resultat/" + server::PathSegment(server::ClassName(k)).toLatin1());
  if (paths.empty()) paths.push_back("/");
  return paths;
}

int Arg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = Arg(argc, argv, "--clients", 200);
  const int seconds = Arg(argc, argv, "--seconds", 20);
  const int rounds = Arg(argc, argv, "--rounds", 7);
  // --side alone|with: only that side, for runs in separate processes (in one process the rounds
  // alone were seen to run faster after rounds with the server than in a process of their own).
  int side = -1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--side") == 0) side = std::strcmp(argv[i + 1], "with") == 0 ? 1 : 0;
  bool durable = true;
  for (int i = 1; i < argc; ++i) durable = durable && std::strcmp(argv[i], "--memory") != 0;
  auto base = bench::PrepareFolder("olbrax-server-bench");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QGuiApplication app(argc, argv);
  platform::HeadlessUi ui;
  bench::CreateCompetition(ui, base, durable);
  std::printf("%d phones, each asking every 5 s; %s\n", clients, durable ? "durable" : "in memory (no flushes)");

  // 1. The demo competition.
  std::vector<Text> demo;
  for (const auto& e : fs::directory_iterator(OLBRAX_EXAMPLES_DIR "/demo"))
    if (e.path().extension() == ".txt") demo.push_back(e.path().string());
  std::sort(demo.begin(), demo.end());
  ImportFiles(&ui, demo);
  {
    server::ResultsService service;
    server::ServerOptions options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    QString error;
    if (!service.Start(options, error)) return std::printf("server: %s\n", error.toUtf8().constData()), 1;
    Times times;
    Phones phones(service.port(), ResultPages(), clients, times);
    Wait(seconds);
    Report("demo competition, idle", times);
  }

  // 2. 3 200 results, alone and with the server, in turns from the same files: a data directory
  // of their own (the demo's clubs and these would pass the register's 900).
  CloseAllCompetitionFiles();
  const fs::path data = base / "data2", kept = base / "data2-before-results";
  fs::create_directories(data);
  GeneralSettings.DataDirectory.set(data.string());
  CreateArchiveFiles();
  BeginInputInfo(true);
  InfoRec.Tvl.set("Bench 3200");
  InfoRec.Arr.set("Bench");
  AcceptInputInfo(true);
  auto [setup, entries, results, corrected] = bench::WriteEntrantFiles(base);
  ImportFiles(&ui, {setup});
  ImportFiles(&ui, {entries});
  if (!LastImportRun().complete) std::printf("note: the entrants were only partly imported\n");
  const std::int32_t competition = CurrentCompetition;
  CloseAllCompetitionFiles();
  fs::copy(data, kept, fs::copy_options::recursive);
  auto fresh = [&] {
    CloseAllCompetitionFiles();
    fs::remove_all(data);
    fs::copy(kept, data, fs::copy_options::recursive);
    OpenArchive();
    SelectCompetition(false, competition);
  };
  std::vector<double> wall[2], cpu[2];
  Times during;
  // The order alternates from round to round, so that a machine that grows busier or quieter
  // during the run weighs on both sides alike.
  for (int round = 0; round < rounds; ++round)
    for (int turn : {0, 1}) {
      const int with = round % 2 ? 1 - turn : turn;
      if (side >= 0 && with != side) continue;
      fresh();
      std::unique_ptr<server::ResultsService> service;
      std::unique_ptr<Phones> phones;
      if (with) {
        service = std::make_unique<server::ResultsService>();
        server::ServerOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        QString error;
        if (!service->Start(options, error)) return std::printf("server: %s\n", error.toUtf8().constData()), 1;
        phones = std::make_unique<Phones>(service->port(), ResultPages(), clients, during);
      }
      Wait(5.5);  // every phone has its page and polls; alone, the same pause before the import
      const int taken = with ? service->publisher()->taken() : 0;
      auto t0 = std::chrono::steady_clock::now();
      double c0 = ThreadCpu(), p0 = ProcessCpu();
      ImportFiles(&ui, {results});
      cpu[with].push_back(ThreadCpu() - c0);
      double process = ProcessCpu() - p0;
      wall[with].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      std::string copies;
      if (with) {
        const server::SnapshotPublisher* p = service->publisher();
        int during_import = p->taken() - taken;
        Wait(1.0);  // the copy after the import
        copies = ", " + std::to_string(during_import) + " copies of the data during it, the one after it took " +
                 std::to_string(p->last_copy_time().count() / 1000.0).substr(0, 5) + " ms";
      }
      std::printf("round %d %-12s import of 3200 results: %5.2f s wall, %5.3f s CPU of its thread, %5.3f s of the "
                  "process%s\n",
                  round + 1, with ? "with server" : "alone", wall[with].back(), cpu[with].back(), process, copies.c_str());
      if (!LastImportRun().complete) std::printf("note: the import was only partly done\n");
    }
  auto median = [](std::vector<double> v) { return Percentile(std::move(v), 0.5); };
  if (side < 0)
    std::printf("median import: alone %.3f s wall / %.3f s CPU, with server %.3f s wall / %.3f s CPU: %+.1f %% wall, "
                "%+.1f %% CPU\n",
                median(wall[0]), median(cpu[0]), median(wall[1]), median(cpu[1]),
                100 * (median(wall[1]) / median(wall[0]) - 1), 100 * (median(cpu[1]) / median(cpu[0]) - 1));
  else
    std::printf("median import %s: %.3f s wall / %.3f s CPU\n", side ? "with server" : "alone", median(wall[side]),
                median(cpu[side]));
  if (side != 0) Report("during the imports", during);
  CloseAllCompetitionFiles();
  ExitCompetitionData();
  print::SetCanvasFactory(nullptr);
  platform::SetUi(nullptr);
  return 0;
}
