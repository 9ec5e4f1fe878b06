#pragma once

#include <stdexcept>
#include <string>

// The GIF codec's failures, told apart by what is wrong. Like the other codecs, it knows nothing of
// the window layer's exceptions: the batch command translates at its edge.
namespace gif {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file ends before its picture and its trailer do.
class ETruncated : public Error {
  public:
    using Error::Error;
};

// The blocks contradict themselves or the file, or the compressed pixels are damaged.
class EMalformed : public Error {
  public:
    using Error::Error;
};

// A well-formed file this reader does not take: an animation, a picture without colours of its
// own, or more pixels than the program accepts.
class EUnsupported : public Error {
  public:
    using Error::Error;
};

// A picture that no GIF file can hold as it is.
class EUnwritable : public Error {
  public:
    using Error::Error;
};

// Throws the codec error being handled (call only inside a catch block) once more as the same
// kind, with `prefix` before its message: a file's name added keeps the kind of fault.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

}  // namespace gif
