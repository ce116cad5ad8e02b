/*
 * Parses exchange-file lines into values: which section an identifier line opens, fields split at
 * a separator and cleaned, integers, decimals, status words, the start number and time groups of
 * result lines, and the order code an identifier has in the order string. Nothing here keeps
 * state; the import loop reads kSections to learn how many data lines make one record of the open
 * section.
 */
#include "exchange/exchange_format.h"

#include <charconv>

namespace olbrax {

// Indexed by the Section values, so the order must match the enum. The number is the data lines
// per record, e.g. 6 for "*Bas" and 28 for "*RutB24".
const SectionDef kSections[kSectionCount] = {
    {"*Bas", 6},         {"*Klubbar", 5},      {"*Rutbeskr", 10},      {"*Banor", 1},       {"*Kontroller", 1},
    {"*Resultat", 1},    {"*Etapp=", 1},       {"*Klasser", 1},        {"*Namn", 1},        {"*KlubbLottad", 1},
    {"*MotionsLottad", 1}, {"*JaktLottad", 1}, {"*RutB24", 28},        {"*Maxdag", 1},      {"*ModifieraNamn", 1},
    {"*Distrikt", 1},    {"*GruppLottad", 1},  {"*SkidLottad", 1},     {"*Emitresultat", 1},
};

int RecogniseSection(std::string_view line) {
  Text up = UpStr(line);
  for (int i = 0; i < kSectionCount; ++i)
    if (up.find(UpStr(kSections[i].identifier)) != Text::npos) return i;
  return kSecNone;
}

Text IdentifierValue(std::string_view line) {
  auto eq = line.find('=');
  // A line without "=" gives an empty value.
  return eq == std::string_view::npos ? Text() : Text(line.substr(eq + 1));
}

Text CleanField(std::string_view field) {
  Text t(field);
  for (char& c : t) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 255) c = ' ';
  }
  std::size_t end = t.find_last_not_of(' ');
  // An all-space field that was not empty comes back as one space, so callers can tell a blank
  // field (" ") from an absent one (""); "\t\t" becomes "  " and then " ".
  if (end == Text::npos) return t.empty() ? t : Text(" ");
  return t.substr(0, end + 1);
}

Text ExchangeField(std::string_view line, char sep, int n) {
  std::size_t start = 0;
  // Skips n-1 separators; with "a,b,c", n = 3 starts after the second comma and gives "c", and n =
  // 4 runs out of separators and gives "". Any n of 1 or less gives the first field.
  for (int i = 1; i < n; ++i) {
    std::size_t at = line.find(sep, start);
    if (at == std::string_view::npos) return {};
    start = at + 1;
  }
  std::size_t end = line.find(sep, start);
  return CleanField(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int IntField(std::string_view field, int invalid) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  // The whole trimmed text must be the number: "12x", "" and a value beyond int all give
  // `invalid`, while " -5 " gives -5. The "+" is stripped because from_chars does not accept it.
  if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return invalid;
  return v;
}

double RealField(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v, std::chars_format::fixed);
  // Only leading spaces go and only a prefix is read: "150.50kr" gives 150.5.
  return ec == std::errc() ? v : 0.0;
}

int StatusWordCode(std::string_view text) {
  static constexpr std::string_view kWords[8] = {"FUL", "FEL", "UTG", "DIS", "UPP", "\xC5TE", "EJU", "EJS"};
  Text up = UpStr(text);
  int code = -1;
  for (int i = 0; i < 8; ++i)
    if (up.find(kWords[i]) != Text::npos) code = i;
  return code;
}

namespace {

// Reads the digit group that starts at `at` (moving past it). `digits` is its length; a group of
// more than the 12 digits the buffer holds reads as 0.
long DigitGroup(std::string_view line, std::size_t& at, int& digits) {
  long value = 0;
  digits = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    if (digits < 12) value = value * 10 + (line[at] - '0');
    ++digits;
    ++at;
  }
  return digits > 12 ? 0 : value;
}

int StartNumberGroup(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  int digits;
  long n = DigitGroup(line, at, digits);
  // Leading spaces are skipped; five or more digits read as start number 0.
  return digits > 4 ? 0 : static_cast<int>(n);
}

}  // namespace

ResultLine ParseFinishLine(std::string_view line) {
  ResultLine r;
  std::size_t at = 0;
  r.number = StartNumberGroup(line, at);
  // Exactly one character is passed over, whatever it is. "123 04512" gives number 123 and group
  // 4512 (5 digits), so 45 minutes and 12 seconds; "123 512" gives 5 minutes 12 seconds.
  ++at;  // the separator
  int digits;
  long t = DigitGroup(line, at, digits);
  if (digits >= 3 && digits <= 5) {
    r.minutes = static_cast<int>(t / 100);
    r.seconds = static_cast<int>(t % 100);
  }
  return r;
}

ResultLine ParseRunningLine(std::string_view line) {
  ResultLine r;
  std::size_t at = 0;
  r.number = StartNumberGroup(line, at);
  int digits;
  // "123,45,07" gives number 123, 45 minutes, 7 seconds; the seconds are not held below 60.
  ++at;
  long m = DigitGroup(line, at, digits);
  r.minutes = digits >= 1 && digits <= 5 ? static_cast<int>(m) : 0;
  ++at;
  long s = DigitGroup(line, at, digits);
  r.seconds = digits >= 1 && digits <= 5 ? static_cast<int>(s) : 0;
  return r;
}

Text OrderCodeOfIdentifier(std::string_view identifier, std::string_view order) {
  std::size_t at = UpStr(order).find(UpStr(identifier));
  // The search ignores case, and the code is taken from the original order string. "*Klubbar" is
  // found at index 8 of "05*Bas01*Klubbar...", so the code is "01". A match at index 0 or 1 has no
  // two characters in front of it and also gives "99".
  if (identifier.empty() || at == Text::npos || at < 2) return "99";
  return Text(order.substr(at - 2, 2));
}

}  // namespace olbrax
