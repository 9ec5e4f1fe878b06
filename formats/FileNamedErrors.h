#pragma once

#include <string>

// A picture that cannot be read is reported with its file's name, and its error keeps the kind the
// reader gave it, so that a caller can still tell a cut-short file from a malformed one.
namespace formats {

// Call inside a catch block: throws the error being handled once more, of the same kind, with
// "Cannot read picture NAME: " before its message when it is a reader's error (of any entry of
// the format table, or an EInvalidGraphic); anything else goes on as it is.
[[noreturn]] void RethrowNamingFile(const std::string& fileName);

// What `read` returns, its errors named after the file as RethrowNamingFile names them.
template <class Read>
auto ReadingFile(const std::string& fileName, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (...) {
        RethrowNamingFile(fileName);
    }
}

}  // namespace formats
