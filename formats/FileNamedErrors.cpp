/*
 * Puts the file's name before a reader's error message by offering the current exception to each
 * format in turn, then trying EInvalidGraphic.
 */
#include "formats/FileNamedErrors.h"

#include <exception>

#include "formats/FormatTable.h"
#include "support/Exceptions.h"

namespace formats {

void RethrowNamingFile(const std::string& fileName) {
    try {
        throw;
    } catch (const std::exception& error) {
        const std::string prefix = "Cannot read picture " + fileName + ": ";
        for (const PictureFormat* format : Formats()) {
            format->RethrowWithPrefix(error, prefix);
        }
        if (dynamic_cast<const EInvalidGraphic*>(&error) != nullptr) {
            throw EInvalidGraphic(prefix + error.what());
        }
        // A bare throw passes on the original exception object, its type and message unchanged.
        throw;
    }
}

}  // namespace formats
