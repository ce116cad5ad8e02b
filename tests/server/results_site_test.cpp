// What the results server shows of a competition: the lists in the program's order with its
// texts, every text escaped in every form, the stages and the total, and the paths that are
// not pages.
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QXmlStreamReader>


#include "server/pages.h"
#include "server/results_view.h"
#include "server/site.h"
#include "server_fixture.h"

namespace olbrax::test {
namespace {

using server::ListKind;

// A club name that is a whole script element: the HTML pages must show it escaped, while the JSON
// and IOF lists carry it unchanged (it is the club of runner 2, BO).
constexpr char kScript[] = "<SCRIPT>ALERT(1)</SCRIPT>";

// Holds one snapshot of the competition and H21 found in it; OneStage or CopyWithH21 must run
// before Rows or Status, which read copy.data and klass.
class ResultsSiteTest : public ServerDataTest {
 protected:
  // Six in H21: a tie, a time, a disqualified, a non-starter and one still out; one in D21.
  void OneStage() {
    Competition();
    // Runners 1 and 2 share 21:00 (the tie), and runner 5 has no result line, so it is the one
    // still out; runners 4 and 6 come out as DISKVAL and EJSTART in the first test.
    Import("*Klasser\r\n" + ClassLine("H21") + ClassLine("D21") +
           "*Namn\r\nOK A,H21,ANNA A,,,,1\r\n" + kScript + ",H21,BO \"B\" & 'C',,,,2\r\nOK A,H21,CE C,,,,3\r\n"
           "OK A,H21,DO D,,,,4\r\nOK A,H21,\xC5SA \xD6,,,,5\r\nOK A,H21,EJ START,,,,6\r\nOK A,D21,EVA E,,,,7\r\n"
           "*Emitresultat\r\n1 21 0\r\n2 21 0\r\n3 22 30\r\n4 995 0\r\n6 999 0\r\n");
    // The snapshot is taken after the import so that it holds the imported classes and results.
    CopyWithH21();
  }
  void CopyWithH21() {
    copy = Copy();
    ASSERT_TRUE(copy.data);
    // Also sets `ref`, which ViewOf and ClassPage need together with the class record.
    klass = server::FindClass(*copy.data, "H21", &ref);
    ASSERT_TRUE(klass);
  }
  // place|number|name|result|behind|out per row.
  std::vector<std::string> Rows(ListKind kind, int stage) {
    std::vector<std::string> out;
    // One string per row; "|out" is appended only for a runner still out, so the tie row reads
    // "1|2|BO \"B\" & 'C'|21:00|" with an empty behind.
    for (const server::ListRow& r : server::ViewOf(*copy.data, ref, *klass, kind, stage).rows)
      out.push_back(std::to_string(r.place) + "|" + r.number.toStdString() + "|" + r.name.toStdString() + "|" +
                    r.result.toStdString() + "|" + r.behind.toStdString() + (r.out ? "|out" : ""));
    return out;
  }
  int Status(const char* path) {
    QByteArray p(path);
    // Splits at the first '?': "/resultat/%48%32%31?del=innehall" routes the path
    // "/resultat/%48%32%31" with the query "del=innehall"; only the status is returned, no body.
    qsizetype q = p.indexOf('?');
    return server::Route(copy, q < 0 ? p : p.left(q), QUrlQuery(q < 0 ? QString() : QString(p.mid(q + 1)))).status;
  }

