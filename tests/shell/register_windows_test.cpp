// The Qt windows of the registers: the list window mirrors its dialog and reports the user's
// selection, the edit windows show a refused OK and select its field, the pick window's
// "&Alla"/"&Ingen" and status, and the window scale.
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <tuple>

#include "competition/data_fixture.h"
#include "competition/records/club_recs.h"
#include "competition/records/definition_recs.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"
#include "competition/registers/shared_registers.h"
#include "platform/qt/message_line.h"
#include "platform/qt/pick_form.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qtext.h"
#include "platform/qt/register_list_form.h"
#include "platform/qt/window_scale.h"
#include "shell/register_forms.h"
#include "exchange/exchange_format.h"
#include "exchange/import.h"
#include "registers/data/giro_edit.h"
#include "registers/giro_dialogs.h"
#include "registers/label_dialog.h"
#include "shell/file_action_dialog.h"
#include "registers/data/giro_register.h"
#include "registers/data/label_edit.h"
#include "registers/data/label_register.h"
#include "shell/reglist/district_register.h"

namespace olbrax::test {
namespace {

using platform::ToQ;

// Each test starts with a competition holding districts 05, 07 and 09, stored in that order.
// TearDown puts WindowScale back to 100, because two tests here change it and the global would
// otherwise carry into later tests.
class RegisterWindowTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    AddCompetition("F\xF6nster");
    // ClearDistrict before each record keeps fields from the previous district out of the next
    // one, so every nation field stays empty. RefusedOkShowsTheTextAndKeepsTheWindow reads record
    // 2 and expects 07, so this order matters.
    for (auto [nr, name] : {std::pair{"05", "Sk\xE5ne"}, {"07", "Halland"}, {"09", "Sm\xE5land"}}) {
      ClearDistrict();
      DistrRec.Dnr.set(nr);
      DistrRec.Dname.set(name);
      std::int32_t ref = 0;
      PutDistrict(true, ref);
    }
  }
  void TearDown() override {
    platform::WindowScale = 100;
    DataTest::TearDown();
  }
};

// The widgets Tab goes through in `window`, each named by the one of `known` it belongs to.
std::vector<QWidget*> TabOrder(QWidget& window, const std::vector<QWidget*>& known) {
  // Walks the focus chain as a ring, starting at the window and ending when it comes back to it.
  // Each Tab stop is mapped to the known widget that is it or contains it, so a grid's inner
  // widgets count as the grid. Only repeats that follow each other are merged. A widget met again
  // later shows up twice, and the caller's equality check catches that.
  std::vector<QWidget*> order;
  QWidget* w = &window;
  do {
    w = w->nextInFocusChain();
    // Inside a do-while, continue still jumps to the loop condition, so skipping a widget never
    // skips the end-of-ring check.
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&window)) continue;
    for (QWidget* k : known)
      if ((k == w || k->isAncestorOf(w)) && (order.empty() || order.back() != k)) order.push_back(k);
  } while (w != &window);
  return order;
}

// The status line shows its text whole: all of its wrapped lines fit into it.
void ExpectWhole(const platform::MessageLine& line, const QString& text) {
  EXPECT_EQ(line.currentMessage(), text);
  const QRect room = line.contentsRect();
  // The height of 10000 leaves the wrapped height free. Both the width and the height the text
  // needs are then compared with the room the line really has.
  const QRect need = line.fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)),
                                                     Qt::TextWordWrap, text);
  EXPECT_LE(need.height(), room.height()) << text.toStdString();
  EXPECT_LE(need.width(), room.width()) << text.toStdString();
}

