// Many threads on one picture: the rows of an uncompressed BMP shared among any number of them
// give the same file as one thread does. Threads are asked for whatever the processors, which
// qemu-user cannot run, so these cases are a program of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/FileRowsRoads.h"

using namespace file_rows_test;

namespace {

namespace fs = std::filesystem;

// A picture of many bands of rows, so threads really share it: any number gives the same file.
TEST(FileRowsThreads, AnyNumberOfThreadsWritesTheSameFile) {
    const fs::path input = TempFile("threads.bmp");
    for (int bits : {1, 4, 24}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        WriteAll(input, BuildBmp(Square(301, bits)));
        const Outcome one = ScrambleRoad(input.string(), 7, 1);
        ASSERT_TRUE(one.Error.empty()) << one.Error;
        EXPECT_EQ(one, DecodingRoad(input.string(), 7));
        for (unsigned threads : {2u, 3u, 8u}) {
            EXPECT_EQ(ScrambleRoad(input.string(), 7, threads), one) << threads << " threads";
        }
    }
    fs::remove(input);
    fs::remove(TempFile("out.bmp"));
}

}  // namespace
