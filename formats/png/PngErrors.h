#pragma once

#include <stdexcept>

// The PNG codec's failures. Like the BMP codec, it knows nothing of the window layer's exceptions:
// the batch command translates at its edge.
namespace png {

// A file that is damaged, not a PNG file, or claims more than the reader takes.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A picture that no PNG file can hold as it is.
class EUnwritable : public Error {
  public:
    using Error::Error;
};

}  // namespace png