  server::ResultsSnapshot copy;
  // Points into the data of `copy`.
  const TKlassRec* klass = nullptr;
  std::int32_t ref = 0;
};

TEST_F(ResultsSiteTest, ResultsInTheProgramsOrderWithItsTexts) {
  OneStage();
  // The tie shares place 1 in number order, so the next place is 3, and 22:30 − 21:00 gives +1:30;
  // the disqualified and the non-starter follow with place 0, and the runner still out comes last.
  EXPECT_EQ(Rows(ListKind::kResults, 1), (std::vector<std::string>{
                                             "1|1|ANNA A|21:00|",
                                             "1|2|BO \"B\" & 'C'|21:00|",
                                             "3|3|CE C|22:30|+1:30",
                                             "0|4|DO D|DISKVAL|",
                                             "0|6|EJ START|EJSTART|",
                                             "0|5|\u00c5SA \u00d6|||out",
                                         }));
  // The start list in start order, with every runner.
  std::vector<std::string> start = Rows(ListKind::kStart, 1);
  ASSERT_EQ(start.size(), 6u);
  // Place 0 and numbers 1 to 6 in order: the start list ranks no one.
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(start[i].substr(0, 4), "0|" + std::to_string(i + 1) + "|");
  QString page = QString::fromUtf8(server::ClassPage(copy, "../../", ref, *klass, ListKind::kResults, 1, false));
  // The five counted in goal are the five with a result line, DISKVAL and EJSTART included.
  EXPECT_TRUE(page.contains("5 i m\u00e5l \u00b7 1 kvar i skogen"));
  EXPECT_TRUE(page.contains("<h2 class=\"kvar\">Kvar i skogen (1)</h2>"));
  EXPECT_TRUE(page.contains("\u00c5SA \u00d6"));
  // Every link is relative, so that the pages also work under a path of the club's web server.
  for (const QByteArray& html : {page.toUtf8(), server::StartPage(copy, false), server::ScreenPage(copy, false)})
    for (const char* absolute : {"href=\"/", "src=\"/"}) EXPECT_FALSE(html.contains(absolute)) << absolute;
  EXPECT_TRUE(page.contains("<a class=\"vald\" href=\"../../resultat/H21/1\">"));
  EXPECT_TRUE(page.contains("href=\"../../sida.css\""));
}

TEST_F(ResultsSiteTest, EveryTextIsEscapedInEveryForm) {
  OneStage();
  // The results page, a start list page built with the last flag set, and the screen page.
  for (const QByteArray& html : {server::ClassPage(copy, "../../", ref, *klass, ListKind::kResults, 1, false),
                                 server::ClassPage(copy, "../../", ref, *klass, ListKind::kStart, 1, true),
                                 server::ScreenPage(copy, false)}) {
    EXPECT_FALSE(html.contains(kScript)) << html.constData();
    EXPECT_TRUE(html.contains("&lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt;"));
    EXPECT_TRUE(html.contains("BO &quot;B&quot; &amp; &#39;C&#39;"));
  }
  // The lists for scripts carry the texts as they are.
  QJsonObject json = QJsonDocument::fromJson(server::ListsJson(copy, ListKind::kResults)).object();
  QJsonObject h21 = json["classes"].toArray()[0].toObject();
  EXPECT_EQ(h21["name"].toString(), "H21");
  // Row 1 of the first list of H21 is BO, whose club is kScript.
  EXPECT_EQ(h21["lists"].toArray()[0].toObject()["rows"].toArray()[1].toObject()["club"].toString(), kScript);
  // The IOF lists are valid and give the club's name back whole.
  for (auto kind : {iof::IofExport::kResultList, iof::IofExport::kStartList}) {
    int count = 0;
    QByteArray xml = iof::WriteIofList(kind, *copy.data, count);
    // Seven runners in all: six in H21 and one in D21.
    EXPECT_EQ(count, 7);
    QStringList clubs;
    for (QXmlStreamReader r(xml); !r.atEnd();)
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Organisation")) {
        // The Name element is looked for among the start elements after Organisation, skipping any
        // others on the way.
        r.readNextStartElement();
        while (r.name() != QLatin1String("Name")) r.readNextStartElement();
        clubs << r.readElementText();
      }
    EXPECT_TRUE(clubs.contains(kScript));
    WriteFileBytes(dir.path() / "lista.xml", xml.toStdString());
    // Each list is written to a file so that Validate can check it on disk.
    Validate((dir.path() / "lista.xml").string());
  }
}

TEST_F(ResultsSiteTest, OnlyThePagesExist) {
  OneStage();
  const struct {
    const char* path;
    int status;
  } cases[] = {
      {"/", 200},
      {"/resultat/H21", 200},
      {"/resultat/H21/1", 200},
      {"/resultat/%48%32%31?del=innehall", 200},
      {"/startlista/D21", 200},
      {"/skarm", 200},
      {"/sida.css", 200},
      {"/sida.js", 200},
      {"/iof/results.xml", 200},
      {"/iof/startlist.xml", 200},
      {"/json/results.json", 200},
      {"/json/startlist.json", 200},
      {"/resultat/H21/2", 404},        // one stage only
      {"/resultat/H21/totalt", 404},   // no total of one stage
      {"/resultat/H21/01", 404},
      {"/resultat/H99", 404},
      {"/resultat/h21", 404},
      {"/resultat/H21/", 404},
      {"/resultat//H21", 404},
      {"//", 404},
      {"/resultat/..", 404},
      {"/../etc/passwd", 404},
      {"/%2e%2e/%2e%2e/etc/passwd", 404},
      {"/iof/../iof/results.xml", 404},
      {"/resultat/H21%2F1", 404},
      {"/resultat/H21%00", 404},
      {"/resultat/%C3", 404},          // not UTF-8
      {"/SIDA.CSS", 404},
      {"/iof", 404},
      {"/iof/results.xml/x", 404},
      {"/etc/passwd", 404},
      {"/favicon.ico", 404},
      {"resultat/H21", 404},
  };
  // Each path goes through Status, so the query part is split off before routing.
  for (const auto& c : cases) EXPECT_EQ(Status(c.path), c.status) << c.path;
  // Without a competition the lists are not there for a while, and the pages say so.
  CloseAllCompetitionFiles();
  copy = Copy();
  // After every competition file is closed, a new snapshot has no data.
  EXPECT_FALSE(copy.data);
  // The IOF list answers 503 while a class page answers 404.
  EXPECT_EQ(Status("/iof/results.xml"), 503);
  EXPECT_EQ(Status("/resultat/H21"), 404);
  EXPECT_TRUE(server::StartPage(copy, true).contains("Ingen t\xC3\xA4vling \xC3\xA4r \xC3\xB6ppen"));
}

TEST_F(ResultsSiteTest, EachStageAndTheTotal) {
  Competition(2);
  Import("*Klasser\r\n" + TwoStageClassLine("H21") +
         "*Namn\r\nOK A,H21,ANNA A,,,,,,1\r\nOK A,H21,BO B,,,,,,2\r\nOK A,H21,CE C,,,,,,3\r\n"
         "*Emitresultat\r\n1 20 0\r\n2 21 0\r\n3 25 0\r\n"
         "*Etapp=2\r\n*Emitresultat\r\n1 22 0\r\n2 20 0\r\n3 996 0\r\n");
  CopyWithH21();
  // Stage 2 is the default of H21 here.
  EXPECT_EQ(server::DefaultStage(*copy.data, *klass), 2);
  EXPECT_EQ(Rows(ListKind::kResults, 1),
            (std::vector<std::string>{"1|1|ANNA A|20:00|", "2|2|BO B|21:00|+1:00", "3|3|CE C|25:00|+5:00"}));
  EXPECT_EQ(Rows(ListKind::kResults, 2),
            (std::vector<std::string>{"1|2|BO B|20:00|", "2|1|ANNA A|22:00|+2:00", "0|3|CE C|UTG\u00c5TT|"}));
  // Stage 0 is the total: BO 21 + 20 = 41:00, ANNA 20 + 22 = 42:00, hence +1:00; CE, who is UTGÅTT
  // in stage 2, is UTGÅTT in the total too.
  EXPECT_EQ(Rows(ListKind::kResults, 0),
            (std::vector<std::string>{"1|2|BO B|41:00|", "2|1|ANNA A|42:00|+1:00", "0|3|CE C|UTG\u00c5TT|"}));
  // A total exists only for results, not for the start list, and stage 3 does not exist in a
  // two-stage competition.
  for (const auto& [path, status] : std::vector<std::pair<const char*, int>>{
           {"/resultat/H21/2", 200}, {"/resultat/H21/totalt", 200}, {"/resultat/H21/3", 404},
           {"/startlista/H21/2", 200}, {"/startlista/H21/totalt", 404}})
    EXPECT_EQ(Status(path), status) << path;
}

}  // namespace
}  // namespace olbrax::test
