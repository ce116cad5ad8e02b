/*
 * A dialog for collecting files into actions_ and running an action on each of them. The folder is
 * chosen through the drive box, the folder tree or the typed path, all of which go through
 * SetFolder. SetFolder empties the chosen list and refills the file list by the selected filter.
 * The arrow buttons and double clicks move names into actions_, which was built from `sorter` and
 * `not_allowed`, and ShowActions mirrors its entries in ActionFilesList. FitToLines widens both
 * lists to their lines. After OK, RunFileAction gives the action each chosen file in turn and
 * stops at the first false.
 */
#include "shell/file_action_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/messages.h"
#include "platform/drives.h"
#include "platform/qt/qtext.h"
#include "platform/qt/window_scale.h"
#include "shell/folder_tree.h"

namespace olbrax {

using platform::FromQ;
using platform::ToQ;

namespace {

// A label and its pattern, separated by '|', the form the constructor splits filters in.
constexpr const char* kAllFiles = "Alla filer (*.*)|*.*";

// Makes `list` wide enough for its longest line, up to the given share of the screen and as far
// as the window still fits its screen (past that it scrolls), so that file names are not cut.
void FitToLines(QListWidget* list, double screen_share) {
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
  // The widest line plus both frame edges, the scroll bar's width and 8 pixels of margin, capped
  // at the given share of the screen's width.
  const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 8;
  const int limit = static_cast<int>(platform::ScreenArea(list->window()).width() * screen_share);
  const int wanted = std::min(widest + chrome, limit);
  list->setMinimumWidth(wanted);
  QWidget* window = list->window();
  // Without a layout there is no minimum window size to check against the screen.
  if (!window->layout()) return;
  window->layout()->activate();
  const int over = window->minimumSizeHint().width() - platform::ScreenRoom(window).width();
  // If the window would be `over` pixels wider than the screen room, the list gives up that much
  // width, down to room for about 8 average characters: wanted 900 and over 200 give 700.
  if (over > 0) list->setMinimumWidth(std::max(chrome + list->fontMetrics().averageCharWidth() * 8, wanted - over));
  // A window that grew past the screen's edge comes back onto it.
  if (window->isVisible()) platform::KeepOnScreen(window);
}

}  // namespace

TFileDlgActionForm::TFileDlgActionForm(QWidget* owner, const QString& title, const QString& filter,
                                       std::string_view sorter, std::string_view not_allowed, const QString& folder)
    : QDialog(owner), actions_(sorter, not_allowed) {
  setObjectName("TFileDlgActionForm");
  // The title is cut to 64 characters.
  setWindowTitle(title.left(64));
  // The design size; the dialog grows when its lists need more room for their lines.
  resize(567, 467);
  auto* grid = new QGridLayout(this);

  // The starting text is replaced by the folder as soon as SetFolder runs at the end of the
  // constructor.
  editDir = new QLineEdit("*.*", this);
  editDir->setObjectName("editDir");
  // Enter in the folder field changes the folder and nothing else: the key does not reach the
  // dialog, whose default button would close it (see eventFilter).
  editDir->installEventFilter(this);
  grid->addWidget(editDir, 0, 0, 1, 3);

  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName("DriveComboBox1");
  for (const auto& d : platform::MountedFileSystems()) DriveComboBox1->addItem(QString::fromStdString(d));
  connect(DriveComboBox1, &QComboBox::textActivated, this, [this](const QString& d) { SetFolder(d); });
  grid->addWidget(DriveComboBox1, 1, 0);

  DirectoryListBox1 = new FolderTree("DirectoryListBox1", QDir::AllDirs | QDir::NoDotAndDotDot, this);
  DirectoryListBox1->setToolTip(QString::fromUtf8(
      "mappar med systemattribut syns tyvärr inte här, använd ovanstående textinmating"));
  connect(DirectoryListBox1, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { SetFolder(DirectoryListBox1->folderAt(i)); });
  grid->addWidget(DirectoryListBox1, 2, 0);

  FileListBox1 = new QListWidget(this);
  FileListBox1->setObjectName("FileListBox1");
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListBox1->setToolTip(QString::fromUtf8(
      "dubbelklicka för att lägga till en fil i listan, välj med ctrl och musklick och klicka på pilen för att "
      "lägga till i listan"));
  connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TFileDlgActionForm::IncludeBtnClick);
  grid->addWidget(FileListBox1, 2, 1);

