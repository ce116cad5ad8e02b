// The HTML pages of the results server, and the JSON form of its lists.
//
// Pages are written from a copy of the data (server/results_snapshot.h) and escape every text
// that comes from it. They load the server's own style sheet and script and nothing else; the
// script asks for the page's content again every few seconds (?del=innehall, answered with 304
// while the data has not changed) and puts it in place, so that results appear without a reload.
#pragma once

#include <QByteArray>
#include <QString>

#include "server/results_snapshot.h"
#include "server/results_view.h"

namespace olbrax::server {

// Text for HTML content and double-quoted attributes: & < > " ' as references, control
// characters as blanks.
QString Escape(const QString& text);
// A class name as one segment of a path.
QString PathSegment(const QString& name);

// The start page: the competition, its classes with links to their lists, and how many are out.
QByteArray StartPage(const ResultsSnapshot& s, bool content_only);
// One class: its start list or results of one stage (0 = total); `root` leads from the page's
// path back to the start ("../" or "../../"), for links that work under any prefix.
QByteArray ClassPage(const ResultsSnapshot& s, const QString& root, std::int32_t class_ref, const TKlassRec& klass,
                     ListKind kind, int stage, bool content_only);
// The speaker's screen: the results of every class in the current stage, shown a class (or a
// screenful of one) at a time.
QByteArray ScreenPage(const ResultsSnapshot& s, bool content_only);
QByteArray NotFoundPage();

// Every class's start lists or results, per stage and in total, for scripts.
QByteArray ListsJson(const ResultsSnapshot& s, ListKind kind);

// The style sheet and script of the pages.
QByteArray PageStyle();
QByteArray PageScript();

}  // namespace olbrax::server
