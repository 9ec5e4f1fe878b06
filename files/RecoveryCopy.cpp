/*
 * Puts the new content into a side file in the first place that accepts it, names that file and
 * later unlinks it. The constructor leaves a written, flushed file in file_; Keep publishes it
 * under the first free numbered name; Remove deletes that name. An empty keptName_ means no named
 * copy exists, so Remove then does nothing and Path returns an empty string.
 */
#include "files/RecoveryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "files/SaveFailure.h"
#include "files/SaveSteps.h"

namespace files {

namespace {

constexpr const char* kSuffix = ".torvelle-recovery";
constexpr int kMostNumbers = 9;  // room for "-9"

std::string NumberedName(const std::string& baseName, int number) {
    return number == 1 ? baseName : baseName + "-" + std::to_string(number);
}

void ReportLeftover(const std::string& copyPath, const std::string& fileName) {
    std::fprintf(stderr,
                 "%s: %s holds the picture of an earlier save of %s that did not finish; it is "
                 "left as it is\n",
                 program_invocation_short_name, copyPath.c_str(), fileName.c_str());
}

}  // namespace

RecoveryCopy::RecoveryCopy(const OutputTarget& target, mode_t mode,
                           std::span<const std::uint8_t> bytes)
    : fileName_(target.FileName) {
    for (RecoveryPlace place : {RecoveryPlace::BesideTheFile, RecoveryPlace::StateFolder,
                                RecoveryPlace::TemporaryFolder}) {
        if (WriteIn(place, target, mode, bytes)) {
            return;
        }
    }
}

// Destruction does not delete a kept copy; only Remove does. file_ is destroyed before folder_,
// whose descriptor it still uses.
RecoveryCopy::~RecoveryCopy() = default;

// A place that fails for any reason (not writable, full, no home folder) is simply not used.
bool RecoveryCopy::WriteIn(RecoveryPlace place, const OutputTarget& target, mode_t mode,
                           std::span<const std::uint8_t> bytes) {
    const bool hidden = place == RecoveryPlace::BesideTheFile;
    const std::string baseName = (hidden ? "." : "") + target.Name + kSuffix;
    // Two bytes stay free for the number: with a NAME_MAX of 255, a base name of 253 bytes passes
    // and one of 254 is refused.
    if (baseName.size() + 2 > NAME_MAX) {
        return false;
    }
    try {
        auto folder = std::make_unique<RecoveryFolder>(place, target.FolderPath);
        auto file = std::make_unique<TemporaryFile>(folder->Fd());
        // The umask does not narrow fchmod, and the mode is set before any content is in the file.
        if (::fchmod(file->Fd(), mode) != 0) {
            FailWithErrno();
        }
        file->Write(bytes, SaveStep::CopyPieceWritten);
        SyncFile(file->Fd());
        // Members change only after the write and flush succeed, so a non-null file_ is a complete
        // copy.
        folder_ = std::move(folder);
        file_ = std::move(file);
        baseName_ = baseName;
        return true;
    } catch (const SaveFailure&) {
        return false;
    }
}

void RecoveryCopy::Keep() {
    if (!file_) {
        return;
    }
    try {
        for (int number = 1; number <= kMostNumbers; ++number) {
            const std::string name = NumberedName(baseName_, number);
            // False means the name is taken; other errors throw and end the search. With the plain
            // name and "-2" taken, the copy becomes "-3"; with all nine taken, none is kept.
            if (file_->PublishAsNew(name)) {
                // Recorded before the folder flush, so that Remove and Path still know the copy if
                // the flush throws.
                keptName_ = name;
                SyncFolder(folder_->Fd());
                ReachSaveStep(SaveStep::CopyKept);
                return;
            }
            ReportLeftover(folder_->Path() + "/" + name, fileName_);
        }
    } catch (const SaveFailure&) {
        // No copy, as where no place would take one.
    }
}

void RecoveryCopy::Remove() {
    if (keptName_.empty()) {
        return;
    }
    ::unlinkat(folder_->Fd(), keptName_.c_str(), 0);
    keptName_.clear();
    ReachSaveStep(SaveStep::CopyRemoved);
    SyncFolder(folder_->Fd());
}

std::string RecoveryCopy::Path() const {
    return keptName_.empty() ? std::string() : folder_->Path() + "/" + keptName_;
}

}  // namespace files
