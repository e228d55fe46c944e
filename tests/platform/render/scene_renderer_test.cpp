// The 3D view drawn for real, offscreen, and read back: the sky above the horizon, the sea below it, a
// shape where it stands, and the graphics quality making a visible difference. Small pictures (the
// smallest window the face opens): the software renderer draws them in a few milliseconds.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/camera.h"
#include "platform/desktop/desktop_face.h"
#include "platform/render/picture.h"
#include "platform/render/renderers.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

struct Drawn {
    Picture picture;
    SceneRenderer::Stats stats;
};

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine();
        World& world = engine->world();
        GameObject* eye = world.CreateObject("Eye");
        eye->SetPosition({0.0f, 12.0f, -40.0f});
        eye->SetRotation(glm::quat(glm::radians(glm::vec3(8.0f, 0.0f, 0.0f))));
        eye->AddComponent<Camera>()->fieldOfView = 50.0f;
        auto* sea = world.CreateObject("Sea")->AddComponent<MeshRenderer>();
        sea->mesh = "water";
        sea->size = {2000.0f, 1.0f, 2000.0f};
        GameObject* block = world.CreateObject("Block");
        block->SetPosition({0.0f, 4.0f, 20.0f});
        auto* shape = block->AddComponent<MeshRenderer>();
        shape->size = {16.0f, 8.0f, 8.0f};
        shape->color = {0.9f, 0.1f, 0.1f};
    }

    // Draws a frame at `width` x `height` and quality `quality`, and reads it back; with `later`, a
    // second frame `later` seconds of real time after the first, at the clock's time scale.
    // An offscreen face of `width` x `height` pixels; null (with a failure) if there is no GL.
    static std::unique_ptr<DesktopFace> MakeFace(int width, int height) {
        DesktopOptions options;
        options.offscreen = true;
        options.width = width;
        options.height = height;
        options.assetsDir = GameAssetsDir();
        std::string error;
        auto face = DesktopFace::Create(options, &error);
        EXPECT_TRUE(face) << error;
        return face;
    }

    Drawn Draw(int width, int height, int quality, Drawn* later = nullptr, double laterSeconds = 0.0) {
        std::string error;
        auto face = MakeFace(width, height);
        Drawn drawn;
        if (!face) {
            return drawn;
        }
        DesktopFace& desktop = *face;
        engine->SetFace(std::move(face));
        engine->app().SetQualityLevel(quality);
        engine->Frame(1.0 / 60.0);
        const std::filesystem::path file = dir.path() / "frame.png";
        int w = 0;
        int h = 0;
        EXPECT_TRUE(desktop.SaveScreenshot(file, &w, &h, &error)) << error;
        EXPECT_TRUE(ReadPicture(file, &drawn.picture, &error)) << error;
        drawn.stats = desktop.SceneStats();
        if (later != nullptr) {
            for (double t = 0.0; t < laterSeconds; t += 0.25) {
                engine->Frame(0.25);
            }
            EXPECT_TRUE(desktop.SaveScreenshot(file, &w, &h, &error)) << error;
            EXPECT_TRUE(ReadPicture(file, &later->picture, &error)) << error;
        }
        engine->SetFace(nullptr);
        return drawn;
    }

    TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneRendererTest, SkyAboveSeaBelowAndTheShapeWhereItStandsAtEveryQuality) {
    Drawn pictures[3];
    for (int q = 0; q <= 2; ++q) {
        SCOPED_TRACE(q);
        pictures[q] = Draw(320, 180, q);
        const Picture& p = pictures[q].picture;
        ASSERT_EQ(p.width, 320);
        ASSERT_EQ(p.height, 180);
        const uint8_t* sky = p.At(160, 4);
        EXPECT_TRUE(sky[2] > 150 && sky[2] > sky[0] + 20)
            << "sky blue at the top: " << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
        const uint8_t* sea = p.At(40, 172);
        EXPECT_TRUE(sea[2] > sea[0] + 40 && sea[2] > 60)
            << "deep blue sea at the bottom: " << int(sea[0]) << "," << int(sea[1]) << "," << int(sea[2]);
        // The block: 16 m wide, 60 m ahead, about the middle of the picture.
        const uint8_t* block = p.At(160, 100);
        EXPECT_TRUE(block[0] > 110 && block[0] > block[2] * 2)
            << "the red block: " << int(block[0]) << "," << int(block[1]) << "," << int(block[2]);
        EXPECT_GE(pictures[q].stats.triangles, 12);
        EXPECT_GT(pictures[q].stats.drawCalls, 2);
        EXPECT_EQ(pictures[q].stats.quality, q);
    }
    long differ = 0;
    for (std::size_t i = 0; i < pictures[0].picture.rgba.size(); ++i) {
        differ += std::abs(int(pictures[0].picture.rgba[i]) - int(pictures[2].picture.rgba[i])) > 8 ? 1 : 0;
    }
    EXPECT_GT(differ, 200) << "quality 0 and 2 draw differently";
}

