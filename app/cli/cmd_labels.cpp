// olbrax-cli labels add TEXT | change KEY TEXT | list | delete KEY |
//                   print [--only KEY,...] [--copies N] [--env N] [--out FILE.pdf]
// The address and label register of the data directory, with the checks of its windows, and
// printing on label sheets with the current label environment.
#include <charconv>
#include <cstdio>
#include <vector>

#include "base/messages.h"
#include "cli/cli.h"
#include "cli/data_session.h"
#include "cli/sheet_job.h"
#include "printing/config/configuration.h"
#include "printing/engine/print_engine.h"
#include "registers/data/label_register.h"
#include "registers/data/side_register.h"
#include "registers/sheets/sheet_print.h"

namespace olbrax::cli {
namespace {

// A label text from the command line: UTF-8, lines split by newlines or by the two characters
// "\n". False (with a message) for a text longer than a label holds, which the label window does
// not take either.
bool LabelText(const std::string& arg, Text& out) {
  std::string lines;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    // A backslash followed by n becomes one newline and uses up both characters. Any other
    // backslash, including a trailing one, is copied as it is. For example, the four typed
    // characters A, backslash, n, B become three.
    if (arg[i] == '\\' && i + 1 < arg.size() && arg[i + 1] == 'n') {
      lines += '\n';
      ++i;
    } else {
      lines += arg[i];
    }
  }
  const Text text = WinFromUtf8(lines);
  // The length is measured with room for every character doubled, so nothing is cut off before the
  // check. A line end counts as two, so A, newline, B measures 4.
  const std::size_t length = side::EditorText(text, text.size() * 2).size();
  if (length > static_cast<std::size_t>(kLabelTextMax)) {
    std::fprintf(stderr, "olbrax-cli labels: a label takes at most %d characters, a line end counting as two; this one has %zu\n",
                 kLabelTextMax, length);
    return false;
  }
  // Inside the limit, this capped conversion keeps the whole text.
  out = side::EditorText(text, kLabelTextMax);
  return true;
}

// The label file open for one command.
class LabelFileSession {
 public:
  // The file opens in the constructor and closes in the destructor, so every return path of Print
  // and RunLabels closes it.
  LabelFileSession() : open_(OpenLabelFile()) {
    if (!open_) Err(LabelFilesFailedText());
  }
  ~LabelFileSession() { CloseLabelFile(); }
  bool open() const { return open_; }

