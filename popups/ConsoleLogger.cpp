#include "popups/ConsoleLogger.h"

#include <ctime>
#include <iomanip>
#include <iostream>

namespace Tovrel::Nimbe::Logs::Loggers {

ConsoleLogger::ConsoleLogger() : out_(&std::cout) {}

void ConsoleLogger::Log(const std::string& message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The locale's own date and time forms, as a player's system would show them.
    *out_ << '[' << std::put_time(&local, "%x %X") << "] " << message << '\n';
    out_->flush();
}

}  // namespace Tovrel::Nimbe::Logs::Loggers
