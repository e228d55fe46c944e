// The tour of the real program (`quayside --tour DIR`), drawn offscreen into the build folder (DIR is
// tour/ beside the program, kept for people to look at), and its pictures checked for real content: none
// is one colour; sky, sea and land where the harbour is in view; the job list's panel drawn over the
// harbour; the camera rigs giving different pictures; the two graphics qualities drawing differently; the
// menu's title written. And for the layout faults a player would see: a control or a row running off the
// window once its panel has slid in, labels against the window's edge, a panel drawn under what it should
// cover or a notice drawn over its buttons, the help overlay without its gamepad column. And the answers
// to a newcomer's presses: too few coins, a locked level, a level lost in the danger colour. And what the
// helm and the hull show: the throttle lever where the throttle is, the flash of a hit, a failed engine.
// And where to go: the first hint, the job cards' coins and colours, the berth's column from afar and
// the arrow facing away.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tour.h"
#include "platform/render/picture.h"
#include "support/driver_process.h"

namespace qs::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r, g, b;
};

Rgb At(const Picture& p, int x, int y) {
    const uint8_t* px = p.At(x, y);
    return {px[0], px[1], px[2]};
}

int Luma(const Rgb& c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// The share of the pixels in rows [y0, y1) that satisfy `is`.
template <class F>
double Share(const Picture& p, int y0, int y1, F is) {
    long hits = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < p.width; ++x) {
            hits += is(At(p, x, y)) ? 1 : 0;
        }
    }
    return static_cast<double>(hits) / static_cast<double>((y1 - y0) * p.width);
}

bool Sky(const Rgb& c) {
    return c.b > 150 && c.b > c.r + 25;
}
bool Sea(const Rgb& c) {
    return c.b > c.r + 50 && c.r < 110 && c.b < 235;
}
bool Land(const Rgb& c) {
    return c.g > c.r + 20 && c.g > c.b + 5;
}
// The dark navy of an in-game panel, over whatever the 3D view shows through it.
bool PanelNavy(const Rgb& c) {
    return c.r < 60 && c.g < 80 && c.b < 120 && c.b >= c.r;
}

// The share of the pixels in the rectangle [x0, x1) x [y0, y1) that satisfy `is`.
template <class F>
double ShareIn(const Picture& p, int x0, int y0, int x1, int y1, F is) {
    long hits = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            hits += is(At(p, x, y)) ? 1 : 0;
        }
    }
    return static_cast<double>(hits) / static_cast<double>((y1 - y0) * (x1 - x0));
}

// Within `by` of `want` in every channel: a flat widget colour (these are the scenes' own).
auto Near(Rgb want, int by) {
    return [want, by](const Rgb& c) {
        return std::abs(c.r - want.r) <= by && std::abs(c.g - want.g) <= by && std::abs(c.b - want.b) <= by;
    };
}
const Rgb kMenuButton{13, 89, 153};      // MenuButton's plate
const Rgb kCoinButton{153, 77, 13};      // the menu's "+500" button
const Rgb kHudButton{26, 140, 217};      // HudButton's plate
const Rgb kPrimaryButton{237, 128, 26};  // a panel's primary button, in the accent colour
const Rgb kDanger{107, 15, 15};          // a failure panel

// The share of pixels that differ by more than `by` in some channel.
double Difference(const Picture& a, const Picture& b, int by) {
    long differ = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int most = 0;
        for (int k = 0; k < 3; ++k) {
            most = std::max(most, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        }
        differ += most > by ? 1 : 0;
    }
    return static_cast<double>(differ) / static_cast<double>(a.width * a.height);
}

// Steps from near white to much darker along the rows of a rectangle: white lettering with its dark edge
// makes many; the sky, clouds and the scenery behind make few.
int Strokes(const Picture& p, int x0, int y0, int x1, int y1) {
    int steps = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0 + 1; x < x1; ++x) {
            const int a = Luma(At(p, x, y));
            const int b = Luma(At(p, x - 1, y));
            steps += std::max(a, b) > 225 && std::abs(a - b) > 120 ? 1 : 0;
        }
    }
    return steps;
}

