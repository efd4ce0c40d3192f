/*
 * Reads the system clock and converts it to local time, giving seconds since midnight or a date
 * text.
 */
#include "core/Platform.h"

#include <chrono>
#include <ctime>

namespace tollmarch {

double SystemClock::secondsSinceMidnight() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The calendar fields hold whole seconds only, so the fraction comes from the same instant; a
    // second reading could belong to another second.
    const double fraction =
        static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) /
        1e6;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::string SystemClock::shortDate() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%x", &local);
    return buffer;
}

} // namespace tollmarch
