#pragma once
// Diagnostics to standard output: "[<local date and time>] <message>".

#include <ostream>
#include <string>

#include "popups/ILogger.h"

namespace Tovrel::Nimbe::Logs::Loggers {

class ConsoleLogger : public ILogger {
  public:
    ConsoleLogger();
    /// Writes to `out` instead of the standard output.
    explicit ConsoleLogger(std::ostream& out) : out_(&out) {}
    void Log(const std::string& message) override;

  private:
    std::ostream* out_;
};

}  // namespace Tovrel::Nimbe::Logs::Loggers
