/*
 * Holds the state one import file shares. Log lines written while a batch is open are held,
 * printed on commit and dropped on take-back. The add and modify counters are set back on
 * take-back from the values they had when the batch began. Refusals and limits both show the
 * message line and log it; a limit, a take-back or a statistics failure also stops the file.
 */
#include "exchange/iof/import_run.h"

#include "base/counter.h"
#include "base/messages.h"
#include "competition/archive.h"
#include "competition/records/class_rec.h"
#include "exchange/iof/iof_text.h"
#include "printing/engine/log_printer.h"
#include "storage/efiler.h"

namespace olbrax::iof {

namespace {

// Opens the log printer before every line, so any line can be the first.
void Print(std::string_view line) {
  print::LogEnsureOpen();
  print::LogLine(line);
}

}  // namespace

// Resets the shared class buffer KlassRec to its defaults, then sets the name and empties each
// course slot. Only the buffer changes, no stored record.
void NewClass(const Text& name) {
  ClearClassRec();
  KlassRec.Bet.set(name);
  for (auto& course : KlassRec.Bana) course.set("");
}

ImportRun::ImportRun() {
  // Counter values at batch start, which taken_back restores.
  batch.begun = [this] {
    batch_added_ = added_;
    batch_modified_ = modified_;
  };
  batch.committed = [this] {
    for (const Text& line : pending_) Print(line);
    pending_.clear();
  };
  // The held lines are dropped. The failure and the count of lost earlier records are printed
  // directly, because they must appear even though the batch's lines do not.
  batch.taken_back = [this](int lost) {
    pending_.clear();
    Print("     " + MsgLine);
    if (lost > 0)
      Print("     " + IntStr(lost, 0) + " poster f\xF6re felet sparades inte (de \xE5terst\xE4lldes med felet)");
    added_ = batch_added_;
    modified_ = batch_modified_;
    complete = false;
    stop = true;
  };
  batch.statistics_failed = [this] {
    Print("     " + MsgLine);
    complete = false;
    stop = true;
  };
}

void ImportRun::Log(std::string_view line) {
  if (batch.open()) pending_.emplace_back(line);
  else Print(line);
}

void ImportRun::LogOnce(char kind, const std::string& key, std::string_view line) {
  // Only the first call for a (kind, key) logs anything; the set lives for the whole run.
  if (logged_.insert({kind, key}).second) Log("     " + Text(line));
}

void ImportRun::Report(std::string_view text, int added, int modified, bool unchanged) {
  added_ += added;
  modified_ += modified;
  CounterLine(2, "Add: " + ZeroStr(added_, 4) + " Mod: " + ZeroStr(modified_, 4));
  Text t(text);
  // A record with no change that was not called unchanged gets "..felaktig!!" in the counter
  // window.
  if (added == 0 && modified == 0 && !unchanged) t += "..felaktig!!";
  CounterLine(3, t);
}

void ImportRun::Refused(std::string_view text, std::string_view why) {
  // The message line is cut to its maximum length, but the log keeps the whole reason. A refusal
  // clears complete and does not stop the file.
  MsgLine = Cut(why, kMsgLineMax);
  ShowMsg(1);
  Log("     " + Text(why));
  Report(text, 0, 0);
  complete = false;
}

void ImportRun::Full(std::string_view why) {
  MsgLine = Text(why);
  ShowMsg(1);
  Log("     " + MsgLine);
  stop = true;
  complete = false;
}

Text ImportRun::Convert(std::string_view utf8) {
  Converted c = FromXml(utf8);
  if (c.replaced) LogOnce('?', std::string(utf8), "Tecken som saknas i teckentabellen ersatta: \"" + c.text + "\"");
  return c.text;
}

void ImportRun::LogMapping(char kind, const std::string& full, const Text& mapped, std::string_view what) {
  LogOnce(kind, full,
          Text(what) + " \"" + FromXml(full).text + "\" sparas som \"" + mapped + "\" (hela namnet beh\xE5lls f\xF6r export)");
}

}  // namespace olbrax::iof