TEST_F(RegisterWindowTest, ListWindowMirrorsTheDialogAndReportsTheUser) {
  // The real Qt UI is installed, so the dialog builds a RegisterListForm. The inner scope destroys
  // the dialog and its window before the headless ui is put back.
  platform::QtUi qt;
  platform::SetUi(&qt);
  {
    TDistrRegForm dlg(nullptr);
    auto* form = dynamic_cast<platform::RegisterListForm*>(&dlg.window());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "TDistrRegForm");
    EXPECT_EQ(form->windowTitle(), "distriktsregister");
    ASSERT_EQ(form->ERegListBox->count(), 3);
    EXPECT_EQ(form->ERegListBox->item(1)->text(), ToQ(dlg.LineText(1)));
    EXPECT_EQ(form->ERegListBox->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (auto* b : {form->newbtn, form->changebtn, form->deletebtn, form->printbtn, form->closebtn})
      EXPECT_FALSE(b->autoDefault());  // Enter on a line changes it, it presses no button
    EXPECT_EQ(form->newbtn->text(), "&Ny");
    EXPECT_EQ(form->changebtn->text(), QString::fromUtf8("&Ändra"));
    EXPECT_EQ(form->printbtn->text(), "S&kriv");

    // The user selects two lines.
    form->ERegListBox->item(0)->setSelected(true);
    form->ERegListBox->item(2)->setSelected(true);
    EXPECT_TRUE(dlg.Selected(0) && !dlg.Selected(1) && dlg.Selected(2));
    EXPECT_EQ(form->StatusBar1->currentMessage(), "   3 [   2]");

    // "&Radera" removes both lines from the window too.
    form->deletebtn->click();
    ASSERT_EQ(form->ERegListBox->count(), 1);
    EXPECT_EQ(form->ERegListBox->item(0)->text(), ToQ(dlg.LineText(0)));
    EXPECT_EQ(dlg.LineText(0).substr(0, 3), "07.");
    EXPECT_EQ(form->StatusBar1->currentMessage(), ToQ("Distriktet 09 \"Sm\xE5land\", raderad...."));
  }
  platform::SetUi(&ui);
}

TEST_F(RegisterWindowTest, RefusedOkShowsTheTextAndKeepsTheWindow) {
  bool at_end, found;
  // Record 2, district 07, is read into DistrRec, which the window then shows. DeleteDistrict is
  // called on it first. 05 stays and is the duplicate tried below.
  std::int32_t ref = 2;
  FindDistrict(kFindRecord, "", ref, at_end, found);
  DeleteDistrict(true, "", ref, false);
  DistrictEdit edit(false);
  TDistrForm window(nullptr, edit);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "distrikt");
  EXPECT_EQ(window.edDnr->text(), "07");  // two digits, as stored
  EXPECT_EQ(window.edDname->maxLength(), 19);
  EXPECT_EQ(window.edDkort->maxLength(), 3);
  // 05 is taken, so OK is refused. The dialog is not accepted, and the whole refusal must fit the
  // status line.
  window.edDnr->setValue(5);
  window.OkClick();
  EXPECT_NE(window.result(), QDialog::Accepted);
  ExpectWhole(*window.StatusBar1, ToQ(DistrictExistsText("05")));
  // 06 is free, so OK is accepted and writes the number into DistrRec in its stored two-digit
  // form.
  window.edDnr->setValue(6);
  window.edDname->setText("Halland Norra");
  window.OkClick();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(DistrRec.Dnr.get(), "06");
  EXPECT_EQ(DistrRec.Dname.get(), "Halland Norra");
}

TEST_F(RegisterWindowTest, ControlWindowIsReusedAndItsGridIsTenXWide) {
  OpenDefinitions();
  ASSERT_TRUE(DefinitionsOpen);
  QWidget main;
  // InstallRegisterWindows creates one TKontrForm owned by main, and ControlWindow hands out that
  // same window. The grid's 9 columns must each be at least ten X's wide.
  InstallRegisterWindows(&main);
  TKontrForm* window = ControlWindow();
  ASSERT_NE(window, nullptr);
  const QFontMetrics fm(window->StringGrid1->font());
  for (int c = 0; c < 9; ++c) EXPECT_GE(window->StringGrid1->columnWidth(c), fm.horizontalAdvance("XXXXXXXXXX")) << c;
  EXPECT_EQ(window->StringGrid1->horizontalHeaderItem(0)->text(), "KodNr");
  EXPECT_EQ(window->StringGrid1->horizontalHeaderItem(8)->text(), "H");

  for (const char* typed : {"3a", "4b"}) {
    ClearControl();
    ControlEdit edit(true);
    // The zero-delay timer fires inside the modal loop of ShowEditWindow. It types the code and a
    // text in row 0, column 1, then presses OK.
    QTimer::singleShot(0, window, [window, typed] {
      window->edKodNr->setText(typed);
      window->StringGrid1->item(0, 1)->setText(QString::fromUtf8("höjd"));
      window->OkClick();
    });
    {
      // Owned by a register dialog while it is shown; the dialog goes, the window stays.
      QWidget dialog;
      ASSERT_TRUE(ShowEditWindow(&dialog, edit));
    }
    EXPECT_EQ(ControlWindow(), window);  // the same window every time
    EXPECT_EQ(window->parentWidget(), &main);
    std::int32_t ref = 0;
    // Stores what the window wrote into KontrRec.
    PutControl(true, ref);
  }
  std::int32_t ref = 0;
  bool at_end, found;
  // "3a" was stored as " 3A": upper case, right-aligned in three characters. Column 1's "höjd"
  // came back upper-cased as R[0].
  FindControl(kFindExact, " 3A", ref, at_end, found);  // typed as the import stores codes
  EXPECT_TRUE(found);
  EXPECT_EQ(KontrRec.R[0].get(), "H\xD6JD");
  RemoveRegisterWindows();
}

