/*
 * Saves content under a file name in one of two ways. Unless the inspected target calls for
 * writing in place, the rename way is tried first; if it returns false, the content is collected
 * whole and written over the file. A SaveFailure from any step becomes an EFCreateError naming the
 * file.
 */
#include "files/FileIo.h"
#include "files/OutputTarget.h"
#include "files/OutputWrites.h"
#include "files/SaveFailure.h"
#include "files/SaveSignals.h"
#include "support/Exceptions.h"

namespace files {

namespace {

[[noreturn]] void FailToCreate(const std::string& fileName, const SaveFailure& failure) {
    throw EFCreateError("Cannot create file " + fileName + ": " + failure.Reason);
}

}  // namespace

void WriteOutputFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    WholeContent content(bytes);
    WriteOutputFile(fileName, content);
}

void WriteOutputFile(const std::string& fileName, ContentInPieces& content) {
    const FileSizeSignalIgnored fileSizeLimitFailsTheWrite;
    try {
        const OutputTarget target = InspectOutput(fileName);
        // A SaveFailure thrown by WriteByRename ends the save; its false return is what leads on
        // to the in-place way.
        if (target.Way != OutputWay::InPlace && WriteByRename(target, content)) {
            return;
        }
        // In place, the new content is copied aside before the file is touched: it is made whole
        // first.
        const ByteBuffer whole = CollectWhole(content);
        WriteInPlace(target, whole.Bytes());
    } catch (const SaveFailure& failure) {
        FailToCreate(fileName, failure);
    }
}

// Runs just the inspection that WriteOutputFile starts with, so a later save can still fail while
// writing.
void CheckOutputFile(const std::string& fileName) {
    try {
        InspectOutput(fileName);
    } catch (const SaveFailure& failure) {
        FailToCreate(fileName, failure);
    }
}

}  // namespace files
