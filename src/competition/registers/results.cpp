/*
 * Formats result times for lists, orders results, collects entrants by class, finds a class's best
 * time, and builds the relay course allocation of the class in KlassRec. RelayAllocation takes
 * rows from the competition's allocation file through ReadAllocationFile, or else builds them with
 * GenerateRows and sorts them with RowBelow, then deals rows out to 250 team positions. Course
 * numbers outside 1..legs become 1 and set Rows::error, which shows one message at the end.
 * EntrantsOfClasses and ClassBest read the entrant file record by record through the entrant
 * buffer and put that buffer back as it was.
 */
#include "competition/registers/results.h"

#include <fstream>
#include <vector>

#include "base/messages.h"
#include "base/times.h"
#include "competition/records/class_rec.h"
#include "competition/archive.h"
#include "competition/records/cmp_club_rec.h"
#include "competition/records/entrant_rec.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"

namespace olbrax {

namespace {

// Times from kStatusBase to kStatusBase + 8 are status codes, not running times; kStatusTexts is
// indexed by the code, and code 8 is kNoTime.
constexpr std::int32_t kStatusBase = 5999940;
constexpr std::int32_t kNoTime = kStatusBase + 8;
constexpr std::string_view kStatusTexts[9] = {"FULLF\xD6LJ  ", "FELST\xC4MPL ", "UTG\xC5TT    ",
                                               "DISKVAL   ", "UPPFLY.   ", "\xC5TERBUD   ",
                                               "EJUPPG.   ", "EJSTART   ", "EJSTART   "};

// Rows in reading or generation order, at most 250; error records that some course number was
// outside 1..legs and was replaced by 1.
struct Rows {
  std::vector<LegOrder> rows;
  bool error = false;
};

// Reads the class's rows from the allocation file; true when they are to be used.
bool ReadAllocationFile(Rows& out, int legs) {
  Text path = CmpClubRec.DrawFilePath.get();
  if (path.empty()) return false;
  std::ifstream file(Utf8FromWin(path));
  if (!file) return false;
  Text class_name = KlassRec.Bet.get();
  // in_class: the last '#' header names the class; stop: a header came after the class's section;
  // ended stays true only when the file was read to its end.
  bool in_class = false, stop = false, ended = true;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, 64);
    if (!line.empty() && line[0] == '#') {
      // A header ends the class's section when one was open, and a header containing the class
      // name starts the section afresh, dropping rows read so far.
      stop = in_class;
      in_class = UpStr(line).find(class_name) != Text::npos;
      if (in_class) out.rows.clear();
    } else if (!line.empty() && line[0] == ';') {
      if (in_class) {
        MsgLine = line.substr(0, 160);
        ShowMsg(1);
      }
    } else if (line.size() >= 2 && in_class) {
      LegOrder row{};
      for (std::size_t k = 0; k < line.size() && k < 5; ++k) {  // legs beyond 5 do not exist
        // Each of the first five characters is one leg's course digit: with legs 3, the line "213"
        // gives {2, 1, 3, 0, 0}, and "24" gives {2, 1} with error set, since 4 exceeds 3.
        int v = static_cast<unsigned char>(line[k]) - 48;
        if (v > legs || v < 1) {
          out.error = true;
          v = 1;
        }
        row[k] = static_cast<std::int16_t>(v);
      }
      out.rows.push_back(row);
    }
    if (out.rows.size() >= 250 || stop) {
      ended = false;
      break;
    }
  }
  bool ended_in_class = ended && in_class;
  // Rows are used only when the class's section was closed by the next header or ran to the end of
  // the file; otherwise none are kept.
  if (!out.rows.empty() && (stop || ended_in_class)) return true;
  out.rows.clear();
  return false;
}

// Counts through every combination of the legs' allocation digits like an odometer, leg 0 moving
// fastest, and keeps those without a repeated course. With legs 2 and digits "12" on both legs, m
// = 1..4 give {2,1}, {1,2}, {2,2}, {1,1}, and only the first two stay. A leg with no digits makes
// the product 0, so no row is made.
void GenerateRows(Rows& out, int legs) {
  int len[5] = {0, 0, 0, 0, 0};
  long product = 1;
  for (int j = 0; j < legs; ++j) {
    len[j] = static_cast<int>(KlassRec.BanLottn[j].get().size());
    product *= len[j];
  }
  int c[5] = {1, 1, 1, 1, 1};
  for (long m = 1; m <= product; ++m) {
    long e = 1;
    for (int j = 0; j < legs; ++j) {
      if (m >= e && m % e == 0) {
        if (++c[j] > len[j]) c[j] = 1;
      }
      e *= len[j];
    }
    LegOrder row{};
    for (int j = 0; j < legs; ++j) row[j] = static_cast<std::int16_t>(KlassRec.BanLottn[j].get()[static_cast<std::size_t>(c[j] - 1)] - 48);
    bool repeated = false;
    for (int a = 0; a < legs && !repeated; ++a)
      for (int b = a + 1; b < legs; ++b)
        if (row[a] == row[b]) repeated = true;
    if (!repeated && out.rows.size() < 250) out.rows.push_back(row);
  }
}

// Lexicographic comparison over the first legs entries; equal rows are not below each other.
bool RowBelow(const LegOrder& a, const LegOrder& b, int legs) {
  for (int j = 0; j < legs; ++j)
    if (a[j] != b[j]) return a[j] < b[j];
  return false;
}

}  // namespace

Text ResultText(int format, std::int32_t time, int stage) { return ResultText(KlassRec, format, time, stage); }

