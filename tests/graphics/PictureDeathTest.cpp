// Loads and saves cut short in a process of their own: by an address-space limit while a huge
// picture is decoded, and by the file-size limit while a picture is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ScratchFolder.h"

using namespace picture_test;

namespace {

// A 70-byte run-length encoded file claiming 16384 x 16384 pixels: decoding it needs a
// gigabyte. Where memory is short, loading must fail with an Exception like any bad file.
TEST(PictureDeathTest, ThatRunsOutOfMemoryFailsWithAnException) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loadWithLittleMemory = [] {
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        TPicture picture;
        try {
            picture.LoadFromFile(TORVELLE_TEST_DATA "/graphics/huge-rle8.bmp");
        } catch (const Exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(picture.Graphic() == nullptr ? 0 : 2);
        }
        std::exit(1);
    };
    // Any Exception will do: a reader that refuses the file before allocating is as good.
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

// As on a full disk: the write of the new content fails part way.
TEST(PictureSaveDeathTest, ThatFailsPartWayLeavesTheOldFileWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const std::string target = folder.File("old.bmp");
    Make(target, Content::CorpusPalette8);
    const std::vector<std::uint8_t> old = ReadBytes(target);
    WriteBytes(folder.File("big.bmp"), BmpBytes(64, 64));
    TPicture picture;
    picture.LoadFromFile(folder.File("big.bmp"));
    const auto saveUnderTheLimit = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            picture.SaveToFile(target);
        } catch (const EFCreateError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(0);
        }
        std::exit(1);
    };
    EXPECT_EXIT(saveUnderTheLimit(), ::testing::ExitedWithCode(0), "Cannot create file .*old.bmp");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"big.bmp", "old.bmp"}));
}

}  // namespace
