#pragma once

#include <stdexcept>
#include <string>

// The JPEG reader's failures, told apart by what is wrong. Like the other codecs, it knows nothing
// of the window layer's exceptions: the batch command translates at its edge.
namespace jpeg {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file ends before its picture does.
class ETruncated : public Error {
  public:
    using Error::Error;
};

// The markers contradict themselves or the file, or the compressed data is damaged.
class EMalformed : public Error {
  public:
    using Error::Error;
};

// A well-formed file this reader does not take: colours it cannot hold exactly (CMYK), a
// process the JPEG library does not decode (12-bit samples, lossless, hierarchical), or more
// pixels than the program accepts.
class EUnsupported : public Error {
  public:
    using Error::Error;
};

// Throws the codec error being handled (call only inside a catch block) once more as the same
// kind, with `prefix` before its message: a file's name added keeps the kind of fault.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

}  // namespace jpeg
