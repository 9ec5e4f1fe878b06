#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/OutputTarget.h"
#include "files/RecoveryFolder.h"
#include "files/TemporaryFile.h"

namespace files {

// A whole copy of the new content of a file that is overwritten in place, kept under a name of its
// own from before the first byte of the file is overwritten until the last is flushed: a crash
// part way leaves the file half old, half new, but the copy whole. It holds the new content,
// not the old: that is in memory already (the old would have to be read first, and the user may
// not be allowed to), and putting it over the file finishes the save the user asked for.
//
// Its name is the file's name followed by ".torvelle-recovery", in the first RecoveryPlace that
// takes it: beside the file, hidden behind a dot; elsewhere, in the folders that repeat the
// file's absolute folder. A name an earlier save left behind is
// reported on standard error and left alone; the copy then takes "...-2", "...-3" and so on.
class RecoveryCopy {
  public:
    // Writes and flushes the copy, with the permission bits `mode`, in the first place that takes
    // it, without naming it yet; where none does (or the name would be too long), the copy holds
    // nothing and the save goes on without one.
    RecoveryCopy(const OutputTarget& target, mode_t mode, std::span<const std::uint8_t> bytes);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Gives the copy its name and makes the name durable. Interrupts should be held from here
    // until Remove, so that an interrupt cannot leave a copy behind.
    void Keep();
    // Takes the kept copy away once the file holds the whole new content.
    void Remove();
    // Where the kept copy is, or "" when there is none.
    std::string Path() const;

  private:
    bool WriteIn(RecoveryPlace place, const OutputTarget& target, mode_t mode,
                 std::span<const std::uint8_t> bytes);

    std::string fileName_;
    std::string baseName_;  // the copy's name but for the number
    std::unique_ptr<RecoveryFolder> folder_;
    std::unique_ptr<TemporaryFile> file_;  // written, not yet named
    std::string keptName_;
};

}  // namespace files
