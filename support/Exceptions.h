#pragma once

#include <stdexcept>
#include <string>

// The exception family of the window layer. Every failure the program reports to the user is an
// Exception; its message is what the error report shows.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Text that is not a number where a number is needed.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// Ends a command silently: the error report ignores it.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
};

// An allocation that failed. The standard library's std::bad_alloc says nothing a user can read;
// the error report shows this instead.
class EOutOfMemory : public Exception {
  public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// An operation that the object cannot do in its present state.
class EInvalidOperation : public Exception {
  public:
    using Exception::Exception;
};

// A picture file whose content does not match its kind, or a graphic that cannot do what was
// asked of it.
class EInvalidGraphic : public Exception {
  public:
    using Exception::Exception;
};

// A file that cannot be created or written.
class EFCreateError : public Exception {
  public:
    using Exception::Exception;
};

// A file that cannot be opened or read.
class EFOpenError : public Exception {
  public:
    using Exception::Exception;
};