// Steps into lettering greyed with a button that cannot be pressed (light grey on its card, no shadow).
int GreyedStrokes(const Picture& p, int x0, int y0, int x1, int y1) {
    int steps = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0 + 1; x < x1; ++x) {
            const int a = Luma(At(p, x, y));
            const int b = Luma(At(p, x - 1, y));
            steps += std::max(a, b) > 140 && std::abs(a - b) > 50 ? 1 : 0;
        }
    }
    return steps;
}

// Steps from a dark background into the help overlay's gold lettering along the rows of a rectangle.
int GoldStrokes(const Picture& p, int x0, int y0, int x1, int y1) {
    const auto gold = [](const Rgb& c) { return c.r > 200 && c.g > 140 && c.g < 225 && c.b < 140; };
    int steps = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0 + 1; x < x1; ++x) {
            steps += gold(At(p, x, y)) && Luma(At(p, x - 1, y)) < 70 ? 1 : 0;
        }
    }
    return steps;
}

TEST(TourTest, WalksTheGameAndEveryPictureShowsWhatItShould) {
    const std::filesystem::path dir = std::filesystem::path(QS_BINARY).parent_path() / "tour";
    std::filesystem::remove_all(dir);
    ProcessOptions options;
    options.args = {"--tour", dir.string(), "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                    "--quiet"};
    options.env["SDL_VIDEODRIVER"] = "offscreen";
    options.hangGuard = std::chrono::seconds(240);
    ChildProcess tour(options);
    std::vector<std::string> printed;
    while (auto line = tour.ReadLine()) {
        printed.push_back(*line);
    }
    ASSERT_EQ(tour.Wait(), 0);

    // Every picture it lists, named on stdout as it is written.
    std::map<std::string, Picture> pictures;
    ASSERT_EQ(printed.size(), TourPictures().size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const std::filesystem::path file = dir / TourPictures()[i].file;
        EXPECT_EQ(printed[i], file.string());
        Picture p;
        std::string error;
        ASSERT_TRUE(ReadPicture(file, &p, &error)) << error;
        ASSERT_EQ(p.width, kWidth);
        ASSERT_EQ(p.height, kHeight);
        pictures[TourPictures()[i].file] = std::move(p);
    }
    auto pic = [&](const char* name) -> const Picture& { return pictures.at(name); };

    for (const auto& [name, p] : pictures) {
        SCOPED_TRACE(name);
        std::set<int> colours;
        double sum = 0.0;
        double squares = 0.0;
        for (int y = 0; y < p.height; y += 2) {
            for (int x = 0; x < p.width; x += 2) {
                const Rgb c = At(p, x, y);
                colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
                sum += Luma(c);
                squares += Luma(c) * Luma(c);
            }
        }
        const double n = (p.width / 2.0) * (p.height / 2.0);
        const double spread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
        EXPECT_GE(colours.size(), 24u) << "one colour, or nearly";
        EXPECT_GT(spread, 6.0);
    }

    // Where the harbour is in view: sky at the top, sea at the bottom, land along the horizon.
    for (const char* name : {"12-job-chase.png", "14-orbit.png"}) {
        SCOPED_TRACE(name);
        const Picture& p = pic(name);
        EXPECT_GT(Share(p, 0, kHeight / 8, Sky), 0.5);
        EXPECT_GT(Share(p, kHeight * 3 / 4, kHeight, Sea), 0.3);
        EXPECT_GT(Share(p, 0, kHeight, Land), 0.001);
    }
    // The job list's panel is drawn over the harbour.
    EXPECT_GT(Share(pic("11-harbour-jobs.png"), 0, kHeight, PanelNavy), 0.3);
    // Each camera rig shows the job its own way.
    EXPECT_GT(Difference(pic("12-job-chase.png"), pic("13-cockpit.png"), 24), 0.2);
    EXPECT_GT(Difference(pic("13-cockpit.png"), pic("14-orbit.png"), 24), 0.2);
    // The same view at graphics quality 0 and 2.
    EXPECT_GT(Difference(pic("08-quality-low.png"), pic("09-quality-high.png"), 8), 0.01);
    // The menu's title is written across the top of the menu (in 1280 x 720 reference pixels: 800 x 100
    // centred 220 above the middle; the picture is half that).
    EXPECT_GT(Strokes(pic("04-menu.png"), 120, 45, 520, 95), 60);

    // Layout (rectangles in picture pixels, half the 1280 x 720 reference). The showroom has slid in
    // within its second: the sail button whole where it rests (reference 950..1170 x 628..692), not off
    // at the window's edge.
    EXPECT_GT(ShareIn(pic("05-showroom-ship1.png"), 480, 318, 580, 342, Near(kPrimaryButton, 6)), 0.8);
    // The back button (reference 20..180 x 30..90) is not covered by anything; the stat labels keep
    // clear of the window's left edge.
    EXPECT_GT(ShareIn(pic("06-showroom-ship2.png"), 12, 17, 88, 43, Near(kMenuButton, 6)), 0.75);
    EXPECT_EQ(Strokes(pic("06-showroom-ship2.png"), 0, 230, 12, 335), 0);
    // The settings panel covers the coin bar behind it.
    EXPECT_LT(ShareIn(pic("07-settings.png"), 500, 0, 640, 60, Near(kCoinButton, 12)), 0.01);
    // All seven job rows inside the window: none runs on past its right edge.
    EXPECT_LT(ShareIn(pic("11-harbour-jobs.png"), 630, 100, 640, 260,
                      [](const Rgb& c) {
                          return c.r > 50 && c.g > 65 && c.b > 80 && c.b < 130 && std::abs(c.r - c.g) < 25;
                      }),
              0.05);
    // Where to go. The first harbour run's hint, green across the foot of the screen (reference
    // 300..980 x 610..690).
    EXPECT_GT(ShareIn(pic("10b-job-point-hint.png"), 160, 308, 480, 342,
                      [](const Rgb& c) { return c.g > c.r + 60 && c.g > c.b + 30; }),
              0.5);
    // The job cards: a coin beside each reward (reference y 240..274), and a stripe under each name
    // (reference y 226) in its destination's colour, seven ports, seven colours.
    const auto gold = [](const Rgb& c) { return c.r > 200 && c.g > 140 && c.g < 230 && c.b < 120; };
    EXPECT_GT(ShareIn(pic("11-harbour-jobs.png"), 0, 120, 640, 138, gold), 0.05);
    std::vector<Rgb> stripes;
    for (int card = 0; card < 7; ++card) {
        stripes.push_back(At(pic("11-harbour-jobs.png"), 56 + 88 * card, 113));
    }
    for (std::size_t a = 0; a < stripes.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            EXPECT_FALSE(Near(stripes[a], 40)(stripes[b])) << "cards " << b + 1 << " and " << a + 1;
        }
    }
    // The berth from across the bay, straight ahead: its column of light stands over the horizon in the
    // middle of the view, warm against the sky, and nowhere else.
    const auto warm = [](const Rgb& c) { return c.r > 150 && c.r > c.b + 20; };
    EXPECT_GT(ShareIn(pic("11b-destination-far.png"), 310, 40, 330, 90, warm), 0.15);
    EXPECT_LT(ShareIn(pic("11b-destination-far.png"), 180, 40, 290, 90, warm), 0.01);
    // Facing away from it, behind to starboard: the gold arrow toward the foot of the screen, right of the
    // middle.
    EXPECT_GT(ShareIn(pic("11c-edge-arrow.png"), 340, 240, 420, 300, gold), 0.05);
    EXPECT_LT(ShareIn(pic("11c-edge-arrow.png"), 220, 240, 300, 300, gold), 0.01);

    // The pause menu's buttons read clearly while the ad notice is up: nothing dims them.
    EXPECT_GT(ShareIn(pic("16-pause.png"), 250, 145, 390, 175, Near(kPrimaryButton, 8)), 0.7);
    // The help overlay: the keyboard's and the gamepad's columns lettered, the actions beside them.
    EXPECT_GT(GoldStrokes(pic("15-help.png"), 60, 105, 240, 290), 100);
    EXPECT_GT(GoldStrokes(pic("15-help.png"), 250, 105, 350, 290), 60);
    EXPECT_GT(Strokes(pic("15-help.png"), 380, 105, 560, 290), 60);
    EXPECT_LT(GoldStrokes(pic("14-orbit.png"), 250, 105, 350, 290), 20);

    // What a press answers. BUY short of coins: the notice's words, and its video button in the accent,
    // whole, in front of the showroom (reference 430..850 x 375..445).
    EXPECT_GT(Strokes(pic("18-not-enough-coins.png"), 220, 145, 420, 172), 30);
    EXPECT_GT(ShareIn(pic("18-not-enough-coins.png"), 220, 188, 420, 193, Near(kPrimaryButton, 8)), 0.8);
    // A locked level: the notice's words across the middle, and the last card's number beside its lock
    // (greyed with the card, which cannot be pressed).
    EXPECT_GT(Strokes(pic("19-level-locked.png"), 180, 170, 460, 192), 30);
    EXPECT_GT(GreyedStrokes(pic("19-level-locked.png"), 560, 245, 600, 268), 4);
    // A lost level: the panel in the danger colour, and the HUD's pause button behind it dimmed.
    EXPECT_GT(ShareIn(pic("20-level-failed.png"), 155, 200, 200, 230, Near(kDanger, 10)), 0.9);
    EXPECT_LT(ShareIn(pic("20-level-failed.png"), 145, 15, 170, 40, Near(kHudButton, 8)), 0.05);
    // What the helm is doing: the throttle lever's knob (reference x 1160..1240) stands where the driver's
    // throttle is, at the top at full ahead and in the red zone below its zero going astern; a hull
    // half worn is amber.
    const auto knob = Near({250, 250, 255}, 25);
    EXPECT_GT(ShareIn(pic("12-job-chase.png"), 588, 216, 612, 228, knob), 0.5) << "full ahead";
    EXPECT_GT(ShareIn(pic("21-helm-astern.png"), 588, 306, 612, 318, knob), 0.5) << "astern";
    EXPECT_LT(ShareIn(pic("21-helm-astern.png"), 588, 216, 612, 228, knob), 0.1);
    const auto amber = [](const Rgb& c) { return c.r > 200 && c.g > 120 && c.g < 215 && c.b < 90; };
    EXPECT_GT(ShareIn(pic("21-helm-astern.png"), 12, 32, 60, 42, amber), 0.8) << "the hull bar at 0.45";
    // The hit: the window's edges red, and a red rim round the hull bar (reference 12..268 x 52..96),
    // neither there before it.
    const auto red = [](const Rgb& c) { return c.r > c.g + 60 && c.r > c.b + 40; };
    for (const char* name : {"23-damage-flash.png", "24-engine-failure.png"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(ShareIn(pic(name), 0, 150, 8, 250, red), 0.5);
        EXPECT_GT(ShareIn(pic(name), 632, 150, 640, 250, red), 0.5);
    }
    EXPECT_LT(ShareIn(pic("21-helm-astern.png"), 0, 150, 8, 250, red), 0.1);
    EXPECT_GT(ShareIn(pic("23-damage-flash.png"), 20, 26, 120, 29, red), 0.8);
    EXPECT_LT(ShareIn(pic("21-helm-astern.png"), 20, 26, 120, 29, red), 0.1);
    // The engine's failure: the SOS notice across the foot (reference 380..900 x 610..690), the hull bar
    // empty.
    EXPECT_GT(ShareIn(pic("24-engine-failure.png"), 200, 308, 440, 342,
                      [](const Rgb& c) { return c.r > 180 && c.g < 110 && c.b < 100; }),
              0.6);
    EXPECT_LT(ShareIn(pic("24-engine-failure.png"), 12, 32, 60, 42, amber), 0.1);
}

}  // namespace
}  // namespace qs::test
