// The tour of the real program (`quayside --tour DIR`), drawn offscreen into the build folder (DIR is
// tour/ beside the program, kept for people to look at), and its pictures checked for real content: none
// is one colour; sky, sea and land where the harbour is in view; the job list's panel drawn over the
// harbour; the camera rigs giving different pictures; the two graphics qualities drawing differently; the
// menu's title written.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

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
    for (const char* name : {"11-job-chase.png", "13-orbit.png"}) {
        SCOPED_TRACE(name);
        const Picture& p = pic(name);
        EXPECT_GT(Share(p, 0, kHeight / 8, Sky), 0.5);
        EXPECT_GT(Share(p, kHeight * 3 / 4, kHeight, Sea), 0.3);
        EXPECT_GT(Share(p, 0, kHeight, Land), 0.001);
    }
    // The job list's panel is drawn over the harbour.
    EXPECT_GT(Share(pic("10-harbour-jobs.png"), 0, kHeight, PanelNavy), 0.3);
    // Each camera rig shows the job its own way.
    EXPECT_GT(Difference(pic("11-job-chase.png"), pic("12-cockpit.png"), 24), 0.2);
    EXPECT_GT(Difference(pic("12-cockpit.png"), pic("13-orbit.png"), 24), 0.2);
    // The same view at graphics quality 0 and 2.
    EXPECT_GT(Difference(pic("08-quality-low.png"), pic("09-quality-high.png"), 8), 0.01);
    // The menu's title is written across the top of the menu (in 1280 x 720 reference pixels: 800 x 100
    // centred 220 above the middle; the picture is half that).
    EXPECT_GT(Strokes(pic("04-menu.png"), 120, 45, 520, 95), 60);
}

}  // namespace
}  // namespace qs::test
