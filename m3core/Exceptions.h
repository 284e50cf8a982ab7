#pragma once
// The failures of the match-3 core. Each keeps its kind as a standard exception base so callers
// can catch by kind (out-of-range, missing argument, not implemented, general error) and read
// the parameter name where there is one.

#include <stdexcept>
#include <string>

namespace Tovrel::VantleM3 {

/// A required argument was missing; names the parameter.
class ArgumentNullException : public std::invalid_argument {
  public:
    explicit ArgumentNullException(std::string paramName);
    const std::string& ParamName() const noexcept { return paramName_; }

  private:
    std::string paramName_;
};

/// An index or a size outside its range. Without a parameter name for a bad index, with one
/// for a bad constructor argument.
class ArgumentOutOfRangeException : public std::out_of_range {
  public:
    ArgumentOutOfRangeException();
    explicit ArgumentOutOfRangeException(std::string paramName);
    /// Empty when the error names no parameter.
    const std::string& ParamName() const noexcept { return paramName_; }

  private:
    std::string paramName_;
};

/// An operation the current state cannot take (a swap while the field is falling or mixing).
class NotImplementedException : public std::logic_error {
  public:
    NotImplementedException();
};

/// A general error with a fixed message.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tovrel::VantleM3
