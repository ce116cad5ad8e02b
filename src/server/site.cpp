/*
 * Maps a request path to an Answer. Route first splits and decodes the path with Segments, and any
 * segment that no page could have gives 404. It then dispatches on the segments: the start page,
 * the fixed files, the class lists through ClassList, and the four exchange lists through Lists.
 * ClassList resolves the class name and the stage against the copy. An unknown name or an unknown
 * stage is 404.
 */
#include "server/site.h"

#include <QUrl>

#include "server/pages.h"

namespace olbrax::server {

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";

// Not versioned, so a 404 never gets a 304 for a version.
Answer NotFound() { return {404, kHtml, NotFoundPage(), false}; }

Answer Html(QByteArray body) { return {200, kHtml, std::move(body), true}; }

// The segments of a path, decoded; none when the path is not one a page can have.
std::optional<QStringList> Segments(const QByteArray& path) {
  if (!path.startsWith('/')) return std::nullopt;
  QStringList out;
  // "/" gives an empty list, which Route serves as the start page.
  if (path == "/") return out;
  for (const QByteArray& raw : path.mid(1).split('/')) {
    QString s = QUrl::fromPercentEncoding(raw);
    // Any bad segment rejects the whole path. A segment that decodes to empty (so "/resultat/H21/"
    // with its trailing slash), ".", "..", or a replacement character all give 404.
    if (s.isEmpty() || s == "." || s == ".." || s.contains(QChar(0xFFFD))) return std::nullopt;
    for (QChar c : s)
      if (c.unicode() < 0x20 || c == '/' || c == '\\') return std::nullopt;
    out << s;
  }
  return out;
}

// /resultat/KLASS[/N|/totalt] and /startlista/KLASS[/N].
Answer ClassList(const ResultsSnapshot& s, ListKind kind, const QStringList& seg, bool content_only) {
  // With no competition open, class pages are 404, whereas the lists give 503.
  if (!s.data || seg.size() < 2 || seg.size() > 3) return NotFound();
  std::int32_t ref = 0;
  const TKlassRec* klass = FindClass(*s.data, seg[1], &ref);
  if (!klass) return NotFound();
  ClassStages stages = StagesOf(*s.data, *klass);
  int stage = DefaultStage(*s.data, *klass);
  // Start lists have no total, so a relay class whose default stage is the total opens on stage 1.
  if (kind == ListKind::kStart && stage == 0) stage = 1;
  if (seg.size() == 3) {
    bool number = false;
    int n = seg[2].toInt(&number);
    if (seg[2] == "totalt" && kind == ListKind::kResults && stages.total) stage = 0;
    else if (number && seg[2] == QString::number(n) && n >= 1 && n <= stages.count) stage = n;
    else return NotFound();
  }
  // One "../" per segment after the first leads back to the site root: "/resultat/H21/2" gets
  // "../../".
  return Html(ClassPage(s, QStringLiteral("../").repeated(seg.size() - 1), ref, *klass, kind, stage, content_only));
}

Answer Lists(const ResultsSnapshot& s, const QString& file) {
  const bool xml = file.endsWith(".xml");
  // Decided from the file name alone; Route passes only its four fixed names.
  ListKind kind = file.startsWith("results") ? ListKind::kResults : ListKind::kStart;
  if (!s.data) return {503, "text/plain; charset=utf-8", "Ingen t\xC3\xA4vling \xC3\xA4r \xC3\xB6ppen i programmet.\n", true};
  if (!xml) return {200, "application/json", ListsJson(s, kind), true};
  int count = 0;
  return {200, "application/xml; charset=utf-8",
          iof::WriteIofList(kind == ListKind::kResults ? iof::IofExport::kResultList : iof::IofExport::kStartList,
                            *s.data, count),
          true};
}

}  // namespace

Answer Route(const ResultsSnapshot& s, const QByteArray& path, const QUrlQuery& query) {
  std::optional<QStringList> seg = Segments(path);
  if (!seg) return NotFound();
  const bool content_only = query.queryItemValue("del") == "innehall";
  const QString first = seg->value(0);
  // Checked after `first` is read; value(0) on an empty list gives an empty string rather than
  // failing.
  if (seg->isEmpty()) return Html(StartPage(s, content_only));
  if (seg->size() == 1 && first == "sida.css") return {200, "text/css; charset=utf-8", PageStyle(), false};
  if (seg->size() == 1 && first == "sida.js") return {200, "text/javascript; charset=utf-8", PageScript(), false};
  if (seg->size() == 1 && first == "skarm") return Html(ScreenPage(s, content_only));
  if (first == "resultat") return ClassList(s, ListKind::kResults, *seg, content_only);
  if (first == "startlista") return ClassList(s, ListKind::kStart, *seg, content_only);
  static const QStringList kLists[] = {{"iof", "results.xml"},   {"iof", "startlist.xml"},
                                       {"json", "results.json"}, {"json", "startlist.json"}};
  // Only an exact two-segment match of one of the four lists is served.
  for (const QStringList& list : kLists)
    if (*seg == list) return Lists(s, list[1]);
  return NotFound();
}

}  // namespace olbrax::server
