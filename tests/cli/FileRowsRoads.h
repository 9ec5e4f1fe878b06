#pragma once

// The two roads of `scramble` for uncompressed BMP files, run on one file each and compared by
// what they write or the refusal they give, and the patterned square pictures they are run on.
// Shared by the differential test and the test of many threads on one picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/bmp/BmpBuilder.h"

namespace file_rows_test {

using bmp::testing::BmpFields;
using bmp::testing::BuildBmp;

struct Outcome {
    std::vector<std::uint8_t> Bytes;
    std::string Error;  // the kind and message of a refusal; empty when written
};

bool operator==(const Outcome& a, const Outcome& b);
void PrintTo(const Outcome& outcome, std::ostream* out);

template <class Run>
Outcome OutcomeOf(Run run) {
    try {
        return {run(), ""};
    } catch (const std::exception& error) {
        return {{}, std::string(typeid(error).name()) + ": " + error.what()};
    }
}

// A name of its own for each running test: CTest runs the cases side by side.
std::filesystem::path TempFile(const std::string& name);

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// What `scramble` wrote before it learned to move pixels in the file's own rows.
Outcome DecodingRoad(const std::string& input, std::uint64_t count);

// What `scramble` writes now, its rows shared among `threads`.
Outcome ScrambleRoad(const std::string& input, std::uint64_t count, unsigned threads);

// A picture of `side` x `side` with `bits` a pixel whose stored bytes (padding too) are a
// pattern, so every pixel differs from its neighbours and the padding is not zero.
std::vector<std::uint8_t> PatternRows(std::int32_t side, int bits, std::uint8_t limit = 0);

std::vector<std::uint32_t> Grey(std::size_t entries);

BmpFields Square(std::int32_t side, int bits, std::uint32_t headerSize = 40);

}  // namespace file_rows_test
