// The folder that `olbrax-cli serve --watch DIR` takes results from: a timing computer drops
// result files into it, and each is imported once, in the order the files were written, logged,
// and moved out of the way when done.
//
// A file is taken when it has stayed the same (size and time) from one look to the next, so that
// a file still being written is left until it is whole; names beginning with "." or ending in
// "~", ".tmp" or ".part" are files still being written by their program and are left alone, and
// a file larger than kMaxBytes is refused unread.
// What a file is decides how it is imported (kDroppedKinds): exchange files whose sections are
// all results ("*Resultat", "*Emitresultat", with "*Etapp=" choosing the stage) through the
// program's own import, IOF XML ResultList messages through the IOF import. Any other file is
// refused. A file that was imported goes to the subfolder "importerade", one that was refused or
// imported only in part to "felaktiga" (its log line says why); a file that cannot be moved is
// not taken again while the server runs.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>

#include "base/text.h"
#include "platform/ui.h"

namespace olbrax::server {

struct DroppedKind {
  const char* name;  // in the log
  // Whether the file (all of it) is this kind.
  bool (*recognise)(const QByteArray& content);
  // Imports the file (a Windows-1252 path); true when all of it was stored. Null: this kind is
  // recognised but not imported by this program.
  bool (*import)(platform::Window owner, const Text& path);
};
extern const DroppedKind kDroppedKinds[2];

class WatchedFolder {
 public:
  static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
  static constexpr const char* kDoneFolder = "importerade";
  static constexpr const char* kRefusedFolder = "felaktiga";

  // `log` gets one line per file (and per problem), `imported` is called after each import.
  WatchedFolder(const QString& folder, platform::Window owner, std::function<void(const QString&)> log,
                std::function<void()> imported);

  // Makes the two subfolders; false with the reason when the folder cannot be used.
  bool Prepare(QString& error);
  // One look at the folder: imports every file that has stayed the same since the last look,
  // oldest first. Returns the number of files taken.
  int Scan();

 private:
  struct Seen {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Seen& o) const { return size == o.size && modified == o.modified; }
  };
  void Take(const QString& name, const Seen& seen);
  bool MoveTo(const QString& name, const char* subfolder);

  QString folder_;
  platform::Window owner_;
  std::function<void(const QString&)> log_;
  std::function<void()> imported_;
  std::map<QString, Seen> last_;      // what the last look saw
  std::map<QString, Seen> kept_;      // taken but could not be moved away: not again while the same
  bool busy_ = false;
};

}  // namespace olbrax::server
