// olbrax-cli config: where the configuration file is, the data directory and the current print
// and label environments; "config print K" / "config label K" show every field of an
// environment, and "config set print|label K FIELD=VALUE..." changes them by the storing rules of
// the configuration dialog (printing/config/environment_fields.h).
#include <QFont>
#include <QGuiApplication>
#include <charconv>
#include <map>

#include "cli/cli.h"
#include "cli/gui_app.h"
#include "platform/printers.h"
#include "platform/qt/qtext.h"
#include "printing/config/configuration.h"
#include "printing/config/environment_fields.h"
#include "printing/config_fonts.h"

namespace olbrax::cli {
namespace {

// Builds the text "FACE,SIZE" with ",bold" for style bit 1 and ",italic" for bit 2, then the
// height; a face Arial at size 10 with style 3 reads "Arial,10,bold,italic (height H)".
Text FontText(const FontSpec& f) {
  Text t = f.name.get() + "," + IntStr(f.size, 0);
  if (f.style & 1) t += ",bold";
  if (f.style & 2) t += ",italic";
  return t + " (height " + IntStr(f.height, 0) + ")";
}

// Prints the printer line and then the three fonts of one printer setup; ShowPrint and ShowLabel
// share it.
void ShowFonts(const PrinterSetup& s) {
  Out("  printer: " + s.device.get() + " (driver " + s.driver.get() + ", port " + s.port.get() + ")");
  Out("  font-large: " + FontText(s.large));
  Out("  font-medium: " + FontText(s.medium));
  Out("  font-small: " + FontText(s.small));
}

// Name, footer and columns come from the stored fields of K, but printer, fonts, page and pictures
// come from CurrentPrintEnvironment, so environment K must have been loaded into the current slot
// first, as RunShow and RunSet do.
void ShowPrint(int k, int current) {
  PrintFields f = PrintFieldsOf(k);
  const TPrintEnvironment& e = CurrentPrintEnvironment;
  Out("utskriftsinst\xE4llning " + IntStr(k, 0) + (current == k ? " (aktuell)" : ""));
  Out("  name: " + f.name);
  Out("  footer: " + f.footer);
  Out("  columns: " + IntStr(f.columns, 0));
  ShowFonts(e.setup);
  Out("  orientation: " + IntStr(e.setup.Orientation(), 0) + ", paper: " + IntStr(e.setup.PaperSize(), 0) +
      ", dpi: " + IntStr(e.setup.PrintQuality(), 0));
  // Five picture places, 0 to 4; an empty path is shown as the built-in picture.
  for (int i = 0; i <= 4; ++i) {
    const PicturePlace& p = e.pictures[i];
    Out("  bild" + IntStr(i, 0) + ": " + (p.active ? "aktiv" : "ej aktiv") + ", storlek " + IntStr(p.divisor, 0) +
        ", " + (p.path.get().empty() ? Text("(inbyggd)") : p.path.get()));
  }
}

// As ShowPrint: the printer and fonts are those of CurrentLabelEnvironment, which must hold
// environment K when this is called.
void ShowLabel(int k, int current) {
  LabelFields f = LabelFieldsOf(k);
  Out("etikettinst\xE4llning " + IntStr(k, 0) + (current == k ? " (aktuell)" : ""));
  Out("  name: " + f.name);
  ShowFonts(CurrentLabelEnvironment.setup);
  Out("  top: " + IntStr(f.top, 0) + "  left: " + IntStr(f.left, 0));
  Out("  height: " + IntStr(f.height, 0) + "  width: " + IntStr(f.width, 0));
  Out("  row-pitch: " + IntStr(f.row_pitch, 0) + "  column-pitch: " + IntStr(f.column_pitch, 0));
  Out("  per-row: " + IntStr(f.per_row, 0) + "  rows: " + IntStr(f.rows, 0) + "  copies: " + IntStr(f.copies, 0));
}

// Takes one optional leading '+' and then requires the whole rest to be digits: "+12" gives 12,
// while "12x", "" and "+" give false, and so does a number out of int range. On "12x", out has
// already been set to 12 when false is returned.
bool ParseInt(std::string_view text, int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "FACE,SIZE[,bold][,italic]" as the font dialog would return it.
bool ParseFont(std::string_view text, QFont& font) {
  // Because the loop runs while at <= size, a trailing comma leaves an empty last part:
  // "Arial,10," splits into "Arial", "10" and "", and the style loop then refuses the "".
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    parts.emplace_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  int size = 0;
  // The face must be non-empty, and the size must be a whole number from 1 to 200.
  if (parts.size() < 2 || parts[0].empty() || !ParseInt(parts[1], size) || size < 1 || size > 200) return false;
  font = QFont(QString::fromUtf8(parts[0]));
  font.setPointSize(size);
  // Both styles are reset, so only the styles listed in the text apply; a repeated "bold" does no
  // harm.
  font.setBold(false);
  font.setItalic(false);
  for (std::size_t i = 2; i < parts.size(); ++i) {
    if (parts[i] == "bold") font.setBold(true);
    else if (parts[i] == "italic") font.setItalic(true);
    else return false;
  }
  return true;
}

// Takes "print K" or "label K" with K from 1 to 10. It loads K into the current slot only to show
// it, then loads the current environment back even when K could not be read, and saves the
// configuration.
int RunShow(Context& ctx) {
  if (ctx.args.size() != 2 || (ctx.args[0] != "print" && ctx.args[0] != "label")) return Usage("config");
  int k = 0;
  if (!ParseInt(ctx.args[1], k) || k < 1 || k > 10) return Usage("config");
  bool print = ctx.args[0] == "print";
  ConfigLoad(AppSlot, true, "OLBRAX");
  int current = print ? GeneralSettings.print_env : GeneralSettings.label_env;
  bool ok = print ? LoadPrintEnvironment(k) : LoadLabelEnvironment(k);
  // Each branch of the conditional is a void call, used only for its output.
  if (ok) print ? ShowPrint(k, current) : ShowLabel(k, current);
  else Err("olbrax-cli config: the configuration file cannot be read: " + ConfigFilePath());
  // The current environments stay what they were.
  if (print) LoadPrintEnvironment(current);
  else LoadLabelEnvironment(current);
  ConfigSave();
  return ok ? 0 : 1;
}

// Every FIELD=VALUE goes into a map, so a later field of the same name wins, and fields are
// applied in key order rather than argument order. An empty value such as "name=" is kept; "=x" is
// a usage error.
int RunSet(Context& ctx) {
  if (ctx.args.size() < 3 || (ctx.args[0] != "print" && ctx.args[0] != "label")) return Usage("config");
  const bool print = ctx.args[0] == "print";
  int k = 0;
  if (!ParseInt(ctx.args[1], k) || k < 1 || k > 10) return Usage("config");
  std::map<std::string, std::string> values;
  for (std::size_t i = 2; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
    auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) return Usage("config");
    values[a.substr(0, eq)] = a.substr(eq + 1);
  }

  // The returned object is held until the function returns, so fonts can be used while the fields
  // are applied.
  auto app = EnsureGuiApplication();  // fonts
  ConfigLoad(AppSlot, true, "OLBRAX");
  const int current = print ? GeneralSettings.print_env : GeneralSettings.label_env;
  // Loads environment K into the current slot; the fields and the setup below are those of K.
  if (!(print ? LoadPrintEnvironment(k) : LoadLabelEnvironment(k))) {
    // A file that could not be made at the start (a full disk) has said why already.
    Err("olbrax-cli config: the configuration file cannot be read: " + ConfigFilePath());
    return 1;
  }
  PrintFields pf = PrintFieldsOf(k);
  LabelFields lf = LabelFieldsOf(k);
  PrinterSetup& setup = print ? CurrentPrintEnvironment.setup : CurrentLabelEnvironment.setup;
  // The printer and fonts are changed on this copy and only written back after every field has
  // passed its checks, so a refused value leaves the loaded setup unchanged.
  PrinterSetup chosen = setup;
  // Maps each numeric field name to its member of pf or lf, so ParseInt writes straight into it. A
  // print environment has only "columns".
  std::map<std::string, int*> numbers;
  if (print) {
    numbers = {{"columns", &pf.columns}};
  } else {
    numbers = {{"top", &lf.top},         {"left", &lf.left},       {"height", &lf.height},
               {"width", &lf.width},     {"row-pitch", &lf.row_pitch}, {"column-pitch", &lf.column_pitch},
               {"per-row", &lf.per_row}, {"rows", &lf.rows},       {"copies", &lf.copies}};
  }
  for (const auto& [key, value] : values) {
    Text v = WinFromUtf8(value);
    // "footer" for a label environment matches no branch and falls through to the unknown-field
    // error.
    if (key == "name") {
      (print ? pf.name : lf.name) = v;
    } else if (key == "footer" && print) {
      pf.footer = v;
    } else if (key == "printer") {
      std::optional<platform::PrinterInfo> p = platform::CurrentPrinters().Find(v);
      if (!p) {
        Err("olbrax-cli config: no printer named \"" + v + "\"");
        return 1;
      }
      // Only the printer changes: the environment keeps its orientation and paper (the fan-fold
      // paper of the continuous label layouts, a landscape report).
      if (setup.devmode_valid) {
        // An orientation is kept only when it is 1 or 2, and a paper size only when it is
        // positive, and only when the setup's devmode is valid.
        if (setup.Orientation() == 1 || setup.Orientation() == 2) p->orientation = setup.Orientation();
        if (setup.PaperSize() > 0) p->paper_size = setup.PaperSize();
      }
      StorePrinterChoice(chosen, *p);
    } else if (key == "font-large" || key == "font-medium" || key == "font-small") {
      QFont font;
      if (!ParseFont(value, font)) {
        std::fprintf(stderr, "olbrax-cli config: %s: expected FACE,SIZE[,bold][,italic]\n", key.c_str());
        return 2;
      }
      CaptureFont(font, key == "font-large" ? chosen.large : key == "font-medium" ? chosen.medium : chosen.small);
    } else if (auto it = numbers.find(key); it != numbers.end()) {
      // A failed parse may have left a partial value in the field, but the early return means
      // nothing is stored.
      if (!ParseInt(value, *it->second)) {
        std::fprintf(stderr, "olbrax-cli config: %s: not a number: %s\n", key.c_str(), value.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "olbrax-cli config: unknown field for a %s environment: %s\n", print ? "print" : "label",
                   key.c_str());
      return 2;
    }
  }
  // A value the dialog's fields would refuse is refused here too, before anything is stored.
  if (Text why = print ? CheckPrintFields(pf) : CheckLabelFields(lf); !why.empty()) {
    Err("olbrax-cli config: " + why + "; nothing stored");
    return 2;  // an invalid argument
  }
  // Puts the new printer and fonts into the loaded environment K before it is stored.
  setup = chosen;
  // ShowPrint and ShowLabel run while K is still loaded, so they show the stored result.
  bool stored = print ? StorePrintEnvironment(k, pf) : StoreLabelEnvironment(k, lf);
  if (!stored) Err("olbrax-cli config: " + LastConfigFailure());
  else print ? ShowPrint(k, current) : ShowLabel(k, current);
  // Changing an environment does not make it the current one.
  if (stored) print ? LoadPrintEnvironment(current) : LoadLabelEnvironment(current);
  ConfigSave();
  return stored ? 0 : 1;
}

// Dispatch: a first argument "set" is removed before RunSet; any other arguments go to RunShow; no
// arguments print the summary below.
int RunConfig(Context& ctx) {
  if (!ctx.args.empty() && ctx.args[0] == "set") {
    ctx.args.erase(ctx.args.begin());
    return RunSet(ctx);
  }
  if (!ctx.args.empty()) return RunShow(ctx);
  ConfigLoad(AppSlot, true, "OLBRAX");
  int print = GeneralSettings.print_env, label = GeneralSettings.label_env;
  Out("konfigurationsfil: " + ConfigFilePath());
  // A data directory given to this run takes the place of the stored one.
  Out("databibliotek: " + (ctx.datadir ? WinFromUtf8(*ctx.datadir) : GeneralSettings.DataDirectory.get()));
  // Environment numbers start at 1 and the name arrays at 0: environment 3 is print_names[2].
  Out("utskriftsinst\xE4llning " + IntStr(print, 0) + ": " + GeneralSettings.print_names[print - 1].get() +
      " (skrivare " + CurrentPrintEnvironment.setup.device.get() + ")");
  Out("etikettinst\xE4llning " + IntStr(label, 0) + ": " + GeneralSettings.label_names[label - 1].get() +
      " (skrivare " + CurrentLabelEnvironment.setup.device.get() + ")");
  ConfigSave();
  return 0;
}

// Adds "config" to the commands with its synopsis, help text and handler.
Registrar reg({"config",
               "[print K | label K | set print K FIELD=VALUE... | set label K FIELD=VALUE...]",
               "show the configuration, or every field of environment K, or change fields (print: name footer "
               "columns printer font-large font-medium font-small; label: name printer top left height width "
               "row-pitch column-pitch per-row rows copies and the fonts; a font is FACE,SIZE[,bold][,italic])",
               RunConfig});

}  // namespace
}  // namespace olbrax::cli
