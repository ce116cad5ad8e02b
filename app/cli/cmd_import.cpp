// olbrax-cli import FILE...: imports exchange files into the data directory, in the order of
// their sections as the file dialog orders them. The import log goes to stdout, with --log also
// into one PDF file, and with --print also to the default printer, as in the program (the "PDF"
// printer writes it to the text folder, or $OLBRAX_PDF_DIR). With --results-log the results log
// is kept while result sections are read, whatever the competition asks for (its stored setting
// is left as it is), in one PDF file.
#include <QGuiApplication>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>

#include "base/messages.h"
#include "cli/cli.h"
#include "cli/data_session.h"
#include "cli/gui_app.h"
#include "competition/archive.h"
#include "exchange/exchange_file.h"
#include "exchange/import.h"
#include "printing/engine/log_printer.h"
#include "printing/engine/printers.h"
#include "printing/engine/recording_canvas.h"
#include "printing/results_log.h"

namespace olbrax::cli {
namespace {

// A PDF file that log jobs draw into. A file of the run outlives its jobs: a job begun after
// another goes on on a new page of it, and the run ends it.
struct LogFile {
  std::unique_ptr<print::Canvas> pdf;
  bool of_run = false;
  bool begun = false;
};

// The import log on stdout: every line the log printer draws is printed in UTF-8, and drawn on
// the pages of a PDF file and of a printer when there are such. Every page of a job goes into the
// file; on the printer alone, as in the program, every page is a job of its own.
class StdoutLogCanvas : public print::RecordingCanvas {
 public:
  StdoutLogCanvas(std::shared_ptr<LogFile> file, std::unique_ptr<print::Canvas> printer)
      : RecordingCanvas(4961, 7016, 600), file_(std::move(file)), pdf_(file_ ? file_->pdf.get() : nullptr),
        printer_(std::move(printer)) {}
  bool WritesFile() const override { return pdf_ != nullptr; }
  void NewPage() override {
    RecordingCanvas::NewPage();
    if (pdf_) pdf_->NewPage();
    if (printer_) printer_->NewPage();
  }
  bool Begin(std::string_view title) override {
    if (!RecordingCanvas::Begin(title) || (printer_ && !printer_->Begin(title))) return false;
    if (!pdf_) return true;
    if (file_->begun) {
      pdf_->NewPage();
      return true;
    }
    file_->begun = true;
    return pdf_->Begin(title);
  }
  void End() override {
    if (pdf_ && !file_->of_run) pdf_->End();
    if (printer_) printer_->End();
  }
  void SetFont(const print::CanvasFont& font) override {
    RecordingCanvas::SetFont(font);
    if (pdf_) pdf_->SetFont(font);
    if (printer_) printer_->SetFont(font);
  }
  int PageWidth() const override { return Measured() ? Measured()->PageWidth() : RecordingCanvas::PageWidth(); }
  int PageHeight() const override { return Measured() ? Measured()->PageHeight() : RecordingCanvas::PageHeight(); }
  int TextWidth(std::string_view t) override { return Measured() ? Measured()->TextWidth(t) : RecordingCanvas::TextWidth(t); }
  int TextHeight(std::string_view t) override {
    return Measured() ? Measured()->TextHeight(t) : RecordingCanvas::TextHeight(t);
  }
  void DrawText(int x, int y, std::string_view text) override {
    std::printf("%s\n", Utf8FromWin(text).c_str());
    if (pdf_) pdf_->DrawText(x, y, text);
    if (printer_) printer_->DrawText(x, y, text);
  }

 private:
  // The page the log is measured on: the file's, else the printer's (both are laid out alike).
  print::Canvas* Measured() const { return pdf_ ? pdf_ : printer_.get(); }
  std::shared_ptr<LogFile> file_;
  print::Canvas* pdf_;
  std::unique_ptr<print::Canvas> printer_;
};

int RunImport(Context& ctx) {
  std::optional<std::string> log = TakeOption(ctx.args, "--log");
  std::optional<std::string> results_log = TakeOption(ctx.args, "--results-log");
  const bool on_printer = TakeFlag(ctx.args, "--print");
  if (ctx.args.empty()) return Usage("import");
  // Paths are taken before the configuration is loaded, which enters the remembered directory.
  if (log) log = std::filesystem::absolute(*log).string();
  if (results_log) results_log = std::filesystem::absolute(*results_log).string();
  auto app = EnsureGuiApplication();
  // The import log is a job per page and per stretch between results sections: with --log they all
  // go into the one file, page after page.
  // With --print every log job goes to the default printer too, as in the program.
  std::shared_ptr<LogFile> log_file;
  print::SetCanvasFactory([&](const print::PrinterRequest& r) -> std::unique_ptr<print::Canvas> {
    std::unique_ptr<print::Canvas> printer = on_printer ? print::OpenPrinterCanvas(r) : nullptr;
    if (results_log && r.title == "OlBraxW:resultatlogg")
      return std::make_unique<StdoutLogCanvas>(std::make_shared<LogFile>(LogFile{print::OpenPdfFile(*results_log, r)}),
                                               std::move(printer));
    if (log && !log_file) log_file = std::make_shared<LogFile>(LogFile{print::OpenPdfFile(*log, r), true});
    return std::make_unique<StdoutLogCanvas>(log_file, std::move(printer));
  });
  std::vector<Text> paths;
  for (const std::string& a : ctx.args) {
    char real[PATH_MAX];
    if (!::realpath(a.c_str(), real)) {
      Err("olbrax-cli import: no such file: " + WinFromUtf8(a));
      return 2;
    }
    std::optional<Text> checked = WinPathFromUtf8(real);
    if (!checked) {
      std::fprintf(stderr, "olbrax-cli import: %s\n", UnusablePathMessage(real).c_str());
      return 1;
    }
    paths.push_back(*checked);
  }
  DataSession data(ctx);
  if (!data.ok()) return 1;
  // The progress window needs an owner; without a window the headless interface stands for it,
  // so that progress lines are printed and Ctrl-C cancels.
  SetResultsLogForRun(results_log.has_value());
  bool ok = ImportFiles(static_cast<platform::Window>(ctx.ui), paths);
  SetResultsLogForRun(false);
  ReportMsgLine();
  // The log job ends with the run; should anything have left it open, it is ended here, while the
  // application that draws its pages still exists.
  if (print::LogOpen()) print::LogEnd();
  if (log_file && log_file->begun) log_file->pdf->End();
  log_file.reset();
  print::SetCanvasFactory(nullptr);
  if (LastImportRun().no_competition)
    Err("olbrax-cli import: ingen t\xE4vling vald - v\xE4lj en med 'olbrax-cli select N' eller f\xF6r en k\xF6rning med "
        "'--competition N'");
  if (ok && !LastImportRun().complete) Err("olbrax-cli import: importen gjordes bara delvis (se loggen)");
  return ok && ArchiveOpen && LastImportRun().complete ? 0 : 1;
}

Registrar reg({"import", "FILE... [--log FILE.pdf] [--results-log FILE.pdf] [--print]",
               "import exchange files; the import log (and the results log) go to stdout, with --print also to "
               "the default printer",
               RunImport});

}  // namespace
}  // namespace olbrax::cli
