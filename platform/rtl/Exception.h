#pragma once
// Base exception of the class library layer, and the run-time errors it raises itself.
#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
public:
  explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}
  ~Exception() override = default;
  const std::string& GetMessage() const noexcept { return FMessage; }
  void SetMessage(std::string AMessage) { FMessage = std::move(AMessage); }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

// A text that does not convert to the requested value (numbers, dates).
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// A call of an operation that a class leaves abstract.
class EAbstractError : public Exception {
public:
  EAbstractError();
};

// Library streams.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// An index outside a list.
class EListError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace rtl
