/*
 * Reads TIFF headers and directories straight from bytes, in either byte order and in the classic
 * or the BigTIFF layout. WalkChain settles both, then follows each directory's next offset until
 * it is 0, the page limit is met or the bytes run out; in that last case it returns what it has,
 * with BytesNeeded telling how far to read. The entries of the first directory then serve Find,
 * WholeNumbers and CheckValuesWithin. FileBytes::Read checks no bounds, so a Holds check has to
 * come before it.
 */
#include "formats/tiff/TiffStructure.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

#include "formats/tiff/TiffErrors.h"

namespace tif::detail {
namespace {

// Takes the place of sums and products that would overflow: no file reaches this far, so a bounds
// check fails on it instead of passing on a small wrapped number.
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The bytes of one value of a field type, 0 for a type the library does not know.
std::uint64_t TypeBytes(std::uint16_t type) {
    switch (type) {
        case 1:  // BYTE
        case 2:  // ASCII
        case 6:  // SBYTE
        case 7:  // UNDEFINED
            return 1;
        case 3:  // SHORT
        case 8:  // SSHORT
            return 2;
        case 4:   // LONG
        case 9:   // SLONG
        case 11:  // FLOAT
        case 13:  // IFD
            return 4;
        case 5:   // RATIONAL
        case 10:  // SRATIONAL
        case 12:  // DOUBLE
        case 16:  // LONG8
        case 17:  // SLONG8
        case 18:  // IFD8
            return 8;
        default:
            return 0;
    }
}

// Where `bytes` bytes from `at` end: past any file when a lying offset would wrap round.
std::uint64_t EndOf(std::uint64_t at, std::uint64_t bytes) {
    // Comparing before adding avoids the wrap: 2 bytes from 2^64 - 1 would otherwise end at 1,
    // which looks like a place within the file.
    return at > kUnbounded - bytes ? kUnbounded : at + bytes;
}

// The sizes of a classic TIFF's directory, or a BigTIFF's.
struct Widths {
    int Count;   // the number of entries
    int Entry;   // one entry
    int Offset;  // an offset, and a value that fits in an entry
};

// An entry is a 2-byte tag, a 2-byte type, then a count and a value field, both as wide as an
// offset: 2 + 2 + 4 + 4 = 12 here, 2 + 2 + 8 + 8 = 20 for BigTIFF.
constexpr Widths kClassic{2, 12, 4};
constexpr Widths kBig{8, 20, 8};

// The offset of the first directory, from the header; 0 when the bytes end first.
std::uint64_t FirstDirectoryOffset(const FileBytes& file, Chain& chain) {
    if (chain.BigTiff) {
        if (!file.Holds(0, 16)) {
            chain.BytesNeeded = 16;
            return 0;
        }
        if (file.Read(4, 2) != 8 || file.Read(6, 2) != 0) {
            throw EMalformed("The BigTIFF file's header gives offsets of " +
                             Number(file.Read(4, 2)) + " bytes; BigTIFF offsets have 8.");
        }
        return file.Read(8, 8);
    }
    if (!file.Holds(0, 8)) {
        chain.BytesNeeded = 8;
        return 0;
    }
    return file.Read(4, 4);
}

// Reads one entry starting at `at`, which the bytes must hold whole; WalkChain checks the full
// directory before calling this. The values themselves may still lie outside the bytes.
Entry EntryAt(const FileBytes& file, std::uint64_t at, const Widths& widths) {
    Entry entry;
    entry.Tag = static_cast<std::uint16_t>(file.Read(at, 2));
    entry.Type = static_cast<std::uint16_t>(file.Read(at + 2, 2));
    entry.Count = file.Read(at + 4, widths.Offset);
    const std::uint64_t size = TypeBytes(entry.Type);
    // ValueAt and ValueBytes stay 0 for an unknown type, which makes CheckValuesWithin pass over
    // the entry.
    if (size == 0) {
        return entry;
    }
    entry.ValueBytes = entry.Count > kUnbounded / size ? kUnbounded : entry.Count * size;
    const std::uint64_t field = at + 4 + static_cast<std::uint64_t>(widths.Offset);
    // In a classic file two SHORTs take 4 bytes and sit in the field itself, while three take 6,
    // so the field holds their offset instead.
    entry.ValueAt = entry.ValueBytes <= static_cast<std::uint64_t>(widths.Offset)
                        ? field
                        : file.Read(field, widths.Offset);
    return entry;
}

// The number of entries of the directory at `at`, which the bytes hold.
std::uint64_t EntryCount(const FileBytes& file, std::uint64_t at, const Widths& widths,
                         std::uint64_t page) {
    const std::uint64_t count = file.Read(at, widths.Count);
    // The upper limit also keeps the directory's computed length small, at most 4096 * 20 = 81920
    // bytes, so WalkChain can add it to an offset without overflow.
    if (count == 0 || count > kMostEntries) {
        throw EMalformed("The TIFF file's directory " + Number(page) + " at byte " + Number(at) +
                         " claims " + Number(count) + " entries; a directory has 1 to " +
                         Number(kMostEntries) + ".");
    }
    return count;
}

}  // namespace

// When a tag is repeated, the first entry in file order wins. The pointer leads into Entries and
// is good only while that vector stays unchanged.
const Entry* Directory::Find(std::uint16_t tag) const {
    const auto found = std::find_if(Entries.begin(), Entries.end(),
                                    [tag](const Entry& entry) { return entry.Tag == tag; });
    return found == Entries.end() ? nullptr : &*found;
}

std::uint64_t FileBytes::Read(std::uint64_t at, int size) const {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint64_t byte = bytes_[at + static_cast<std::uint64_t>(i)];
        // The bytes 01 02 give 1 * 256 + 2 = 258 in big-endian order and 2 * 256 + 1 = 513 in
        // little-endian order.
        value |= big_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    return value;
}

Chain WalkChain(std::span<const std::uint8_t> fileStart) {
    Chain chain;
    chain.BigEndian = fileStart[0] == 'M';
    // The version number is 43 for BigTIFF; its low byte is the last of the two in big-endian
    // order and the first in little-endian order.
    chain.BigTiff = fileStart.size() > 2 && fileStart[chain.BigEndian ? 3 : 2] == 43;
    const FileBytes file(fileStart, chain.BigEndian);
    const Widths& widths = chain.BigTiff ? kBig : kClassic;
    std::uint64_t at = FirstDirectoryOffset(file, chain);
    // This test must come before the one for 0, since an offset of 0 is also what a header cut
    // short returns.
    if (chain.BytesNeeded > 0) {
        return chain;
    }
    if (at == 0) {
        throw EMalformed("The TIFF file's header points to no directory.");
    }
    std::map<std::uint64_t, std::uint64_t> met;  // offset -> the directory's number
    // A chain longer than the limit ends the walk without an error, and Pages then equals the
    // limit rather than the true count.
    while (at != 0 && chain.Pages < kMostPagesCounted) {
        if (const auto found = met.find(at); found != met.end()) {
            throw EMalformed("The TIFF file's directories loop: directory " + Number(chain.Pages) +
                             " points back to directory " + Number(found->second) + ", at byte " +
                             Number(at) + ".");
        }
        // Noted before the directory is read, so one that points to itself is caught on the next
        // turn. Numbers start at 1, while Pages still counts the directories before this one.
        met.emplace(at, chain.Pages + 1);
        if (!file.Holds(at, static_cast<std::uint64_t>(widths.Count))) {
            chain.BytesNeeded =
                std::max(chain.BytesNeeded, EndOf(at, static_cast<std::uint64_t>(widths.Count)));
            return chain;
        }
        const std::uint64_t count = EntryCount(file, at, widths, chain.Pages + 1);
        const std::uint64_t entries = at + static_cast<std::uint64_t>(widths.Count);
        const std::uint64_t next = entries + count * static_cast<std::uint64_t>(widths.Entry);
        if (!file.Holds(next, static_cast<std::uint64_t>(widths.Offset))) {
            chain.BytesNeeded =
                std::max(chain.BytesNeeded, EndOf(next, static_cast<std::uint64_t>(widths.Offset)));
            return chain;
        }
        // Directories may lie in any order in the file, so a later one can end before an earlier
        // one; the maximum keeps the furthest end.
        chain.BytesNeeded =
            std::max(chain.BytesNeeded, next + static_cast<std::uint64_t>(widths.Offset));
        // Entries are kept for the first page only; the others are just counted and stepped over.
        if (chain.Pages == 0) {
            Directory& first = chain.First.emplace();
            first.At = at;
            for (std::uint64_t i = 0; i < count; ++i) {
                first.Entries.push_back(EntryAt(file, entries + i * widths.Entry, widths));
            }
        }
        ++chain.Pages;
        at = file.Read(next, widths.Offset);
    }
    return chain;
}

std::vector<std::uint64_t> WholeNumbers(const FileBytes& file, const Entry& entry,
                                        const std::string& name, std::uint64_t most) {
    int size = 0;
    switch (entry.Type) {
        case 1:
            size = 1;
            break;
        case 3:
            size = 2;
            break;
        case 4:
            size = 4;
            break;
        case 16:
            size = 8;
            break;
        default:
            throw EMalformed("The TIFF file's " + name + " tag has values of field type " +
                             Number(entry.Type) + ", not whole numbers.");
    }
    // Checked before the bounds, so an absurd count is reported as malformed rather than
    // truncated, and the vector never grows past `most`.
    if (entry.Count == 0 || entry.Count > most) {
        throw EMalformed("The TIFF file's " + name + " tag has " + Number(entry.Count) +
                         " values, where it may have 1 to " + Number(most) + ".");
    }
    if (!file.Holds(entry.ValueAt, entry.ValueBytes)) {
        throw ETruncated("The TIFF file ends before the values of its " + name + " tag.");
    }
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t i = 0; i < entry.Count; ++i) {
        numbers.push_back(file.Read(entry.ValueAt + i * static_cast<std::uint64_t>(size), size));
    }
    return numbers;
}

void CheckValuesWithin(const Directory& directory, std::uint64_t fileSize) {
    for (const Entry& entry : directory.Entries) {
        // The first comparison guards the subtraction from wrapping. In a file of 100 bytes, 8
        // bytes from 96 fail because only 4 are left.
        const bool within =
            entry.ValueAt <= fileSize && entry.ValueBytes <= fileSize - entry.ValueAt;
        if (entry.ValueBytes > 0 && !within) {
            throw ETruncated("The TIFF file ends before the values of its tag " +
                             Number(entry.Tag) + ", which would take " + Number(entry.ValueBytes) +
                             " bytes from byte " + Number(entry.ValueAt) + " of " +
                             Number(fileSize) + ".");
        }
    }
}

}  // namespace tif::detail