// The overlay (route lines, markers) is drawn over the sea however its ribbons are wound: a line running
// away from the camera on the left and one running toward it on the right both show, at every quality.
TEST_F(SceneRendererTest, LinesShowOverTheSeaWhicheverWayTheyRun) {
    auto line = [&](const char* name, glm::vec3 from, glm::vec3 to) {
        auto* l = engine->world().CreateObject(name)->AddComponent<LineRenderer>();
        l->points = {from, to};
        l->color = {0.1f, 1.0f, 0.1f};
        l->width = 4.0f;
    };
    line("Away", {-22.0f, 0.0f, 0.0f}, {-22.0f, 0.0f, 60.0f});
    line("Toward", {22.0f, 0.0f, 60.0f}, {22.0f, 0.0f, 0.0f});
    for (int q = 0; q <= 2; ++q) {
        SCOPED_TRACE(q);
        const Picture p = Draw(320, 180, q).picture;
        auto green = [&](int x0, int x1) {
            int n = 0;
            for (int y = 0; y < p.height; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* c = p.At(x, y);
                    n += (c[1] > c[0] + 60 && c[1] > c[2] + 30) ? 1 : 0;
                }
            }
            return n;
        };
        EXPECT_GT(green(0, 140), 40) << "the line running away, on the left";
        EXPECT_GT(green(180, 320), 40) << "the line running toward the camera, on the right";
    }
}

// A column of light stands where it is, tall enough to be seen from across the bay and a few pixels wide
// however far off, and exactly where its camera's ViewportPoint says it shows; switched off, nothing.
TEST_F(SceneRendererTest, ALightColumnStandsWhereTheCameraSeesItFromNearAndFar) {
    struct Case {
        glm::vec3 at;
        const char* what;
    };
    const Case cases[] = {{{-30.0f, 0.0f, 160.0f}, "near, to the left"},
                          {{300.0f, 0.0f, 1600.0f}, "far, to the right"}};
    GameObject* place = engine->world().CreateObject("Berth");
    auto* column = place->AddComponent<LightColumn>();
    column->color = {1.0f, 0.0f, 1.0f};
    const Camera* camera = engine->world().FindByPath("/Eye")->GetComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place->SetPosition(c.at);
        column->SetEnabled(true);
        const Picture p = Draw(320, 180, 1).picture;
        // 40 m up the column: where the camera puts it, magenta in a narrow band around it.
        const glm::vec3 seen = camera->ViewportPoint(c.at + glm::vec3(0.0f, 40.0f, 0.0f), 320.0f / 180.0f);
        ASSERT_GT(seen.z, 0.0f);
        const int x = static_cast<int>(std::lround(seen.x * 320.0f));
        const int y = static_cast<int>(std::lround((1.0f - seen.y) * 180.0f));
        ASSERT_TRUE(x > 4 && x < 316 && y > 2 && y < 178) << x << "," << y;
        auto magenta = [&](int x0, int x1) {
            int n = 0;
            for (int yy = y - 2; yy <= y + 2; ++yy) {
                for (int xx = std::max(0, x0); xx < std::min(320, x1); ++xx) {
                    const uint8_t* px = p.At(xx, yy);
                    n += (px[0] > px[1] + 60 && px[2] > px[1] + 60) ? 1 : 0;
                }
            }
            return n;
        };
        EXPECT_GE(magenta(x - 3, x + 4), 10) << "the column at " << x << "," << y;
        EXPECT_EQ(magenta(x - 60, x - 20) + magenta(x + 20, x + 60), 0) << "and only there";
        column->SetEnabled(false);
        const Picture off = Draw(320, 180, 1).picture;
        int left = 0;
        for (int yy = 0; yy < 180; ++yy) {
            for (int xx = 0; xx < 320; ++xx) {
                const uint8_t* px = off.At(xx, yy);
                left += (px[0] > px[1] + 60 && px[2] > px[1] + 60) ? 1 : 0;
            }
        }
        EXPECT_EQ(left, 0) << "switched off, it draws nothing";
    }
}

