// The label edit window and the three payment-form windows, built offscreen and driven through
// their fields and buttons: what they show, the checks of OK, Cancel, and printing.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest/QTest>
#include <cstdlib>

#include "platform/qt/qtext.h"
#include "register_fixture.h"
#include "registers/giro_dialogs.h"
#include "registers/label_dialog.h"
#include "sheet_fixture.h"

namespace olbrax::test {
namespace {

using platform::ToQ;

// With OLBRAX_SCREENSHOTS set to a folder, the windows are saved there as pictures.
void Keep(QWidget& w, const char* name) {
  // Nothing is written unless the variable is set; the picture is the widget's own rendering,
  // saved under the given file name in that folder, and a failed save is ignored.
  if (const char* dir = std::getenv("OLBRAX_SCREENSHOTS")) w.grab().save(QString(dir) + "/" + name);
}

// Looks a child up by type and object name. A miss is reported with its name as a non-fatal
// failure, and the null pointer is still returned, so the test goes on.
template <class T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Printing in these tests goes to a recording canvas instead of a printer, so a test can read back
// what a window printed through `canvas`.
class Windows : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // Each print request replaces `canvas` with a new recording, so only the latest job's calls
    // remain. The printing code gets a forwarding canvas that draws onto that recording.
    print::SetCanvasFactory([this](const print::PrinterRequest&) -> std::unique_ptr<print::Canvas> {
      canvas = std::make_unique<RecordingCanvas>(2100, 2970, 254);
      return std::make_unique<ForwardCanvas>(*canvas);
    });
  }
  void TearDown() override {
    // The factory is cleared before the base teardown, so no later printing reaches this fixture's
    // canvas once the fixture is gone.
    print::SetCanvasFactory(nullptr);
    RegisterTest::TearDown();
  }
  // The defaults of label environment n.
  void UseLabelEnvironment(int n) { DefaultLabelEnvironment(n, CurrentLabelEnvironment, general_); }
  std::unique_ptr<RecordingCanvas> canvas;
  // Value-initialised settings, used only as the input for building a label environment's
  // defaults.
  TGeneralSettings general_{};
};

TEST_F(Windows, LabelWindowShowsTheBufferAndRefusesATakenFirstLine) {
  ASSERT_TRUE(OpenLabelFile());
  AddLabel("Anna\r\nStorgatan 1");
  EtikettRec.Etk.set("Bo\r\nLillgatan 2");
  LabelEdit edit(false);
  TEtikettDlg dlg(nullptr, edit);
  EXPECT_EQ(dlg.windowTitle(), "etikett");
  auto* memo = Child<QPlainTextEdit>(dlg, "etikettMemo");
  // The buffer's CR LF line ends show as plain line breaks in the memo.
  EXPECT_EQ(memo->toPlainText(), "Bo\nLillgatan 2");
  Keep(dlg, "etikett-fonster.png");

  memo->setPlainText("Anna\nen annan Anna");
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // The memo's first line "Anna" is already a stored label's first line, so OK is refused. The
  // window stays open and the record buffer keeps its old text.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);  // still open
  const QString refusal = ToQ("Etikettens f\xF6rsta rad finns redan registrerad. \"Anna\" M\xE5ste vara unik.");
  EXPECT_EQ(dlg.statusText(), refusal);
  // Shown whole: its wrapped lines fit into the status line.
  auto* line = Child<QLabel>(dlg, "StatusBar1");
  // Laid out with word wrap at the status line's inner width, the refusal must be no taller than
  // that line.
  EXPECT_LE(line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 10000), Qt::TextWordWrap, refusal).height(),
            line->contentsRect().height());
  EXPECT_EQ(ui.beeps, 2);  // the signal, then the default beep
  EXPECT_EQ(EtikettRec.Etk.get(), "Bo\r\nLillgatan 2");

  memo->setPlainText("Bo\nNygatan 3");
  // With a first line that is not taken, OK closes the window and stores the text with CR LF line
  // ends.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(EtikettRec.Etk.get(), "Bo\r\nNygatan 3");
}

TEST_F(Windows, LabelWindowCancelPutsTheLabelBackAndTheMemoTakes240) {
  EtikettRec.Etk.set("Bo");
  LabelEdit edit(false);
  TEtikettDlg dlg(nullptr, edit);
  auto* memo = Child<QPlainTextEdit>(dlg, "etikettMemo");
  memo->setPlainText(QString(300, 'x'));
  // The memo cuts longer text at 240 characters.
  EXPECT_EQ(memo->toPlainText().size(), 240);
  memo->setPlainText(QString(119, 'x') + "\n" + QString(119, 'y') + "\nz");  // 2 + 238 + 2 + 1
  // If each line break counts as two characters, as when stored as CR LF, the x and y lines fill
  // the 240 exactly. That would drop the last break and the z.
  EXPECT_EQ(memo->toPlainText(), QString(119, 'x') + "\n" + QString(119, 'y'));
  // Cancel puts the buffer back to "Bo", whatever the memo holds.
  dlg.reject();
  EXPECT_EQ(EtikettRec.Etk.get(), "Bo");
}

