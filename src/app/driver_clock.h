#pragma once
// The driver's `clock` command and the device clock of driver runs.
//
// A driver run never reads the wall clock: AddClockCommand installs the calendar's device clock as the
// start moment plus the simulated real time the driver has stepped plus the `clock` advances. The start
// moment is kDriverStartTime unless the setting "device_time" (--set device_time=...) gives another in
// the round-trip text of a local time (a bad value is logged and the default used).
//
//   {"cmd":"clock","advance_hours":H}  H: a finite number of hours, |H| <= kMaxAdvanceHours, negative
//   allowed. The device clock moves by H hours as if it had changed while the game was in the
//   background: the app goes to the background (Engine::SetInBackground, heard by a calendar that has
//   started), the clock moves, and the app comes back (the calendar's clock is read again, then its
//   rewards are checked). Answer {"ok":true,"device_time":"<round-trip text>"}.
//
// The device time stays within the years the round-trip text can hold (0001-01-01T00:00:00.0000000 to
// 9999-12-31T23:59:59.9999999 on its own wall clock, daily_rewards_clock.h): an advance that would leave
// them is refused and moves nothing, and time stepped past the last moment leaves the clock there.

namespace qs {

class Driver;
class Engine;

inline constexpr const char* kDriverStartTime = "2026-01-01T12:00:00.0000000+00:00";
inline constexpr double kMaxAdvanceHours = 100000.0;

void AddClockCommand(Driver& driver, Engine& engine);

}  // namespace qs
