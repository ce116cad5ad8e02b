/*
 * Shows a giro form's picture with edit fields laid over its boxes, for the plusgiro, postgiro and
 * bankgiro forms. The constructor places each field at GiroFieldArea scaled by kScale, fills the
 * fields from the GiroEdit, and then scales the window. ok copies the fields into the edit and
 * closes only when the edit's Ok accepts them; otherwise it shows the edit's status. avbryt calls
 * the edit's Cancel. utskrift stores the fields and prints the chosen number of copies.
 * CreateGiroForm picks the dialog by the edit's kind.
 */
#include "registers/giro_dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/messages.h"
#include "platform/qt/qtext.h"
#include "platform/qt/window_scale.h"
#include "printing/config/configuration.h"
#include "printing/config_fonts.h"
#include "printing/engine/print_engine.h"
#include "registers/data/giro_register.h"
#include "registers/giro_form_picture.h"
#include "registers/sheets/giro_print.h"
#include "registers/sheets/sheet_print.h"

namespace olbrax {

using platform::FromQ;
using platform::ToQ;

namespace {

// The picture's pixels to a tenth of a millimetre, before the window scale.
constexpr double kScale = 0.4;

// Truncates toward zero: an area of 1000 × 250 tenths becomes 400 × 100 picture pixels.
QRect OnPicture(const QRect& tenths) {
  return QRect(static_cast<int>(tenths.x() * kScale), static_cast<int>(tenths.y() * kScale),
               static_cast<int>(tenths.width() * kScale), static_cast<int>(tenths.height() * kScale));
}

// Works on a copy, so the dialog's own font is not changed by the spec.
QFont LabelFont(const FontSpec& spec, const QFont& base) {
  QFont f = base;
  ApplyFont(spec, f);
  return f;
}

}  // namespace

TGiroFormDlg::TGiroFormDlg(QWidget* owner, GiroEdit& edit, const char* object_name, const char* caption,
                           const GiroFieldNames& names)
    : QDialog(owner), edit_(edit) {
  setObjectName(object_name);
  setWindowTitle(caption);
  const int kind = edit.kind;
  // The window takes the form's size in tenths, scaled like each field, so the picture and the
  // fields share one coordinate space.
  const int width = static_cast<int>(kGiroFormWidth * kScale), height = static_cast<int>(kGiroFormHeight * kScale);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap::fromImage(GiroFormPicture(kind, kScale)));
  Image1->setGeometry(0, 0, width, height);

  // The address is centred on the form; the message is not.
  message_ = TextField(names.message, GiroField::Message, false);
  address_ = TextField(names.address, GiroField::Address, true);
  // The plusgiro form has room for its giro number in the medium font only.
  giro_ = LineField(names.giro, GiroField::Giro, kGiroTextFieldMax, kind != kPlusgiro);
  own_account_ = LineField(names.own_account, GiroField::OwnAccount, kGiroTextFieldMax, false);
  payee_ = LineField(names.payee, GiroField::Payee, kGiroTextFieldMax, true);
  // The letter code is never printed: it sits at the right end of the payee's box.
  QRect payee = payee_->geometry();
  // The letter takes the payee's area and then moves into its right 44 pixels. The payee is
  // narrowed by 50, so for a payee at x 10, 300 wide, the letter spans 265 to 308 and the payee 10
  // to 259.
  letter_ = LineField(names.letter, GiroField::Payee, kGiroLetterFieldMax, true);
  letter_->setGeometry(payee.right() - 44, payee.y(), 44, payee.height());
  letter_->setStyleSheet("background: white; border: 1px solid gray;");
  letter_->setToolTip(QString::fromUtf8(
      "ange ev. littera för att skilja på flera blanketter med samma betalningsmottagare"));
  payee_->setGeometry(payee.x(), payee.y(), payee.width() - 50, payee.height());
  // The other forms pass nullptr here, and every later use tests reference_ first. The field takes
  // 30 characters; StoreGiroFields keeps 16.
  if (names.reference) reference_ = LineField(names.reference, GiroField::Reference, kGiroTextFieldMax, true);

  amount_ = new QSpinBox(this);
  amount_->setObjectName(names.amount);
  // These are the bounds GiroFieldsFromBuffer clamps to, so a stored amount always fits the
  // spinner.
  amount_->setRange(0, GiroAmountMax(kind));
  amount_->setSingleStep(kGiroAmountStep);
  amount_->setAlignment(Qt::AlignRight);
  amount_->setToolTip("ange eventuell summa att betala i hela kronor");
  amount_->setFont(LabelFont(CurrentLabelEnvironment.setup.large, font()));
  QRect area = OnPicture(GiroFieldArea(kind, GiroField::Amount));
  amount_->setGeometry(area.x(), area.y(), area.width(), std::max(area.height(), 24));

