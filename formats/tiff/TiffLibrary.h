#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <tiffio.h>

// The TIFF library's handle over bytes in memory, owned, and what the library says turned into
// the codec's errors. The library reports faults and warnings through handlers whose defaults
// print to standard error; the handlers here print nothing and note the first of each, so the
// call that went wrong throws with the library's words. Only the codec's own files see the
// library.
namespace tif::detail {

// What the library said since it was last asked.
struct LibraryWords {
    std::string Error;    // the first error, "" when none
    std::string Warning;  // the first warning, "" when none
};

// The bytes a handle writes into: they grow as the library writes past their end, and the
// library may seek and read back what it wrote.
struct MemoryFile {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t Position = 0;
};

class LibraryHandle {
  public:
    // A handle reading `file`, which must outlive it, from its first directory; throws EMalformed
    // with the library's words when the library cannot read the directory, std::bad_alloc when its
    // memory ran out. The library allocates no single block larger than `mostAllocation`.
    LibraryHandle(std::span<const std::uint8_t> file, std::uint64_t mostAllocation);
    // A handle writing a new file into `out`, which must outlive it; `mode` as TIFFOpen takes it
    // ("wl", "wb8"). Throws EUnwritable.
    LibraryHandle(MemoryFile& out, const char* mode);
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;
    ~LibraryHandle();

    TIFF* Handle() const { return tiff_; }

    // What the library has said since the last call, then forgotten.
    LibraryWords TakeWords();

    // Writes what the library still holds (the directory) into the memory file and lets the
    // handle go. Throws EUnwritable with the library's words when it fails.
    void FinishWriting();

    // What the library's callbacks reach through the handle: the bytes and the words said.
    struct State;

  private:
    std::unique_ptr<State> state_;
    TIFF* tiff_ = nullptr;
};

}  // namespace tif::detail
