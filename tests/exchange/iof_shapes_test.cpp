// IOF XML in the shapes that entry systems, course-setting and timing programs write (our own
// files in tests/exchange/iof): what each stores, what it logs, and that export → import into
// another competition → export gives the same message again.
#include <regex>

#include "base/messages.h"
#include "competition/records/class_rec.h"
#include "competition/records/club_recs.h"
#include "competition/records/competition_rec.h"
#include "competition/records/definition_recs.h"
#include "competition/records/entrant_rec.h"
#include "competition/registers/definitions.h"
#include "competition/registers/entrants.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "exchange/import.h"
#include "exchange/iof/race_import.h"
#include "printing/results_log.h"
#include "iof_fixture.h"

namespace olbrax::test {
namespace {

const std::string kShapes = OLBRAX_IOF_TEST_FILES "/";

class IofShapesTest : public IofDataTest {
 protected:
  void ImportShapes(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& f : files) paths.push_back(kShapes + f);
    Import(paths);
  }
  bool LoggedPart(const std::string& part) const {
    return std::any_of(log.begin(), log.end(), [&](const Text& l) { return l.find(WinFromUtf8(part)) != Text::npos; });
  }
  // Export → import into a new competition of the same kind → export: the same message, but for
  // the moment it was written. `first` are imported into the new competition before.
  void ExpectRoundTrip(iof::IofExport kind, const std::string& type = "", int stages = 1,
                       const std::vector<std::string>& first = {}) {
    const std::string before = Export(kind);
    WriteFileBytes(dir.path() / "again.xml", before);
    const std::int32_t zero = InfoRec.NollTid[0];
    AddCompetition(InfoRec.Tvl.get(), type, stages);
    SetZeroTime(zero);
    ImportShapes(first);
    Import({(dir.path() / "again.xml").string()});
    EXPECT_TRUE(iof::LastIofImport().complete) << "the export does not import whole";
    auto body = [](const std::string& s) { return std::regex_replace(s, std::regex("createTime=\"[^\"]*\""), ""); };
    EXPECT_EQ(body(before), body(Export(kind)));
  }
  TEntrantRec Entrant(std::int32_t ref) {
    bool at_end = false, found = false;
    FindEntrant(kFindRecord, "", ref, at_end, found);
    EXPECT_TRUE(found) << ref;
    return EntrantRec;
  }
  Text ClubOf(const TEntrantRec& e) {
    std::int32_t ref = e.ClubRef;
    bool at_end = false, found = false;
    FindClub(kFindRecord, "", ref, at_end, found);
    return found ? ClubRec.ClubName.get() : Text();
  }
  TKlassRec Class(const Text& name) {
    std::int32_t ref = 0;
    bool at_end = false, found = false;
    FindClassByName(kFindExact, name, ref, at_end, found);
    EXPECT_TRUE(found) << name;
    return KlassRec;
  }
  // The competition's zero time: the times of the files are of a computer in another time zone
  // than the one the tests run in.
  void SetZeroTime(std::int32_t clock) {
    for (auto& t : InfoRec.NollTid) t = clock;
    ASSERT_TRUE(WriteCompetitionRec(CurrentCompetition));
  }
  static std::int32_t Clock(const char* time) {
    std::int32_t seconds = 0;
    EXPECT_TRUE(iof::ClockOf(time, seconds)) << time;
    return seconds;
  }
  // The entrant of that first name, 0 when there is none.
  std::int32_t Named(const Text& name) {
    for (std::int32_t ref = 1; ref < FileLen(EntrantFile); ++ref) {
      std::int32_t r = ref;
      bool at_end = false, found = false;
      FindEntrant(kFindRecord, "", r, at_end, found);
      if (found && EntrantRec.StageName[0].get() == name) return ref;
    }
    return 0;
  }
};

// Clubs are their Organisation Id, or without one their whole name: no club takes another whose
// name contains its own, two clubs of one name and two Ids stay two, and every name comes back
// as it came.
TEST_F(IofShapesTest, ClubsAreTheirIdOrTheirWholeName) {
  AddCompetition("Klubbar");
  ImportShapes({"clubs.xml"});
  EXPECT_TRUE(iof::LastIofImport().complete);
  EXPECT_TRUE(Logged("Adderade:  12 Modifierade:   0 Rader:  12"));
  for (const char* name : {"OLG ST. GALLEN/APP.", "OLG ST. GALLEN/APP./OLG BASEL", "OLV BASELLAND", "OLV BASELLAND/KAKOWA",
                           "NYDALEN", "NYDALENS SK", "IFK", "IFK~2", "TROL", "SLAVIA ZU ZILINA"}) {
    std::int32_t ref = 0;
    bool at_end = false, found = false;
    FindClub(kFindExact, name, ref, at_end, found);
    EXPECT_TRUE(found) << name;
  }
  EXPECT_EQ(Count(ClubFile), 12);
  ImportShapes({"clubs.xml"});
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:  12"));  // nothing new, nothing merged
  std::string clubs = Export(iof::IofExport::kOrganisationList);
  for (const char* kept : {"<Name>C.O. Liège</Name>", "<Name>TROL</Name>", "<Name>Slavia ZU Žilina</Name>",
                           "<ShortName>OLG StG/Basel</ShortName>", "<Country code=\"SUI\">Switzerland</Country>",
                           "<Id type=\"CH\">1102</Id>", "type=\"NationalRegion\""})
    EXPECT_NE(clubs.find(kept), std::string::npos) << kept;
  ExpectRoundTrip(iof::IofExport::kOrganisationList);
}

// Courses whose names share their first letters go to the classes that name them; a course keeps
// its map exchange in order, its crossing point beside its controls, its scores and positions;
// what a class cannot hold (a second course, a family, a course not in the file) is logged.
TEST_F(IofShapesTest, CoursesByTheirWholeNamesInOrderWithTheirPoints) {
  AddCompetition("Banor");
  ImportShapes({"courses.xml"});
  EXPECT_EQ(Class("H21").Bana[0].get(), "COU");
  EXPECT_EQ(Class("D21").Bana[0].get(), "C~2");
  EXPECT_EQ(Class("H35").Bana[0].get(), "C~3");
  EXPECT_EQ(Class("\xD6PPEN").Bana[0].get(), "SCO");
  for (const char* line : {"Klassen \"H35\" har redan banan \"C~3\" p\xE5 etapp 1: banan \"C~2\" sparas inte",
                           "Klassen \"D35\" f\xE5r banfamiljen \"Long\", som inte ryms",
                           "Banan \"Course 9\" finns inte: klassen \"D16\" f\xE5r ingen bana"})
    EXPECT_TRUE(LoggedPart(Utf8FromWin(line))) << Utf8FromWin(line);
  EXPECT_FALSE(iof::LastIofImport().complete);
  OpenDefinitions();
  std::int32_t ref = 0;
  bool at_end = false, found = false;
  FindCourse(kFindExact, "COU", ref, at_end, found);
  ASSERT_TRUE(found);
  std::vector<Text> codes;
  for (int i = 0; i < TrackRec.Antal; ++i) codes.push_back(TrackRec.KodNr[i].get());
  EXPECT_EQ(codes, (std::vector<Text>{" 31", " 32", "S2", " 33"}));  // X1 is passed, not punched
  CloseDefinitions();
  OpenCompetition();
  std::string courses = Export(iof::IofExport::kCourseData);
  std::regex first_course(
      "<Name>Course 1</Name>[^]*?S1[^]*?31[^]*?CrossingPoint\">\\s*<Control>X1[^]*?32[^]*?\"Start\">\\s*<Control>S2"
      "[^]*?33[^]*?F1");
  EXPECT_TRUE(std::regex_search(courses, first_course));
  for (const char* kept : {"x=\"10.33\"", "y=\"104.25\"", "unit=\"mm\"", "lng=\"17.9863441\"", "<Score>20</Score>",
                           "<CourseFamily>Long</CourseFamily>"})
    EXPECT_NE(courses.find(kept), std::string::npos) << kept;
  ExpectRoundTrip(iof::IofExport::kCourseData);
  // A position moved in the program since goes out as the program has it.
  OpenDefinitions();
  FindControl(kFindExact, " 31", ref, at_end, found);
  ASSERT_TRUE(found);
  KontrRec.posX = 99;
  ASSERT_TRUE(RewriteControl(ref));
  CloseDefinitions();
  OpenCompetition();
  EXPECT_NE(Export(iof::IofExport::kCourseData).find("<MapPosition x=\"99\" y=\"88\""), std::string::npos);
}

// The entry list of the evening and the one of the next morning: entrants without Person Ids are
// found again by name, club and class (and birth date), what changed is stored and logged with the
// class counters following, and letters the register cannot keep as they are read back unchanged.
TEST_F(IofShapesTest, TheMorningListUpdatesTheEveningList) {
  AddCompetition("Anm\xE4lda");
  ImportShapes({"clubs.xml", "courses.xml", "entries-evening.xml"});
  EXPECT_TRUE(Logged("Adderade:   9 Modifierade:   0 Rader:   9"));
  EXPECT_EQ(ClubOf(Entrant(Named("SEAN O'BRIEN"))), "NYDALEN");
  EXPECT_EQ(ClubOf(Entrant(Named("ANNA \"NINA\" LIND"))), "OLV BASELLAND");
  EXPECT_EQ(ClubOf(Entrant(Named("\x8A" "ARKA ZAKOVA"))), "SLAVIA ZU ZILINA");
  for (std::int32_t ref = 1; ref < FileLen(EntrantFile); ++ref) EXPECT_FALSE(HasDosLetters(Entrant(ref).StageName[0].get()));
  EXPECT_TRUE(LoggedPart("Tecken som saknas i teckentabellen ersatta: \"Šárka Záková\""));

  ImportShapes({"entries-morning.xml"});
  EXPECT_TRUE(Logged("Adderade:   1 Modifierade:   3 Rader:  10"));
  EXPECT_EQ(Count(EntrantFile), 10);
  for (const char* change : {": klass \"D21\" -> \"D35\"", ": bricka \"1234\" -> \"4321\"",
                             ": klubb \"OLG St. Gallen/App.\" -> \"OLG St. Gallen/App./OLG Basel\"",
                             ": namn \"KIM NORD\" -> \"KIM NORR\""})
    EXPECT_TRUE(LoggedPart(change)) << change;
  EXPECT_EQ(Class("D21").Count[0][0], 2);
  EXPECT_EQ(Class("D35").Count[0][0], 1);
  EXPECT_EQ(Class("D35").Bana[0].get(), "");  // made by the entry list: no course until one is given
  ExpectSound();
  EXPECT_EQ(Export(iof::IofExport::kCourseData).find("<ClassName>D35</ClassName>"), std::string::npos);

  std::string entries = Export(iof::IofExport::kEntryList);
  for (const char* kept : {"<Family>Žáková</Family>", "<Given>Šárka</Given>", "<Family>O’Brien</Family>",
                           "<Given>Anna „Nina”</Given>", "<Id type=\"SVK\">SVK-4411</Id>", "<Id type=\"IOF\">500123</Id>",
                           "<BirthDate>1985-05-05</BirthDate>", "<Person sex=\"F\">", "punchingSystem=\"Emit\""})
    EXPECT_NE(entries.find(kept), std::string::npos) << kept;
  // The runner without a club goes out without one.
  EXPECT_TRUE(std::regex_search(entries, std::regex("<Family>Ek</Family>[^]*?</Person>\\s*<ControlCard>")));
  ExpectRoundTrip(iof::IofExport::kEntryList);
}

// Teams: the runners of one leg beyond the first, a second club and a runner's other club cannot
// be held and are logged; a new runner on a leg the next day is stored.
TEST_F(IofShapesTest, RelayTeamsKeepWhatALegHoldsAndSayWhatItCannot) {
  AddCompetition("Stafett", "Stafett", 3);
  SetZeroTime(Clock("2024-09-11T10:00:00+02:00"));
  ImportShapes({"clubs.xml", "relay.xml"});
  for (const char* line : {"\"Cia Carlsson\" p\xE5 str\xE4" "cka 2 ryms inte", "\"Dora Dahl\" p\xE5 str\xE4" "cka 2 ryms inte",
                           "klubben \"Nydalen\" ryms inte", "\"Eva Ek\" springer f\xF6r \"IFK\""})
    EXPECT_TRUE(LoggedPart(Utf8FromWin(line))) << Utf8FromWin(line);
  const std::int32_t team = Named("ADA AHL");
  EXPECT_EQ(Entrant(team).StageName[1].get(), "BEA BENGTSSON");
  EXPECT_EQ(ClubOf(Entrant(team)), "NYDALENS SK");
  ImportShapes({"relay-update.xml"});
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   1 Rader:   2"));
  EXPECT_TRUE(LoggedPart(": sträcka 2 \"GRETA GRAN\" -> \"ISA IVARSSON\""));
  EXPECT_EQ(Entrant(Named("FRIDA FALK")).StageName[1].get(), "ISA IVARSSON");
  // The timing program's results, leg by leg: each leg starts at the one before's finish.
  ImportShapes({"relay-results.xml"});
  const TEntrantRec ifk = Entrant(Named("FRIDA FALK"));
  EXPECT_EQ(ifk.RunTime[2][0], 35 * 60);
  EXPECT_EQ(ifk.RunTime[3][0], 36 * 60 + 30);
  EXPECT_EQ(ifk.RunTime[0][0], Clock("2024-09-11T11:41:30+02:00") - InfoRec.NollTid[0]);
  EXPECT_EQ(Entrant(team).RunTime[2][0], 5999942);  // "UTGÅTT"
  // Forks: each team's own course per leg, by its name and by its bib.
  ImportShapes({"relay-forks.xml"});
  EXPECT_EQ(Entrant(Named("FRIDA FALK")).EntrantCourse[0].get(), "GAF");
  EXPECT_EQ(Entrant(Named("FRIDA FALK")).EntrantCourse[1].get(), "G~2");
  EXPECT_EQ(Entrant(team).EntrantCourse[0].get(), "G~2");
  EXPECT_EQ(Entrant(team).EntrantCourse[1].get(), "GAF");
  ExpectSound();
  ExpectRoundTrip(iof::IofExport::kEntryList, "Stafett", 3, {"clubs.xml"});
  ExpectRoundTrip(iof::IofExport::kResultList, "Stafett", 3, {"clubs.xml", "relay.xml", "relay-update.xml"});
}

// Entries for some races of a multi-day event are entered on those: the others are "ÅTERBUD",
// an open-class entry runs the race it names, a race the competition lacks is refused.
TEST_F(IofShapesTest, EntriesForSomeRacesAreEnteredOnThose) {
  AddCompetition("Tre dagar", "", 3);
  ImportShapes({"races.xml"});
  const TEntrantRec some = Entrant(Named("AXEL ALM"));
  EXPECT_EQ(some.RunTime[1][0], 5999948);
  EXPECT_EQ(some.RunTime[2][0], 5999945);
  EXPECT_EQ(some.RunTime[3][0], 5999948);
  EXPECT_EQ(Entrant(Named("BO BJ\xD6RK")).RunTime[2][0], 5999948);
  EXPECT_EQ(Entrant(Named("DAVID DAL")).Placing[0][0], -2);
  EXPECT_EQ(Named("CECILIA CEDER"), 0);
  EXPECT_TRUE(LoggedPart("Anmälan för ett lopp som tävlingen inte har: \"CECILIA CEDER\" importeras inte"));
  EXPECT_EQ(Class("H21").Count[2][0], 1);  // stage 2 waits for Björk only
  ExpectSound();
  std::string entries = Export(iof::IofExport::kEntryList);
  EXPECT_NE(entries.find("<RaceNumber>1</RaceNumber>\n    <RaceNumber>3</RaceNumber>"), std::string::npos);
  ExpectRoundTrip(iof::IofExport::kEntryList, "", 3);
}

// Another program's start list and result list: start times, bibs and a runner's own course;
// finish times and statuses registered as the program's results import registers them; a
// person the competition does not hold is logged; results already there are not registered again.
TEST_F(IofShapesTest, StartAndResultListsOfAnotherProgram) {
  AddCompetition("Tidtagning");
  SetZeroTime(Clock("2024-05-05T10:00:00+02:00"));
  ImportShapes({"clubs.xml", "courses.xml", "entries-evening.xml"});
  ImportShapes({"startlist.xml"});
  EXPECT_TRUE(LoggedPart("Okänd deltagare: Olle Okänd (H21, Nydalen)"));
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   4 Rader:   5"));
  const TEntrantRec obrien = Entrant(Named("SEAN O'BRIEN"));
  EXPECT_EQ(obrien.StartNumber.get(), "0101");
  EXPECT_EQ(obrien.StartTime[0] + Class("H21").FrstStTid[0] + InfoRec.NollTid[0], Clock("2024-05-05T10:02:00+02:00"));
  EXPECT_EQ(Entrant(Named("OLLE SUND")).EntrantCourse[0].get(), "C~2");
  EXPECT_EQ(Entrant(Named("\x8A" "ARKA ZAKOVA")).StartNumber.get(), "0201");  // by her international id

  SetResultsLogForRun(true);  // the results log prints as the results come in
  ImportShapes({"resultlist.xml"});
  SetResultsLogForRun(false);
  EXPECT_TRUE(LoggedPart("Logg dag:1"));
  EXPECT_TRUE(LoggedPart("0101  H21       Sean O'brien"));
  EXPECT_TRUE(LoggedPart("Okänd deltagare: Olle Okänd (H21, Nydalen)"));
  EXPECT_EQ(Entrant(Named("SEAN O'BRIEN")).RunTime[1][0], 2712);
  EXPECT_EQ(Entrant(Named("KIM NORD")).RunTime[1][0], 2901);
  EXPECT_EQ(Entrant(Named("PER EK")).RunTime[1][0], 5999941);        // "FELSTÄMPL"
  EXPECT_EQ(Entrant(Named("OLLE SUND")).RunTime[1][0], 5999947);     // "EJSTART"
  EXPECT_EQ(Entrant(Named("\x8A" "ARKA ZAKOVA")).RunTime[1][0], 5999943);  // "DISKVAL"
  EXPECT_EQ(Class("H21").Count[1][0], 0);  // the class is complete
  EXPECT_EQ(Class("H35").Count[1][0], 1);  // the older Lars Berg is still out
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   6 Rader:   9"));
  EXPECT_TRUE(LoggedPart("Anna \"Nina\" Lind (D21, OLV Baselland) springer utom tävlan: resultatet ryms inte"));
  ImportShapes({"resultlist.xml"});
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:   9"));
  // Forks of single runners: by entry Id, by name and class, by bib; a family cannot be held.
  ImportShapes({"forks.xml"});
  EXPECT_EQ(Entrant(Named("KIM NORD")).EntrantCourse[0].get(), "C~3");
  EXPECT_EQ(Entrant(Named("PER EK")).EntrantCourse[0].get(), "C~2");
  EXPECT_EQ(Entrant(Named("ANNA \"NINA\" LIND")).EntrantCourse[0].get(), "C~3");
  EXPECT_TRUE(LoggedPart("Banfamiljen \"Long\" för \"Seán O'Brien\" ryms inte"));
  EXPECT_TRUE(LoggedPart("Okänd deltagare: Olle Okänd (H21)"));
  ExpectSound();
  ExpectRoundTrip(iof::IofExport::kStartList, "", 1, {"clubs.xml", "courses.xml", "entries-evening.xml"});
  ExpectRoundTrip(iof::IofExport::kResultList, "", 1, {"clubs.xml", "courses.xml", "entries-evening.xml", "startlist.xml"});
}

// What an entry list makes stops at the registers' limits: classes at the class import's limit,
// entrants at 3 200, with how many entries were left out of which classes.
TEST_F(IofShapesTest, EntryListsStopAtTheRegistersLimits) {
  AddCompetition("Gr\xE4nser");
  const std::string head = "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">";
  auto entry = [](int i, const std::string& cls) {
    return "<PersonEntry><Person><Name><Family>L" + std::to_string(i) + "</Family><Given>E</Given></Name></Person>"
           "<Class><Name>" + cls + "</Name></Class></PersonEntry>";
  };
  std::string classes = "<ClassList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">";
  for (int c = 1; c <= 78; ++c) classes += "<Class><Name>K" + std::to_string(c) + "</Name></Class>";
  ImportText(classes + "</ClassList>");
  ImportText(head + entry(1, "N1") + entry(2, "N2") + entry(3, "N3") + "</EntryList>");
  EXPECT_EQ(Count(KlassFile), 79);
  EXPECT_TRUE(Logged("     Max antal klasser uppn\xE5tt kan ej addera!"));
  EXPECT_EQ(Count(EntrantFile), 1);

  std::string names = "*Namn\r\n";
  for (int i = 1; i <= 3198; ++i) names += "OK A,K1,L" + std::to_string(i) + "\r\n";
  WriteFileBytes(dir.path() / "namn.txt", names);
  ImportFiles(nullptr, {(dir.path() / "namn.txt").string()});
  ASSERT_EQ(Count(EntrantFile), 3199);
  ImportText(head + entry(10, "K1") + entry(11, "K1") + entry(12, "K2") + entry(13, "K2") + "</EntryList>");
  EXPECT_EQ(Count(EntrantFile), 3200);
  EXPECT_FALSE(iof::LastIofImport().complete);
  EXPECT_TRUE(Logged("     3 anm\xE4lningar importerades inte (h\xF6gst 3200 deltagare): K1 (1), K2 (2)"));
  ExpectSound();
}

}  // namespace
}  // namespace olbrax::test