  // The buttons and the copies below the form.
  int y = height + 6;
  // Captures y by reference. The buttons sit 10 pixels into the strip below the picture.
  auto button = [&](const char* name, const char* text, const char* hint, int x) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(x, y + 10, 90, 28);
    return b;
  };
  QPushButton* ok = button("okbtn", "ok", "spara aktuell blankett i  registret och återvänd", 10);
  QPushButton* cancel = button("cancelbtn", "avbryt", nullptr, 110);
  QPushButton* print = button("printbtn", "utskrift",
                              "utskrift av akutell postgiroblankett till vald skrivare enligt antal kopior", 210);
  copies_group_ = new QGroupBox("kopior", this);
  copies_group_->setObjectName("kopior");
  copies_group_->setGeometry(320, y, 110, 44);
  copies_ = new QSpinBox(copies_group_);
  copies_->setObjectName("copies");
  copies_->setRange(1, 99);
  copies_->setValue(1);
  // The box places its spinner under its caption in whatever font the scale gives it.
  auto* copies_layout = new QVBoxLayout(copies_group_);
  copies_layout->setContentsMargins(6, 2, 6, 4);
  copies_layout->addWidget(copies_);
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  status_->setSizeGripEnabled(false);
  status_->setGeometry(0, y + 48, width, 22);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TGiroFormDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &TGiroFormDlg::reject);
  connect(print, &QPushButton::clicked, this, &TGiroFormDlg::PrintClicked);

  // The fields show the edit's.
  const GiroFields& f = edit.fields;
  message_->setPlainText(ToQ(f.message));
  address_->setPlainText(ToQ(f.address));
  address_->selectAll();
  address_->setAlignment(Qt::AlignHCenter);
  address_->moveCursor(QTextCursor::Start);
  giro_->setText(ToQ(f.giro));
  own_account_->setText(ToQ(f.own_account));
  payee_->setText(ToQ(f.payee));
  letter_->setText(ToQ(f.letter));
  if (reference_) reference_->setText(ToQ(f.reference));
  amount_->setValue(f.amount);

  // This first fixed size is the unscaled one. ScaleDialog may then change the fonts and sizes, so
  // the steps after it regrow the copies box and move the status bar.
  setFixedSize(width, y + 48 + 22);
  platform::ScaleDialog(this);
  // The copies box is as tall as its caption and spinner need; the status bar stays below it.
  const QSize box = copies_group_->sizeHint();
  copies_group_->resize(std::max(copies_group_->width(), box.width()), std::max(copies_group_->height(), box.height()));
  if (status_->y() <= copies_group_->geometry().bottom()) status_->move(status_->x(), copies_group_->geometry().bottom() + 2);
  // The height only grows, until it reaches the status bar's bottom.
  setFixedSize(QWidget::width(), std::max(QWidget::height(), status_->geometry().bottom() + 1));
  // Centres the dialog on its owner.
  if (owner) move(owner->geometry().center() - rect().center());
}

QLineEdit* TGiroFormDlg::LineField(const char* name, GiroField field, int max, bool large) {
  auto* e = new QLineEdit(this);
  e->setObjectName(name);
  e->setMaxLength(max);
  e->setFrame(false);
  e->setStyleSheet("background: transparent;");  // the boxes of the form show through
  const PrinterSetup& s = CurrentLabelEnvironment.setup;
  e->setFont(LabelFont(large ? s.large : s.medium, font()));
  // edit_ is set before the constructor body runs, so the field creators can read the kind.
  QRect area = OnPicture(GiroFieldArea(edit_.kind, field));
  e->setGeometry(area.x(), area.y(), area.width(), std::max(area.height(), 22));
  return e;
}

