/*
 * Turns a copy of the competition data into what the pages show. HeadOf reads the heading,
 * StagesOf and DefaultStage decide which stages a class offers and which one a page opens on, and
 * FindClass finds a class by its shown name. ViewOf builds one class's list for one stage: it
 * picks the entrants who take part in that stage, fills each row's texts through the helpers here,
 * then sorts, either by start clock or by CompareResults with the start number breaking ties. For
 * results it then hands out places, shared on equal times, and the time behind the best.
 * Everything is read from the IofListData passed in.
 */
#include "server/results_view.h"

#include <algorithm>
#include <climits>

#include "base/times.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/results.h"
#include "competition/registers/shared_registers.h"

namespace olbrax::server {

namespace {

constexpr std::int32_t kStatusBase = 5999940;

// Converts the program's text to UTF-8 and trims whitespace at both ends, so every text shown
// passes through here.
QString Q(std::string_view win) {
  std::string utf8 = Utf8FromWin(win);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).trimmed();
}

// Names as the competition shows them (InfoRec.gemen), read from the copy, not the buffer.
QString Shown(const iof::IofListData& d, std::string_view name) {
  return Q(d.info.gemen ? DisplayName(true, name) : Text(name));
}

// Strips leading zeros but keeps one character: "007" becomes "7", and "000" becomes "0".
QString Number(const TEntrantRec& e) {
  QString n = Q(e.StartNumber.get());
  while (n.size() > 1 && n.startsWith('0')) n.remove(0, 1);
  return n;
}

// A time text without the leading zeros of its first group: "062:05" is shown as "62:05".
QString Clock(QString text) {
  // Only zeros before the colon are dropped, and never the last one before it: "00:45" becomes
  // "0:45". Text without a colon gives -1 here, so nothing is removed.
  qsizetype colon = text.indexOf(':');
  qsizetype zeros = 0;
  while (zeros + 1 < colon && text[zeros] == '0') ++zeros;
  return text.mid(zeros);
}

// A class counts as a relay only in a relay competition, and only when IsOpenClass does not pick
// it out under the competition's class filter.
bool IsRelay(const iof::IofListData& d, const TKlassRec& k) {
  return d.info.Relay && !IsOpenClass(k.Bet.get(), d.info.dirklassfilter.get());
}

int Format(const iof::IofListData& d) { return d.info.hhmmssMode ? 6 : 4; }

// The start clock of stage s, as the IOF lists give it: the stage's zero time, the class's first
// start and the entrant's start.
QString StartClock(const iof::IofListData& d, const TKlassRec& k, const TEntrantRec& e, int s, std::int32_t* at) {
  // The start is relative. It is known when it is non-negative and below kStatusBase. On a relay
  // leg after the first, a zero start also counts as unknown. The clock adds the stage's zero time
  // (each stage has its own when info.Days is set, otherwise the first is used) and the class's
  // first start, then wraps to one day: 90000 becomes 3600. An unknown start gives INT32_MAX, so
  // start lists put it last.
  std::int32_t start = e.StartTime[s - 1];
  bool known = start >= 0 && start < kStatusBase && (s == 1 || !IsRelay(d, k) || start > 0);
  std::int32_t clock = d.info.NollTid[d.info.Days ? s - 1 : 0] + k.FrstStTid[s - 1] + start;
  if (at) *at = known ? clock : INT32_MAX;
  return known ? Q(TimeText(6, clock % 86400)) : QString();
}

}  // namespace

CompetitionHead HeadOf(const iof::IofListData& d) {
  CompetitionHead h;
  h.name = Q(d.info.Tvl.get());
  h.organiser = Q(d.info.Arr.get());
  h.date = Q(d.info.Date.get());
  // Clamped so that a bad record still gives a usable heading: StrNr 0 gives 1 stage, and DagStr 7
  // with 3 stages gives stage 3.
  h.stages = std::clamp<int>(d.info.StrNr, 1, 5);
  h.stage = std::clamp<int>(d.info.DagStr, 1, h.stages);
  h.relay = d.info.Relay != 0;
  return h;
}

ClassStages StagesOf(const iof::IofListData& d, const TKlassRec& k) {
  ClassStages s;
  s.relay = IsRelay(d, k);
  s.count = std::clamp<int>(k.StrNr, 1, 5);
  // A total exists only for a class with more than one stage that IsOpenClass does not pick out.
  s.total = s.count > 1 && !IsOpenClass(k.Bet.get(), d.info.dirklassfilter.get());
  return s;
}

int DefaultStage(const iof::IofListData& d, const TKlassRec& k) {
  ClassStages s = StagesOf(d, k);
  if (s.relay && s.total) return 0;
  // The competition's current stage, limited to the class's own count: on day 3, a class with 2
  // stages opens on stage 2.
  return std::clamp<int>(d.info.DagStr, 1, s.count);
}

