/*
 * Saves bytes under a file name, trying a rename first and writing in place when the target calls
 * for that or the rename returns false. A SaveFailure raised on the way leaves as EFCreateError
 * with the file name and reason.
 */
#include "Exceptions.h"
#include "FileIo.h"
#include "OutputTarget.h"
#include "OutputWrites.h"
#include "SaveFailure.h"
#include "SaveSignals.h"

namespace {

[[noreturn]] void FailToCreate(const std::string& fileName, const SaveFailure& failure) {
    throw EFCreateError("Cannot create file " + fileName + ": " + failure.Reason);
}

}  // namespace

void WriteOutputFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    // Declared outside the try, so it lives through both ways of writing.
    const FileSizeSignalIgnored fileSizeLimitFailsTheWrite;
    try {
        const OutputTarget target = InspectOutput(fileName);
        if (target.Way == OutputWay::InPlace || !WriteByRename(target, bytes)) {
            WriteInPlace(target, bytes);
        }
    } catch (const SaveFailure& failure) {
        FailToCreate(fileName, failure);
    }
}

void CheckOutputFile(const std::string& fileName) {
    try {
        InspectOutput(fileName);
    } catch (const SaveFailure& failure) {
        FailToCreate(fileName, failure);
    }
}