// Tab moves on from the label text and the payment forms' two texts; a tab that comes in some
// other way (pasted) is stored as a blank, also in a label's key.
TEST_F(Windows, TabsMoveOnAndStoredTextsKeepNone) {
  ASSERT_TRUE(OpenLabelFile());
  EtikettRec.Etk.set("");
  LabelEdit label(true);
  TEtikettDlg dlg(nullptr, label);
  ClearGiro();
  GiroEdit giro(kPostgiro, true);
  TpostgiroDlg form(nullptr, giro);
  // Keys are sent straight to each field. The text is "ab" only because Tab inserts nothing there.
  for (QWidget* field : {static_cast<QWidget*>(Child<QPlainTextEdit>(dlg, "etikettMemo")),
                         static_cast<QWidget*>(Child<QTextEdit>(form, "Memo2")),
                         static_cast<QWidget*>(Child<QTextEdit>(form, "Memo1"))}) {
    QTest::keyClicks(field, "a");
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClicks(field, "b");
    EXPECT_EQ(field->property("plainText").toString(), "ab") << field->objectName().toStdString();
  }
  // Tabs that arrive in the text become blanks on OK, and line breaks are stored as CR LF.
  Child<QPlainTextEdit>(dlg, "etikettMemo")->setPlainText("Anna\tBo\nGatan\t1");
  dlg.accept();
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(EtikettRec.Etk.get(), "Anna Bo\r\nGatan 1");
  // The edit object's check is run here without the window. The key built from the stored text
  // gets a blank for the tab as well.
  label.text = "Bo\tAnna";
  EXPECT_TRUE(label.Ok());
  EXPECT_EQ(LabelKey(EtikettRec.Etk.get()), "Bo Anna");
  Child<QTextEdit>(form, "Memo2")->setPlainText("avgift\t150 kr");
  Child<QTextEdit>(form, "Memo1")->setPlainText("Box\t1");
  form.accept();
  EXPECT_EQ(GiroRec.gtxt.get(), "avgift 150 kr");
  EXPECT_EQ(GiroRec.gadrtxt.get(), "Box 1");
}

TEST_F(Windows, LabelWindowPicture) {
  // A text of "BITMAP" followed by a path names a picture. When the file is missing, building the
  // window already sets the status text and beeps once.
  EtikettRec.Etk.set("BITMAP/finns/inte.png");
  LabelEdit edit(false);
  TEtikettDlg dlg(nullptr, edit);
  EXPECT_EQ(dlg.statusText(), "kan ej ladda filen \"/finns/inte.png\"");
  EXPECT_EQ(ui.beeps, 1);

  TempDir dir;
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::blue);
  std::string path = (dir / "bild.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  // The queued file is the picture dialog's answer. The second click finds the queue empty, which
  // the dialog takes as Cancel.
  ui.chosen_files.push_back(path);
  dlg.PictureClicked();
  EXPECT_EQ(Child<QPlainTextEdit>(dlg, "etikettMemo")->toPlainText().toStdString(), "BITMAP" + path);
  EXPECT_FALSE(Child<QLabel>(dlg, "Image1")->pixmap().isNull());
  // Cancel in the picture dialog leaves the text as it is.
  dlg.PictureClicked();
  EXPECT_EQ(Child<QPlainTextEdit>(dlg, "etikettMemo")->toPlainText().toStdString(), "BITMAP" + path);
}

TEST_F(Windows, LabelWindowPrintsTheCountTimesCopies) {
  UseLabelEnvironment(1);
  CurrentLabelEnvironment.copies = 2;
  EtikettRec.Etk.set("Anna");
  LabelEdit edit(true);
  TEtikettDlg dlg(nullptr, edit);
  Child<QSpinBox>(dlg, "Edit1")->setValue(3);
  Child<QPlainTextEdit>(dlg, "etikettMemo")->setPlainText("Bo");
  // The count of 3 times the environment's 2 copies gives 6 labels. Printing first takes the
  // memo's text into the record buffer.
  dlg.PrintClicked();
  EXPECT_EQ(SheetState.labels_printed, 6);
  EXPECT_EQ(EtikettRec.Etk.get(), "Bo");
  std::vector<Text> texts = canvas->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Bo"), 6);
}