  FilterComboBox1 = new QComboBox(this);
  FilterComboBox1->setObjectName("FilterComboBox1");
  // "All files" is always appended, and the parts are read in label/pattern pairs: a filter
  // "Resultat (*.txt)|*.txt" gives two entries. A last, unpaired part is ignored. Each entry's
  // data holds its pattern for FillFiles.
  QStringList parts = (filter.isEmpty() ? QString(kAllFiles) : filter + "|" + kAllFiles).split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) FilterComboBox1->addItem(parts[i], parts[i + 1]);
  // Changing the filter refills the file list but, unlike a folder change, keeps the chosen files.
  connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, &TFileDlgActionForm::FillFiles);
  grid->addWidget(FilterComboBox1, 3, 1);

  auto* buttons = new QVBoxLayout;
  IncludeBtn = new QPushButton(">", this);
  IncludeBtn->setObjectName("IncludeBtn");
  excludeBtn = new QPushButton("<", this);
  excludeBtn->setObjectName("excludeBtn");
  excludeAllBtn = new QPushButton("<<", this);
  excludeAllBtn->setObjectName("excludeAllBtn");
  for (auto* b : {IncludeBtn, excludeBtn, excludeAllBtn}) buttons->addWidget(b);
  buttons->addStretch();
  connect(IncludeBtn, &QPushButton::clicked, this, &TFileDlgActionForm::IncludeBtnClick);
  connect(excludeBtn, &QPushButton::clicked, this, &TFileDlgActionForm::excludeBtnClick);
  connect(excludeAllBtn, &QPushButton::clicked, this, &TFileDlgActionForm::ExcAllBtnClick);
  grid->addLayout(buttons, 2, 2);

  ActionFilesList = new QListWidget(this);
  ActionFilesList->setObjectName("ActionFilesList");
  ActionFilesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  mono.setBold(true);
  ActionFilesList->setFont(mono);
  connect(ActionFilesList, &QListWidget::itemDoubleClicked, this, &TFileDlgActionForm::excludeBtnClick);
  // Spans rows 2 and 3, beside both the file list and the filter box.
  grid->addWidget(ActionFilesList, 2, 3, 2, 1);

  StatusBar1 = new QLabel(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  grid->addWidget(StatusBar1, 5, 0, 1, 4);

  auto* box = new QDialogButtonBox(this);
  auto* ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  auto* cancel = box->addButton("Avbryt", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(box, 4, 3);

  // The chosen files need the room: their lines are the widest.
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 4);
  // The empty check is needed because QDir("") names the current folder, which exists. A missing
  // or empty folder falls back to the home folder.
  SetFolder(QDir(folder).exists() && !folder.isEmpty() ? folder : QDir::homePath());
  // Runs last, once every widget is in the layout.
  platform::ScaleDialog(this);
}

QString TFileDlgActionForm::currentFolder() const { return folder_; }

void TFileDlgActionForm::SetFolder(const QString& folder) {
  // A folder that does not exist is ignored and leaves the dialog as it was.
  if (!QDir(folder).exists()) return;
  folder_ = QDir(folder).absolutePath();
  DirectoryListBox1->showFolder(folder_);
  // Changing the folder empties the list of chosen files.
  ExcAllBtnClick();
  FillFiles();
}

void TFileDlgActionForm::FillFiles() {
  FileListBox1->clear();
  QString patterns = FilterComboBox1->currentData().toString();
  // Several patterns are separated by ';': "*.txt;*.csv" gives two filters. Only files are listed,
  // sorted by name.
  QStringList names = QDir(folder_).entryList(patterns.split(';', Qt::SkipEmptyParts), QDir::Files, QDir::Name);
  FileListBox1->addItems(names);
  FitToLines(FileListBox1, 0.3);
  UpdateButtons();
}

void TFileDlgActionForm::ShowActions() {
  ActionFilesList->clear();
  for (const auto& e : actions_.entries()) ActionFilesList->addItem(ToQ(e.text));
  FitToLines(ActionFilesList, 0.5);
  UpdateButtons();
}

