#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The header and the chain of directories (IFDs) of a TIFF file, walked in the bytes given
// without the TIFF library: they tell the size, the layout and the number of pages before anything
// is decoded, and whether every value lies within the file before the library reads one.
namespace tif::detail {

// One directory entry: a tag, its field type and how many values it has, and where they lie.
struct Entry {
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;
    std::uint64_t Count = 0;
    // Where the values start: within the entry itself when they fit, else where it points.
    std::uint64_t ValueAt = 0;
    // How many bytes they take, at most 2^64 - 1; 0 for a field type the library does not know,
    // whose values it skips.
    std::uint64_t ValueBytes = 0;
};

struct Directory {
    std::uint64_t At = 0;
    std::vector<Entry> Entries;  // in the order of the file

    // The entry of `tag`, or nullptr.
    const Entry* Find(std::uint16_t tag) const;
};

struct Chain {
    bool BigEndian = false;
    bool BigTiff = false;
    // The first directory, once the bytes hold it whole.
    std::optional<Directory> First;
    // The directories met along the chain: the pages of the file, once the bytes hold it all.
    std::uint64_t Pages = 0;
    // How far from the file's start the bytes must go to hold the whole chain: to the end of its
    // furthest directory once the bytes hold it all, further than they go otherwise.
    std::uint64_t BytesNeeded = 0;
};

// The file's numbers, in its byte order, read only where the bytes hold them.
class FileBytes {
  public:
    FileBytes(std::span<const std::uint8_t> bytes, bool bigEndian)
        : bytes_(bytes), big_(bigEndian) {}

    std::uint64_t Size() const { return bytes_.size(); }
    bool Holds(std::uint64_t at, std::uint64_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // A number of `size` bytes (1, 2, 4 or 8) at `at`, which the bytes must hold.
    std::uint64_t Read(std::uint64_t at, int size) const;

  private:
    std::span<const std::uint8_t> bytes_;
    bool big_;
};

// The library's own limit on a directory's entries: more is taken for a wrong offset.
constexpr std::uint64_t kMostEntries = 4096;
// Pages are counted along the chain no further than this.
constexpr std::uint64_t kMostPagesCounted = 65536;

// Walks the header and the chain of directories as far as `fileStart` goes, which must start with
// a TIFF signature. Throws EMalformed for a header that points to no directory, a directory with
// no entries or more than kMostEntries, and a chain that comes back to a directory it has met.
Chain WalkChain(std::span<const std::uint8_t> fileStart);

// The values of an entry of an unsigned whole-number type (BYTE, SHORT, LONG, LONG8), which the
// bytes must hold; EMalformed for another type or more than `most` values. `name` names the tag
// in messages.
std::vector<std::uint64_t> WholeNumbers(const FileBytes& file, const Entry& entry,
                                        const std::string& name, std::uint64_t most);

// Throws ETruncated unless every value of the directory that has a known type lies within the
// file.
void CheckValuesWithin(const Directory& directory, std::uint64_t fileSize);

}  // namespace tif::detail
