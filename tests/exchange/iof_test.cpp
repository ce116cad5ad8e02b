// IOF XML 3.0: the text conversion, the name mapping, the reader's refusals, the import of the
// example messages, the exports against the schema, the CourseData round trip and bad input.
#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "base/messages.h"
#include "competition/data_dir_check.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/definition_recs.h"
#include "competition/records/entrant_rec.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_change.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/iof/id_register.h"
#include "exchange/iof/iof_export.h"
#include "exchange/iof/iof_import.h"
#include "exchange/iof/iof_text.h"
#include "exchange/iof/name_mapping.h"
#include "exchange/iof/xml_reader.h"
#include "printing/engine/printers.h"
#include "printing/engine/recording_canvas.h"
#include "iof_fixture.h"

namespace olbrax::test {
namespace {

using namespace olbrax::iof;

// --- Text and names -------------------------------------------------------------------------------

TEST(IofText, KeepsWhatTheCodePageHoldsAndReplacesTheRestByRule) {
  // FromXml turns UTF-8 into the program's single-byte text and sets `replaced` when any character
  // had to be substituted. Letters the code page holds pass through, so ToXml on the result gives
  // the input back exactly.
  Converted swedish = FromXml("Åke Öberg, Émilie Müller, väg €");
  EXPECT_EQ(swedish.text, "\xC5ke \xD6" "berg, \xC9milie M\xFCller, v\xE4g \x80");
  EXPECT_FALSE(swedish.replaced);
  EXPECT_EQ(ToXml(swedish.text), "Åke Öberg, Émilie Müller, väg €");
  // Letters outside the code page lose their marks instead of becoming '?', so the name stays
  // readable, and `replaced` tells the caller the stored form differs from the message.
  Converted czech = FromXml("Jiří Dvořák Łódź");
  EXPECT_TRUE(czech.replaced);
  EXPECT_EQ(czech.text, "Jir\xED Dvor\xE1k L\xF3" "dz");
  // A character with no plain form becomes one '?' each: two characters in, two question marks
  // out.
  EXPECT_EQ(FromXml("東京").text, "??");
  // Bytes that are not valid UTF-8 are reported through `replaced` rather than refusing the text.
  EXPECT_TRUE(FromXml("\xFF\xFE").replaced);  // invalid UTF-8
  // Characters on the bytes of the DOS letters would be read back as other letters: plain forms.
  Converted dos = FromXml("Žilina š ’ „ ” ‚ † ™");
  EXPECT_EQ(dos.text, "Zilina s ' \" \" , + TM");
  EXPECT_TRUE(dos.replaced);
  // DosToWin leaving the text as it is shows that none of these replacements landed on a byte the
  // DOS conversion would rewrite.
  EXPECT_EQ(DosToWin(dos.text), dos.text);
}

// MapName upper-cases a name and cuts it to the width. When the cut form is taken, the name gives
// up its last places to "~n", with the lowest free n, so the result still fits the width.
TEST(IofNames, LongNamesAreCutAndClashesNumbered) {
  std::set<Text> held;
  auto taken = [&](const Text& t) { return held.count(t) > 0; };
  // A name that already fits is only upper-cased.
  EXPECT_EQ(MapName("h21", kClassNameWidth, taken), "H21");
  EXPECT_EQ(MapName("Men 21 Long", kClassNameWidth, taken), "MEN 21 L");
  held.insert("MEN 21 L");
  // With the class width, "Men 21 Light" cuts to "MEN 21 L", which is held, so its last two places
  // become "~2". "Men 21 Lucky" finds both forms held and gets "~3".
  EXPECT_EQ(MapName("Men 21 Light", kClassNameWidth, taken), "MEN 21~2");
  held.insert("MEN 21~2");
  EXPECT_EQ(MapName("Men 21 Lucky", kClassNameWidth, taken), "MEN 21~3");
  // The course width leaves one letter beside a two-character suffix, so the clash below becomes
  // "L~2".
  EXPECT_EQ(MapName("L\xE5ng", kCourseNameWidth, taken), "L\xC5N");
  held.insert("L\xC5N");
  EXPECT_EQ(MapName("L\xE5nga", kCourseNameWidth, taken), "L~2");
  // A name that fits is never renamed, even when held: it is that record.
  EXPECT_EQ(MapName("MEN 21 L", kClassNameWidth, taken), "MEN 21 L");
}

// MapControlCode yields three characters: digits lose leading zeros and are right-aligned with a
// space, letters are upper-cased, and longer codes are cut to three.
TEST(IofNames, ControlCodes) {
  std::set<Text> held;
  auto taken = [&](const Text& t) { return held.count(t) > 0; };
  EXPECT_EQ(MapControlCode("31", taken), " 31");
  EXPECT_EQ(MapControlCode("0031", taken), " 31");
  EXPECT_EQ(MapControlCode("s1", taken), "S1");
  EXPECT_EQ(MapControlCode("1031", taken), "103");
  held.insert("103");
  // "1032" also cuts to "103", which is held, so it falls to the Z series from 01. "1033" later
  // skips the held Z01 and gets Z02, while "STA12" keeps its cut form because "STA" is free.
  EXPECT_EQ(MapControlCode("1032", taken), "Z01");
  held.insert("Z01");
  EXPECT_EQ(MapControlCode("STA12", taken), "STA");
  EXPECT_EQ(MapControlCode("1033", taken), "Z02");
}

// --- The reader ----------------------------------------------------------------------------------

class IofReaderTest : public ::testing::Test {
 protected:
  // Writes the content to a file, runs ReadIofMessage on it, and counts each element handed to the
  // callback. Returns "ok" on success or the reader's error text, so tests can compare the text or
  // its prefix.
  Text Read(const std::string& content, int* records = nullptr) {
    WriteFileBytes(dir.path() / "m.xml", content);
    IofMessage m;
    Text error;
    int n = 0;
    bool ok = ReadIofMessage((dir.path() / "m.xml").string(), m, [&](const XmlElement&) { ++n; }, error);
    if (records) *records = n;
    return ok ? Text("ok") : error;
  }
  // gtest makes a fresh fixture for each test, so each test has its own directory, and within one
  // test each Read overwrites "m.xml".
  TempDir dir;
};

// A declaration and an open 3.0 ClassList root with the namespace and version the reader checks.
// Tests append records and the end tag, or leave the end tag off to make a file that stops short.
constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" "
    "iofVersion=\"3.0\">";

TEST_F(IofReaderTest, RefusesWhatIsNotASoundMessage) {
  int n = 0;
  // The callback runs once per record: one Class, one call.
  EXPECT_EQ(Read(std::string(kHead) + "<Class><Name>H21</Name></Class></ClassList>", &n), "ok");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Read(std::string(kHead) + "<Class><Name>H21</Name></Clas></ClassList>").rfind("Felaktig XML p\xE5 rad 2", 0), 0u);
  EXPECT_EQ(Read(std::string(kHead) + "<Class><Name>H21</Name></Class>").rfind("Felaktig XML", 0), 0u);  // cut short
  // Namespace, version and root element are checked separately: a 2.0 namespace with a 3.0 version
  // fails on the namespace, and the right namespace with version 2.0.3 fails on the version.
  EXPECT_EQ(Read("<ClassList xmlns=\"http://www.orienteering.org/datastandard/2.0\" iofVersion=\"3.0\"/>").rfind("Fel namnrymd", 0), 0u);
  EXPECT_EQ(Read("<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"2.0.3\"/>").rfind("Fel version", 0), 0u);
  EXPECT_EQ(Read("<Klasser xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\"/>").rfind("Ok\xE4nt rotelement", 0), 0u);
  EXPECT_EQ(Read("").rfind("Fel", 0), 0u);
  // The earlier version of the standard, with its document type or without.
  const Text old_version = "Filen \xE4r IOF XML 2.0.3: bara IOF XML 3.0 l\xE4ses (be programmet som skrev den om version 3.0)";
  // A 2.0.3 message is recognised by its IOFVersion element, with or without a document type. It
  // gets one explanatory error, not the namespace error the checks above would give.
  EXPECT_EQ(Read("<?xml version=\"1.0\"?>\n<!DOCTYPE EntryList SYSTEM \"IOFdata.dtd\">\n<EntryList><IOFVersion version=\"2.0.3\"/></EntryList>"),
            old_version);
  EXPECT_EQ(Read("<EntryList><IOFVersion version=\"2.0.3\"/><ClubEntry/></EntryList>"), old_version);
}

TEST_F(IofReaderTest, ResolvesNoEntities) {
  // The billion laughs: refused at its declaration, nothing is expanded.
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE ClassList [<!ENTITY a \"aaaaaaaaaa\">";
  // Each pass defines the next entity as ten references to the one before, b through j. Since a
  // holds 10 characters, &j; would expand to 10^10 characters if resolved.
  for (int i = 1; i < 10; ++i)
  {
    std::string prev = "&" + std::string(1, static_cast<char>('a' + i - 1)) + ";";
    std::string ten;
    for (int k = 0; k < 10; ++k) ten += prev;
    bomb += "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"" + ten + "\">";
  }
  bomb += "]>\n<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\"><Class><Name>&j;</Name></Class></ClassList>";
  // The file is refused at the declaration itself. Passing this test does not depend on how large
  // the expansion would have grown.
  EXPECT_NE(Read(bomb).find("dokumenttypdeklaration"), Text::npos);
  std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE ClassList [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                         "<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\"><Class><Name>&x;</Name></Class></ClassList>";
  // An external entity gets the same refusal as the internal ones.
  EXPECT_NE(Read(external).find("dokumenttypdeklaration"), Text::npos);
  // Without any declaration, a reference to an undefined entity is still an error, not literal
  // text.
  EXPECT_NE(Read(std::string(kHead) + "<Class><Name>&x;</Name></Class></ClassList>"), "ok");
}

TEST_F(IofReaderTest, RefusesAFileTooLargeBeforeReadingIt) {
  std::filesystem::path big = dir.path() / "big.xml";
  { std::ofstream(big) << kHead; }
  // resize_file pads the file to 50 MB after the header. The error must give that size and the 32
  // MB limit.
  std::filesystem::resize_file(big, 50LL * 1024 * 1024);
  IofMessage m;
  Text error;
  EXPECT_FALSE(ReadIofMessage(big.string(), m, [](const XmlElement&) {}, error));
  EXPECT_EQ(error, "Filen \xE4r f\xF6r stor (50 MB); h\xF6gst 32 MB l\xE4ses");
}

// --- Import and export in a data directory -----------------------------------------------------

TEST_F(IofDataTest, ExamplesImportWithTheirCountersAndMappings) {
  AddCompetition("IOF");
  // The import's questions are answered yes. The bad-records test below answers no and leaves a
  // missing class uncreated.
  ui.default_answer = platform::kYes;
  Import({"organisations.xml", "classes.xml", "courses.xml", "entries.xml"});
  EXPECT_TRUE(LastIofImport().complete);
  EXPECT_EQ(log.front(), "LOGGLISTA IMPORT");
  EXPECT_TRUE(Logged("importerar \"EntryList\""));
  EXPECT_TRUE(Logged("Adderade:   5 Modifierade:   0 Rader:   5"));  // the classes
  // Names MapName had to cut or renumber are logged with their stored form, and the full name is
  // kept for export.
  EXPECT_TRUE(Logged("     Klassnamnet \"Men 21 Light\" sparas som \"MEN 21~2\" (hela namnet beh\xE5lls f\xF6r export)"));
  EXPECT_TRUE(Logged("     Kontrollen \"1031\" sparas som \"103\" (hela namnet beh\xE5lls f\xF6r export)"));
  EXPECT_EQ(log.back(), "IMPORT KLAR!");
  EXPECT_EQ(Count(ClubFile), 5);  // four clubs and the one an entry brought
  EXPECT_EQ(Count(KlassFile), 5);
  EXPECT_EQ(Count(EntrantFile), 4);
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  FindClassByName(kFindExact, "H21", ref, at_end, found);
  ASSERT_TRUE(found);
  // H21 holds its course under the mapped course name, and its first counter reads 1 after the one
  // H21 entry.
  EXPECT_EQ(KlassRec.Bana[0].get(), "L\xC5N");
  EXPECT_EQ(KlassRec.Count[0][0], 1);
  // Names as the program stores them; the card that fits goes with the entrant.
  FindEntrant(kFindRecord, "", ref = 2, at_end, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(EntrantRec.StageName[0].get(), "\xC5KE \xD6" "BERG");
  EXPECT_EQ(EntrantRec.ExtraText.get(), "2034567");
  ExpectSound();
}

TEST_F(IofDataTest, ExportsValidateAndGiveBackTheIdsAndNames) {
  AddCompetition("IOF");
  ui.default_answer = platform::kYes;
  Import({"organisations.xml", "classes.xml", "courses.xml", "entries.xml"});
  std::string entries = Export(IofExport::kEntryList);
  EXPECT_NE(entries.find("iofVersion=\"3.0\""), std::string::npos);
  // createTime must be a full timestamp ending in Z or a numeric offset.
  EXPECT_TRUE(std::regex_search(entries, std::regex("createTime=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)\"")));
  EXPECT_NE(entries.find("creator=\"olbrax "), std::string::npos);
  // Names the code page could not hold come back with their original letters, and cut class names
  // come back whole, as do the ids. The export therefore reads the kept full forms, not the stored
  // ones.
  for (const char* kept : {"<Family>Dvořák</Family>", "<Given>Jiří</Given>", "<Name>Men 21 Long</Name>", "<Id>9003</Id>",
                           "<Id>5003</Id>", "<ControlCard punchingSystem=\"SI\">12345678</ControlCard>", "<Name>SK Dvořák Praha</Name>"})
    EXPECT_NE(entries.find(kept), std::string::npos) << kept;
  std::string clubs = Export(IofExport::kOrganisationList);
  EXPECT_NE(clubs.find("<Name>Orienteringsklubben Skogsmårdarna i Västra Götaland</Name>"), std::string::npos);
  // These three kinds are exported without checks on their text.
  Export(IofExport::kClassList);
  Export(IofExport::kStartList);
  Export(IofExport::kResultList);
}

TEST_F(IofDataTest, ResultListHasStatusTimesAndPositions) {
  AddCompetition("IOF");
  ui.default_answer = platform::kYes;
  Import({"classes.xml", "entries.xml"});
  // Two results in D21 put in by hand: one time, one mispunch; and one more runner faster.
  std::int32_t ref = 1;
  bool at_end = false, found = false;
  FindEntrant(kFindRecord, "", ref, at_end, found);
  ASSERT_TRUE(found);
  // Entrant 1 gets 3000 in both time fields, and the record is rewritten so that the export reads
  // it. It then stands first, and entrants without a result come out as Inactive.
  EntrantRec.RunTime[1][0] = EntrantRec.RunTime[0][0] = 3000;
  ASSERT_TRUE(RewriteEntrant(ref));
  std::string results = Export(IofExport::kResultList);
  EXPECT_NE(results.find("<Time>3000</Time>"), std::string::npos);
  EXPECT_NE(results.find("<Position>1</Position>"), std::string::npos);
  EXPECT_NE(results.find("<Status>OK</Status>"), std::string::npos);
  EXPECT_NE(results.find("<Status>Inactive</Status>"), std::string::npos);
}

// Ids, controls and courses survive CourseData → export → import into a new competition → export.
TEST_F(IofDataTest, CourseDataRoundTrip) {
  AddCompetition("Ett");
  Import({"classes.xml", "courses.xml"});
  ASSERT_TRUE(LastIofImport().complete);
  std::string first = Export(IofExport::kCourseData);
  WriteFileBytes(dir.path() / "first.xml", first);
  AddCompetition("Tv\xE5");
  // The classes go in first, so the exported course assignments find their classes in the second
  // competition.
  Import({"classes.xml", (dir.path() / "first.xml").string()});
  ASSERT_TRUE(LastIofImport().complete);
  std::string second = Export(IofExport::kCourseData);
  // Everything before RaceCourseData, including createTime, is cut away, so only the course data
  // itself is compared.
  auto body = [](const std::string& s) { return s.substr(s.find("<RaceCourseData>")); };
  EXPECT_EQ(body(first), body(second));
  // The control stored as "103" and the cut course name come back as they were first imported.
  for (const char* kept : {"<Id>1031</Id>", "<Name>Lång</Name>", "<Control>S1</Control>", "<Id>11</Id>", "x=\"110\""})
    EXPECT_NE(second.find(kept), std::string::npos) << kept;
}

TEST_F(IofDataTest, BadRecordsAreRefusedOneByOneAndNothingIsHalfWritten) {
  AddCompetition("IOF");
  Import({"classes.xml"});
  ui.default_answer = platform::kNo;  // the missing class is not created
  ImportText(
      "<?xml version=\"1.0\"?><EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">"
      "<Event><Name>E</Name></Event>"
      "<PersonEntry><Id>1</Id><Person><Name><Family></Family><Given></Given></Name></Person><Class><Name>H21</Name></Class></PersonEntry>"
      "<PersonEntry><Id>2</Id><Person><Name><Family>Ek</Family><Given>Bo</Given></Name></Person><Class><Name>H99</Name></Class></PersonEntry>"
      "<PersonEntry><Id>3</Id><Person><Name><Family>Al</Family><Given>Eva</Given></Name></Person><Class><Name>D21</Name></Class></PersonEntry>"
      "<PersonEntry><Id>3</Id><Person><Name><Family>Al</Family><Given>Eva</Given></Name></Person><Class><Name>D21</Name></Class></PersonEntry>"
      "</EntryList>");
  EXPECT_FALSE(LastIofImport().complete);
  EXPECT_TRUE(Logged("     Anm\xE4lan utan namn (id \"1\") importeras inte"));
  EXPECT_TRUE(Logged("     Id \"3\" finns tv\xE5 g\xE5nger (Entry): den andra importeras inte"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const Text& l) { return l.rfind(".passed Felaktig Klass: H99", 0) == 0; }));
  // Only Eva Al is stored: the nameless entry, the entry in H99 and the second id "3" are each
  // refused without stopping the records after them.
  EXPECT_TRUE(Logged("Adderade:   1 Modifierade:   0 Rader:   3"));
  EXPECT_EQ(Count(EntrantFile), 1);
  // The class count stays at the five from classes.xml, because the no answer left H99 uncreated.
  EXPECT_EQ(Count(KlassFile), 5);
  ExpectSound();
}

TEST_F(IofDataTest, AFileThatIsNotASoundMessageStoresNothing) {
  AddCompetition("IOF");
  // Well-formed up to the last record, then cut: not one class is stored.
  std::string cut = ReadFileBytes(kExamples + "classes.xml");
  // Cutting at the last "</Class>" drops that tag and the end of the file. The whole message is
  // refused, so even the complete classes before the cut are not stored and the counters log zero.
  cut.resize(cut.rfind("</Class>"));
  ImportText(cut);
  EXPECT_FALSE(LastIofImport().complete);
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:   0"));
  EXPECT_EQ(Count(KlassFile), 0);
  // A sound message of a kind the import does not take is named in the log and stores nothing.
  ImportText("<?xml version=\"1.0\"?><EventList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">"
             "<Event><Name>E</Name></Event></EventList>");
  EXPECT_TRUE(Logged("IOF XML: \"EventList\" importeras inte (bara OrganisationList, ClassList, CourseData, EntryList, "
                     "StartList och ResultList)"));
  ExpectSound();
}

TEST_F(IofDataTest, ReImportKeepsTheEntrantsAndTheIdFileGoesWithTheCompetition) {
  AddCompetition("IOF");
  ui.default_answer = platform::kYes;
  Import({"classes.xml", "entries.xml"});
  // The second import finds each of the four entrants again: nothing is added and nothing is
  // modified.
  Import({"entries.xml"});
  EXPECT_TRUE(LastIofImport().complete);
  EXPECT_EQ(Count(EntrantFile), 4);
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:   4"));  // nothing new
  EXPECT_TRUE(disk::Exists(data.str() + "/IOFID01.DAT"));
  CloseCompetition();
  // The yes answer confirms the deletion, which takes the competition's id file with it.
  ui.default_answer = platform::kYes;
  ASSERT_TRUE(DeleteCompetition(1));
  EXPECT_FALSE(disk::Exists(data.str() + "/IOFID01.DAT"));
}

// What a message says beyond a record's fields goes into parts of the id file: a long list
// comes back whole, a shorter one replaces it, a list too long is kept to its first pairs, and a
// batch taken back leaves the list it found.
TEST_F(IofDataTest, KeptAttributesComeBackWholeFromTheirParts) {
  AddCompetition("IOF");
  iof::IdRegister ids;
  ASSERT_TRUE(ids.Open());
  // `longer` is six pairs with 50-character values and needs several parts. `shorter` is one pair,
  // so writing it must drop the extra parts and not leave stale pairs behind.
  iof::Attributes longer, shorter{{"born", "1990-03-04"}}, huge;
  for (int i = 0; i < 6; ++i) longer.emplace_back("id", std::string(50, static_cast<char>('a' + i)));
  // Four hundred pairs are more than the file keeps, so only a prefix of over a hundred pairs
  // survives.
  for (int i = 0; i < 400; ++i) huge.emplace_back("id", std::to_string(i));
  auto put = [&](const iof::Attributes& a) {
    ASSERT_TRUE(ids.PutAttributes(iof::kIdPerson, "00001", a, "0001 X"));
    // Each put is settled with true. The rolled-back put below is settled with false.
    ids.Settle(true);
  };
  put(longer);
  EXPECT_EQ(ids.AttributesOf(iof::kIdPerson, "00001", "0001 X"), longer);
  put(shorter);
  EXPECT_EQ(ids.AttributesOf(iof::kIdPerson, "00001", "0001 X"), shorter);
  EXPECT_TRUE(ids.AttributesOf(iof::kIdPerson, "00001", "0002 Y").empty());  // another entrant now
  put(huge);
  // Read without an entrant key, the list comes back for the key alone.
  const iof::Attributes kept = ids.AttributesOf(iof::kIdPerson, "00001");
  EXPECT_GT(kept.size(), 100u);
  EXPECT_LT(kept.size(), huge.size());
  // std::equal from kept.begin() checks that what was kept is the first pairs of `huge`, in order.
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), huge.begin()));
  ChangeBatch batch;
  batch.Begin();
  ASSERT_TRUE(ids.PutAttributes(iof::kIdPerson, "00001", shorter, "0001 X"));
  // The put inside the batch is rolled back, so after settling the list read is the one stored
  // before the batch.
  batch.Rollback();
  ids.Settle(false);
  EXPECT_EQ(ids.AttributesOf(iof::kIdPerson, "00001"), kept);
  ids.Close();
  // Closing and reopening shows the kept list is read from the files, not from what the register
  // held in memory.
  ASSERT_TRUE(ids.Open());
  EXPECT_EQ(ids.AttributesOf(iof::kIdPerson, "00001"), kept);  // as the files hold them
  ids.Close();
  ExpectSound();
}

TEST(IofDates, CompetitionDateForms) {
  int y = 0, m = 0, d = 0;
  EXPECT_TRUE(CompetitionDate("2024-05-12", y, m, d));
  // y*10000 + m*100 + d packs the date into one number to compare it at once: 2024, 5, 12 gives
  // 20240512. The six-digit form's "24" therefore reads as 2024.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240512);
  EXPECT_TRUE(CompetitionDate("240512", y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240512);
  EXPECT_FALSE(CompetitionDate("12 maj", y, m, d));
  // February 30 is refused, so the day is checked against its month and not only against a range.
  EXPECT_FALSE(CompetitionDate("2024-02-30", y, m, d));
}

}  // namespace
}  // namespace olbrax::test
