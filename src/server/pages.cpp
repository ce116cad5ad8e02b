/*
 * Builds the server's HTML pages and its JSON lists from one results snapshot. StartPage,
 * ClassPage and ScreenPage assemble their content from the helpers in the unnamed namespace (rows,
 * tabs, heading lines) and hand it to Page, which either wraps it in the full document or returns
 * the bare content for live refreshes. Text taken from the data goes through Escape, and class
 * names put into links go through PathSegment. Links are built on a root prefix, so the same
 * markup works at any depth of path.
 */
#include "server/pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace olbrax::server {

namespace {

// A page: its title, the class of its body and its content (the part that is replaced live).
// `root` leads from the page to the start page ("", "../", "../../"): every link is relative, so
// that the pages also work behind a web server that puts them under a path of its own.
QByteArray Page(const ResultsSnapshot* s, const QString& root, const QString& title, const char* body_class,
                const QString& content, bool content_only) {
  // A content-only request gets just the inner part, which the script swaps into the main element;
  // root, title and body_class are then unused.
  if (content_only) return content.toUtf8();
  // The main element carries the snapshot's generation as data-version only when a snapshot is
  // given; NotFoundPage passes null and gets none.
  QString html = QStringLiteral(
                     "<!DOCTYPE html>\n<html lang=\"sv\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
                 Escape(title) +
                 QStringLiteral(
                     "</title>\n<link rel=\"stylesheet\" href=\"") +
                 root + QStringLiteral("sida.css\">\n<script src=\"") + root +
                 QStringLiteral("sida.js\" defer></script>\n</head>\n<body class=\"") +
                 body_class + QStringLiteral("\">\n<main id=\"innehall\"") +
                 (s ? QStringLiteral(" data-version=\"%1\"").arg(s->generation) : QString()) + QStringLiteral(">\n") + content +
                 QStringLiteral("</main>\n</body>\n</html>\n");
  return html.toUtf8();
}

QString Updated(const ResultsSnapshot& s) {
  // An invalid time, in a snapshot that was never stamped, gives no line at all rather than an
  // empty or broken time.
  if (!s.updated.isValid()) return {};
  return QStringLiteral("<p class=\"uppdaterad\">Senast uppdaterad ") + s.updated.toString(QStringLiteral("HH:mm:ss")) +
         QStringLiteral("</p>\n");
}

QString NoCompetition(const ResultsSnapshot& s) {
  return QStringLiteral("<h1>Resultat</h1>\n<p class=\"tom\">Ingen t\u00e4vling \u00e4r \u00f6ppen i programmet.</p>\n") +
         Updated(s);
}

QString Span(const char* cls, const QString& text) {
  return QStringLiteral("<span class=\"") + cls + QStringLiteral("\">") + Escape(text) + QStringLiteral("</span>");
}

QString StageWord(const ClassView& v) { return v.relay ? QStringLiteral("Str\u00e4cka") : QStringLiteral("Etapp"); }

// Stage 0 is the total; other stages use the relay or stage word, e.g. stage 2 of a relay class
// gives "Sträcka 2".
QString StageName(const ClassView& v, int stage) {
  return stage == 0 ? QStringLiteral("Totalt") : StageWord(v) + ' ' + QString::number(stage);
}

// In paths stage 0 is written as "totalt" and every other stage as its number.
QString StageSegment(int stage) { return stage == 0 ? QStringLiteral("totalt") : QString::number(stage); }

// Example: root "../", kind kStart, class "D 10", stage 0 gives "../startlista/D%2010/totalt"; the
// encoded name keeps spaces and slashes inside one segment.
QString ListPath(const QString& root, ListKind kind, const QString& klass, int stage) {
  return root + (kind == ListKind::kStart ? QStringLiteral("startlista/") : QStringLiteral("resultat/")) + PathSegment(klass) +
         '/' + StageSegment(stage);
}

// The club column of a row: the club, and the team of a relay.
QString ClubText(const ListRow& r) { return r.team.isEmpty() ? r.club : (r.club + ' ' + r.team).trimmed(); }

// For a relay's total the club and team stand in the name column and the club column stays empty;
// a place of 0 shows as an empty cell.
QString ResultRow(const ListRow& r, bool relay_total) {
  return QStringLiteral("<li class=\"rad\">") + Span("plats", r.place ? QString::number(r.place) : QString()) +
         Span("namn", relay_total ? ClubText(r) : r.name) + Span("tid", r.result) +
         Span("klubb", relay_total ? QString() : ClubText(r)) + Span("efter", r.behind) + QStringLiteral("</li>\n");
}

// Start rows have no place or result; the club column still includes a relay team through
// ClubText.
QString StartRow(const ListRow& r) {
  return QStringLiteral("<li class=\"rad\">") + Span("nr", r.number) + Span("namn", r.name) + Span("start", r.start) +
         Span("klubb", ClubText(r)) + QStringLiteral("</li>\n");
}

// The rows of a list; results put those still out after the others, under a heading of their own
// (`waiting`), or leave them out.
QString Rows(const ClassView& v, ListKind kind, bool waiting_list = true) {
  // out collects the main list and waiting those still out; a start list puts every row in out
  // whatever its out flag.
  QString out, waiting;
  for (const ListRow& r : v.rows) {
    if (kind == ListKind::kStart) out += StartRow(r);
    else if (r.out) waiting += waiting_list ? StartRow(r) : QString();
    else out += ResultRow(r, v.relay && v.stage == 0);
  }
  QString html;
  // The empty notice appears only when there are no rows at all and the waiting list is wanted, so
  // the speaker's screen (waiting_list false) then shows nothing.
  if (!out.isEmpty())
    html += QStringLiteral("<ol class=\"lista ") + (kind == ListKind::kStart ? "startlista" : "resultat") +
            QStringLiteral("\">\n") + out + QStringLiteral("</ol>\n");
  else if (waiting.isEmpty() && waiting_list)
    html += QStringLiteral("<p class=\"tom\">Inga deltagare.</p>\n");
  // The heading's count is the view's out total, not the number of rows gathered here.
  if (!waiting.isEmpty())
    html += QStringLiteral("<h2 class=\"kvar\">Kvar i skogen (") + QString::number(v.out) +
            QStringLiteral(")</h2>\n<ol class=\"lista startlista\">\n") + waiting + QStringLiteral("</ol>\n");
  return html;
}

QString HeadLine(const CompetitionHead& h) {
  QStringList parts;
  // An empty organiser or date is skipped, so no stray separator appears between the parts.
  for (const QString& p : {h.organiser, h.date}) if (!p.isEmpty()) parts << Escape(p);
  // The stage part is added only for competitions of more than one stage, e.g. stage 2 of 3 gives
  // "Etapp 2 av 3"; a relay shows one fixed word instead.
  if (h.stages > 1) parts << (h.relay ? QStringLiteral("Stafett") : QStringLiteral("Etapp %1 av %2").arg(h.stage).arg(h.stages));
  return parts.join(QStringLiteral(" \u00b7 "));
}

QString TopLink(const QString& root, const CompetitionHead& h) {
  // An empty root would make an empty href, which points at the current page, so the start page is
  // then reached as "./"; a competition without a name links under a fixed word.
  return QStringLiteral("<p class=\"topp\"><a href=\"") + (root.isEmpty() ? QStringLiteral("./") : root) + QStringLiteral("\">") + Escape(h.name.isEmpty() ? QStringLiteral("T\u00e4vlingen") : h.name) +
         QStringLiteral("</a></p>\n");
}

}  // namespace

QString Escape(const QString& text) {
  QString out;
  // The 8 extra characters leave room for a few references before the string has to grow.
  out.reserve(text.size() + 8);
  // Each character is replaced on its own: A<B & "C" becomes A&lt;B &amp; &quot;C&quot;, and a tab
  // or any other code below 0x20, or 0x7F, becomes a blank.
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&#39;"); break;
      default: out += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(' ') : c;
    }
  }
  return out;
}

