/*
 * Converts local times to and from their fixed-width text, keeps them within the years that text
 * can hold, and supplies the current device time. The limits apply to the local wall clock while
 * LocalTime stores UTC, so the range functions shift by the offset before comparing.
 * FormatRoundTrip clamps what it writes and ParseRoundTrip checks each field, which lets a written
 * time read back as the same instant and offset. The installed clock is shared state that
 * CurrentDeviceClock consults on each call.
 */
#include "front-end/daily_rewards_clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qs {

namespace {

using namespace std::chrono;

// Keeps the installed clock alive; empty means the system clock is used.
std::shared_ptr<DeviceClock> s_installed;

constexpr int kMaxOffsetMinutes = 14 * 60;

// The wall clock's first and last tick the round-trip text can hold, as ticks since 1970 (UTC).
constexpr int64_t kEarliestWall = Ticks{sys_days{year{1} / January / 1}.time_since_epoch()}.count();
// The start of the day after 9999-12-31, less one tick, which is 23:59:59.9999999 on the last day.
constexpr int64_t kLatestWall =
    Ticks{(sys_days{year{9999} / December / 31} + days{1}).time_since_epoch()}.count() - 1;

// An offset of +01:00 is 60 minutes, or 36,000,000,000 ticks.
int64_t OffsetTicks(const LocalTime& time) {
    return duration_cast<Ticks>(time.offset).count();
}

// Reads exactly `count` decimal digits at text[pos]; false when one is not a digit.
bool ReadDigits(const std::string& text, std::size_t pos, std::size_t count, int64_t* out) {
    // Checked before the loop so that no index runs past the text. `out` is written only when all
    // the digits are good.
    if (pos + count > text.size()) {
        return false;
    }
    int64_t value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') {
            return false;
        }
        value = value * 10 + (ch - '0');
    }
    *out = value;
    return true;
}

bool At(const std::string& text, std::size_t pos, char expected) {
    return pos < text.size() && text[pos] == expected;
}

}  // namespace

bool InRoundTripRange(const LocalTime& time) {
    // Clamping leaves a time within the range unchanged and never touches the offset, so equality
    // means it was inside.
    return ClampToRoundTripRange(time) == time;
}

LocalTime ClampToRoundTripRange(const LocalTime& time) {
    // Compared as UTC against the bounds less the offset, so that nothing is added to an extreme time.
    const int64_t offset = OffsetTicks(time);
    // Wall time is UTC plus offset, so the offset is taken off both bounds. At +01:00 the latest
    // UTC instant is 9999-12-31T22:59:59.9999999.
    const int64_t utc =
        std::clamp(time.utc.time_since_epoch().count(), kEarliestWall - offset, kLatestWall - offset);
    return LocalTime{UtcTime{Ticks{utc}}, time.offset};
}

std::optional<LocalTime> MovedWithinRoundTripRange(const LocalTime& time, Ticks span) {
    const LocalTime from = ClampToRoundTripRange(time);
    const int64_t wall = from.utc.time_since_epoch().count() + OffsetTicks(from);
    // Both differences lie within the range's own span, far from the limits of the ticks.
    if (span.count() < kEarliestWall - wall || span.count() > kLatestWall - wall) {
        return std::nullopt;
    }
    return from + span;
}

std::string FormatRoundTrip(const LocalTime& given) {
    const LocalTime time = ClampToRoundTripRange(given);
    const auto wall = time.utc + time.offset;  // the local wall clock, as a plain count of ticks
    // Rounds down, also before 1970: 1969-12-31T23:00 belongs to day -1 with 23 hours since
    // midnight. Cutting toward zero would give day 0 and a negative time of day.
    const auto day = floor<days>(wall);
    const year_month_day ymd{day};
    const Ticks sinceMidnight = wall - day;
    const hh_mm_ss<Ticks> clock{sinceMidnight};
    // Ticks within the second, 0 to 9,999,999, which fill exactly the seven fraction digits.
    const int64_t fraction = (sinceMidnight - floor<seconds>(sinceMidnight)).count();
    const int64_t offset = time.offset.count();
    // The sign is printed on its own, so the parts must be positive: -90 minutes becomes "-01:30".
    const int64_t absOffset = offset < 0 ? -offset : offset;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02lld:%02lld",
                  int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  static_cast<long long>(fraction), offset < 0 ? '-' : '+',
                  static_cast<long long>(absOffset / 60), static_cast<long long>(absOffset % 60));
    return buffer;
}

