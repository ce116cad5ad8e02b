#include "platform/qt/swedish_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace olbrax::platform {

namespace {

// Contexts under which Qt 6 asks for texts that the Swedish catalogue Debian 12 ships (qt_sv,
// made for older Qt versions) holds under their former names.
constexpr std::pair<const char*, const char*> kRenamedContexts[] = {
    {"QPlatformTheme", "QDialogButtonBox"},  // the standard buttons
    {"QWidgetTextControl", "QTextControl"},  // the menu of the multi-line text fields
};

class SwedishQt : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString text = QTranslator::translate(context, source, disambiguation, n);
    if (!text.isEmpty() || !context) return text;
    for (auto [now, before] : kRenamedContexts)
      if (std::strcmp(context, now) == 0) return QTranslator::translate(before, source, disambiguation, n);
    return text;
  }
};

struct Text {
  const char* context;
  const char* source;
  const char* swedish;  // UTF-8
};

// The texts of the file and font dialogs that no installed catalogue translates (Qt 6.4 with
// Debian 12's qt_sv). The writing systems are the font dialog's first list ("Any" on top); the
// font styles are left alone, because the font files' own style names stand beside them.
constexpr Text kMissing[] = {
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "&Choose", "&Välj"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "Change to detail view mode", "Byt till detaljerad vy"},
    {"QFileDialog", "Change to list view mode", "Byt till listvy"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileDialog", "Go back", "Gå tillbaka"},
    {"QFileDialog", "Go forward", "Gå framåt"},
    {"QFileDialog", "Go to the parent directory", "Gå till överordnad mapp"},
    {"QFileDialog", "List of places and bookmarks", "Lista med platser och bokmärken"},
    {"QFileDialog", "Sidebar", "Sidopanel"},
    {"QFileDialog", "Show ", "Visa "},
    {"QFileDialog", "Recent Places", "Senaste platser"},
    {"QFileDialog", "Remove", "Ta bort"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Är du säker på att du vill ta bort \"%1\"?"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "File", "Fil"},
    {"QAbstractFileIconProvider", "%1 File", "%1-fil"},
    {"QAbstractFileIconProvider", "Shortcut", "Genväg"},
    {"QFontDatabase", "Any", "Alla"},
    {"QFontDatabase", "Latin", "Latinsk"},
    {"QFontDatabase", "Greek", "Grekisk"},
    {"QFontDatabase", "Cyrillic", "Kyrillisk"},
    {"QFontDatabase", "Armenian", "Armenisk"},
    {"QFontDatabase", "Hebrew", "Hebreisk"},
    {"QFontDatabase", "Arabic", "Arabisk"},
    {"QFontDatabase", "Syriac", "Syrisk"},
    {"QFontDatabase", "Thaana", "Thaana"},
    {"QFontDatabase", "Devanagari", "Devanagari"},
    {"QFontDatabase", "Bengali", "Bengalisk"},
    {"QFontDatabase", "Gurmukhi", "Gurmukhi"},
    {"QFontDatabase", "Gujarati", "Gujarati"},
    {"QFontDatabase", "Oriya", "Oriya"},
    {"QFontDatabase", "Tamil", "Tamilsk"},
    {"QFontDatabase", "Telugu", "Telugu"},
    {"QFontDatabase", "Kannada", "Kannada"},
    {"QFontDatabase", "Malayalam", "Malayalam"},
    {"QFontDatabase", "Sinhala", "Singalesisk"},
    {"QFontDatabase", "Thai", "Thailändsk"},
    {"QFontDatabase", "Lao", "Laotisk"},
    {"QFontDatabase", "Tibetan", "Tibetansk"},
    {"QFontDatabase", "Myanmar", "Burmesisk"},
    {"QFontDatabase", "Georgian", "Georgisk"},
    {"QFontDatabase", "Khmer", "Khmer"},
    {"QFontDatabase", "Simplified Chinese", "Förenklad kinesisk"},
    {"QFontDatabase", "Traditional Chinese", "Traditionell kinesisk"},
    {"QFontDatabase", "Japanese", "Japansk"},
    {"QFontDatabase", "Korean", "Koreansk"},
    {"QFontDatabase", "Vietnamese", "Vietnamesisk"},
    {"QFontDatabase", "Symbol", "Symboler"},
    {"QFontDatabase", "Ogham", "Ogham"},
    {"QFontDatabase", "Runic", "Runor"},
    {"QFontDatabase", "N'Ko", "N'Ko"},
};

// Asked after every catalogue (it is installed first): the texts they lack.
class MissingSwedish : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (!context || !source) return {};
    for (const Text& t : kMissing)
      if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0) return QString::fromUtf8(t.swedish);
    return {};
  }
};

}  // namespace

bool InstallSwedishQtTranslations(QCoreApplication& app) {
  QCoreApplication::installTranslator(new MissingSwedish(&app));
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
  // Every catalogue a Qt build may have for the parts the program uses: "qtbase_sv" (Qt's own
  // modules) where it exists, and the whole-Qt catalogue "qt_sv", which holds what Debian has.
  bool any = false;
  for (const char* name : {"qt", "qtbase"}) {
    auto* translator = new SwedishQt(&app);
    if (translator->load(swedish, name, "_", dir) && QCoreApplication::installTranslator(translator)) any = true;
    else delete translator;
  }
  return any;
}

}  // namespace olbrax::platform
