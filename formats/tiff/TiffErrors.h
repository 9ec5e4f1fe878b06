#pragma once

#include <stdexcept>
#include <string>

// The TIFF reader's and writer's failures, told apart by what is wrong. Like the other codecs, it
// knows nothing of the window layer's exceptions: the batch command translates at its edge.
namespace tif {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file ends before its directory, a value its directory points to, or its pixels do.
class ETruncated : public Error {
  public:
    using Error::Error;
};

// The header or directory contradicts itself or the file, or the compressed pixels are damaged.
class EMalformed : public Error {
  public:
    using Error::Error;
};

// A well-formed file this reader does not take: several pages, colours or samples the program
// cannot hold exactly (CMYK, YCbCr, Lab, floating point, signed or 32-bit samples), lossy or
// unknown compression, or more pixels than the program accepts.
class EUnsupported : public Error {
  public:
    using Error::Error;
};

// A picture the TIFF library would not write.
class EUnwritable : public Error {
  public:
    using Error::Error;
};

// Throws the codec error being handled (call only inside a catch block) once more as the same
// kind, with `prefix` before its message: a file's name added keeps the kind of fault.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

}  // namespace tif
