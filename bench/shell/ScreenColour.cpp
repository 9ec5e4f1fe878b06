/*
 * Reads single pixels of the X server's root window and lets a thread poll one of them until it
 * takes an awaited colour. The reader has its own connection, apart from the one the widgets draw
 * through. The watch starts polling on construction and ends at the first match, a failed read or
 * a stop request; its owner meanwhile asks for the result without blocking.
 */
#include "bench/shell/ScreenColour.h"

#include <cstdlib>
#include <memory>

ScreenColourReader::ScreenColourReader() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and it must still be released here: the
    // destructor does not run once the constructor throws.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to the X server");
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    mostSignificantFirst_ = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;
}

ScreenColourReader::~ScreenColourReader() {
    xcb_disconnect(connection_);
}

std::uint32_t ScreenColourReader::ColourAt(int x, int y) {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection_, cookie, &error), &std::free);
    std::free(error);
    // A screen of depth 24 keeps a pixel in 32 bits, red in bits 16 to 23.
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < 4) {
        throw std::runtime_error("cannot read the screen's colours (a 24-bit screen is needed)");
    }
    const std::uint8_t* bytes = xcb_get_image_data(reply.get());
    // For the pixel 0x00123456 the bytes arrive as 00 12 34 56 or, least significant first, as 56
    // 34 12 00.
    const std::uint32_t pixel =
        mostSignificantFirst_ ? std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                    std::uint32_t{bytes[2]} << 8 | bytes[3]
                              : std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
                                    std::uint32_t{bytes[1]} << 8 | bytes[0];
    // The top byte carries no colour at depth 24, and callers compare with values masked the same
    // way.
    return pixel & 0xFFFFFFu;
}

ScreenColourWatch::ScreenColourWatch(int x, int y, std::uint32_t colour)
    : thread_([this, x, y, colour](std::stop_token stop) { Watch(stop, x, y, colour); }) {}

std::optional<BenchClock::time_point> ScreenColourWatch::Seen() const {
    if (!seen_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return seenAt_;
}

void ScreenColourWatch::Watch(std::stop_token stop, int x, int y, std::uint32_t colour) {
    try {
        while (!stop.stop_requested()) {
            if (screen_.ColourAt(x, y) == colour) {
                // Stored before the flag: the release here and the acquire in Seen() ensure that
                // whoever sees the flag also sees the finished time.
                seenAt_ = BenchClock::now();
                seen_.store(true, std::memory_order_release);
                return;
            }
            std::this_thread::sleep_for(kInterval);
        }
    } catch (const std::runtime_error&) {
        // An exception leaving the thread's function would terminate the program, so a failed read
        // becomes a flag the waiting loop can test.
        failed_.store(true, std::memory_order_release);
    }
}
