#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/ContentInPieces.h"
#include "files/FileDescriptor.h"
#include "files/SaveSignals.h"
#include "files/SaveSteps.h"

namespace files {

enum class TemporaryKind {
    Unnamed,  // O_TMPFILE: no name at all until it is complete
    Named,    // for file systems without unnamed files
};

// The new content of an output file, written in the output's folder and then given the output's
// name in one step. An unnamed file cannot be left behind: until it gets a name, closing it (or
// the end of the process) frees it. A named one is hidden behind a dot, has a short name of its
// own whatever the output's length, and is removed when the save fails or a SIGINT, SIGTERM or
// SIGHUP ends the process while it exists.
class TemporaryFile {
  public:
    // Unnamed where the folder's file system has such files, named otherwise (or when asked).
    // Throws SaveFailure.
    explicit TemporaryFile(int folderFd, TemporaryKind wanted = TemporaryKind::Unnamed);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    TemporaryKind Kind() const { return kind_; }
    int Fd() const { return fd_.Get(); }

    void Write(std::span<const std::uint8_t> bytes,
               SaveStep afterEachPiece = SaveStep::TemporaryPieceWritten);
    // Writes the content's pieces as they are made; the disk starts taking each one at once.
    // Throws std::logic_error when they do not add up to its announced size.
    void Write(ContentInPieces& content);
    // Flushes the content to the disk, then puts it under `name` in the folder, replacing what had
    // that name. Throws SaveFailure, leaving the name as it was.
    void Publish(const std::string& name);
    // Flushes the content to the disk, then gives it `name` in the folder unless something has
    // that name already: then returns false and changes nothing. Throws SaveFailure.
    bool PublishAsNew(const std::string& name);

  private:
    void CreateNamed();
    std::string LinkUnderTemporaryName();

    int folderFd_;
    TemporaryKind kind_;
    FileDescriptor fd_;
    std::string name_;  // a named file's name while it exists
    std::unique_ptr<RemovedOnInterrupt> removal_;
};

}  // namespace files
