#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "support/LargePages.h"

// Bytes on the heap that are not cleared when they are set aside: for a file read into memory or
// a file built before it is written, whose every byte is filled straight away. Clearing them
// first would be one more pass over what may be hundreds of megabytes, and on a fresh mapping it
// is the clearing, not the filling, that faults every page in. The block is advised for large
// pages for the same reason.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t size)
        : bytes_(size == 0 ? nullptr : new std::uint8_t[size]), size_(size) {
        AdviseLargePages(bytes_.get(), size_);
    }

    std::uint8_t* Data() { return bytes_.get(); }
    const std::uint8_t* Data() const { return bytes_.get(); }
    std::size_t Size() const { return size_; }
    std::span<std::uint8_t> Bytes() { return {bytes_.get(), size_}; }
    std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

    // Forgets the bytes past `size` (a file that shrank while it was read); the memory stays.
    void Truncate(std::size_t size) {
        if (size < size_) {
            size_ = size;
        }
    }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};
