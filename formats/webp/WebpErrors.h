#pragma once

#include <stdexcept>
#include <string>

// The WebP reader's and writer's failures, told apart by what is wrong. Like the other codecs, it
// knows nothing of the window layer's exceptions: the batch command translates at its edge.
namespace webp {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file ends before its container or its picture does.
class ETruncated : public Error {
  public:
    using Error::Error;
};

// The chunks contradict themselves or the file, or the compressed data is damaged.
class EMalformed : public Error {
  public:
    using Error::Error;
};

// A well-formed file this reader does not take: an animation, or more pixels than the program
// accepts.
class EUnsupported : public Error {
  public:
    using Error::Error;
};

// A picture the WebP library would not write.
class EUnwritable : public Error {
  public:
    using Error::Error;
};

// Throws the codec error being handled (call only inside a catch block) once more as the same
// kind, with `prefix` before its message: a file's name added keeps the kind of fault.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

}  // namespace webp
