// What the player sees of the refill offer's coins button, in pictures of the real program drawn
// offscreen: with too few coins it cannot be pressed, and it looks it, its caption greyed with its box,
// against the same button with the coins to pay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/picture.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

int Luminance(const std::uint8_t* p) {
    return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
}

TEST(RefillLook, ACoinsButtonThatCannotBePressedLooksItCaptionAndAll) {
    TempDir data;
    TempDir shots;
    ProcessOptions options;
    options.env["SDL_VIDEODRIVER"] = "offscreen";
    options.env["QUAYSIDE_ASSETS"] = std::nullopt;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--render", "--size", "1280x720"},
                         options);
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    Tap(driver, "PlayUI.OnSkipTutorialClick");
    Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/FuelStation"}});
    Step(driver, 0.3);
    ASSERT_FALSE(View(driver, "PlayUI.FuelRefillWithCoinsButton")["interactable"].get<bool>()) << "100 coins";
    const std::filesystem::path poor = shots.path() / "poor.png";
    const std::filesystem::path rich = shots.path() / "rich.png";
    Ok(driver, {{"cmd", "screenshot"}, {"file", poor.string()}});
    // The coins to pay, and the offer again: one short frame later, so that little else has moved.
    Ok(driver, {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", {500}}});
    Ok(driver, {{"cmd", "call"}, {"op", "PlayUI.ShowFuelRefillPanel"}});
    Step(driver, 0.001);
    ASSERT_TRUE(View(driver, "PlayUI.FuelRefillWithCoinsButton")["interactable"].get<bool>());
    Ok(driver, {{"cmd", "screenshot"}, {"file", rich.string()}});
    EXPECT_EQ(driver.Quit(), 0);

    Picture a;
    Picture b;
    std::string error;
    ASSERT_TRUE(ReadPicture(poor, &a, &error)) << error;
    ASSERT_TRUE(ReadPicture(rich, &b, &error)) << error;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // Where the two pictures differ markedly is the button: its box, and its caption.
    int x0 = a.width;
    int y0 = a.height;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 40) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    ASSERT_GE(x1, x0) << "the button looks the same either way";
    EXPECT_LT((x1 - x0) * (y1 - y0), a.width * a.height / 20) << "only the button differs";
    // The brightest of it is the caption: white on the button that can be pressed, greyed on the other.
    int brightestPoor = 0;
    int brightestRich = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            brightestPoor = std::max(brightestPoor, Luminance(a.At(x, y)));
            brightestRich = std::max(brightestRich, Luminance(b.At(x, y)));
        }
    }
    EXPECT_GT(brightestRich, 230) << "a white caption";
    EXPECT_LT(brightestPoor, brightestRich - 60) << "the caption greyed with its box";
}

}  // namespace
}  // namespace qs::test