Text ResultText(const TKlassRec& klass, int format, std::int32_t time, int stage) {
  // A struck stage wins over any time; stages outside 0..5 are not checked.
  if (stage >= 0 && stage <= 5 && klass.Struken[stage]) return "Struken";
  if (time >= kStatusBase && time <= kStatusBase + 8) return Text(kStatusTexts[time - kStatusBase]);
  Text t = TimeText(format, time).substr(0, 10);
  // For formats 3, 4 and 6 a time that is a multiple of 60 gets ":00" appended, still cut to 10
  // characters; every result is then padded to 10.
  if (time % 60 == 0 && (format == 3 || format == 4 || format == 6)) t = (t + ":00").substr(0, 10);
  return (t + "  ").substr(0, 10);
}

bool IsPlacedTime(std::int32_t time) { return time > 0 && time < kStatusBase; }

int CompareResults(std::int32_t a, std::int32_t b) {
  // Placed times, then the statuses by code, then no result: 0, "no time" (status 8) or beyond.
  auto rank = [](std::int32_t t) -> std::int64_t {
    if (IsPlacedTime(t)) return t;
    // Statuses 0..7 keep their own value, which is above every placed time; 0, negatives and
    // kNoTime or above all rank as kNoTime, so a = 0 and b = kNoTime tie.
    if (t >= kStatusBase && t < kStatusBase + 8) return t;
    return std::int64_t{kStatusBase} + 8;
  };
  std::int64_t ra = rank(a), rb = rank(b);
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

void RelayAllocation(AllocationTable& table) {
  // p is the step between rows given to consecutive teams; it stays 1 for rows from the file.
  int legs = std::clamp<int>(KlassRec.StrNr, 0, 5);
  Rows rows;
  int p = 1;
  if (!ReadAllocationFile(rows, legs)) {
    GenerateRows(rows, legs);
    int r = static_cast<int>(rows.rows.size());
    // Swaps whenever row q is not below row i, leaving the rows in descending order; p then counts
    // the leading rows whose first leg matches row 0's, or is 1 when all match or there are none.
    for (int i = 0; i < r - 1; ++i)
      for (int q = i + 1; q < r; ++q)
        if (!RowBelow(rows.rows[static_cast<std::size_t>(q)], rows.rows[static_cast<std::size_t>(i)], legs))
          std::swap(rows.rows[static_cast<std::size_t>(i)], rows.rows[static_cast<std::size_t>(q)]);
    p = 0;
    while (p < r && rows.rows[static_cast<std::size_t>(p)][0] == rows.rows[0][0]) ++p;
    if (p == r || r == 0) p = 1;
  }
  int r = static_cast<int>(rows.rows.size());
  if (r == 0) {
    // No row can be formed: every leg of every team runs course 1, and the user is told.
    rows.error = true;
    for (auto& row : table) row = {1, 1, 1, 1, 1};
  } else {
    // Walks the rows in steps of p; when a step passes the end, the next pass starts one row
    // further on, back at row 1 after p passes. With p = 2 and r = 4 the teams get rows 1, 3, 2,
    // 4, 1, 3 and so on; with p = 1 the rows repeat in order.
    int x = 1 - p, g = 1;
    for (int k = 1; k <= 250; ++k) {
      if (x + p > r) {
        if (++g > p) g = 1;
        x = g;
      } else {
        x += p;
      }
      LegOrder row = rows.rows[static_cast<std::size_t>(x - 1)];
      // Both file rows and generated digits are checked against 1..legs only here.
      for (int j = 0; j < legs; ++j)
        if (row[j] > legs || row[j] < 1) {
          rows.error = true;
          row[j] = 1;
        }
      table[static_cast<std::size_t>(k - 1)] = row;
    }
  }
  if (rows.error) {
    MsgLine = ("Fel i klassdata/banordnfil \"" + WinToDos(KlassRec.Bet.get()) + "\", Banlottningen ej rimlig.").substr(0, 160);
    ShowMsg(201);
  }
}

bool EntrantsOfClasses(std::map<std::int32_t, std::vector<std::int32_t>>& out) {
  out.clear();
  if (!EntrantFile) return true;
  const TEntrantRec saved = EntrantRec;
  bool ok = true;
  const std::int32_t last = FileLen(EntrantFile) - 1;
  // Record numbers run from 1 to FileLen - 1; records not found are left out, and the walk stops
  // at the first engine failure with the map holding what was read so far.
  for (std::int32_t r = 1; r <= last && ok; ++r) {
    std::int32_t at = r;
    bool at_end = false, found = false;
    FindEntrant(kFindRecord, "", at, at_end, found);
    ok = IsamOK;
    if (ok && found) out[EntrantRec.ClassRef].push_back(r);
  }
  EntrantRec = saved;
  return ok;
}

bool ClassBest(const std::vector<std::int32_t>& refs, int stage, int d, std::int32_t skip, std::int32_t& time,
               std::int32_t& ref) {
  time = kNoTime;
  ref = 0;
  const TEntrantRec saved = EntrantRec;
  bool ok = true;
  for (std::int32_t r : refs) {
    // Ties keep the entrant first in refs, since only a strictly smaller time replaces; empty refs
    // give kNoTime, 0 and true.
    if (r == skip) continue;
    std::int32_t at = r;
    bool at_end = false, found = false;
    FindEntrant(kFindRecord, "", at, at_end, found);
    if (!IsamOK) {
      ok = false;
      break;
    }
    // A record that is not found counts as no time; only times above 0 and below kStatusBase can
    // be best.
    const std::int32_t t = found ? EntrantRec.RunTime[stage][d] : 0;
    if (t > 0 && t < kStatusBase && t < time) {
      time = t;
      ref = r;
    }
  }
  EntrantRec = saved;
  return ok;
}

}  // namespace olbrax
