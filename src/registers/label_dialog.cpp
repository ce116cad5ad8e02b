/*
 * Runs the label edit window. The memo's text is always read through MemoText, which converts it
 * with side::EditorText and caps it at kLabelTextMax, and LimitMemo trims typing back to that cap.
 * ShowPicture and PictureClicked use LabelPicture of that text to find a picture path, so choosing
 * a file writes "BITMAP" and the path into the memo. OK hands the text to the LabelEdit and lets
 * its Ok decide, and Cancel calls its Cancel. "S&kriv" stores the text in the edit and in
 * EtikettRec and prints it between BeginSheetPrint and EndSheetPrint.
 */
#include "registers/label_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/messages.h"
#include "platform/qt/message_line.h"
#include "platform/qt/qtext.h"
#include "platform/qt/window_scale.h"
#include "printing/config/configuration.h"
#include "printing/config_fonts.h"
#include "printing/engine/pictures.h"
#include "printing/engine/print_engine.h"
#include "registers/data/label_register.h"
#include "registers/data/side_register.h"
#include "registers/sheets/sheet_print.h"

namespace olbrax {

using platform::FromQ;
using platform::ToQ;

namespace {

// "Bilder|*.png;*.jpg;…": every format the program can load.
Text PictureFilter() {
  // The first format gets "*." and each later one ";*.", giving for example "*.png;*.jpg". When Qt
  // reports no formats, the pattern part is empty.
  Text patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns += (patterns.empty() ? "*." : ";*.") + format.toStdString();
  return "Bilder|" + patterns + "|Alla filer|*";
}

}  // namespace

void PictureLabel::mousePressEvent(QMouseEvent* event) {
  // Only the left button emits clicked, and every press still reaches QLabel's own handler.
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

TEtikettDlg::TEtikettDlg(QWidget* owner, LabelEdit& edit) : QDialog(owner), edit_(edit) {
  setObjectName("TEtikettDlg");
  setWindowTitle("etikett");

  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("etikett", this);
  group->setObjectName("etikettGroupBox");
  auto* group_layout = new QVBoxLayout(group);
  etikettMemo = new QPlainTextEdit(group);
  etikettMemo->setObjectName("etikettMemo");
  etikettMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next field, as in every other field of the program.
  etikettMemo->setTabChangesFocus(true);
  etikettMemo->setToolTip(QString::fromUtf8(
      "skriv in text för etiketten här, klicka på bildytan nedan för att ladda bild,"));
  // Starts from the widget's font and applies the label environment's medium font, as it is when
  // the window is built.
  QFont font = etikettMemo->font();
  ApplyFont(CurrentLabelEnvironment.setup.medium, font);
  etikettMemo->setFont(font);
  // What the memo says while the label has no text yet.
  etikettMemo->setPlaceholderText(
      QString::fromUtf8("<skriv in text för etiketten här>\n<eller klicka på bildytan nedan för att ladda bild>"));
  group_layout->addWidget(etikettMemo);
  auto* frame = new QFrame(group);
  frame->setFrameShape(QFrame::Box);
  auto* frame_layout = new QVBoxLayout(frame);
  Image1 = new PictureLabel(frame);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setMinimumSize(240, 120);
  Image1->setToolTip(QString::fromUtf8("klicka för att välja bild för etikett"));
  Image1->setCursor(Qt::PointingHandCursor);
  frame_layout->addWidget(Image1);
  group_layout->addWidget(frame);
  layout->addWidget(group);

  auto* row = new QHBoxLayout;
  Edit1 = new QSpinBox(this);
  Edit1->setObjectName("Edit1");
  // The count starts at 1. A count of 0 makes PrintClicked store the text and return without
  // starting a job.
  Edit1->setRange(0, 999);
  Edit1->setValue(1);
  printbtn = new QPushButton("S&kriv", this);
  printbtn->setObjectName("printbtn");
  printbtn->setToolTip("skriv ut valda etiketter");
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName("BitBtn1");
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName("BitBtn2");
  row->addWidget(Edit1);
  row->addWidget(printbtn);
  row->addStretch();
  row->addWidget(buttons);
  layout->addLayout(row);
  StatusBar1 = new platform::MessageLine(this);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(StatusBar1);

  connect(buttons, &QDialogButtonBox::accepted, this, &TEtikettDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TEtikettDlg::reject);
  connect(printbtn, &QPushButton::clicked, this, &TEtikettDlg::PrintClicked);
  connect(Image1, &PictureLabel::clicked, this, &TEtikettDlg::PictureClicked);
  // LimitMemo's own setPlainText fires textChanged again, and its limiting_ flag stops that second
  // call.
  connect(etikettMemo, &QPlainTextEdit::textChanged, this, &TEtikettDlg::LimitMemo);

  // Setting the stored text goes through LimitMemo, so an over-long stored text is cut.
  // ShowPicture then shows the stored label's picture, if it has one.
  etikettMemo->setPlainText(ToQ(edit_.text));
  ShowPicture();
  resize(420, 380);
  platform::ScaleDialog(this);
  // Centred on the owner after ScaleDialog, so the scaled size is the one that gets centred.
  if (owner) move(owner->geometry().center() - rect().center());
}

QString TEtikettDlg::statusText() const { return StatusBar1->currentMessage(); }

Text TEtikettDlg::MemoText() const { return side::EditorText(FromQ(etikettMemo->toPlainText()), kLabelTextMax); }

// At most 240 characters as the label keeps them (each line end takes two).
void TEtikettDlg::LimitMemo() {
  if (limiting_) return;
  // Measures with a cap far above any label, so line ends are counted as the label keeps them,
  // then cuts to kLabelTextMax. If the cut falls between the two characters of a line end, the
  // lone '\r' is dropped.
  Text all = side::EditorText(FromQ(etikettMemo->toPlainText()), 100000);
  if (all.size() <= static_cast<std::size_t>(kLabelTextMax)) return;
  limiting_ = true;
  Text kept = Cut(all, kLabelTextMax);
  if (!kept.empty() && kept.back() == '\r') kept.pop_back();
  etikettMemo->setPlainText(ToQ(kept));
  // setPlainText leaves the cursor at the start, so it is moved back to the end where typing went
  // on.
  etikettMemo->moveCursor(QTextCursor::End);
  limiting_ = false;
}

void TEtikettDlg::ShowPicture() {
  // The area is cleared first, so a text label shows no picture. A missing file beeps and shows
  // the message; a file that exists but fails to load shows the message without a beep.
  LabelPictureInfo picture = LabelPicture(MemoText());
  Image1->clear();
  if (!picture.is_picture) return;
  QImage image;
  if (!print::PictureFileExists(picture.path)) BeepSignal();
  if (!print::PictureFileExists(picture.path) || !print::LoadPicture(picture.path, image)) {
    StatusBar1->showMessage(ToQ("kan ej ladda filen \"" + picture.path + "\""));
    return;
  }
  // Scaled to the label's current size with the aspect ratio kept.
  Image1->setPixmap(QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TEtikettDlg::PictureClicked() {
  // The current picture path is passed to the file chooser. A chosen file replaces the memo text
  // with "BITMAP" and the path, cut to the label maximum. ShowPicture runs even when nothing is
  // chosen.
  std::string path = LabelPicture(MemoText()).path;
  if (platform::CurrentUi().ChooseFile(this, false, "", PictureFilter(), "png", path)) {
    etikettMemo->setPlainText(ToQ(Cut("BITMAP" + path, kLabelTextMax)));
  }
  ShowPicture();
}

void TEtikettDlg::accept() {
  // The text is written into the edit before Ok, so the check sees what the memo shows. When the
  // check refuses, the window stays open and edit_.text keeps the new text.
  edit_.text = MemoText();
  if (!edit_.Ok()) {
    StatusBar1->showMessage(ToQ(edit_.status));
    platform::CurrentUi().Beep(0, 0);
    return;
  }
  QDialog::accept();
}

void TEtikettDlg::reject() {
  // The edit restores the label before the window closes.
  edit_.Cancel();
  QDialog::reject();
}

void TEtikettDlg::PrintClicked() {
  // The text is stored in the edit and in EtikettRec.Etk before printing, even when the count is
  // 0.
  Text text = MemoText();
  edit_.text = text;
  EtikettRec.Etk.set(text);
  int n = Edit1->value();
  if (n <= 0) return;
  if (BeginSheetPrint("etiketter", this)) {
    // Each pass places the environment's copies cells, so a count of 3 with 2 copies fills 6
    // cells. An abort stops the loop between passes.
    for (int i = 1; i <= n && !print::PrAborted(); ++i) {
      print::ShowProgress(i, n);
      PrintOnSheet(DrawLabel, text);
    }
  }
  // Runs even when BeginSheetPrint failed, which also ends a job that was never started.
  EndSheetPrint();
  // EndSheetPrint leaves pictures_missing as it was, so the count of empty picture cells can still
  // be read here.
  if (SheetState.pictures_missing > 0) StatusBar1->showMessage(ToQ(MsgLine));
}

}  // namespace olbrax
