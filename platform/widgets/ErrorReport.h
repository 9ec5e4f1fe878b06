#pragma once

#include <optional>
#include <string>

class Exception;

// The text the error report shows for `message`: a "." is added when the message is not empty
// and its last character's code is above 46 ('.'), so letters and digits get a full stop while
// ".", blanks, quotes, "!" and ")" are left alone.
std::string ErrorReportText(const std::string& message);

// The error report itself, modal, captioned `caption`. Used by TApplication; usable before or
// without one.
void ShowErrorReport(const std::string& caption, const std::string& message);

// The message the error report shows for the exception being handled (call inside a catch block),
// or nothing for EAbort, which ends a command silently. An Exception shows its own message, an
// allocation failure "Out of memory", any other standard failure its own text; the report is
// never left without words.
std::optional<std::string> ReportMessageOfCurrentException();

// Reports the exception being handled (call inside a catch block), with the message above. Goes
// through the report the application installed (ApplicationHooks.h) when there is one.
void ReportCurrentException();