long PixelsThatDiffer(const Picture& a, const Picture& b) {
    long differ = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        }
        differ += most > 8 ? 1 : 0;
    }
    return differ;
}

TEST_F(SceneRendererTest, TheSeaMovesWithGameTimeAndStandsStillWhileTheGameIsPaused) {
    Drawn first;
    Drawn later;
    first = Draw(320, 180, 2, &later, 2.0);
    EXPECT_GT(PixelsThatDiffer(first.picture, later.picture), 200) << "the waves roll while the game runs";
    engine->clock().timeScale = 0.0;
    first = Draw(320, 180, 2, &later, 2.0);
    EXPECT_EQ(PixelsThatDiffer(first.picture, later.picture), 0) << "paused, the picture stands still";
}

// A renderer lets go of what a quality alone uses when another is chosen (its programs, the offscreen
// picture, the shadow map), and makes them again when it comes back: the game paused, the highest quality
// draws the same picture before and after a round through the others.
TEST_F(SceneRendererTest, AQualityLeftAndComeBackToDrawsAsBefore) {
    engine->clock().timeScale = 0.0;
    auto face = MakeFace(320, 180);
    ASSERT_TRUE(face);
    std::string error;
    DesktopFace& desktop = *face;
    engine->SetFace(std::move(face));
    auto shoot = [&](int quality) {
        engine->app().SetQualityLevel(quality);
        engine->Frame(1.0 / 60.0);
        engine->Frame(1.0 / 60.0);
        Picture p;
        const std::filesystem::path file = dir.path() / "frame.png";
        int w = 0;
        int h = 0;
        EXPECT_TRUE(desktop.SaveScreenshot(file, &w, &h, &error)) << error;
        EXPECT_TRUE(ReadPicture(file, &p, &error)) << error;
        EXPECT_EQ(desktop.SceneStats().quality, quality);
        return p;
    };
    const Picture high = shoot(2);
    const Picture middle = shoot(1);
    shoot(0);
    const Picture again = shoot(2);
    EXPECT_GT(PixelsThatDiffer(high, middle), 200) << "the qualities differ";
    EXPECT_EQ(PixelsThatDiffer(high, again), 0) << "the same picture after the round";
    engine->SetFace(nullptr);
}

