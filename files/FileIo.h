#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/ContentInPieces.h"
#include "support/ByteBuffer.h"

namespace files {

// Whole-file reading and writing for picture files, shared by the window and the command line.

// The largest picture file read by default: the largest picture the BMP codec accepts (2^28 pixels
// of 4 bytes) with room for its headers and palette. It keeps a huge or endless file from being
// read into memory.
constexpr std::uint64_t MaxPictureFileBytes = (std::uint64_t{1} << 30) + (std::uint64_t{1} << 20);

// The whole content of a regular file. Throws EFOpenError ("Cannot open file <name>: <reason>")
// when the file is missing, unreadable, not a regular file or larger than `maxBytes`; the size is
// checked before anything is allocated. A FIFO or device is refused without waiting for it.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName,
                                        std::uint64_t maxBytes = MaxPictureFileBytes);

// The same in a buffer that is not cleared before the file fills it: for files read whole and
// at once, where clearing first would cost a pass over memory as long as the file.
ByteBuffer ReadWholeFileUncleared(const std::string& fileName,
                                  std::uint64_t maxBytes = MaxPictureFileBytes);

// The first `maxBytes` bytes of a regular file, or all of a shorter one; refuses what
// ReadWholeFile refuses, but for the size.
std::vector<std::uint8_t> ReadFileStart(const std::string& fileName, std::size_t maxBytes);

// Standard input and output, or any other stream: a pipe, a terminal, a device or a file, read
// and written from where it stands, never measured or seeked first. None of the output rules
// below applies: no temporary file, no rename, and what went out before a failure stays out.

// Everything `fd` gives until it ends, read in chunks that grow as it goes on (a regular file in
// one piece of the size it has left), so a pipe of unknown length costs at most twice its length
// in memory. `name` ("standard input") names it in messages. Throws EFOpenError ("Cannot read
// <name>: <reason>") when a read fails or more than `maxBytes` come, without taking more.
ByteBuffer ReadWholeStream(int fd, const std::string& name,
                           std::uint64_t maxBytes = MaxPictureFileBytes);

// ReadWholeStream of standard input.
ByteBuffer ReadStandardInput(std::uint64_t maxBytes = MaxPictureFileBytes);

// Writes all of `bytes` to `fd`, waiting while a non-blocking stream is full. A pipe whose reader
// has gone, a full disk or the file-size limit fails with EFCreateError ("Cannot write <name>:
// <reason>") instead of a signal ending the process.
void WriteWholeStream(int fd, const std::string& name, std::span<const std::uint8_t> bytes);

// WriteWholeStream to standard output.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);

// WriteStandardOutput of each piece as it is made.
void WriteStandardOutput(ContentInPieces& content);

// Writes `bytes` as the file `fileName`, following these rules (also those of the README):
// - Only a regular file is written: a folder, FIFO, device or socket, or a link to one, is
//   refused and left as it was.
// - A symbolic link is written through, whether or not its target exists yet: the link stays
//   and the file at the end of its chain gets the content, by the rules below, in its own folder.
// - A new file, or a file that a rename can replace without losing anything, gets a temporary
//   file in the same folder that takes the name in one step once complete: the name shows the
//   old file or the whole new one, never a part. Owner, group and permission bits carry over.
// - Where a rename would change what a plain overwrite keeps (a file with other hard links, a
//   folder the user cannot write to, an owner or group that cannot be given to a new file), the
//   file is overwritten in place, with the space reserved first, a whole copy of the new content
//   kept meanwhile (RecoveryCopy) and the file locked against other saves of it.
// - A file the user may not write is refused, as a plain overwrite would refuse it.
// - Set-user-id and set-group-id never stay on the written file.
// - An interrupt (SIGINT, SIGTERM, SIGHUP) leaves no temporary file, and a write past the
//   file-size limit fails instead of killing the process.
// On failure the old file is kept, nothing is left behind and EFCreateError ("Cannot create file
// <name>: <reason>") is thrown.
void WriteOutputFile(const std::string& fileName, std::span<const std::uint8_t> bytes);

// The same for content made while it is written. By a rename, each piece goes to the disk as it
// comes; in place (see above) the whole content is gathered first.
void WriteOutputFile(const std::string& fileName, ContentInPieces& content);

// Throws the EFCreateError WriteOutputFile would throw for `fileName` before writing anything (a
// folder, a special file, a file the user may not write), so a long job can refuse early.
void CheckOutputFile(const std::string& fileName);

}  // namespace files