QTextEdit* TGiroFormDlg::TextField(const char* name, GiroField field, bool centred) {
  auto* e = new QTextEdit(this);
  e->setObjectName(name);
  e->setAcceptRichText(false);
  e->setLineWrapMode(QTextEdit::NoWrap);
  // Tab moves on to the next field; the form's texts keep no tabs.
  e->setTabChangesFocus(true);
  e->setFrameShape(QFrame::NoFrame);
  e->setStyleSheet("background: transparent;");
  e->setFont(LabelFont(CurrentLabelEnvironment.setup.medium, font()));
  if (centred) {
    QTextOption option = e->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    e->document()->setDefaultTextOption(option);
  }
  // Only the message gets 1201 characters; any other text field gets 321.
  const int max = field == GiroField::Message ? kGiroMessageFieldMax : kGiroAddressFieldMax;
  // Keeps the text within the limit after each change. A paste past 1201 characters into the
  // message is cut to the first 1201, and the cursor goes to the end. The blocker keeps
  // setPlainText from calling this handler again.
  connect(e, &QTextEdit::textChanged, this, [e, max] {
    QString text = e->toPlainText();
    if (text.size() <= max) return;
    QSignalBlocker block(e);
    e->setPlainText(text.left(max));
    e->moveCursor(QTextCursor::End);
  });
  e->setGeometry(OnPicture(GiroFieldArea(edit_.kind, field)));
  return e;
}

// The reference stays empty on forms without that field.
GiroFields TGiroFormDlg::Fields() const {
  GiroFields f;
  f.message = FromQ(message_->toPlainText());
  f.address = FromQ(address_->toPlainText());
  f.giro = FromQ(giro_->text());
  f.own_account = FromQ(own_account_->text());
  f.payee = FromQ(payee_->text());
  f.letter = FromQ(letter_->text());
  if (reference_) f.reference = FromQ(reference_->text());
  f.amount = amount_->value();
  return f;
}

QString TGiroFormDlg::statusText() const { return status_->currentMessage(); }

// On a refused ok the dialog stays open, shows the edit's status on the status bar and beeps. The
// edit's fields already hold what was typed.
void TGiroFormDlg::accept() {
  edit_.fields = Fields();
  if (!edit_.Ok()) {
    status_->showMessage(ToQ(edit_.status));
    platform::CurrentUi().Beep(0, 0);
    return;
  }
  QDialog::accept();
}

// QDialog also calls reject on Escape and when the window is closed, so each of these undoes the
// edit through Cancel.
void TGiroFormDlg::reject() {
  edit_.Cancel();
  QDialog::reject();
}

// The fields are stored before printing, because the print loop passes PrintGiroForm only the
// kind.
void TGiroFormDlg::PrintClicked() {
  edit_.fields = Fields();
  edit_.Store();
  int n = copies_->value();
  if (n <= 0) return;
  if (BeginSheetPrint("giroblanketter", this)) {
    print::ShowStatusLine(1, "utskrift av giroblanketter");
    for (int i = 1; i <= n; ++i) {
      print::ShowProgress(i, n);
      PrintGiroForm(edit_.kind);
      // The abort is checked after each copy, so the loop stops before the next one.
      if (print::PrAborted()) break;
    }
  }
  // Runs whether or not BeginSheetPrint succeeded.
  EndSheetPrint();
}

// The plusgiro and bankgiro lists pass nullptr where the postgiro passes "Edit1", so only the
// postgiro dialog gets a reference field.
TplusgiroDlg::TplusgiroDlg(QWidget* owner, GiroEdit& edit)
    : TGiroFormDlg(owner, edit, "TplusgiroDlg", "plusgiroblankett",
                   {"Memo2", "Memo1", "Edit2", "Edit4", "Edit3", "Edit5", nullptr, "SpinEdit2"}) {}

TpostgiroDlg::TpostgiroDlg(QWidget* owner, GiroEdit& edit)
    : TGiroFormDlg(owner, edit, "TpostgiroDlg", "postgiroblankett",
                   {"Memo2", "Memo1", "Edit2", "Edit4", "Edit3", "Edit5", "Edit1", "SpinEdit2"}) {}

TbankgiroDlg::TbankgiroDlg(QWidget* owner, GiroEdit& edit)
    : TGiroFormDlg(owner, edit, "TbankgiroDlg", "bankgiro",
                   {"girotext", "giroadress", "tillgiro", "frombankgiro", "tillnamn1", "tillnamn2", nullptr,
                    "attbetala"}) {
  setToolTip(QString::fromUtf8("fyll i en bankgirotalong och skriv ut enligt etikettinställningarna"));
}

// Any kind other than plusgiro and postgiro gets the bankgiro dialog.
TGiroFormDlg* CreateGiroForm(QWidget* owner, GiroEdit& edit) {
  switch (edit.kind) {
    case kPlusgiro: return new TplusgiroDlg(owner, edit);
    case kPostgiro: return new TpostgiroDlg(owner, edit);
    default: return new TbankgiroDlg(owner, edit);
  }
}

}  // namespace olbrax