TEST_F(RegisterWindowTest, CourseWindowReachesRow35AndSelectsTheMissingCode) {
  OpenDefinitions();
  ClearControl();
  KontrRec.KodNr.set("31");
  std::int32_t ref = 0;
  PutControl(true, ref);
  ClearCourse();
  // Fills all 35 code rows, so the grid must reach the last row. Index 34 shows the number 35 in
  // column 0.
  for (int k = 0; k < 35; ++k) TrackRec.KodNr[k].set("31");
  TrackRec.Antal = 35;
  CourseEdit edit(true);
  TBanForm window(nullptr, edit);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(window.StringGrid1->rowCount(), 35);
  EXPECT_EQ(window.StringGrid1->item(34, 0)->text(), "35");
  EXPECT_EQ(window.StringGrid1->item(34, 1)->text(), "31");
  EXPECT_EQ(window.edLangd->singleStep(), 100);
  EXPECT_EQ(window.edLangd->maximum(), 99999);
  window.edBana->setText("a");
  // Code 77 in row 5 (index 4) is not a stored control. OK is refused, that row becomes current
  // and the status names the code.
  window.StringGrid1->item(4, 1)->setText("77");
  window.OkClick();
  EXPECT_NE(window.result(), QDialog::Accepted);
  EXPECT_EQ(window.StringGrid1->currentRow(), 4);
  ExpectWhole(*window.StatusBar1, ToQ(ControlMissingText("77")));
}

// The keyboard starts in the first field of an edit window and Tab goes through the fields
// before it reaches OK and Avbryt, so Enter right away is OK on an empty record, which the
// edit refuses.
TEST_F(RegisterWindowTest, EditWindowsStartInTheirFirstField) {
  OpenDefinitions();
  QWidget main;
  InstallRegisterWindows(&main);
  ClearDistrict();
  DistrictEdit district(true);
  TDistrForm distr(nullptr, district);
  ClearCourse();
  CourseEdit course(true);
  TBanForm bana(nullptr, course);
  TKontrForm& kontr = *ControlWindow();
  struct Case {
    RegisterEditWindow* window;
    std::vector<QWidget*> fields;
  };
  for (const Case& c : {Case{&distr, {distr.edDnr, distr.edDname, distr.edDkort}},
                        Case{&bana, {bana.edBana, bana.edLangd, bana.StringGrid1}},
                        Case{&kontr, {kontr.edKodNr, kontr.StringGrid1}}}) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    c.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit inside the first field, as with the grid's inner widget, so descendants
    // count too.
    EXPECT_TRUE(focus && (focus == c.fields[0] || c.fields[0]->isAncestorOf(focus)));
    std::vector<QWidget*> expected = c.fields;
    // The expected Tab order is the fields in order, then OK, then Cancel from the button box.
    expected.push_back(c.window->buttons->button(QDialogButtonBox::Ok));
    expected.push_back(c.window->buttons->button(QDialogButtonBox::Cancel));
    std::vector<QWidget*> order = TabOrder(*c.window, expected);
    // The chain is a ring: read it from the first field on.
    auto first = std::find(order.begin(), order.end(), c.fields[0]);
    ASSERT_NE(first, order.end());
    // TabOrder begins at the window, not at a field. Rotating makes the first field lead before
    // the comparison.
    std::rotate(order.begin(), first, order.end());
    EXPECT_EQ(order, expected);
    c.window->hide();
  }
  RemoveRegisterWindows();
}

