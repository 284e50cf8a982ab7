/*
 * Interface for text loggers; the virtual destructor allows deletion through it.
 */
#pragma once

#include <string>

namespace Tovrel::Nimbe::Logs {

class ILogger {
  public:
    virtual ~ILogger() = default;
    virtual void Log(const std::string& message) = 0;
};

}  // namespace Tovrel::Nimbe::Logs