// Qt's percent-encoding keeps only unreserved characters as they are, so a slash, space or
// question mark in a name cannot split or end the segment.
QString PathSegment(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

QByteArray StartPage(const ResultsSnapshot& s, bool content_only) {
  // Without data the page still has a heading and the update time, so the script has content to
  // replace once a competition opens.
  if (!s.data) return Page(&s, {}, QStringLiteral("Resultat"), "startsida", NoCompetition(s), content_only);
  const iof::IofListData& d = *s.data;
  CompetitionHead h = HeadOf(d);
  QString html = QStringLiteral("<h1>") + Escape(h.name) + QStringLiteral("</h1>\n<p class=\"om\">") + HeadLine(h) +
                 QStringLiteral("</p>\n<ul class=\"lista klasser\">\n");
  for (const auto& [ref, k] : d.classes) {
    int stage = DefaultStage(d, k);
    // A default stage of 0, the total, is replaced by stage 1, so the counts shown in the list
    // come from a single stage's results.
    ClassView v = ViewOf(d, ref, k, ListKind::kResults, stage == 0 ? 1 : stage);
    QString name = Escape(v.name);
    QString status = v.struck ? QStringLiteral("struken")
                              : QStringLiteral("%1 i m\u00e5l \u00b7 %2 kvar").arg(v.entrants - v.out).arg(v.out);
    // Links are relative to the start page itself, whose root is empty, and carry no stage
    // segment.
    html += QStringLiteral("<li class=\"rad klassrad\"><a class=\"namn\" href=\"resultat/") + PathSegment(v.name) +
            QStringLiteral("\">") + name + QStringLiteral("</a>") + Span("tal", status) +
            QStringLiteral("<a class=\"start\" href=\"startlista/") + PathSegment(v.name) +
            QStringLiteral("\">Startlista</a></li>\n");
  }
  // With no classes the list still opens and closes and holds a single notice.
  if (d.classes.empty()) html += QStringLiteral("<li class=\"tom\">Inga klasser.</li>\n");
  html += QStringLiteral(
              "</ul>\n<p class=\"lankar\"><a href=\"skarm\">Speakersk\u00e4rm</a> \u00b7 "
              "<a href=\"iof/results.xml\">Resultat IOF XML</a> \u00b7 <a href=\"iof/startlist.xml\">Startlista IOF XML</a></p>\n") +
          Updated(s);
  return Page(&s, {}, h.name, "startsida", html, content_only);
}

QByteArray ClassPage(const ResultsSnapshot& s, const QString& root, std::int32_t class_ref, const TKlassRec& klass,
                     ListKind kind, int stage, bool content_only) {
  // Unlike StartPage and ScreenPage this does not check s.data: callers must pass a snapshot that
  // holds a competition.
  const iof::IofListData& d = *s.data;
  CompetitionHead h = HeadOf(d);
  ClassView v = ViewOf(d, class_ref, klass, kind, stage);
  ClassStages stages = StagesOf(d, klass);
  QString html = TopLink(root, h) + QStringLiteral("<h1>") + Escape(v.name) + QStringLiteral("</h1>\n<nav class=\"flikar\">");
  // Tabs: the results of each stage and the total, then the start lists.
  auto tab = [&](ListKind k, int st, const QString& label) {
    // The tab matching the requested kind and stage is marked as chosen; every tab link carries
    // root, so the tabs work from any depth.
    bool chosen = k == kind && st == stage;
    html += QStringLiteral("<a") + (chosen ? QStringLiteral(" class=\"vald\"") : QString()) + QStringLiteral(" href=\"") +
            ListPath(root, k, v.name, st) + QStringLiteral("\">") + label + QStringLiteral("</a>");
  };
  // With a single stage the tabs are plain words; with several, each is named by StageName.
  for (int st = 1; st <= stages.count; ++st)
    tab(ListKind::kResults, st, stages.count > 1 ? StageName(v, st) : QStringLiteral("Resultat"));
  // A total tab appears only when the class has a total, and only among results: start lists are
  // per stage.
  if (stages.total) tab(ListKind::kResults, 0, QStringLiteral("Totalt"));
  for (int st = 1; st <= stages.count; ++st)
    tab(ListKind::kStart, st, stages.count > 1 ? QStringLiteral("Start ") + StageName(v, st) : QStringLiteral("Startlista"));
  // The heading names the stage when there are several stages, or when the total is shown.
  html += QStringLiteral("</nav>\n<h2>") + (kind == ListKind::kStart ? QStringLiteral("Startlista") : QStringLiteral("Resultat")) +
          (stages.count > 1 || stage == 0 ? QStringLiteral(" \u00b7 ") + StageName(v, stage) : QString()) +
          QStringLiteral("</h2>\n");
  // A struck class gets a notice instead of counts; counts appear only for one stage's results,
  // never for the total or a start list.
  if (v.struck) html += QStringLiteral("<p class=\"tom\">Klassen \u00e4r struken.</p>\n");
  else if (kind == ListKind::kResults && stage > 0)
    html += QStringLiteral("<p class=\"tal\">%1 i m\u00e5l \u00b7 %2 kvar i skogen</p>\n").arg(v.entrants - v.out).arg(v.out);
  html += Rows(v, kind) + Updated(s);
  return Page(&s, root, v.name + QStringLiteral(" \u00b7 ") + h.name, "klassida", html, content_only);
}

QByteArray ScreenPage(const ResultsSnapshot& s, bool content_only) {
  if (!s.data) return Page(&s, {}, QStringLiteral("Speakersk\u00e4rm"), "skarm", NoCompetition(s), content_only);
  const iof::IofListData& d = *s.data;
  CompetitionHead h = HeadOf(d);
  QString html;
  for (const auto& [ref, k] : d.classes) {
    int stage = DefaultStage(d, k);
    // Unlike StartPage the default stage is used as it is, so a class whose default is the total
    // shows its total here.
    ClassView v = ViewOf(d, ref, k, ListKind::kResults, stage);
    // The stage label is left empty for classes of a single stage, and the rows are built without
    // a waiting list, so runners still out show only as the count in the heading.
    html += QStringLiteral("<section class=\"klass\"><h2>") + Escape(v.name) + Span("etapp", StagesOf(d, k).count > 1 ? StageName(v, stage) : QString()) +
            Span("tal", v.struck ? QStringLiteral("struken")
                                 : QStringLiteral("%1 i m\u00e5l \u00b7 %2 kvar").arg(v.entrants - v.out).arg(v.out)) +
            QStringLiteral("</h2>\n") + Rows(v, ListKind::kResults, false) + QStringLiteral("</section>\n");
  }
  // The competition heading goes in front only once every class section is built.
  html = QStringLiteral("<h1>") + Escape(h.name) + QStringLiteral("</h1>\n") + html + Updated(s);
  return Page(&s, {}, h.name, "skarm", html, content_only);
}

// Always a full page, never content only, and without a data-version, since there is no snapshot.
QByteArray NotFoundPage() {
  // Its depth is unknown: the server's own start, which a web server in front may not have.
  return Page(nullptr, QStringLiteral("/"), QStringLiteral("Sidan finns inte"), "startsida",
              QStringLiteral("<h1>Sidan finns inte</h1>\n<p><a href=\"/\">Till startsidan</a></p>\n"), false);
}

QByteArray ListsJson(const ResultsSnapshot& s, ListKind kind) {
  QJsonObject root;
  // The cast is needed because QJsonValue has no unsigned 64-bit constructor.
  root["generation"] = static_cast<qint64>(s.generation);
  if (s.updated.isValid()) root["updated"] = s.updated.toString(Qt::ISODate);
  if (s.data) {
    const iof::IofListData& d = *s.data;
    CompetitionHead h = HeadOf(d);
    root["competition"] = QJsonObject{{"name", h.name}, {"organiser", h.organiser}, {"date", h.date},
                                      {"stage", h.stage}, {"stages", h.stages}, {"relay", h.relay}};
    QJsonArray classes;
    for (const auto& [ref, k] : d.classes) {
      ClassStages stages = StagesOf(d, k);
      QJsonArray lists;
      std::vector<int> order;
      // Each class lists its stages as 1 to count, then the total (stage 0) last, but the total
      // only for results and only when the class has one.
      for (int st = 1; st <= stages.count; ++st) order.push_back(st);
      if (kind == ListKind::kResults && stages.total) order.push_back(0);
      for (int st : order) {
        ClassView v = ViewOf(d, ref, k, kind, st);
        QJsonArray rows;
        for (const ListRow& r : v.rows) {
          // Fields common to both kinds; team is added only for relay classes, the result fields
          // only for results, and place only when nonzero.
          QJsonObject row{{"number", r.number}, {"name", r.name}, {"club", r.club}, {"start", r.start}};
          if (v.relay) row["team"] = r.team;
          if (kind == ListKind::kResults) {
            if (r.place) row["place"] = r.place;
            row["result"] = r.result;
            row["behind"] = r.behind;
            row["out"] = r.out;
          }
          rows.append(row);
        }
        QJsonObject list{{"stage", st}, {"rows", rows}};
        if (kind == ListKind::kResults) {
          list["struck"] = v.struck;
          list["out"] = v.out;
        }
        lists.append(list);
      }
      classes.append(QJsonObject{{"name", ClassName(k)}, {"relay", stages.relay}, {"lists", lists}});
    }
    root["classes"] = classes;
  }
  // Compact output leaves out all whitespace between tokens.
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace olbrax::server
