#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/FileDescriptor.h"

namespace files {

// Where a save that overwrites a file in place keeps a whole copy of the new content until the
// overwrite is complete, in the order they are tried.
enum class RecoveryPlace {
    BesideTheFile,    // the file's own folder, under a hidden name
    StateFolder,      // $XDG_STATE_HOME/torvelle/recovery (~/.local/state/...) + the file's folder
    TemporaryFolder,  // $TMPDIR/torvelle-UID (/tmp/...) + the file's folder
};

// A folder opened for a recovery copy. Away from the file, the copy's path below the place's
// root is the absolute path of the file's folder, so that it tells where the copy belongs; those
// folders are made as needed and removed again, once empty, when the last save using the place
// lets go of it.
class RecoveryFolder {
  public:
    // Opens (makes) the folder for a copy of the file in `fileFolder` in `place`. Throws
    // SaveFailure where the place is not to be had: unwritable, unset, not the user's own.
    RecoveryFolder(RecoveryPlace place, const std::string& fileFolder);
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    int Fd() const { return folder_.Get(); }
    // The folder as the user would find it, for messages.
    const std::string& Path() const { return path_; }

  private:
    void OpenMirror(const std::string& absoluteFolder);
    void RemoveEmptyMirror();

    FileDescriptor root_;  // a place's root, locked shared while its folders are in use
    std::vector<std::string> mirrored_;  // the folders made below the root, outermost first
    FileDescriptor folder_;
    std::string path_;
};

}  // namespace files
