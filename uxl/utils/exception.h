#pragma once
// Root of the program's exceptions: a UTF-16 message, what() in UTF-8.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

// Every exception of the program derives from this one. It remembers the
// call stack where it was made, so that a report of a failed run can say where
// the failure happened.
class Exception : public std::exception {
public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return Message_; }
  const char* what() const noexcept override { return Utf8_.c_str(); }
  // The frames where the exception was made, one line each.
  std::u16string StackTrace() const;

private:
  std::u16string Message_;
  std::string Utf8_;
  std::vector<void*> Frames_;
};

// A failed system call: "System Error.  Code: %d." CR LF and the system's text.
class EOSError : public Exception {
public:
  explicit EOSError(uint32_t errorCode);
  // The system's text is followed directly by AdditionalText (what failed, e.g. "A -> B").
  EOSError(uint32_t errorCode, std::u16string_view additionalText);
  uint32_t ErrorCode() const noexcept { return ErrorCode_; }

private:
  uint32_t ErrorCode_;
};

// Raises EOSError for the calling thread's last system error code.
[[noreturn]] void RaiseLastOSError();

// A caller that asked for a stream read or write of n bytes got fewer.
class EReadError : public Exception {
public:
  using Exception::Exception;
};
class EWriteError : public Exception {
public:
  using Exception::Exception;
};

// A bad argument given to a library class (the message names the class).
class EArgumentError : public Exception {
public:
  using Exception::Exception;
};

// An operation called where it is not allowed (wrong thread, wrong state).
class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};

// A resource of the executable that is not there ("Resource NAME not found").
class EResNotFound : public Exception {
public:
  using Exception::Exception;
};

// Ends a search or walk quietly when thrown from a callback.
class EAbort : public Exception {
public:
  EAbort() : Exception(u"Operation aborted") {}
};

}  // namespace uxl