// Once the register windows are installed, the label and payment-form edits open their own
// windows: the window of the form's kind, OK hands the fields back, "avbryt" puts the form back.
TEST_F(RegisterWindowTest, SideRegisterEditsOpenTheirWindows) {
  QWidget main;
  InstallRegisterWindows(&main);
  ASSERT_TRUE(OpenLabelFile());
  ClearLabel();
  EtikettRec.Etk.set("Anna");
  LabelEdit label(false);
  QTimer::singleShot(0, &main, [] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TEtikettDlg");
    // The memo's "\n" comes back in the record as "\r\n". Pressing BitBtn1 makes ShowEditWindow
    // return true.
    w->findChild<QPlainTextEdit*>("etikettMemo")->setPlainText("Bo\nLillgatan 2");
    w->findChild<QPushButton*>("BitBtn1")->click();
  });
  EXPECT_TRUE(ShowEditWindow(&main, label));
  EXPECT_EQ(EtikettRec.Etk.get(), "Bo\r\nLillgatan 2");
  CloseLabelFile();

  ASSERT_TRUE(OpenGiroFile(kPostgiro));
  // Each payment-form kind is paired with the object name of its window and the field holding the
  // payee. Cancel is tried first, then OK, each on a fresh record holding "Klubben".
  for (auto [kind, name, payee] : {std::tuple{kPlusgiro, "TplusgiroDlg", "Edit3"}, {kPostgiro, "TpostgiroDlg", "Edit3"},
                                   {kBankgiro, "TbankgiroDlg", "tillnamn1"}}) {
    SCOPED_TRACE(name);
    for (const char* button : {"cancelbtn", "okbtn"}) {
      ClearGiro();
      GiroRec.Mottagare.set("Klubben");
      GiroEdit form(kind, false);
      QString seen;
      // payee is copied into a named capture so the lambda holds its own value of the loop
      // binding.
      QTimer::singleShot(0, &main, [&, payee = payee, button] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        seen = w->objectName();
        w->findChild<QLineEdit*>(payee)->setText("Laget");
        w->findChild<QPushButton*>(button)->click();
      });
      const bool ok = ShowEditWindow(&main, form);
      EXPECT_EQ(seen, name);
      EXPECT_EQ(ok, std::string(button) == "okbtn");
      // Cancel must leave the record as it was. OK must hand over the typed payee.
      EXPECT_EQ(GiroRec.Mottagare.get(), ok ? "Laget" : "Klubben");
    }
  }
  CloseGiroFile();
  RemoveRegisterWindows();
}