QString ClassName(const TKlassRec& klass) { return Q(klass.Bet.get()); }

// A linear scan in which the first exact match of the trimmed UTF-8 name wins. `ref` is written
// only when a class is found.
const TKlassRec* FindClass(const iof::IofListData& d, const QString& name, std::int32_t* ref) {
  for (const auto& [r, k] : d.classes)
    if (ClassName(k) == name) {
      if (ref) *ref = r;
      return &k;
    }
  return nullptr;
}

ClassView ViewOf(const iof::IofListData& d, std::int32_t class_ref, const TKlassRec& k, ListKind kind, int stage) {
  ClassView v;
  v.name = ClassName(k);
  v.stage = stage;
  v.relay = IsRelay(d, k);
  // A stage outside 0..5 is never read from Struken and counts as not struck.
  v.struck = stage >= 0 && stage <= 5 && k.Struken[stage];
  auto list = d.entrants.find(class_ref);
  // A class without entrants gives an empty view with zero counts.
  if (list == d.entrants.end()) return v;

  struct Item {
    const TEntrantRec* e;
    std::int32_t key;  // the running time, or the start clock
    ListRow row;
  };
  std::vector<Item> items;
  for (const auto& [ref, e] : list->second) {
    int first = 1, last = 0;
    bool open = CountedStages(e, k, d.info.dirklassfilter.get(), first, last);
    // For the total (stage 0), entrants for which CountedStages returns true are left out. For a
    // single stage, entrants whose counted stages do not include it are left out.
    if (stage == 0 ? open : stage < first || stage > last) continue;
    Item it{&e, 0, {}};
    // The total takes its start clock and name from stage 1.
    int s = stage == 0 ? 1 : stage;
    it.row.number = Number(e);
    it.row.name = Shown(d, e.StageName[v.relay || stage > 0 ? s - 1 : 0].get());
    if (v.relay) it.row.team = Q(e.TeamOrRanking.get());
    it.row.club = d.clubs.count(e.ClubRef) ? Shown(d, d.clubs.at(e.ClubRef).ClubName.get()) : QString();
    // A relay total shows the team, not a leg runner.
    if (v.relay && stage == 0) it.row.name.clear();
    std::int32_t start_at = 0;
    it.row.start = StartClock(d, k, e, s, &start_at);
    if (kind == ListKind::kStart) {
      it.key = start_at;
    } else {
      it.key = e.RunTime[stage][0];
      // Rows marked out get no result text. In a struck class no row is out.
      bool no_result = CompareResults(it.key, kStatusBase + 8) == 0;  // ranked with "no time"
      it.row.out = !v.struck && no_result;
      if (!it.row.out) {
        QString text = Q(ResultText(k, Format(d), it.key, stage));
        // Placed times lose their leading zeros. Status texts, and every text in a struck class,
        // are shown as ResultText gives them.
        it.row.result = IsPlacedTime(it.key) && !v.struck ? Clock(text) : text;
      }
    }
    items.push_back(std::move(it));
  }
  // Start numbers compare as numbers, so "9" comes before "10". A number that is not numeric
  // counts as 0.
  auto by_number = [](const Item& a, const Item& b) { return a.row.number.toInt() < b.row.number.toInt(); };
  if (kind == ListKind::kStart) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
      return a.key != b.key ? a.key < b.key : by_number(a, b);
    });
  } else {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
      // In a struck class every pair compares equal, so rows fall into start-number order and get
      // no places.
      int c = v.struck ? 0 : CompareResults(a.key, b.key);
      return c != 0 ? c < 0 : by_number(a, b);
    });
    std::int32_t best = 0;
    for (std::size_t i = 0; i < items.size() && !v.struck; ++i) {
      Item& it = items[i];
      // Placed times come first after the sort, so the first status or missing time ends the
      // placing.
      if (!IsPlacedTime(it.key)) break;
      if (i == 0) best = it.key;
      // Equal times share the place of the row above: times 3000, 3000 and 3100 get places 1, 1
      // and 3.
      it.row.place = i > 0 && items[i - 1].key == it.key ? items[i - 1].row.place : static_cast<int>(i) + 1;
      // Only rows slower than the best get a behind text, so the winner and anyone equal to the
      // winner get none.
      if (it.key > best) it.row.behind = "+" + Clock(Q(ResultText(k, Format(d), it.key - best, stage)));
    }
  }
  for (Item& it : items) {
    v.out += it.row.out ? 1 : 0;
    v.rows.push_back(std::move(it.row));
  }
  // Counts every listed row, including those still out.
  v.entrants = static_cast<int>(v.rows.size());
  return v;
}

}  // namespace olbrax::server
