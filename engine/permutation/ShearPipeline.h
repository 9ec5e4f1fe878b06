#pragma once

#include <array>
#include <cstdint>

#include "engine/permutation/ShearKey.h"
#include "engine/permutation/StoredRows.h"
#include "support/Prefetch.h"

namespace engine::shear_moves {

// A pixel to copy: from this place in the source to this place in the destination.
struct PixelCopy {
    ShearPlace From;
    ShearPlace To;
};

// How many copies ahead their memory is asked for: the places of a move are scattered over the
// picture, so nearly every copy misses the cache, and this many misses on their way at once hide
// most of the wait where one at a time would each wait in full.
inline constexpr std::uint32_t kCopiesAhead = 32;

// Makes `count` copies, the i-th given by the i-th call of next(), each one's memory fetched
// kCopiesAhead copies before it is made; the places wait in a small ring meanwhile, so each is
// worked out once.
template <typename Pixels, typename Next>
void CopyFetchingAhead(ConstStoredRows from, StoredRows to, std::uint64_t count, Next&& next) {
    std::array<PixelCopy, kCopiesAhead> ring;
    const auto fetch = [&from, &to](const PixelCopy& copy) {
        FetchForReading(Pixels::Address(from.Row(copy.From.Y), copy.From.X));
        FetchForWriting(Pixels::Address(to.Row(copy.To.Y), copy.To.X));
    };
    for (std::uint64_t i = 0; i < count && i < kCopiesAhead; ++i) {
        ring[i] = next();
        fetch(ring[i]);
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        PixelCopy& slot = ring[i % kCopiesAhead];
        Pixels::Copy(from.Row(slot.From.Y), slot.From.X, to.Row(slot.To.Y), slot.To.X);
        if (i + kCopiesAhead < count) {
            slot = next();
            fetch(slot);
        }
    }
}

}  // namespace engine::shear_moves
