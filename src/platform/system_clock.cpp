/*
 * Sends the library's time and sleep calls through one replaceable clock.
 */
#include "platform/system_clock.h"

#include <cmath>
#include <sys/time.h>
#include <time.h>

namespace {

system_clock real_clock;
system_clock* active_clock = &real_clock;

}  // namespace

double system_clock::now_seconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Cuts to whole milliseconds: 999999 microseconds give .999.
    return double(now.tv_sec) + double(now.tv_usec / 1000) / 1000.0;
}

void system_clock::sleep_ms(DWORD milliseconds) {
    timespec span{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early with the remaining time in span, so the loop sleeps the rest.
    while (nanosleep(&span, &span) != 0) {
    }
}

system_clock& current_clock() { return *active_clock; }

void set_current_clock(system_clock* clock) { active_clock = clock ? clock : &real_clock; }

// Rounding undoes the small error of the binary fraction, which truncation could turn into a
// millisecond less.
DWORD GetTickCount() { return DWORD(uint64_t(std::llround(current_clock().now_seconds() * 1000.0))); }

void Sleep(DWORD milliseconds) { current_clock().sleep_ms(milliseconds); }

struct tm current_local_time() {
    time_t seconds = time_t(current_clock().now_seconds());
    struct tm local{};
    localtime_r(&seconds, &local);
    return local;
}
