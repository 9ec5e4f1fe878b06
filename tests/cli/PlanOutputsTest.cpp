/*
 * Checks how a list of file names, an output folder and an optional format become input and output
 * pairs, and which combinations end in EUsage. An empty folder name means one input followed by
 * one output; otherwise each name is an input and its output is placed in the folder. The tests
 * compare names and format pointers only, so the pictures named here need not exist.
 */
#include "cli/ScrambleBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Usage.h"
#include "formats/FormatTable.h"

namespace cli {
namespace {

TEST(PlanOutputs, TwoFilesWithoutFolderAreInputAndOutput) {
    const auto pairs = PlanOutputs({"in.bmp", "out.bmp"}, "");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].Input, "in.bmp");
    EXPECT_EQ(pairs[0].Output, "out.bmp");
}

TEST(PlanOutputs, WithFolderEveryFileIsAnInputKeepingItsName) {
    // Only the last part of each path is kept, so b/c/three.bmp becomes out/three.bmp, and the
    // pairs stay in input order.
    const auto pairs = PlanOutputs({"a/one.bmp", "two.bmp", "b/c/three.bmp"}, "out");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].Input, "a/one.bmp");
    EXPECT_EQ(pairs[0].Output, "out/one.bmp");
    EXPECT_EQ(pairs[1].Output, "out/two.bmp");
    EXPECT_EQ(pairs[2].Output, "out/three.bmp");
}

// A JPEG is never written: under its own name it would be refused, so it is written as PNG.
TEST(PlanOutputs, WithFolderAnInputNamedForAFormatOnlyReadEndsInPng) {
    const auto pairs = PlanOutputs({"a/photo.jpg", "scan.JPEG", "b/shot.bmp"}, "out");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].Output, "out/photo.png");
    EXPECT_EQ(pairs[1].Output, "out/scan.png");
    EXPECT_EQ(pairs[2].Output, "out/shot.bmp");
    // Clashes are judged on the final names: same.jpg turns into same.png and meets the other
    // input.
    EXPECT_THROW(PlanOutputs({"same.jpg", "same.png"}, "out"), EUsage);
}

TEST(PlanOutputs, WithFolderOneInputIsEnough) {
    EXPECT_EQ(PlanOutputs({"one.bmp"}, "out").size(), 1u);
}

TEST(PlanOutputs, RefusesAnyOtherNumberOfFilesWithoutFolder) {
    EXPECT_THROW(PlanOutputs({"in.bmp"}, ""), EUsage);
    EXPECT_THROW(PlanOutputs({"a.bmp", "b.bmp", "c.bmp"}, ""), EUsage);
}

TEST(PlanOutputs, RefusesTwoInputsThatWouldShareAnOutput) {
    // Different source folders do not help, since both inputs lead to out/same.bmp.
    EXPECT_THROW(PlanOutputs({"a/same.bmp", "b/same.bmp"}, "out"), EUsage);
}

TEST(PlanOutputs, FormatGoesWithTheSingleOutputWhereItsNameAgrees) {
    const formats::PictureFormat* bmp = formats::FormatNamed("bmp");
    // A null pointer here would let the comparisons below pass for pairs that carry no format.
    ASSERT_NE(bmp, nullptr);
    // None of these names points to another known format: standard output, no extension, the same
    // extension in capitals, and an unknown one.
    for (const std::string output : {"-", "out", "out.BMP", "out.tga"}) {
        const auto pairs = PlanOutputs({"in.png", output}, "", bmp);
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].Format, bmp) << output;
    }
    EXPECT_EQ(PlanOutputs({"-", "-"}, "").front().Format, nullptr);
    // Here the extension names a different format than the one asked for, and that is refused even
    // for the read-only JPEG.
    EXPECT_THROW(PlanOutputs({"in.png", "out.png"}, "", bmp), EUsage);
    EXPECT_THROW(PlanOutputs({"in.png", "out.jpg"}, "", bmp), EUsage);
}

// Outputs in a folder take the inputs' names, which standard input lacks and whose extensions
// already pick each format.
TEST(PlanOutputs, WithFolderRefusesStandardInputAndFormat) {
    EXPECT_THROW(PlanOutputs({"one.bmp", "-"}, "out"), EUsage);
    EXPECT_THROW(PlanOutputs({"-"}, "out"), EUsage);
    EXPECT_THROW(PlanOutputs({"one.bmp"}, "out", formats::FormatNamed("png")), EUsage);
}

}  // namespace
}  // namespace cli
