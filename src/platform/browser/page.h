#pragma once
// The page that runs the web build (tools/web/site/index.html), as the program sees it: the page's clock,
// its animation frames, the line channel that the page's window.quayside.driver speaks through, and the
// failure that window.quayside.ready reports. Only the web build has it (src/platform/browser/).

#include <functional>
#include <string>

namespace qs {

// The page's monotonic clock, in seconds.
double PageNowSeconds();

// Calls `frame` once per animation frame of the browser, from when the caller has returned to the browser
// (main returns) for as long as the page lives.
void RunEachAnimationFrame(std::function<void()> frame);

// What answers a line that the page sends (window.quayside.driver(line)). Without one, every line is
// refused with the reason given here.
void SetPageLineHandler(std::function<std::string(const std::string& line)> handler);
void SetPageLineRefusal(const std::string& answer);

// The program could not start: the page's window.quayside.ready fails with this message.
void ReportPageFailure(const std::string& message);
// The program is ready for the page (its first frame drawn, or the driver waiting for lines): the
// page's window.quayside.ready resolves.
void ReportPageReady();
// The game has ended (the player quit it) and is saved: the page says so and stops.
void ReportPageEnded();

}  // namespace qs