std::optional<LocalTime> ParseRoundTrip(const std::string& text) {
    // yyyy-MM-ddTHH:mm:ss.fffffff+HH:MM: 33 characters exactly.
    if (text.size() != 33) {
        return std::nullopt;
    }
    int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, f = 0, oh = 0, om = 0;
    // Each field has a fixed position and width, and ReadDigits takes digits only, so a sign or
    // space inside a field is refused.
    if (!ReadDigits(text, 0, 4, &y) || !At(text, 4, '-') || !ReadDigits(text, 5, 2, &mo) ||
        !At(text, 7, '-') || !ReadDigits(text, 8, 2, &d) || !At(text, 10, 'T') ||
        !ReadDigits(text, 11, 2, &h) || !At(text, 13, ':') || !ReadDigits(text, 14, 2, &mi) ||
        !At(text, 16, ':') || !ReadDigits(text, 17, 2, &s) || !At(text, 19, '.') ||
        !ReadDigits(text, 20, 7, &f) || !(At(text, 27, '+') || At(text, 27, '-')) ||
        !ReadDigits(text, 28, 2, &oh) || !At(text, 30, ':') || !ReadDigits(text, 31, 2, &om)) {
        return std::nullopt;
    }
    const year_month_day ymd{year{static_cast<int>(y)}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    // ok() refuses dates that do not exist, such as 2025-02-29. Year 0 needs its own test because
    // the chrono calendar accepts it.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59 || om > 59) {
        return std::nullopt;
    }
    // The sign covers hours and minutes together: "-01:30" gives -90, not -60 plus 30.
    const int64_t offsetMinutes = (text[27] == '-' ? -1 : 1) * (oh * 60 + om);
    if (offsetMinutes < -kMaxOffsetMinutes || offsetMinutes > kMaxOffsetMinutes) {
        return std::nullopt;
    }
    // The reverse of FormatRoundTrip: the text holds wall time, so 10:00 at +01:00 is stored as
    // 09:00 UTC.
    const auto wall = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + Ticks{f};
    const minutes offset{offsetMinutes};
    return LocalTime{UtcTime{wall - offset}, offset};
}

LocalTime SystemDeviceClock::Now() const {
    const auto now = time_point_cast<Ticks>(system_clock::now());
    const std::time_t seconds = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    std::tm utc{};
    localtime_r(&seconds, &local);
    gmtime_r(&seconds, &utc);
    // The offset: the local broken-down time read as if it were UTC, minus the UTC one.
    utc.tm_isdst = 0;
    local.tm_isdst = 0;
    const auto asUtc = [](std::tm tm) {
        // std::tm counts years from 1900 and months from 0: 126 and 11 mean December 2026.
        const year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                                 day{static_cast<unsigned>(tm.tm_mday)}};
        return sys_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + std::chrono::seconds{tm.tm_sec};
    };
    // Both sides come from the same second, so only the zone's offset remains, daylight saving
    // included. Full dates are compared, so local 00:30 against 23:30 UTC the day before still
    // gives 60 minutes.
    const auto offset = duration_cast<minutes>(asUtc(local) - asUtc(utc));
    return LocalTime{UtcTime{now}, offset};
}

// Applies from the next read on. A running calendar keeps its own `now` until it reads the device
// clock again, at start or on return from the background.
void InstallDeviceClock(std::shared_ptr<DeviceClock> clock) {
    s_installed = std::move(clock);
}

DeviceClock& CurrentDeviceClock() {
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static SystemDeviceClock system;
    if (s_installed) {
        return *s_installed;
    }
    return system;
}

}  // namespace qs
