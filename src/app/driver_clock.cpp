#include "app/driver_clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/driver.h"
#include "front-end/daily_rewards_clock.h"
#include "platform/engine.h"

namespace qs {

namespace {

constexpr const char* kDeviceTimeSetting = "device_time";

// The device clock of a driver run: the start moment, plus the engine's simulated real time, plus every
// `clock` advance. It follows the frames the driver steps and never reads the wall clock.
class DriverDeviceClock : public DeviceClock {
public:
    explicit DriverDeviceClock(LocalTime start) : m_start(start) {}
    // Held within the years the round-trip text can hold: stepped past the last moment, it stays there.
    LocalTime Now() const override { return ClampToRoundTripRange(m_start + m_advanced + Stepped()); }
    // Moves the device time by `span`; false, moving nothing, when that would leave the range.
    bool Advance(Ticks span) {
        const std::optional<LocalTime> moved = MovedWithinRoundTripRange(Now(), span);
        if (!moved) {
            return false;
        }
        m_advanced = (*moved - m_start) - Stepped();
        return true;
    }

private:
    // The simulated real time stepped so far (at most ten thousand years, far from overflowing).
    static Ticks Stepped() {
        constexpr double kLongest = 1e4 * 366 * 86400;
        const Engine* engine = Engine::Current();
        const double realSeconds =
            engine != nullptr ? std::clamp(engine->clock().realTime, 0.0, kLongest) : 0.0;
        return std::chrono::round<Ticks>(std::chrono::duration<double>(realSeconds));
    }

    LocalTime m_start;    // the device's time when the run began
    Ticks m_advanced{0};  // what the `clock` advances have added (the device time less the start and steps)
};

}  // namespace

void AddClockCommand(Driver& driver, Engine& engine) {
    LocalTime start = *ParseRoundTrip(kDriverStartTime);
    const std::string setting = engine.app().settings().Get(kDeviceTimeSetting, "");
    if (!setting.empty()) {
        if (std::optional<LocalTime> given = ParseRoundTrip(setting)) {
            start = *given;
        } else {
            DebugLog(std::string("clock: the setting device_time \"") + setting +
                     "\" is not a round-trip local time (e.g. " + kDriverStartTime + "); using " +
                     kDriverStartTime);
        }
    }
    auto clock = std::make_shared<DriverDeviceClock>(start);
    InstallDeviceClock(clock);

    driver.AddCommand("clock", [clock, &engine](const Json& r) -> Json {
        if (!r.contains("advance_hours")) {
            return DriverError("clock needs \"advance_hours\"");
        }
        const Json& v = r["advance_hours"];
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::fabs(v.get<double>()) > kMaxAdvanceHours) {
            return DriverError("\"advance_hours\" must be a number of hours from -100000 to 100000");
        }
        const double hours = v.get<double>();
        const Ticks span = std::chrono::round<Ticks>(std::chrono::duration<double, std::ratio<3600>>(hours));
        const LocalTime before = clock->Now();
        if (!MovedWithinRoundTripRange(before, span)) {
            return DriverError(std::string("\"advance_hours\" would take the device clock (now ") +
                               FormatRoundTrip(before) + ") " +
                               (hours > 0
                                    ? std::string("past ") + kLatestRoundTripWall + ", the latest"
                                    : std::string("before ") + kEarliestRoundTripWall + ", the earliest") +
                               " time it can hold");
        }
        // The app's own background notification, as when the device's time changes while it is away.
        engine.SetInBackground(true);
        clock->Advance(span);
        engine.SetInBackground(false);
        return Json{{"ok", true}, {"device_time", FormatRoundTrip(clock->Now())}};
    });
}

}  // namespace qs
