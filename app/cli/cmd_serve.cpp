// olbrax-cli serve [--port N] [--bind ADDR] [--watch DIR]: the live results server without
// windows. It holds the data directory while it runs (the program cannot open it meanwhile), so
// with --watch it also imports the result files a timing computer drops into DIR. Runs until
// Ctrl-C or SIGTERM; the import in progress is then cancelled as Ctrl-C cancels it.
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "base/messages.h"
#include "cli/cli.h"
#include "cli/data_session.h"
#include "cli/gui_app.h"
#include "cli/stdout_log.h"
#include "printing/engine/log_printer.h"
#include "printing/engine/printers.h"
#include "server/results_service.h"
#include "server/watched_folder.h"

namespace olbrax::cli {
namespace {

std::atomic<bool> g_stop{false};
platform::HeadlessUi* g_ui = nullptr;

void OnStop(int) {
  g_stop.store(true);
  if (g_ui) g_ui->RequestCancel();
}

void Line(const QString& text) {
  std::printf("%s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

int RunServe(Context& ctx) {
  std::optional<std::string> port_text = TakeOption(ctx.args, "--port");
  std::optional<std::string> bind = TakeOption(ctx.args, "--bind");
  std::optional<std::string> watch = TakeOption(ctx.args, "--watch");
  if (!ctx.args.empty()) return Usage("serve");
  server::ServerOptions options;
  if (port_text) {
    int port = -1;
    auto [end, ec] = std::from_chars(port_text->data(), port_text->data() + port_text->size(), port);
    if (ec != std::errc() || end != port_text->data() + port_text->size() || port < 0 || port > 65535) {
      std::fprintf(stderr, "olbrax-cli serve: --port must be 0..65535 (0: any free port)\n");
      return 2;
    }
    options.port = static_cast<quint16>(port);
  }
  if (bind && !options.address.setAddress(QString::fromStdString(*bind))) {
    std::fprintf(stderr, "olbrax-cli serve: --bind needs an address of this computer, e.g. 192.168.1.20\n");
    return 2;
  }
  if (watch) watch = std::filesystem::absolute(*watch).string();
  g_ui = ctx.ui;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);

  auto app = EnsureGuiApplication();
  // The import logs of the watched files go to stdout, with the server's own lines.
  print::SetCanvasFactory([](const print::PrinterRequest&) -> std::unique_ptr<print::Canvas> {
    return std::make_unique<StdoutLog>();
  });
  {
    DataSession data(ctx);
    if (!data.ok() || !RequireCompetition("serve")) {
      print::SetCanvasFactory(nullptr);
      return 1;
    }
    server::ResultsService service;
    QString error;
    std::unique_ptr<server::WatchedFolder> folder;
    if (watch) {
      folder = std::make_unique<server::WatchedFolder>(
          QString::fromStdString(*watch), static_cast<platform::Window>(ctx.ui), Line, [&] {
            // The records of the run's boxes, lines and windows would grow all day.
            ctx.ui->boxes.clear();
            ctx.ui->message_lines.clear();
            ctx.ui->counter_lines.clear();
            ctx.ui->report_lines.clear();
            ctx.ui->enable_calls.clear();
            service.DataChanged();
          });
      if (!folder->Prepare(error)) {
        Err("olbrax-cli serve: " + WinFromUtf8(error.toStdString()));
        print::SetCanvasFactory(nullptr);
        return 1;
      }
    }
    if (!service.Start(options, error)) {
      Err("olbrax-cli serve: " + WinFromUtf8(error.toStdString()));
      print::SetCanvasFactory(nullptr);
      return 1;
    }
    QStringList urls = service.Urls();
    Line(QStringLiteral("Resultatservern \u00e4r ig\u00e5ng: ") + urls.value(0));
    for (int i = 1; i < urls.size(); ++i) Line(QStringLiteral("  \u00e4ven: ") + urls[i]);
    if (watch)
      Line(QStringLiteral("Bevakar mappen %1 (importerade filer flyttas till %2, felaktiga till %3)")
               .arg(QString::fromStdString(*watch), server::WatchedFolder::kDoneFolder,
                    server::WatchedFolder::kRefusedFolder));
    Line(QStringLiteral("Avsluta med Ctrl-C."));

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (folder && !g_stop.load()) folder->Scan();
      if (g_stop.load()) QCoreApplication::quit();
    });
    tick.start(500);
    QCoreApplication::exec();
    service.Stop();
    Line(QStringLiteral("Resultatservern har stannat."));
    if (print::LogOpen()) print::LogEnd();
  }
  print::SetCanvasFactory(nullptr);
  return 0;
}

Registrar reg({"serve", "[--port N] [--bind ADDR] [--watch DIR]",
               "the live results server (http://ADDR:N/, default port 8080, every address); --watch: import "
               "result files dropped into DIR",
               RunServe});

}  // namespace
}  // namespace olbrax::cli
