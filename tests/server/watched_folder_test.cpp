// The watched folder of olbrax-cli serve: each result file once, in the order written, only when
// whole, logged and moved away; other files refused.
#include <algorithm>
#include <filesystem>
#include <set>

#include "competition/records/entrant_rec.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "server/watched_folder.h"
#include "server_fixture.h"

namespace olbrax::test {
namespace {

namespace fs = std::filesystem;

class WatchedFolderTest : public ServerDataTest {
 protected:
  void Drop(const std::string& name, const std::string& bytes, int age_seconds = 0) {
    WriteFileBytes(drop.path() / name, bytes);
    fs::last_write_time(drop.path() / name, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
  }
  std::int32_t RunTime(const char* number) {
    std::int32_t ref = 0;
    bool at_end, found;
    FindEntrant(kFindExact, number, ref, at_end, found);
    return found ? EntrantRec.RunTime[1][0] : -1;
  }
  bool Logged(const QString& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); });
  }
  qsizetype At(const QString& part) const {
    return std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); }) - lines.begin();
  }

  TempDir drop;
  std::vector<QString> lines;
  int imported = 0;
};

TEST_F(WatchedFolderTest, EachResultFileOnceInTheOrderWrittenWhenWhole) {
  Competition();
  Import("*Klasser\r\n" + ClassLine("H21") + "*Namn\r\nOK A,H21,A,,,,1\r\nOK A,H21,B,,,,2\r\nOK A,H21,C,,,,3\r\n");
  server::WatchedFolder folder(QString::fromStdString(drop.str()), nullptr, [&](const QString& l) { lines.push_back(l); },
                               [&] { ++imported; });
  QString error;
  ASSERT_TRUE(folder.Prepare(error)) << error.toStdString();
  // "b" was written before "a"; the same start number in both: the later file's time stays.
  Drop("b.txt", "*Emitresultat\r\n1 30 0\r\n", 20);
  Drop("a.txt", "*Etapp=1\r\n*Emitresultat\r\n1 25 0\r\n2 26 0\r\n", 10);
  Drop("namn.txt", "*Namn\r\nOK A,H21,D,,,,4\r\n", 5);
  Drop("ok\xC3\xA4nd.txt", "*Emitresultat\r\n9 20 0\r\n", 5);
  Drop("lista.xml", "<?xml version=\"1.0\"?>\n<ResultList xmlns=\"http://www.orienteering.org/datastandard/3.0\"/>\n", 5);
  Drop(".dold", "*Emitresultat\r\n3 40 0\r\n", 5);
  Drop("halv.tmp", "*Emitresultat\r\n3 40 0\r\n", 5);
  EXPECT_EQ(folder.Scan(), 0);  // nothing has been seen to stay the same yet
  EXPECT_EQ(folder.Scan(), 5);
  EXPECT_EQ(imported, 4);
  EXPECT_EQ(RunTime("0001"), 25 * 60);
  EXPECT_EQ(RunTime("0002"), 26 * 60);
  EXPECT_LT(At("b.txt: importerad"), At("a.txt: resultatfil"));
  EXPECT_TRUE(Logged("namn.txt: inte en resultatfil, inte importerad"));
  EXPECT_TRUE(Logged("ok\u00e4nd.txt: resultatfil importerades bara delvis"));
  // An IOF message without its version reaches the IOF import, which refuses it whole.
  EXPECT_TRUE(Logged("lista.xml: IOF XML ResultList, importeras"));
  EXPECT_TRUE(Logged("lista.xml: IOF XML ResultList importerades bara delvis"));
  auto in = [&](const char* sub) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(drop.path() / sub)) names.insert(e.path().filename().string());
    return names;
  };
  EXPECT_EQ(in("importerade"), (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(in("felaktiga"), (std::set<std::string>{"lista.xml", "namn.txt", "ok\xC3\xA4nd.txt"}));
  EXPECT_TRUE(fs::exists(drop.path() / ".dold") && fs::exists(drop.path() / "halv.tmp"));
  EXPECT_EQ(RunTime("0004"), -1);

  // A file that grows is left until it stays the same; a name used before gets a number.
  Drop("b.txt", "*Emitresultat\r\n", 3);
  EXPECT_EQ(folder.Scan(), 0);
  Drop("b.txt", "*Emitresultat\r\n3 27 0\r\n", 2);
  EXPECT_EQ(folder.Scan(), 0);
  EXPECT_EQ(folder.Scan(), 1);
  EXPECT_EQ(RunTime("0003"), 27 * 60);
  EXPECT_TRUE(fs::exists(drop.path() / "importerade" / "b-2.txt"));
  EXPECT_EQ(folder.Scan(), 0);
  EXPECT_EQ(imported, 5);
}

}  // namespace
}  // namespace olbrax::test
