/*
 * Turns the exception being handled into a message and shows it in a modal critical box. An
 * installed hook takes over the whole report; otherwise ReportMessageOfCurrentException picks the
 * words and ShowErrorReport adds the full stop. An empty result from the former means that nothing
 * is shown.
 */
#include "platform/widgets/ErrorReport.h"

#include <exception>
#include <new>

#include "platform/widgets/ApplicationHooks.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/Exceptions.h"

std::string ErrorReportText(const std::string& message) {
    // Compared unsigned, so a UTF-8 ending such as "é" (last byte 0xA9, 169) is above 46; as a
    // signed char it would be -87.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void ShowErrorReport(const std::string& caption, const std::string& message) {
    ExecCentredMessageBox(caption, ErrorReportText(message), QMessageBox::Critical,
                          kErrorReportObjectName);
}

namespace {
// What a failure says when it carries no words of its own.
constexpr const char* kUnexplainedFailure = "An unexpected error occurred";

std::string OrUnexplained(std::string message) {
    return message.empty() ? kUnexplainedFailure : message;
}
}  // namespace

std::optional<std::string> ReportMessageOfCurrentException() {
    try {
        // Rethrown to sort it by type; with no exception being handled this calls std::terminate.
        throw;
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& e) {
        return OrUnexplained(e.Message());
    } catch (const std::bad_alloc&) {
        return EOutOfMemory().Message();
    } catch (const std::exception& e) {
        return OrUnexplained(e.what());
    } catch (...) {
        return std::string(kUnexplainedFailure);
    }
}

void ReportCurrentException() {
    if (const auto& report = InstalledApplicationHooks().ReportCurrentException) {
        report();
        return;
    }
    if (const auto message = ReportMessageOfCurrentException()) {
        ShowErrorReport(ApplicationCaption(), *message);
    }
}