// The sun's shadows at the highest quality shade only what something else hides from the sun: under a deck
// whose wing overhangs the block below by 1.6 m (a ship's bridge), the sunlit face of the block is lit or in
// the wing's shadow evenly along each of its rows (the wing's edge runs level), never in streaks, and the
// face well below the shadow is as bright as with no shadows.
TEST_F(SceneRendererTest, ShadowsUnderABridgesWingFallEvenlyWithoutStreaks) {
    engine->clock().timeScale = 0.0;
    World& world = engine->world();
    // Looking east at the block's west face, which the sun (south-west, 35 degrees up) lights.
    GameObject* eye = world.FindByPath("/Eye");
    eye->SetPosition({-15.0f, 5.0f, 0.0f});
    eye->SetRotation(glm::quat(glm::radians(glm::vec3(4.0f, 90.0f, 0.0f))));
    eye->GetComponent<Camera>()->fieldOfView = 40.0f;
    GameObject* block = world.FindByPath("/Block");
    block->SetPosition({0.0f, 3.0f, 0.0f});
    auto* tower = block->GetComponent<MeshRenderer>();
    tower->size = {4.0f, 6.0f, 5.0f};
    tower->color = {0.9f, 0.9f, 0.9f};
    GameObject* deck = world.CreateObject("Deck");
    deck->SetPosition({0.0f, 6.8f, 0.0f});
    auto* wings = deck->AddComponent<MeshRenderer>();
    wings->size = {7.2f, 1.6f, 11.0f};
    wings->color = {0.2f, 0.3f, 0.6f};

    const Picture unshaded = Draw(480, 270, 1).picture;
    const Picture shaded = Draw(480, 270, 2).picture;
    auto luma = [](const Picture& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    };
    // The face: the light grey of the block without shadows.
    int rows = 0;
    int ripples = 0;  // turns of the light along a row: a streak's edges, where a level shadow has none
    int litRows = 0;
    int dimmed = 0;
    for (int y = 0; y < unshaded.height; ++y) {
        std::vector<int> face;
        for (int x = 0; x < unshaded.width; ++x) {
            const uint8_t* c = unshaded.At(x, y);
            if (c[0] > 120 && c[2] > 120 && std::abs(int(c[0]) - int(c[2])) < 30) {
                face.push_back(x);
            }
        }
        if (face.size() < 80) {
            continue;
        }
        ++rows;
        double sum = 0.0;
        double plain = 0.0;
        const std::size_t from = face.size() / 8;
        const std::size_t to = face.size() * 7 / 8;
        int trend = 0;
        for (std::size_t k = from; k < to; ++k) {
            const double v = luma(shaded, face[k], y);
            sum += v;
            plain += luma(unshaded, face[k], y);
            if (k + 2 < to) {
                const double step = luma(shaded, face[k + 2], y) - v;
                const int now = step > 3.0 ? 1 : (step < -3.0 ? -1 : 0);
                if (now != 0 && trend != 0 && now != trend) {
                    ++ripples;
                }
                trend = now != 0 ? now : trend;
            }
        }
        // The lowest third of the face is clear of the wing's shadow.
        if (y > unshaded.height / 2 + 20) {
            ++litRows;
            dimmed += (plain - sum) / static_cast<double>(to - from) > 12.0 ? 1 : 0;
        }
    }
    ASSERT_GT(rows, 60) << "the block's west face fills many rows";
    ASSERT_GT(litRows, 10);
    EXPECT_LE(ripples, rows / 4) << "turns of the light along the rows of the sunlit face, in " << rows
                                 << " rows";
    EXPECT_EQ(dimmed, 0) << "rows below the wing's shadow darker than without shadows";
}

