#pragma once

#include <string>

class Exception;

// The text the error report shows for `message`: a "." is added when the message is not empty
// and its last character's code is above 46 ('.'), so letters and digits get a full stop while
// ".", blanks, quotes, "!" and ")" are left alone.
std::string ErrorReportText(const std::string& message);

// The error report itself, modal, captioned `caption`. Used by TApplication; usable before or
// without one.
void ShowErrorReport(const std::string& caption, const std::string& message);

// Reports the exception being handled (call inside a catch block): EAbort silently, an Exception
// with its message, anything else with an empty message. Goes through the application's report
// when there is an application.
void ReportCurrentException();
