/*
 * Composes the message texts of the match-3 core's exceptions, quoting the parameter name in those
 * that were given one.
 */
#include "m3core/Exceptions.h"

#include <utility>

namespace Tovrel::VantleM3 {

namespace {
constexpr const char* kOutOfRange = "Specified argument was out of the range of valid values.";
}

// The base is built before paramName_, so the message copies the name before it is moved away;
// "field" gives "Value cannot be null. (Parameter 'field')".
ArgumentNullException::ArgumentNullException(std::string paramName)
    : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
      paramName_(std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException() : std::out_of_range(kOutOfRange) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : std::out_of_range(std::string(kOutOfRange) + " (Parameter '" + paramName + "')"),
      paramName_(std::move(paramName)) {}

NotImplementedException::NotImplementedException()
    : std::logic_error("The method or operation is not implemented.") {}

}  // namespace Tovrel::VantleM3
