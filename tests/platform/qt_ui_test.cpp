/*
 * Tests the Qt front end by opening its real dialogs and answering them from inside their own
 * modal event loops. OnNextModal queues a zero-delay timer that finds the active modal widget and
 * then clicks, types into or closes it, so the blocking call under test can return. The checks
 * cover text conversion, the number dialog, message-box buttons by style and their Swedish labels,
 * the translation catalogues behind the file and font dialogs, and nested progress-counter
 * windows. The counter test registers the UI globally with SetUi and clears it at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QTranslator>
#include <set>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "base/counter.h"
#include "base/messages.h"
#include "platform/qt/count_form.h"
#include "platform/qt/number_dialog.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qtext.h"

namespace olbrax::platform {
namespace {

// Runs `action` on the next modal dialog once it is up.
void OnNextModal(std::function<void(QWidget*)> action) {
  // The action must run inside the dialog's nested event loop, so it is queued instead of being
  // called now; the blocking call that opens the dialog then returns once the action answers it.
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    // Until the dialog is up, the check is queued again on each turn of the loop; it keeps polling
    // for as long as no modal widget appears.
    if (!w) {
      OnNextModal(action);
      return;
    }
    action(w);
  });
}

TEST(QtText, ConvertsWindows1252) {
  // Single bytes map through the code page, so 0xF6 becomes ö and 0x80 becomes €. The box-drawing
  // character has no byte there and comes back as '?'.
  EXPECT_EQ(ToQ("k\xF6rs \x80"), QString::fromUtf8("körs €"));
  EXPECT_EQ(FromQ(QString::fromUtf8("åäö ─")), "\xE5\xE4\xF6 ?");
}

TEST(NumberBox, EnterReadsTheFieldAndEscapeKeepsTheValue) {
  QWidget owner;
  {
    NumberDialog d(&owner, 7, QString());
    EXPECT_EQ(d.findChild<QLabel*>("item101")->text(), "Ange ett tal:");
    EXPECT_EQ(d.field()->text(), "7");
    // Five characters is the limit, so "12345" below is the longest entry the field takes.
    EXPECT_EQ(d.field()->maxLength(), 5);
    OnNextModal([](QWidget* w) {
      auto* f = w->findChild<QLineEdit*>("item102");
      f->setText("12345");
      QTest::keyClick(f, Qt::Key_Return);
    });
    EXPECT_EQ(d.Ask(), 12345);
  }
  {
    NumberDialog d(&owner, 7, "antal kopior:");
    EXPECT_EQ(d.findChild<QLabel*>("item101")->text(), "antal kopior:");
    OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // Escape leaves the value the dialog was built with, 7, rather than reading the field.
    EXPECT_EQ(d.Ask(), 7);
  }
}

TEST(MessageBoxes, ButtonsAndCaptionsByStyle) {
  QtUi ui;
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "??");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::No)->click();
  });
  // Style 1 is the Yes/No question; clicking No gives kNo.
  EXPECT_EQ(ui.ShowBox(1, "??", "fråga?"), kNo);
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), QString::fromUtf8("å"));
    box->button(QMessageBox::Ok)->click();
  });
  // The byte 0xE5 reaches the box as "å", so message text passes through the same conversion as
  // ToQ.
  EXPECT_EQ(ui.ShowBox(2, "info", "\xE5"), kOk);
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    box->button(QMessageBox::Retry)->click();
  });
  EXPECT_EQ(ui.ShowBox(3, "error", "fel"), kRetry);
}

// The buttons speak Swedish (Qt's own translations, loaded by the program and by this test
// program alike). A question before data is destroyed has "Nej" as its default button.
TEST(MessageBoxes, SwedishButtonsAndNoAsTheDefaultBeforeDestroying) {
  QtUi ui;
  // Accelerator markers ('&') are removed so only the visible label is compared.
  auto text = [](QMessageBox* box, QMessageBox::StandardButton b) { return box->button(b)->text().remove('&'); };
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(text(box, QMessageBox::Yes), "Ja");
    EXPECT_EQ(text(box, QMessageBox::No), "Nej");
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(ui.ShowBox(kQuestionBox, "??", "fråga?"), kYes);
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(box->windowTitle(), "??");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    // Enter activates the default button, No, so the guarded question answers kNo.
    QTest::keyClick(box, Qt::Key_Return);  // a stray Enter
  });
  EXPECT_EQ(ui.ShowBox(kGuardedQuestionBox, "??", "Befintliga datafiler kommer att förstöras. OK?"), kNo);
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(text(box, QMessageBox::Retry), QString::fromUtf8("Försök igen"));
    EXPECT_EQ(text(box, QMessageBox::Ignore), "Ignorera");
    box->button(QMessageBox::Ignore)->click();
  });
  EXPECT_EQ(ui.ShowBox(kErrorBox, "error", "fel"), kIgnore);
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // A bare button box gets Swedish too, so the catalogues are loaded for the whole application.
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "Avbryt");
}

// Every text the program's file dialog and Qt's font dialog ask for has its Swedish: the
// installed catalogues' or the program's own for what they lack.
TEST(QtDialogs, TheFileAndFontDialogsSpeakSwedish) {
  // Asked first, it notes every text and leaves the answer to the translations below it.
  struct Notes : QTranslator {
    std::set<std::pair<QByteArray, QByteArray>> asked;
    // Reporting itself as not empty keeps Qt from skipping this translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
      const_cast<Notes*>(this)->asked.insert({context, source});
      // An empty answer makes Qt ask the next installed translator, so the recording does not
      // change what the dialogs show.
      return {};
    }
  } notes;
  QCoreApplication::installTranslator(&notes);
  QtUi ui;
  OnNextModal([](QWidget* w) {
    EXPECT_EQ(w->findChild<QLabel*>("lookInLabel")->text(), "Leta i:");
    // Closing the dialog cancels it, so ChooseFile returns without a file.
    w->close();
  });
  std::string path = "/tmp";
  ui.ChooseFile(nullptr, false, "import", "texter|*.txt", "txt", path);
  OnNextModal([](QWidget* w) {
    auto* systems = w->findChild<QComboBox*>();
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(systems->itemText(0), "Alla");
    w->close();
  });
  bool ok = false;
  QFontDialog::getFont(&ok, QFont("Liberation Sans"), nullptr, "font");
  // The recorder is removed first, so translate below reaches only the real catalogues.
  QCoreApplication::removeTranslator(&notes);

  // Key names of shortcuts and the names of font styles stay as Qt and the font files give
  // them; these few are the same words in Swedish.
  const std::set<QByteArray> same{"Thaana", "Devanagari", "Gurmukhi", "Gujarati", "Oriya", "Telugu", "Kannada",
                                  "Malayalam", "Khmer", "Ogham", "N'Ko", "OK"};
  const std::set<QByteArray> styles{"Normal", "Bold", "Italic", "Oblique", "Light", "Demi Bold", "Black"};
  int checked = 0;
  for (const auto& [context, source] : notes.asked) {
    if (context == "QShortcut" || source.startsWith("Alt+") || same.count(source)) continue;
    if (context == "QFontDatabase" && styles.count(source)) continue;
    ++checked;
    // A lookup that returns the source unchanged counts as untranslated.
    EXPECT_NE(QCoreApplication::translate(context, source), QString::fromUtf8(source))
        << context.constData() << ": " << source.constData();
  }
  // This guards against passing with almost nothing recorded.
  EXPECT_GT(checked, 40);
}

TEST(CounterWindows, NestedWindowsShowTheirLinesAndCancel) {
  QtUi ui;
  SetUi(&ui);
  QWidget owner;
  owner.show();
  OpenCancelCounter(&owner, 3, "import");
  // A cancellable counter disables its owner until the last counter closes.
  EXPECT_FALSE(owner.isEnabled());
  auto forms = owner.findChildren<CountForm*>();
  ASSERT_EQ(forms.size(), 1);
  CountForm* form = forms[0];
  EXPECT_EQ(form->windowTitle(), "import");
  EXPECT_TRUE(form->cancelButton()->isVisible());
  // Eight lines fill 300; each hidden line takes 32 off, so seven hidden leaves 76.
  EXPECT_EQ(form->height(), 300 - 7 * 32);  // one line shows
  CounterLine(2, "fil 1");
  EXPECT_EQ(form->findChild<QLabel*>("countW1")->text(), "fil 1");

  OpenCounter(&owner, 12, "inre");
  auto inner = owner.findChildren<CountForm*>();
  ASSERT_EQ(inner.size(), 2);
  // findChildren gives no set order, so the new form is whichever is not the first one.
  CountForm* second = inner[0] == form ? inner[1] : inner[0];
  EXPECT_EQ(second->height(), 300);  // eight lines
  EXPECT_FALSE(second->cancelButton()->isVisible());
  // The inner counter closes first; the outer one stays open.
  CloseCounter();

  form->cancelButton()->click();
  EXPECT_TRUE(CounterAborted());
  CloseCounter();
  // Closing the last counter enables the owner again and removes the form.
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_TRUE(owner.findChildren<CountForm*>().isEmpty());
  SetUi(nullptr);
}

}  // namespace
}  // namespace olbrax::platform
