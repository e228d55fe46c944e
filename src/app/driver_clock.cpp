#include "app/driver_clock.h"

#include <cmath>
#include <memory>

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
    LocalTime Now() const override {
        const Engine* engine = Engine::Current();
        const double realSeconds = engine != nullptr ? engine->clock().realTime : 0.0;
        return m_start + m_advanced + std::chrono::round<Ticks>(std::chrono::duration<double>(realSeconds));
    }
    void Advance(Ticks span) { m_advanced += span; }

private:
    LocalTime m_start;    // the device's time when the run began
    Ticks m_advanced{0};  // the sum of the `clock` advances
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
        // The app's own background notification, as when the device's time changes while it is away.
        engine.SetInBackground(true);
        clock->Advance(std::chrono::round<Ticks>(std::chrono::duration<double, std::ratio<3600>>(hours)));
        engine.SetInBackground(false);
        return Json{{"ok", true}, {"device_time", FormatRoundTrip(clock->Now())}};
    });
}

}  // namespace qs
