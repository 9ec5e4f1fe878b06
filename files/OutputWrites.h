#pragma once

#include <cstdint>
#include <span>

#include "files/ContentInPieces.h"
#include "files/OutputTarget.h"
#include "files/TemporaryFile.h"

namespace files {

// The two ways of giving an output file its new content. Both throw SaveFailure.

// Writes a temporary file in the target's folder and renames it over the name, so the name shows
// either the old file or the whole new one. An existing file's owner, group and permission bits
// (never set-user-id or set-group-id) pass to the new one. Returns false, having changed nothing,
// when the owner or group cannot be passed on: then only an overwrite in place keeps them.
bool WriteByRename(const OutputTarget& target, std::span<const std::uint8_t> bytes,
                   TemporaryKind temporaryKind = TemporaryKind::Unnamed);

// The same for content made while it is written; when false is returned, none of it has been
// asked for yet.
bool WriteByRename(const OutputTarget& target, ContentInPieces& content,
                   TemporaryKind temporaryKind = TemporaryKind::Unnamed);

// Overwrites the existing file in place, keeping the file itself (its owner and other names).
// Space is reserved before anything is overwritten and interrupts are held back during the
// write, so that a full disk, the file-size limit or Ctrl+C leaves the old content; a
// RecoveryCopy of the new content is kept meanwhile, so that a crash leaves one whole picture;
// an advisory lock on the file makes a second save of it wait. Set-user-id and set-group-id are
// cleared.
void WriteInPlace(const OutputTarget& target, std::span<const std::uint8_t> bytes);

}  // namespace files
