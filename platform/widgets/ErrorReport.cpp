#include "ErrorReport.h"

#include "Application.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "MessageBoxes.h"

std::string ErrorReportText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void ShowErrorReport(const std::string& caption, const std::string& message) {
    ExecCentredMessageBox(caption, ErrorReportText(message), QMessageBox::Critical,
                          kErrorReportObjectName);
}

void ReportCurrentException() {
    if (Application != nullptr) {
        Application->HandleException();
        return;
    }
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowErrorReport("", e.Message());
    } catch (...) {
        ShowErrorReport("", "");
    }
}
