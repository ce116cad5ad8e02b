// What the results server answers to a request for a path: a page, a part of a page, a list, the
// style sheet or script, or 404. Nothing else exists: no file is read, no folder listed, and a
// path that is not one of the pages (a "..", an empty segment, an unknown class or stage) gets
// 404.
//
//   /                                the start page
//   /resultat/KLASS[/N|/totalt]      results of a class (N: stage or leg; default the current one)
//   /startlista/KLASS[/N]            start list of a class
//   /skarm                           the speaker's screen
//   /iof/results.xml, /iof/startlist.xml     IOF XML 3.0 ResultList and StartList
//   /json/results.json, /json/startlist.json the same lists as JSON
//   /sida.css, /sida.js              the pages' style sheet and script
//
// The pages take ?del=innehall for their content alone (what the script replaces).
#pragma once

#include <QByteArray>
#include <QUrlQuery>

#include "server/results_snapshot.h"

namespace olbrax::server {

struct Answer {
  int status = 200;
  QByteArray type;  // Content-Type
  QByteArray body;
  // The answer follows the data: it carries the copy's generation as its version (ETag), and a
  // client that holds that version gets 304. False for the style sheet and script.
  bool versioned = true;
};

// `path` as the request line has it, percent-encoded.
Answer Route(const ResultsSnapshot& snapshot, const QByteArray& path, const QUrlQuery& query);

}  // namespace olbrax::server
