#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Whole-file reading and writing for picture files, shared by the window and the command line.

// The largest picture file read by default: the largest picture the BMP codec accepts (2^28 pixels
// of 4 bytes) with room for its headers and palette. It keeps a huge or endless file from being
// read into memory.
constexpr std::uint64_t MaxPictureFileBytes = (std::uint64_t{1} << 30) + (std::uint64_t{1} << 20);

// The whole content of a regular file. Throws EFOpenError ("Cannot open file <name>: <reason>")
// when the file is missing, unreadable, not a regular file or larger than `maxBytes`; the size is
// checked before anything is allocated.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName,
                                        std::uint64_t maxBytes = MaxPictureFileBytes);

// Replaces `fileName` with `bytes` so that the file is either wholly the old one or wholly the new
// one: the bytes go to a new temporary file in the same folder, which is flushed to the disk and
// then renamed over the target. A symbolic link is followed, so the file it names is replaced.
// An existing target keeps its permission bits. On any failure the temporary file is removed, the
// target stays exactly as it was and EFCreateError ("Cannot create file <name>: <reason>") is
// thrown.
void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes);
