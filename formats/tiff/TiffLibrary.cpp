#include "formats/tiff/TiffLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "formats/tiff/TiffErrors.h"

namespace tif::detail {

struct LibraryHandle::State {
    LibraryWords Words;
    std::span<const std::uint8_t> Source;  // read from, when Sink is null
    MemoryFile* Sink = nullptr;
    std::uint64_t SourcePosition = 0;
    bool OutOfMemory = false;

    std::uint64_t& Position() { return Sink != nullptr ? Sink->Position : SourcePosition; }
    std::uint64_t Size() const { return Sink != nullptr ? Sink->Bytes.size() : Source.size(); }
    const std::uint8_t* Data() const {
        return Sink != nullptr ? Sink->Bytes.data() : Source.data();
    }
};

namespace {

using State = LibraryHandle::State;

State& StateOf(thandle_t handle) {
    return *static_cast<State*>(handle);
}

// The process-wide handlers the library falls back on print to standard error: none are left.
void SilenceTheLibrary() {
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandlerExt(nullptr);
        TIFFSetWarningHandlerExt(nullptr);
        return true;
    }();
    static_cast<void>(silenced);
}

constexpr std::string_view kClientName = "TIFF file";

void Note(std::string& first, const char* format, va_list arguments) {
    if (!first.empty()) {
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string_view said(text);
    // Many messages start with the name the handle was opened with, which says nothing here.
    const std::string prefix = std::string(kClientName) + ": ";
    if (said.substr(0, prefix.size()) == prefix) {
        said.remove_prefix(prefix.size());
    }
    first = said.empty() ? "no reason given" : said;
}

// Returning 1 tells the library the message is handled, so no other handler sees it.
int OnError(TIFF* /*tiff*/, void* user, const char* /*module*/, const char* format,
            va_list arguments) {
    Note(static_cast<State*>(user)->Words.Error, format, arguments);
    return 1;
}

int OnWarning(TIFF* /*tiff*/, void* user, const char* /*module*/, const char* format,
              va_list arguments) {
    Note(static_cast<State*>(user)->Words.Warning, format, arguments);
    return 1;
}

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
    State& state = StateOf(handle);
    const std::uint64_t position = state.Position();
    if (size <= 0 || position >= state.Size()) {
        return 0;
    }
    const std::uint64_t count =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size), state.Size() - position);
    std::memcpy(buffer, state.Data() + position, count);
    state.Position() += count;
    return static_cast<tmsize_t>(count);
}

// Writing may not throw through the library: running out of memory is noted, and the library
// told that nothing was written.
tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size) {
    State& state = StateOf(handle);
    if (state.Sink == nullptr || size < 0) {
        return 0;
    }
    MemoryFile& sink = *state.Sink;
    const auto count = static_cast<std::uint64_t>(size);
    try {
        if (sink.Position + count > sink.Bytes.size()) {
            sink.Bytes.resize(sink.Position + count);
        }
    } catch (const std::bad_alloc&) {
        state.OutOfMemory = true;
        return 0;
    }
    std::memcpy(sink.Bytes.data() + sink.Position, buffer, count);
    sink.Position += count;
    return size;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    State& state = StateOf(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = state.Position();
    } else if (whence == SEEK_END) {
        base = state.Size();
    }
    // A file in memory is no larger than memory: an offset past that is a lie of the file's.
    if (offset > UINT64_MAX / 2 || base + offset > UINT64_MAX / 2) {
        return static_cast<toff_t>(-1);
    }
    state.Position() = base + offset;
    return state.Position();
}

int Close(thandle_t /*handle*/) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return StateOf(handle).Size();
}

// The file read is in memory already: the library reads its strips in place.
int Map(thandle_t handle, void** base, toff_t* size) {
    State& state = StateOf(handle);
    if (state.Sink != nullptr) {
        return 0;
    }
    *base = const_cast<std::uint8_t*>(state.Source.data());
    *size = state.Source.size();
    return 1;
}

void Unmap(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::unique_ptr<TIFFOpenOptions, OptionsFree> OptionsFor(State& state, std::uint64_t most) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) {
        throw std::bad_alloc();
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &state);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &state);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(most));
    return options;
}

TIFF* Open(State& state, const char* mode, std::uint64_t mostAllocation) {
    SilenceTheLibrary();
    const auto options = OptionsFor(state, mostAllocation);
    return TIFFClientOpenExt(kClientName.data(), mode, &state, Read, Write, Seek, Close, Size, Map,
                             Unmap, options.get());
}

std::string Said(const LibraryWords& words) {
    return words.Error.empty() ? "no reason given" : words.Error;
}

}  // namespace

LibraryHandle::LibraryHandle(std::span<const std::uint8_t> file, std::uint64_t mostAllocation)
    : state_(std::make_unique<State>()) {
    state_->Source = file;
    // "c": strips are read as the file has them, not cut into smaller ones.
    tiff_ = Open(*state_, "rc", mostAllocation);
    if (tiff_ == nullptr) {
        throw EMalformed(
            "The TIFF library cannot read the file's directory: " + Said(state_->Words) + ".");
    }
}

LibraryHandle::LibraryHandle(MemoryFile& out, const char* mode)
    : state_(std::make_unique<State>()) {
    state_->Sink = &out;
    tiff_ = Open(*state_, mode, 0);
    if (tiff_ == nullptr) {
        throw EUnwritable("The TIFF library cannot start a file: " + Said(state_->Words) + ".");
    }
}

LibraryHandle::~LibraryHandle() {
    if (tiff_ != nullptr) {
        TIFFClose(tiff_);
    }
}

LibraryWords LibraryHandle::TakeWords() {
    if (state_->OutOfMemory) {
        throw std::bad_alloc();
    }
    return std::exchange(state_->Words, LibraryWords{});
}

void LibraryHandle::FinishWriting() {
    const bool flushed = TIFFFlush(tiff_) == 1;
    TIFFClose(tiff_);
    tiff_ = nullptr;
    const LibraryWords words = TakeWords();
    if (!flushed || !words.Error.empty()) {
        throw EUnwritable("The TIFF library cannot finish the file: " + Said(words) + ".");
    }
}

}  // namespace tif::detail