void TFileDlgActionForm::UpdateButtons() {
  IncludeBtn->setEnabled(FileListBox1->count() > 0);
  excludeBtn->setEnabled(ActionFilesList->count() > 0);
  excludeAllBtn->setEnabled(ActionFilesList->count() > 0);
}

void TFileDlgActionForm::IncludeBtnClick() {
  QList<QListWidgetItem*> selected = FileListBox1->selectedItems();
  // The row of the first selected item is remembered so that the current row can be put back near
  // it after the refill.
  int first = selected.isEmpty() ? 0 : FileListBox1->row(selected.first());
  StatusBar1->clear();
  // Each selected name is checked and passed to Include. A refused one beeps and shows its reason.
  // Because the loop runs backwards, the message that stays is the one for the earliest selected
  // item that failed.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    QString path = folder_ + "/" + (*it)->text();
    std::optional<std::string> checked = platform::WinPathFromQ(path);
    if (!checked) {
      // Imported under a changed name it would be another file, or none.
      BeepSignal();
      StatusBar1->setText(QString::fromStdString(UnusablePathMessage(path.toStdString())));
      continue;
    }
    Text status;
    if (!actions_.Include(*checked, status)) {
      BeepSignal();
      StatusBar1->setText(ToQ(status));
    }
  }
  ShowActions();
  if (FileListBox1->count() > 0) {
    FileListBox1->clearSelection();
    // The same row stays current, limited to the list's last row.
    FileListBox1->setCurrentRow(std::min(first, FileListBox1->count() - 1));
  }
  FileListBox1->setFocus();
}

void TFileDlgActionForm::excludeBtnClick() {
  QList<QListWidgetItem*> selected = ActionFilesList->selectedItems();
  if (selected.isEmpty()) return;
  int first = ActionFilesList->row(selected.first());
  std::vector<int> rows;
  for (auto* item : selected) rows.push_back(ActionFilesList->row(item));
  // Highest rows first, so that removing one does not move those still to be removed: rows 1 and 3
  // are removed as 3, then 1.
  std::sort(rows.rbegin(), rows.rend());
  for (int r : rows) actions_.Exclude(static_cast<std::size_t>(r));
  ShowActions();
  if (ActionFilesList->count() > 0) ActionFilesList->setCurrentRow(std::min(first, ActionFilesList->count() - 1));
}

void TFileDlgActionForm::ExcAllBtnClick() {
  actions_.Clear();
  ShowActions();
  // The path field always ends up showing the current folder.
  editDir->setText(folder_);
}

bool TFileDlgActionForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editDir && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      editDirEnter();
      // Returning true stops the key here, so it never reaches the default button.
      return true;  // consumed
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFileDlgActionForm::editDirEnter() {
  QString typed = editDir->text();
  // A typed folder that does not exist leaves the folder unchanged, and the field is then reset to
  // the current folder.
  SetFolder(QDir(typed).exists() ? typed : folder_);
  editDir->setText(folder_);
}

void RunFileAction(QWidget* owner, const QString& title, const QString& filter, std::string_view sorter,
                   std::string_view not_allowed, QString& folder, const FileAction& action) {
  TFileDlgActionForm form(owner, title, filter, sorter, not_allowed, folder);
  if (form.exec() != QDialog::Accepted) return;
  // The caller's folder is updated only on OK.
  folder = form.currentFolder();
  // The chosen files were taken with their folder; the folder given to the action is the same.
  std::optional<std::string> dir = platform::WinPathFromQ(owner, folder);
  // If the folder cannot be given as a program path, no action runs at all.
  if (!dir) return;
  const auto entries = form.actions().entries();
  int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    const Text& path = entries[static_cast<std::size_t>(i)].path;
    // The name after the last '/'. A path without one gives npos + 1, which is 0, so the whole
    // path is used.
    Text name = path.substr(path.find_last_of('/') + 1);
    // The action gets the total and a 1-based index. Returning false skips the remaining files.
    if (!action(owner, name, *dir, count, i + 1)) break;
  }
}

}  // namespace olbrax