 private:
  bool open_;
};

// Every label in key order: record number and text.
std::vector<std::pair<std::int32_t, Text>> AllLabels() {
  std::vector<std::pair<std::int32_t, Text>> out;
  std::int32_t rec = 0;
  bool at_end = false, found = false;
  FindLabel(4, "", rec, at_end, found);
  // The loop is bounded, so it ends even if the end of the register is never reported. Steps that
  // find nothing are skipped.
  for (int guard = 0; guard <= kLabelCapacity * 4; ++guard) {
    FindLabel(2, "", rec, at_end, found);
    if (at_end) break;
    if (found) out.emplace_back(rec, EtikettRec.Etk.get());
  }
  return out;
}

Text OneLine(std::string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each CR LF pair becomes " / ", so a label with several lines lists on one line: A, CR LF, B
    // gives "A / B". A lone CR or LF is copied unchanged.
    if (text.compare(i, 2, "\r\n") == 0) {
      out += " / ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int Add(const Text& text) {
  // Capacity and key uniqueness are checked before anything is written, so either failure stores
  // nothing.
  if (LabelRegisterFull()) {
    Err("maxantalet uppn\xE5tt kan ej addera registerpost!");
    return 1;
  }
  if (LabelKeyTaken(text)) {
    Err(LabelTakenText(StoredLabelKey(text)));
    return 1;
  }
  // The record buffer is cleared before the text goes in, so the new label carries only this text.
  ClearLabel();
  EtikettRec.Etk.set(text);
  std::int32_t rec = 0;
  PutLabel(true, rec);
  if (!IsamOK) {
    ReportMsgLine();
    return 1;
  }
  // The key reported is the one derived from the stored text, not the argument as typed.
  Out("Etikett \"" + LabelKey(EtikettRec.Etk.get()) + "\" adderad");
  return 0;
}

int Change(const Text& key, const Text& text) {
  std::int32_t rec = 0;
  bool at_end = false, found = false;
  // The existing label is found by KEY, and its record number is used again when the label is
  // written back.
  FindLabel(0, key, rec, at_end, found);
  if (!found) {
    Err("Etikett \"" + key + "\" finns inte");
    return 1;
  }
  if (LabelKeyTaken(text, rec)) {
    Err(LabelTakenText(StoredLabelKey(text)));
    return 1;
  }
  // As the register window does it: the key goes, the changed label comes back with its key.
  DeleteLabel(5, "", rec, false);
  if (!IsamOK) {
    ReportMsgLine();
    return 1;
  }
  EtikettRec.Etk.set(text);
  PutLabel(false, rec);
  if (!IsamOK) {
    ReportMsgLine();
    return 1;
  }
  Out("Etikett \"" + LabelKey(EtikettRec.Etk.get()) + "\" \xE4ndrad");
  return 0;
}

int Delete(const Text& key) {
  // The message line is cleared first, so an empty one after a failure means the delete gave no
  // reason, which is taken as the label being absent. After a success, its text is the
  // confirmation.
  MsgLine.clear();
  DeleteLabel(0, key, 0, true);
  if (!IsamOK) {
    if (MsgLine.empty()) Err("Etikett \"" + key + "\" finns inte");
    else ReportMsgLine();
    return 1;
  }
  Out(MsgLine);
  return 0;
}

int Print(Context& ctx, const SheetJobOptions& options, const std::optional<std::string>& only,
          const std::optional<int>& copies) {
  std::vector<Text> texts;
  {
    LabelFileSession file;
    if (!file.open()) return 1;
    std::vector<std::pair<std::int32_t, Text>> labels = AllLabels();
    if (only) {
      // Labels are printed in the order given in --only. A key given twice is printed twice, and
      // any unknown key stops the command before anything prints.
      for (const Text& key : SplitKeys(*only)) {
        auto it = std::find_if(labels.begin(), labels.end(),
                               [&](const auto& l) { return StoredLabelKey(l.second) == side::StoredKey(key); });
        if (it == labels.end()) {
          Err("Etikett \"" + key + "\" finns inte");
          return 1;
        }
        texts.push_back(it->second);
      }
    } else {
      for (auto& l : labels) texts.push_back(l.second);
    }
  }
  if (texts.empty()) {
    Err("Inga etiketter att skriva ut");
    return 1;
  }
  SheetJobRun run(options);
  if (!run.ok()) return 1;
  // --copies changes the environment only for this job. The saved value is put back after
  // EndSheetPrint.
  const std::int32_t own_copies = CurrentLabelEnvironment.copies;
  if (copies) CurrentLabelEnvironment.copies = *copies;
  bool started = BeginSheetPrint("etiketter", nullptr);
  int n = static_cast<int>(texts.size());
  // The loop stops when the job did not start, when every label has been drawn, or when printing
  // is aborted.
  for (int i = 0; started && i < n && !print::PrAborted(); ++i) {
    print::ShowProgress(i + 1, n);
    // Clearing the line before each label means ReportMsgLine prints only what that label
    // produced.
    MsgLine.clear();
    PrintOnSheet(DrawLabel, texts[static_cast<std::size_t>(i)]);
    ReportMsgLine();
  }
  // The abort state is read before the job is ended, so the result reflects the loop.
  bool aborted = print::PrAborted();
  EndSheetPrint();
  if (copies) CurrentLabelEnvironment.copies = own_copies;
  if (!started) return 1;
  if (aborted) {
    Err("Utskriften avbruten");
    return 1;
  }
  Out("Etiketter utskrivna: " + std::to_string(SheetState.labels_printed) + " p\xE5 " +
      std::to_string(SheetState.sheet) + " ark" + (options.out ? " i " + WinFromUtf8(*options.out) : Text()));
  // When pictures are missing, the labels did print, but the exit code is 1 because the job was
  // only partly done.
  return SheetState.pictures_missing > 0 ? 1 : 0;
}

int RunLabels(Context& ctx) {
  SheetJobOptions options;
  // The sheet options are taken out of the arguments first, so the word count checks below see
  // only the subcommand and its arguments.
  if (!options.Take(ctx, "labels")) return 2;
  std::optional<std::string> only = TakeOption(ctx.args, "--only");
  std::optional<int> copies;
  if (std::optional<std::string> c = TakeOption(ctx.args, "--copies")) {
    int n = 0;
    auto [end, ec] = std::from_chars(c->data(), c->data() + c->size(), n);
    // The whole argument must be a number from 1 to 999. For example, "3x" fails because end stops
    // before x.
    if (ec != std::errc() || end != c->data() + c->size() || n < 1 || n > 999) {
      std::fprintf(stderr, "olbrax-cli labels: --copies must be 1..999\n");
      return 2;
    }
    copies = n;
  }
  if (ctx.args.empty()) return Usage("labels");
  const std::string what = ctx.args[0];
  const std::size_t n = ctx.args.size();
  bool printing = what == "print";
  // Each subcommand takes a fixed number of words. The print options are rejected anywhere but
  // with print, so "list --copies 2" shows the usage.
  if ((what == "add" && n != 2) || (what == "change" && n != 3) || (what == "delete" && n != 2) ||
      (what == "list" && n != 1) || (printing && n != 1) ||
      (what != "add" && what != "change" && what != "delete" && what != "list" && !printing) ||
      (!printing && (only || copies || options.out || options.env)))
    return Usage("labels");

  // Only the configuration and the engine are opened; the archive is left closed.
  DataSession data(ctx, false);
  if (!data.ok()) return 1;
  if (printing) return Print(ctx, options, only, copies);
  LabelFileSession file;
  if (!file.open()) return 1;
  Text text;
  // A text that is too long counts as wrong usage, exit code 2.
  if (what == "add") return LabelText(ctx.args[1], text) ? Add(text) : 2;
  if (what == "change") return LabelText(ctx.args[2], text) ? Change(WinFromUtf8(ctx.args[1]), text) : 2;
  if (what == "delete") return Delete(WinFromUtf8(ctx.args[1]));
  // List is the only case left. It prints each label on one line.
  for (const auto& [rec, text] : AllLabels()) Out(OneLine(text));
  return 0;
}

Registrar reg({"labels",
               "add TEXT | change KEY TEXT | list | delete KEY | print [--only KEY,...] [--copies N] [--env N] "
               "[--out FILE.pdf]",
               "the address and label register; lines of TEXT split by newlines or \\n", RunLabels});

}  // namespace
}  // namespace olbrax::cli
