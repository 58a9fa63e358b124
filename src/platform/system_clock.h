// Time and sleep for the library. Polls, timers and the trace stopwatch read the
// clock through here, so tests can put a manual clock in place and never sleep.
#pragma once

#include <ctime>

#include "platform/win_types.h"

class system_clock {
public:
    virtual ~system_clock() = default;
    // Seconds since the epoch, with the millisecond part as the fraction.
    virtual double now_seconds();
    virtual void sleep_ms(DWORD milliseconds);
};

// A clock that stands still until it is advanced; sleeping advances it.
class manual_clock : public system_clock {
public:
    explicit manual_clock(double start_seconds = 1.0e9) : now_(start_seconds) {}
    double now_seconds() override { return now_; }
    void sleep_ms(DWORD milliseconds) override { now_ += milliseconds / 1000.0; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

system_clock& current_clock();
// Puts a clock in place (nullptr restores the real one); the caller keeps ownership.
void set_current_clock(system_clock* clock);

DWORD GetTickCount();
void Sleep(DWORD milliseconds);
// Local broken-down time of the current clock reading.
struct tm current_local_time();
