#pragma once

#include <stdexcept>
#include <string>

// The codec's failures, told apart by what is wrong. The codec knows nothing of the window
// layer's exceptions: the picture classes and the batch command translate at their edges.
namespace bmp {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file ends before the data its headers promise.
class ETruncated : public Error {
  public:
    using Error::Error;
};

// The headers contradict themselves or the file, or a stored value names no colour.
class EMalformed : public Error {
  public:
    using Error::Error;
};

// A well-formed file in a variant this reader does not handle.
class EUnsupported : public Error {
  public:
    using Error::Error;
};

// A picture that cannot be written as a BMP file.
class EUnwritable : public Error {
  public:
    using Error::Error;
};

// Throws the codec error being handled (call only inside a catch block) once more as the same
// kind, with `prefix` before its message: a file's name added keeps the kind of fault.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

}  // namespace bmp