TEST_F(Windows, PaymentFormWindowsShowTheirFieldsOverTheForm) {
  ASSERT_TRUE(OpenGiroFile(kPostgiro));
  ClearGiro();
  GiroRec.Mottagare.set("Klubben");
  GiroRec.AttBetala.set("250");
  GiroRec.gadrtxt.set("Box 1\r\n12345 Orten");
  // For each kind of form: its caption, the object names of its payee and amount fields, the
  // amount's maximum and the screenshot's file name.
  struct Case {
    int kind;
    const char* caption;
    const char* payee;
    const char* amount;
    int max;
    const char* shot;
  };
  for (const Case& c : {Case{kPlusgiro, "plusgiroblankett", "Edit3", "SpinEdit2", 999999, "plusgiro-fonster.png"},
                        Case{kPostgiro, "postgiroblankett", "Edit3", "SpinEdit2", 9999, "postgiro-fonster.png"},
                        Case{kBankgiro, "bankgiro", "tillnamn1", "attbetala", 999999, "bankgiro-fonster.png"}}) {
    SCOPED_TRACE(c.caption);
    GiroEdit edit(c.kind, false);
    // The window is chosen by the edit's kind; the test owns it and deletes it at the end of each
    // pass.
    std::unique_ptr<TGiroFormDlg> dlg(CreateGiroForm(nullptr, edit));
    EXPECT_EQ(dlg->windowTitle(), c.caption);
    EXPECT_EQ(Child<QLineEdit>(*dlg, c.payee)->text(), "Klubben");
    auto* amount = Child<QSpinBox>(*dlg, c.amount);
    EXPECT_EQ(amount->value(), 250);
    EXPECT_EQ(amount->maximum(), c.max);
    EXPECT_EQ(amount->singleStep(), 5);
    // Only the postgiro window has the reference field.
    EXPECT_EQ(dlg->findChild<QLineEdit*>("Edit1") != nullptr, c.kind == kPostgiro);  // the reference
    EXPECT_FALSE(Child<QLabel>(*dlg, "Image1")->pixmap().isNull());
    Keep(*dlg, c.shot);
  }
}

TEST_F(Windows, PaymentFormOkChecksAndStores) {
  ASSERT_TRUE(OpenGiroFile(kPostgiro));
  GiroFields taken;
  taken.payee = "Klubben";
  taken.letter = "A";
  ClearGiro();
  StoreGiroFields(taken, kPostgiro);
  std::int32_t rec = 0;
  // Stores a record with payee "Klubben" and letter "A", so that the same pair typed below is
  // taken.
  PutGiro(true, rec);
  ASSERT_TRUE(IsamOK);

  ClearGiro();
  GiroEdit edit(kPostgiro, true);
  TpostgiroDlg dlg(nullptr, edit);
  Child<QLineEdit>(dlg, "Edit3")->setText("Klubben");
  Child<QLineEdit>(dlg, "Edit5")->setText("A");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // The taken key is shown as payee and letter joined by an underscore.
  EXPECT_EQ(dlg.statusText(), ToQ("Mottagare och littera finns redan registrerad. \"Klubben_A\" M\xE5ste vara unik."));
  Child<QLineEdit>(dlg, "Edit5")->setText("B");
  Child<QLineEdit>(dlg, "Edit2")->setText("19");
  dlg.accept();
  EXPECT_EQ(dlg.statusText(), ToQ("fel p\xE5 gironummer"));
  // Each refused OK beeps twice, so the two refusals here give 4.
  EXPECT_EQ(ui.beeps, 4);
  Child<QLineEdit>(dlg, "Edit2")->setText("18");
  Child<QLineEdit>(dlg, "Edit1")->setText("REF 1");
  Child<QTextEdit>(dlg, "Memo2")->setPlainText("rad 1\nrad 2");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(GiroRec.Mottagare.get(), "Klubben");
  EXPECT_EQ(GiroRec.Lnr.get(), "B");
  EXPECT_EQ(GiroRec.TillG.get(), "18");
  EXPECT_EQ(GiroRec.Referens.get(), "REF 1");
  EXPECT_EQ(GiroRec.gtxt.get(), "rad 1\r\nrad 2");
  EXPECT_EQ(GiroRec.AttBetala.get(), "");  // no amount on a postgiro form
}

TEST_F(Windows, PaymentFormCancelAndPrint) {
  UseLabelEnvironment(10);
  ClearGiro();
  GiroRec.Mottagare.set("Klubben");
  GiroEdit edit(kBankgiro, false);
  TbankgiroDlg dlg(nullptr, edit);
  Child<QLineEdit>(dlg, "tillnamn1")->setText("Annan");
  Child<QSpinBox>(dlg, "copies")->setValue(2);
  // Printing stores the fields in the record buffer, with the untouched amount stored as "0". Two
  // copies draw the payee twice, with one status report of the printing.
  dlg.PrintClicked();  // prints what the fields hold, without the checks
  EXPECT_EQ(GiroRec.Mottagare.get(), "Annan");
  EXPECT_EQ(GiroRec.AttBetala.get(), "0");
  std::vector<Text> texts = canvas->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Annan"), 2);
  EXPECT_EQ(std::count(ui.report_lines.begin(), ui.report_lines.end(), "status1:utskrift av giroblanketter"), 1);
  // Cancel after printing restores the payee that was there before the window opened.
  dlg.reject();
  EXPECT_EQ(GiroRec.Mottagare.get(), "Klubben");
}

}  // namespace
}  // namespace olbrax::test
