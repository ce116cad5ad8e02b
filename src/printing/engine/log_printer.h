// The log-list printer: a plain line printer for the import log and the results log, in bold
// Courier New on the default printer. On a printer every page is a print job of its own; on
// the virtual PDF printer the pages of one log run (LogStart to LogEnd) go into one file.
//
// A page of the results log must stand on one sheet, and its lines whole: up to kLogPageLines
// lines of up to kLogLineChars characters. In Courier 10 an A4 sheet held 60 lines of 93
// characters, so the log's pages took two sheets each and its lines lost their times. The log
// keeps its face and portrait sheets and takes the pitch that fits, at most 10 points: on A4
// about 7 points, 17 characters per inch, the condensed pitch of line printers. Landscape gives
// the lines room but holds 40 of them at 10 points, and 85 only at 5 points.
#pragma once

#include <functional>
#include <string_view>

namespace olbrax::print {

// 78 lines and the footer of three, and four more when a class and the competition complete on
// the last counted line; an entrant line of five blanks and 106 characters.
inline constexpr int kLogPageLines = 85;
inline constexpr int kLogLineChars = 111;

void LogStart(std::string_view title);
void LogLine(std::string_view text);
// Ends the current log job and starts one titled ". forts..." (in a PDF file: starts a new page);
// nothing when no log job is open or for code -33.
void LogNewPage(int code);
void LogEnd();
// Starts a log job titled "logglista" when none is open.
void LogEnsureOpen();
bool LogOpen();

// Called by LogEnd: the import resets the line counters it keeps for its summaries.
void SetLogEndHook(std::function<void()> hook);

}  // namespace olbrax::print