// The haze fades what is far toward the horizon's colour and leaves the near harbour clear: three red
// blocks at 150 m, 1 km and 2 km (their sunlit sides as red as red can be), each keeps less of its own
// colour than the nearer one; the nearest nearly all of it, the farthest (the far side of the bay) less
// than two fifths. A glowing block at 2 km, a light, keeps more than the lit one beside it.
TEST_F(SceneRendererTest, TheHazeGrowsWithDistanceLeavingTheNearHarbourClear) {
    engine->clock().timeScale = 0.0;
    World& world = engine->world();
    GameObject* eye = world.FindByPath("/Eye");
    eye->SetPosition({0.0f, 10.0f, 0.0f});
    eye->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 0.0f))));  // north, away from the sun
    eye->GetComponent<Camera>()->fieldOfView = 30.0f;
    eye->GetComponent<Camera>()->farClip = 5000.0f;
    world.FindByPath("/Sea")->GetComponent<MeshRenderer>()->size = {6000.0f, 1.0f, 6000.0f};
    world.FindByPath("/Block")->SetActive(false);
    const float distances[] = {150.0f, 1000.0f, 2000.0f, 2000.0f};
    const float sideways[] = {-0.12f, 0.0f, 0.12f, 0.24f};  // of the distance: each in its own place
    for (int i = 0; i < 4; ++i) {
        GameObject* o = world.CreateObject("Far" + std::to_string(i));
        const float size = distances[i] * 0.04f;
        o->SetPosition({distances[i] * sideways[i], 10.0f + size * 0.5f, distances[i]});
        auto* r = o->AddComponent<MeshRenderer>();
        r->size = glm::vec3(size);
        r->color = {1.0f, 0.0f, 0.0f};
        r->glow = i == 3 ? 1.0f : 0.0f;
    }
    const glm::vec3 horizon(0.78f * 255.0f, 0.86f * 255.0f, 0.93f * 255.0f);
    const glm::vec3 own(255.0f, 0.0f, 0.0f);
    for (int q = 0; q <= 2; ++q) {
        SCOPED_TRACE(q);
        const Picture p = Draw(320, 180, q).picture;
        // Each block's middle: half its size above the eye's level, at its angle to the side.
        const float scale = 90.0f / std::tan(glm::radians(15.0f));  // pixels per unit of tangent
        float kept[4];
        for (int i = 0; i < 4; ++i) {
            const int x = static_cast<int>(std::lround(160.0f + sideways[i] * scale));
            const int y = static_cast<int>(std::lround(90.0f - 0.02f * scale));
            const uint8_t* c = p.At(x, y);
            kept[i] = glm::length(glm::vec3(c[0], c[1], c[2]) - horizon) / glm::length(own - horizon);
        }
        EXPECT_GT(kept[0], 0.95f) << "150 m: the near harbour is clear";
        EXPECT_LT(kept[1], kept[0]) << "1 km: more haze than at 150 m";
        EXPECT_LT(kept[2], kept[1]) << "2 km: more haze than at 1 km";
        EXPECT_LT(kept[2], 0.4f) << "2 km: the far side of the bay is softened toward the horizon";
        EXPECT_GT(kept[2], 0.1f) << "2 km: and still there";
        EXPECT_GT(kept[3], kept[2] + 0.15f) << "2 km: a light shines through the haze";
    }
}

// By the sun's reflection the sea's facets catch the glint whole or not at all: no part of the sea in
// view goes black, from any of a round of places looking down at the water toward the sun's side.
TEST_F(SceneRendererTest, TheSeaByTheSunsGlintHasNoBlackFacets) {
    engine->clock().timeScale = 0.0;
    World& world = engine->world();
    world.FindByPath("/Block")->SetActive(false);
    GameObject* eye = world.FindByPath("/Eye");
    eye->GetComponent<Camera>()->fieldOfView = 40.0f;
    long black = 0;
    long sea = 0;
    for (int q = 1; q <= 2; ++q) {
        for (int turn = 0; turn <= 90; turn += 15) {
            SCOPED_TRACE(testing::Message() << "quality " << q << ", turned " << turn);
            const float a = glm::radians(static_cast<float>(turn) - 25.0f);
            eye->SetPosition({std::sin(a) * 16.0f, 9.0f, std::cos(a) * 16.0f});
            eye->SetRotation(
                glm::quat(glm::radians(glm::vec3(20.0f, static_cast<float>(turn) + 155.0f, 0.0f))));
            const Picture p = Draw(320, 180, q).picture;
            long here = 0;
            for (int y = p.height / 2; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t* c = p.At(x, y);
                    ++sea;
                    here += std::max({c[0], c[1], c[2]}) < 40 ? 1 : 0;
                }
            }
            EXPECT_EQ(here, 0) << "black pixels of the sea";
            black += here;
        }
    }
    ASSERT_GT(sea, 0);
    EXPECT_EQ(black, 0) << "black pixels of the sea in all, of " << sea;
}

}  // namespace
}  // namespace qs::test
