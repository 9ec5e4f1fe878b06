/*
 * Finds the blocks of a GIF file by their lengths and flag bytes, decoding no pixels. WalkFile
 * checks the signature and has a FileWalker go from the screen descriptor to the trailer, filling
 * one FileMap. WalkToPicture covers only the start and reports how many bytes it lacks instead of
 * throwing when they run out. Both step over extensions with SubBlocksFrom and read fields with
 * the same helpers. The spans in a FileMap point into the caller's bytes, which must outlive it.
 */
#include "formats/gif/GifBlocks.h"

#include <cstdio>
#include <string>
#include <utility>

#include "formats/gif/GifErrors.h"

namespace gif::detail {
namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kTableFlag = 0x80;

// Two bytes, low one first: 0x2C 0x01 gives 300. It checks no bounds, so callers make sure
// beforehand that both bytes are there.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

// A block's first byte, for messages: "0x99".
std::string Hex(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

[[noreturn]] void RefuseUnknownBlock(std::uint8_t introducer, std::size_t at) {
    throw EMalformed("The GIF file has a block of no known kind (" + Hex(introducer) +
                     ") at byte " + std::to_string(at) + ".");
}

// A run of data sub-blocks, ended by an empty one.
struct SubBlocks {
    bool Whole = false;
    // Whole: the offset just past the empty sub-block. Otherwise, how many bytes from the file's
    // start the run needs to go on.
    std::size_t End = 0;
    // Sums the announced lengths, even of a sub-block that is cut short, so it can be relied on
    // only when Whole.
    std::uint64_t DataBytes = 0;
};

// Hops from length byte to length byte. With 03 a b c 00 at offset 20, the hop lands on 24, finds
// the zero there and gives End 25 and DataBytes 3.
SubBlocks SubBlocksFrom(std::span<const std::uint8_t> bytes, std::size_t at) {
    SubBlocks run;
    while (at < bytes.size()) {
        const std::size_t length = bytes[at];
        if (length == 0) {
            run.Whole = true;
            run.End = at + 1;
            return run;
        }
        run.DataBytes += length;
        at += 1 + length;
    }
    // The last hop may have landed past the bytes given. One more byte is asked for because the
    // next length byte must be read too: if the bytes above stopped at 22, End would still be 25.
    run.End = at + 1;
    return run;
}

// `separator` is the offset of the 0x2C byte, and kDescriptorBytes bytes must be there from it on:
// the flags are the tenth.
ImageDescriptor DescriptorAt(std::span<const std::uint8_t> bytes, std::size_t separator) {
    ImageDescriptor descriptor;
    descriptor.Left = Word(bytes, separator + 1);
    descriptor.Top = Word(bytes, separator + 3);
    descriptor.Width = Word(bytes, separator + 5);
    descriptor.Height = Word(bytes, separator + 7);
    descriptor.Flags = bytes[separator + 9];
    return descriptor;
}

// Walks the whole file a block at a time; each step refuses a block the bytes cut short.
class FileWalker {
  public:
    explicit FileWalker(std::span<const std::uint8_t> file) : file_(file) {}

    // `at` is the start of a block and never passes the file's end, since each step returns the
    // end of a run it found whole. Comparing it for equality with the size is therefore enough.
    FileMap Walk() {
        if (file_.size() < kScreenEnd) {
            throw ETruncated("The GIF file ends within its screen descriptor.");
        }
        // WalkFile has checked the signature by now, so its fifth byte is enough to tell the two
        // versions apart.
        map_.Signature = file_[4] == '7' ? Version::Gif87a : Version::Gif89a;
        map_.Screen = ScreenOf(file_);
        map_.GlobalTable =
            Take(kScreenEnd, TableBytes(map_.Screen.Flags), "its global colour table");
        std::size_t at = kScreenEnd + map_.GlobalTable.size();
        for (;;) {
            if (at == file_.size()) {
                RefuseEnd();
            }
            const std::uint8_t introducer = file_[at];
            if (introducer == kTrailer) {
                return Finished();
            }
            if (introducer == kExtensionIntroducer) {
                at = Extension(at);
            } else if (introducer == kImageSeparator) {
                at = Picture(at);
            } else {
                RefuseUnknownBlock(introducer, at);
            }
        }
    }

  private:
    std::span<const std::uint8_t> Take(std::size_t at, std::size_t bytes, const char* what) const {
        // Subtracting cannot wrap, as `at` is never past the end, whereas adding `bytes` to `at`
        // would rest on the sum not overflowing.
        if (file_.size() - at < bytes) {
            throw ETruncated(std::string("The GIF file ends within ") + what + ".");
        }
        return file_.subspan(at, bytes);
    }

    SubBlocks Run(std::size_t at, const char* what) const {
        const SubBlocks run = SubBlocksFrom(file_, at);
        if (!run.Whole) {
            throw ETruncated(std::string("The GIF file ends within ") + what + ".");
        }
        return run;
    }

    std::size_t Extension(std::size_t at) {
        const std::uint8_t label = Take(at, 2, "an extension block")[1];
        const SubBlocks run = Run(at + 2, "an extension block");
        // The length leaves out the closing zero but keeps the length bytes. For an extension at
        // 13 with one sub-block of 4 bytes, the run starts at 15 and ends at 21, so the span holds
        // 21 - 1 - 15 = 5 bytes.
        const ExtensionAt extension{label, file_.subspan(at + 2, run.End - 1 - (at + 2))};
        (map_.Pictures == 0 ? map_.Before : map_.After).push_back(extension);
        return run.End;
    }

    // Each part is taken before `at` moves past it, so a cut file is refused with the name of the
    // part it ends in. Pictures after the first are walked and counted but not kept; Finished
    // needs their number for its message.
    std::size_t Picture(std::size_t at) {
        Take(at, kDescriptorBytes, "a picture's descriptor");
        PictureAt picture;
        picture.Descriptor = DescriptorAt(file_, at);
        at += kDescriptorBytes;
        picture.LocalTable = Take(at, TableBytes(picture.Descriptor.Flags), "a local colour table");
        at += picture.LocalTable.size();
        picture.CodeSize = Take(at, 1, "a picture's compressed pixels")[0];
        const SubBlocks run = Run(at + 1, "a picture's compressed pixels");
        picture.DataBytes = run.DataBytes;
        if (map_.Pictures++ == 0) {
            map_.Picture = picture;
        }
        return run.End;
    }

    [[noreturn]] void RefuseEnd() const {
        if (map_.Pictures > 0) {
            throw ETruncated(
                "The GIF file ends after its picture without the trailer that closes every GIF "
                "file: it may have been cut short, losing what came after.");
        }
        throw ETruncated("The GIF file ends before its picture.");
    }

    // Moves the map out, so a walker serves for one Walk only. The count is judged here, at the
    // trailer, when it is final.
    FileMap Finished() {
        if (map_.Pictures == 0) {
            throw EMalformed("The GIF file holds no picture.");
        }
        if (map_.Pictures > 1) {
            throw EUnsupported("The GIF file is an animation of " + std::to_string(map_.Pictures) +
                               " frames; Torvelle takes still pictures only, and would keep its "
                               "first frame and lose the others.");
        }
        return std::move(map_);
    }

    std::span<const std::uint8_t> file_;
    FileMap map_;
};

}  // namespace

std::size_t TableBytes(std::uint8_t flags) {
    // The low three bits n stand for 2 << n colours of 3 bytes: flags 0x87 give 256 colours and
    // 768 bytes, 0x80 gives 2 colours and 6 bytes. Without the top bit they are ignored.
    return (flags & kTableFlag) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
}

ScreenDescriptor ScreenOf(std::span<const std::uint8_t> fileStart) {
    ScreenDescriptor screen;
    screen.Width = Word(fileStart, 6);
    screen.Height = Word(fileStart, 8);
    screen.Flags = fileStart[10];
    screen.Background = fileStart[11];
    screen.AspectByte = fileStart[12];
    return screen;
}

// Keeps no state between calls: a caller with more bytes starts again from the first. Unless it is
// 0, BytesNeeded is larger than the size given, so reading that far always brings the walk
// further.
HeadWalk WalkToPicture(std::span<const std::uint8_t> fileStart) {
    HeadWalk walk;
    if (fileStart.size() < kScreenEnd) {
        walk.BytesNeeded = kScreenEnd;
        return walk;
    }
    walk.Screen = ScreenOf(fileStart);
    // May already lie past the bytes given; the loop is then skipped and the sum below it covers
    // the table as well. With a table of 768 bytes, `at` is 781 and 791 bytes are asked for.
    std::size_t at = kScreenEnd + TableBytes(walk.Screen->Flags);
    while (at < fileStart.size()) {
        const std::uint8_t introducer = fileStart[at];
        if (introducer == kTrailer) {
            // Picture stays empty and BytesNeeded 0, which tells a file without a picture from one
            // that needs more bytes.
            return walk;
        }
        if (introducer == kImageSeparator) {
            if (fileStart.size() - at < kDescriptorBytes) {
                break;
            }
            walk.Picture = DescriptorAt(fileStart, at);
            walk.PictureAt = at;
            return walk;
        }
        if (introducer != kExtensionIntroducer) {
            RefuseUnknownBlock(introducer, at);
        }
        // The label may be missing here. The run then starts past the end and asks for the
        // introducer, the label and the first length byte.
        const SubBlocks run = SubBlocksFrom(fileStart, at + 2);
        if (!run.Whole) {
            walk.BytesNeeded = run.End;
            return walk;
        }
        at = run.End;
    }
    // Also reached from the break, when the descriptor itself is cut. The next block's kind may be
    // unknown, so enough is asked for to hold a picture's descriptor.
    walk.BytesNeeded = at + kDescriptorBytes;
    return walk;
}

FileMap WalkFile(std::span<const std::uint8_t> file) {
    if (!HasGifSignature(file)) {
        throw EMalformed("This is not a GIF file: it does not start with GIF87a or GIF89a.");
    }
    return FileWalker(file).Walk();
}

}  // namespace gif::detail
