#pragma once
// The device clock of the daily-reward calendar, and the round-trip text of a local time.
//
// A LocalTime is an instant (UTC, in 100 ns ticks) with the UTC offset of the place it was read in. Its
// text is the round-trip form of a local time: yyyy-MM-ddTHH:mm:ss.fffffff+HH:MM (or -HH:MM), the wall
// clock of that place followed by its offset, e.g. 2026-12-22T10:00:00.0000000+01:00. Time differences
// are taken between instants, so two times written with different offsets compare correctly.
//
// The calendar reads the clock installed with InstallDeviceClock; without one it reads the system clock
// (SystemDeviceClock). Tests and the automation driver install a SettableDeviceClock, so that headless
// runs never read the wall clock.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ratio>
#include <string>

namespace qs {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // 100 ns, seven fraction digits
using UtcTime = std::chrono::sys_time<Ticks>;

struct LocalTime {
    UtcTime utc{};                   // the instant
    std::chrono::minutes offset{0};  // local wall clock minus UTC, within -14:00 to +14:00

    // The same instant plus a span (the offset is kept).
    LocalTime operator+(Ticks span) const { return LocalTime{utc + span, offset}; }
    // The span from `other` to this instant.
    Ticks operator-(const LocalTime& other) const { return utc - other.utc; }
    bool operator==(const LocalTime& other) const = default;
};

// The local times the round-trip text can hold, on the place's own wall clock: from
// 0001-01-01T00:00:00.0000000 to 9999-12-31T23:59:59.9999999 (four digits of year).
inline constexpr const char* kEarliestRoundTripWall = "0001-01-01T00:00:00.0000000";
inline constexpr const char* kLatestRoundTripWall = "9999-12-31T23:59:59.9999999";
bool InRoundTripRange(const LocalTime& time);
// The nearest time within that range (the time itself when it is within).
LocalTime ClampToRoundTripRange(const LocalTime& time);
// `time` (brought within the range first) moved by `span`; nullopt when that would leave the range. No
// sum on the way can overflow, whatever the span.
std::optional<LocalTime> MovedWithinRoundTripRange(const LocalTime& time, Ticks span);

// The round-trip text of a local time (see the top of this file). A time outside the range above is
// written as the nearest one within it, so that whatever is written reads back.
std::string FormatRoundTrip(const LocalTime& time);
// Reads the round-trip text back; nullopt for anything else (other layouts, out-of-range fields, a "Z"
// suffix or a missing offset, trailing characters).
std::optional<LocalTime> ParseRoundTrip(const std::string& text);

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    // The device's local time now.
    virtual LocalTime Now() const = 0;
};

// The system clock with the system's current UTC offset.
class SystemDeviceClock : public DeviceClock {
public:
    LocalTime Now() const override;
};

// A clock that stands still until it is set or moved.
class SettableDeviceClock : public DeviceClock {
public:
    explicit SettableDeviceClock(LocalTime start) : m_now(start) {}
    LocalTime Now() const override { return m_now; }
    void Set(LocalTime time) { m_now = time; }
    void Advance(Ticks span) { m_now.utc += span; }

private:
    LocalTime m_now;  // what Now() answers
};

// Installs the clock the calendar reads (nullptr: back to the system clock).
void InstallDeviceClock(std::shared_ptr<DeviceClock> clock);
// The clock the calendar reads: the installed one, else the system clock.
DeviceClock& CurrentDeviceClock();

}  // namespace qs
