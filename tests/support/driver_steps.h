#pragma once
// Short forms for end-to-end tests that drive the real program: each request must be answered ok (a
// test expectation, with the request and the answer in the message).

#include <string>

#include <gtest/gtest.h>

#include "support/driver_process.h"

namespace qs::test {

inline Json Ok(DriverProcess& driver, const Json& request) {
    Json answer = driver.Send(request);
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
}

// The object view of a reference ("object" of a get).
inline Json View(DriverProcess& driver, const std::string& ref) {
    return Ok(driver, {{"cmd", "get"}, {"ref", ref}})["object"];
}

// The value of a reference ("value" of a get).
inline Json Value(DriverProcess& driver, const std::string& ref) {
    return Ok(driver, {{"cmd", "get"}, {"ref", ref}})["value"];
}

inline Json Step(DriverProcess& driver, double seconds) {
    return Ok(driver, {{"cmd", "step"}, {"seconds", seconds}});
}

inline Json Tap(DriverProcess& driver, const std::string& handler, const Json& args = Json::array()) {
    return Ok(driver, {{"cmd", "tap"}, {"handler", handler}, {"args", args}});
}

// Steps in short slices until the scene changes to `scene`; false if it has not after `limit` seconds.
inline bool StepUntilScene(DriverProcess& driver, const std::string& scene, double limit) {
    for (double t = 0; t < limit; t += 0.25) {
        if (Step(driver, 0.25)["scene"] == scene) {
            return true;
        }
    }
    return false;
}

}  // namespace qs::test
