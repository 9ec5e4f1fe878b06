#pragma once

// The generalised map's tests share these: the map run literally, one step at a time over every
// pixel, its cycles found the same plain way, and pictures stored as files keep them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/permutation/ShearKey.h"
#include "engine/permutation/StoredRows.h"

namespace engine::shear_reference {

inline constexpr std::uint64_t kLargestKey = 9223372036854775807ull;

// Pixel i (row by row from the top) holds i.
inline std::vector<std::uint32_t> Numbered(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint32_t> values(std::size_t{width} * height);
    std::iota(values.begin(), values.end(), 0u);
    return values;
}

// The picture after `count` single literal steps, forward or back.
inline std::vector<std::uint32_t> SteppedLiterally(std::vector<std::uint32_t> values,
                                                   std::uint32_t width, std::uint32_t height,
                                                   ShearKey key, std::uint64_t count,
                                                   bool forward = true) {
    std::vector<std::uint32_t> next(values.size());
    for (std::uint64_t step = 0; step < count; ++step) {
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const ShearPlace to = forward ? ShearStep(width, height, key, {x, y})
                                              : ShearStepBack(width, height, key, {x, y});
                next[std::size_t{to.Y} * width + to.X] = values[std::size_t{y} * width + x];
            }
        }
        values.swap(next);
    }
    return values;
}

// The picture after `count` literal steps for counts too large to take one by one: each cycle of
// the literal step is listed in order, and a pixel on a cycle of length L goes count mod L places
// along it (back for a move back).
inline std::vector<std::uint32_t> SteppedAlongOwnCycles(const std::vector<std::uint32_t>& values,
                                                        std::uint32_t width, std::uint32_t height,
                                                        ShearKey key, std::uint64_t count,
                                                        bool forward = true) {
    std::vector<std::uint32_t> moved(values.size());
    std::vector<bool> seen(values.size(), false);
    for (std::size_t first = 0; first < values.size(); ++first) {
        std::vector<std::size_t> cycle;
        for (std::size_t at = first; !seen[at];) {
            seen[at] = true;
            cycle.push_back(at);
            const ShearPlace next = ShearStep(
                width, height, key,
                {static_cast<std::uint32_t>(at % width), static_cast<std::uint32_t>(at / width)});
            at = std::size_t{next.Y} * width + next.X;
        }
        const std::size_t length = cycle.size();
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t shift = count % length;
            const std::size_t to = forward ? (i + shift) % length : (i + length - shift) % length;
            moved[cycle[to]] = values[cycle[i]];
        }
    }
    return moved;
}

// The length of every cycle of the literal step, found by following each unvisited pixel.
inline std::vector<std::uint64_t> CycleLengthsLiterally(std::uint32_t width, std::uint32_t height,
                                                        ShearKey key) {
    std::vector<bool> seen(std::size_t{width} * height, false);
    std::vector<std::uint64_t> lengths;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint64_t length = 0;
            for (ShearPlace p{x, y}; !seen[std::size_t{p.Y} * width + p.X];
                 p = ShearStep(width, height, key, p)) {
                seen[std::size_t{p.Y} * width + p.X] = true;
                ++length;
            }
            if (length > 0) {
                lengths.push_back(length);
            }
        }
    }
    return lengths;
}

// Decimal digits (most significant first) times a small factor, by hand.
inline std::string TimesDecimal(const std::string& digits, std::uint64_t factor) {
    std::string result(digits.size(), '0');
    std::uint64_t carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const std::uint64_t product = static_cast<std::uint64_t>(digits[i] - '0') * factor + carry;
        result[i] = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    return carry == 0 ? result : std::to_string(carry) + result;
}

// The least common multiple of `lengths` in decimal: each length broken into primes by trial
// division, the highest power of every prime multiplied out digit by digit.
inline std::string LeastCommonMultipleDecimal(const std::vector<std::uint64_t>& lengths) {
    std::map<std::uint64_t, unsigned> highest;  // prime -> exponent
    const auto keep = [&highest](std::uint64_t prime, unsigned exponent) {
        highest[prime] = std::max(highest[prime], exponent);
    };
    for (std::uint64_t length : lengths) {
        for (std::uint64_t p = 2; p * p <= length; ++p) {
            unsigned exponent = 0;
            for (; length % p == 0; length /= p) {
                ++exponent;
            }
            keep(p, exponent);
        }
        if (length > 1) {
            keep(length, 1);
        }
    }
    std::string result = "1";
    for (const auto& [prime, exponent] : highest) {
        for (unsigned i = 0; i < exponent; ++i) {
            result = TimesDecimal(result, prime);
        }
    }
    return result;
}

// A picture stored as a file keeps it at `Bits` a pixel, with 3 bytes of padding after each row:
// the leftmost pixel of a byte in its high bits, whole-byte pixels little-endian.
struct FileLikeRows {
    std::uint32_t Width;
    std::uint32_t Height;
    int Bits;
    std::size_t RowBytes;
    std::vector<std::uint8_t> Bytes;

    FileLikeRows(std::uint32_t width, std::uint32_t height, int bits, std::uint8_t fill)
        : Width(width),
          Height(height),
          Bits(bits),
          RowBytes(PixelBytes() + 3),
          Bytes(RowBytes * height, fill) {}

    std::size_t PixelBytes() const { return (std::size_t{Width} * Bits + 7) / 8; }

    void Set(std::uint32_t x, std::uint32_t y, std::uint64_t value) {
        std::uint8_t* row = &Bytes[RowBytes * y];
        if (Bits < 8) {
            const std::uint32_t perByte = 8 / Bits;
            const int shift = 8 - Bits * static_cast<int>(x % perByte + 1);
            const unsigned mask = (1u << Bits) - 1;
            row[x / perByte] = static_cast<std::uint8_t>((row[x / perByte] & ~(mask << shift)) |
                                                         (value & mask) << shift);
            return;
        }
        for (int b = 0; b < Bits / 8; ++b) {
            row[std::size_t{x} * (Bits / 8) + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }

    // The rows top first, or bottom row first in memory as most BMP files keep them.
    StoredRows Rows(bool bottomUp) {
        const auto stride = static_cast<std::ptrdiff_t>(RowBytes);
        if (bottomUp) {
            return {&Bytes[RowBytes * (Height - 1)], -stride, RowBytes};
        }
        return {Bytes.data(), stride, RowBytes};
    }
};

}  // namespace engine::shear_reference