// At the scales 100, 150 and 200 the register windows, the label and payment-form windows and
// the import dialog with every file of the demo added fit the test's screen of 1280 x 1024, frame
// and all, and the payment forms' copies spinner stays under the caption of its box.
TEST_F(RegisterWindowTest, EveryWindowFitsItsScreen) {
  OpenDefinitions();
  platform::QtUi qt;
  platform::SetUi(&qt);
  for (int scale : {100, 150, 200}) {
    SCOPED_TRACE(scale);
    platform::WindowScale = scale;
    ClearDistrict();
    DistrictEdit district(true);
    ClearCourse();
    CourseEdit course(true);
    LabelEdit label(true);
    ClearGiro();
    GiroEdit plus(kPlusgiro, true), post(kPostgiro, true), bank(kBankgiro, true);
    TDistrRegForm list(nullptr);
    QWidget home;
    // windows is declared after home, so it is destroyed first. The TKontrForm parented to home is
    // therefore deleted before home.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new TDistrForm(nullptr, district));
    windows.emplace_back(new TBanForm(nullptr, course));
    windows.emplace_back(new TKontrForm(&home));
    windows.emplace_back(new TEtikettDlg(nullptr, label));
    for (GiroEdit* giro : {&plus, &post, &bank}) windows.emplace_back(CreateGiroForm(nullptr, *giro));
    auto* import = new TFileDlgActionForm(nullptr, "Import", ToQ(kImportFilter), kImportOrder, kImportSingleUse,
                                          QString(OLBRAX_EXAMPLES_DIR) + "/demo");
    windows.emplace_back(import);
    std::vector<QWidget*> shown{static_cast<platform::RegisterListForm*>(&list.window())};
    for (auto& w : windows) shown.push_back(w.get());
    for (QWidget* w : shown) {
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
      // Only the import dialog gets files added: all 9 demo files, which makes its list as long as
      // it gets.
      if (w == import) {
        import->FileListBox1->selectAll();
        import->IncludeBtnClick();
        EXPECT_EQ(import->ActionFilesList->count(), 9);
      }
      // frameGeometry includes the window frame, so the whole window, not only its client area,
      // must lie in the screen area.
      EXPECT_TRUE(platform::ScreenArea(w).contains(w->frameGeometry()))
          << w->objectName().toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
      // Only the payment forms have the "kopior" box. Its spinner must lie below the box caption's
      // font height and inside the box, and the box must end above the status bar.
      if (auto* box = w->findChild<QGroupBox*>("kopior")) {
        const QRect spinner = w->findChild<QSpinBox*>("copies")->geometry();
        EXPECT_GE(spinner.top(), box->fontMetrics().height()) << w->objectName().toStdString();
        EXPECT_LE(spinner.bottom(), box->height()) << w->objectName().toStdString();
        EXPECT_LT(box->geometry().bottom(), w->findChild<QWidget*>("StatusBar1")->y());
      }
      w->hide();
    }
  }
  platform::SetUi(&ui);
}

TEST_F(RegisterWindowTest, PickWindowAllNoneAndSortedAnswers) {
  platform::PickWindowSpec spec;
  spec.caption = "V\xE4lj";
  spec.multi = true;
  spec.sort = true;
  spec.items = {"C", "A", "B"};
  spec.selected = {false, false, true};
  platform::PickForm form(spec);
  // With sort set, the items are shown as A, B, C. The preselected third item, "B", gives a count
  // of 1 of 3.
  EXPECT_EQ(form.EPickListBox->item(0)->text(), "A");  // shown sorted
  EXPECT_EQ(form.StatusBar1->currentMessage(), "  1 [  3]");
  // The button toggles between "&Alla" and "&Ingen". With nothing selected, the count before the
  // brackets is left blank.
  form.AllClick();
  EXPECT_EQ(form.allbtn->text(), "&Ingen");
  EXPECT_EQ(form.StatusBar1->currentMessage(), "  3 [  3]");
  form.AllClick();
  EXPECT_EQ(form.allbtn->text(), "&Alla");
  EXPECT_EQ(form.StatusBar1->currentMessage(), " [  3]");
  form.EPickListBox->item(0)->setSelected(true);  // "A", the second item
  // Display row 0 is "A", item 1 of the spec. Chosen answers in the spec's order, not the shown
  // order.
  EXPECT_EQ(form.Chosen(), (std::vector<bool>{false, true, false}));

  spec.multi = false;
  platform::PickForm single(spec);
  // With single choice there is nothing to select all of, so the button is disabled.
  EXPECT_FALSE(single.allbtn->isEnabled());
}

TEST_F(RegisterWindowTest, WindowsScaleThemselves) {
  platform::QtUi qt;
  platform::SetUi(&qt);
  double size100, size200;
  {
    // The first dialog is built at the default scale of 100. Each dialog lives in its own scope,
    // so the second is built only after WindowScale is 200.
    TDistrRegForm dlg(nullptr);
    size100 = static_cast<platform::RegisterListForm&>(dlg.window()).ERegListBox->font().pointSizeF();
  }
  platform::WindowScale = 200;
  {
    TDistrRegForm dlg(nullptr);
    auto& form = static_cast<platform::RegisterListForm&>(dlg.window());
    size200 = form.ERegListBox->font().pointSizeF();
    // Doubling the scale doubles the font and makes the window at least twice 470. The minus one
    // allows for rounding.
    EXPECT_GE(form.width(), 2 * 470 - 1);
  }
  EXPECT_DOUBLE_EQ(size200, 2 * size100);
  platform::SetUi(&ui);
}

}  // namespace
}  // namespace olbrax::test
