/*
 * Watches a folder for result files and imports them. Each Scan lists the folder, skips names of
 * files still being written, and records each file's size and time. A file is taken only when the
 * previous look saw exactly the same. Ready files are taken oldest first, and Take reads each one,
 * picks the first kind in kDroppedKinds that recognises it, imports it, calls the `imported`
 * callback, and moves the file to the done or the refused subfolder. A file that cannot be moved
 * goes into kept_ and is skipped for as long as its size and time stay the same.
 */
#include "server/watched_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include "exchange/exchange_file.h"
#include "exchange/exchange_format.h"
#include "exchange/import.h"
#include "exchange/iof/iof_import.h"

namespace olbrax::server {

namespace {

// Every identifier line is a result section or the stage, and there is a result section.
bool IsResultExchangeFile(const QByteArray& content) {
  bool results = false;
  // Only lines that begin with '*' are looked at. A trailing '\r' is cut so that CRLF files are
  // recognised too. A file with no such lines is not a result file.
  for (QByteArray line : content.split('\n')) {
    if (!line.startsWith('*')) continue;
    if (line.endsWith('\r')) line.chop(1);
    int section = RecogniseSection(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    if (section == kSecResultat || section == kSecEmitresultat) results = true;
    else if (section != kSecEtapp) return false;
  }
  return results;
}

bool IsIofResultList(const QByteArray& content) {
  QXmlStreamReader xml(content);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) return xml.name() == QLatin1String("ResultList");
  return false;
}

bool ImportExchangeResults(platform::Window owner, const Text& path) {
  // Both the import call and the last run's completeness must hold, so a partial import counts as
  // a failure.
  return ImportFiles(owner, {path}) && LastImportRun().complete;
}

bool ImportIofResults(platform::Window owner, const Text& path) {
  return iof::ImportIofFile(owner, path).complete;
}

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + ' '; }

}  // namespace

// Order matters: Take uses the first kind whose recogniser accepts the file.
const DroppedKind kDroppedKinds[2] = {
    {"resultatfil", IsResultExchangeFile, ImportExchangeResults},
    {"IOF XML ResultList", IsIofResultList, ImportIofResults},
};

WatchedFolder::WatchedFolder(const QString& folder, platform::Window owner, std::function<void(const QString&)> log,
                             std::function<void()> imported)
    : folder_(folder), owner_(owner), log_(std::move(log)), imported_(std::move(imported)) {}

bool WatchedFolder::Prepare(QString& error) {
  QDir dir(folder_);
  if (!dir.exists()) {
    error = QStringLiteral("Mappen %1 finns inte.").arg(folder_);
    return false;
  }
  for (const char* sub : {kDoneFolder, kRefusedFolder})
    if (!dir.mkpath(QString::fromLatin1(sub))) {
      error = QStringLiteral("Mappen %1 kan inte skapas i %2.").arg(QString::fromLatin1(sub), folder_);
      return false;
    }
  return true;
}

int WatchedFolder::Scan() {
  // A Scan begun while another is still running returns 0 and changes nothing.
  if (busy_) return 0;
  busy_ = true;
  std::map<QString, Seen> now;
  std::vector<std::pair<Seen, QString>> ready;
  for (const QFileInfo& f : QDir(folder_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
    const QString name = f.fileName();
    if (name.startsWith('.') || name.endsWith('~') || name.endsWith(QLatin1String(".tmp")) ||
        name.endsWith(QLatin1String(".part")))
      continue;
    Seen seen{f.size(), f.lastModified()};
    now[name] = seen;
    auto kept = kept_.find(name);
    // A file kept because it could not be moved is taken again only once its size or time has
    // changed.
    if (kept != kept_.end() && kept->second == seen) continue;
    auto last = last_.find(name);
    // The first sighting is only recorded: a file that appears on one look and is unchanged on the
    // next is taken on that next look.
    if (last != last_.end() && last->second == seen) ready.emplace_back(seen, name);
  }
  // Replacing the map forgets files that have gone from the folder.
  last_ = std::move(now);
  // Oldest modification time first; on equal times, by name.
  std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) {
    return a.first.modified != b.first.modified ? a.first.modified < b.first.modified : a.second < b.second;
  });
  for (const auto& [seen, name] : ready) Take(name, seen);
  busy_ = false;
  return static_cast<int>(ready.size());
}

void WatchedFolder::Take(const QString& name, const Seen& seen) {
  // Forgotten so that a file still in the folder after this has to be seen the same on two more
  // looks before it could be taken again.
  last_.erase(name);
  const QString path = QDir(folder_).filePath(name);
  auto refuse = [&](const QString& why) {
    log_(Now() + name + QStringLiteral(": ") + why);
    // The log line is written first. The file is remembered in kept_ only if moving it to the
    // refused folder fails.
    if (!MoveTo(name, kRefusedFolder)) kept_[name] = seen;
  };
  // The size comes from the listing, so an oversized file is refused without being opened.
  if (seen.size > kMaxBytes) return refuse(QStringLiteral("f\u00f6r stor f\u00f6r en resultatfil, inte importerad"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("kan inte l\u00e4sas: ") + file.errorString());
  const QByteArray content = file.read(kMaxBytes + 1);
  file.close();
  const DroppedKind* kind = nullptr;
  for (const DroppedKind& k : kDroppedKinds)
    if (k.recognise(content)) {
      kind = &k;
      break;
    }
  if (!kind) return refuse(QStringLiteral("inte en resultatfil, inte importerad"));
  const QString what = QString::fromUtf8(kind->name);
  std::optional<Text> win_path = WinPathFromUtf8(path.toStdString());
  if (!win_path) return refuse(QString::fromStdString(UnusablePathMessage(path.toStdString())));
  log_(Now() + name + QStringLiteral(": ") + what + QStringLiteral(", importeras"));
  bool complete = kind->import(owner_, *win_path);
  // Called even after a failed or partial import, since part of the file may already be stored.
  if (imported_) imported_();
  if (!complete) return refuse(what + QStringLiteral(" importerades bara delvis eller inte alls (se loggen ovan)"));
  const bool moved = MoveTo(name, kDoneFolder);
  // Imported but not moved: kept_ stops it from being imported again while it stays the same.
  if (!moved) kept_[name] = seen;
  log_(Now() + name + QStringLiteral(": importerad") +
       (moved ? QStringLiteral(", flyttad till ") + QString::fromLatin1(kDoneFolder) : QString()));
}

bool WatchedFolder::MoveTo(const QString& name, const char* subfolder) {
  QDir dir(folder_);
  const QString sub = QString::fromLatin1(subfolder);
  QFileInfo info(name);
  QString target = sub + '/' + name;
  // A file of the same name from earlier keeps its place: this one gets a number.
  for (int n = 2; QFileInfo::exists(dir.filePath(target)); ++n) {
    QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    target = sub + '/' + info.completeBaseName() + '-' + QString::number(n) + suffix;
  }
  // Both names are relative to the watched folder.
  if (dir.rename(name, target)) return true;
  log_(Now() + name + QStringLiteral(": kan inte flyttas till ") + sub + QStringLiteral(", tas inte igen"));
  return false;
}

}  // namespace olbrax::server
