// The widgets as drawn: an offscreen GL frame read back pixel by pixel. A fill bar shows its fill from
// the left, a tall one from the bottom, a square one round from the top; a slider shows its value; a
// picture that cannot be read is drawn as a plain stand-in in its colour and logged once; a picture the
// game made while running is drawn from the image store, again when it changes; a picture file not drawn
// for a while is let go and read again when it is shown again; the minimap draws its ship as a solid
// arrowhead along its heading and a line leading beyond it up to its rim.

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/desktop/desktop_face.h"
#include "platform/render/image_store.h"
#include "platform/render/renderers.h"
#include "platform/ui/minimap.h"
#include "platform/ui/texture_cache.h"
#include "platform/ui/widget_fixture.h"

namespace qs::test {
namespace {

struct Rgb {
    int r, g, b;
};

class Frame {
public:
    explicit Frame(const std::filesystem::path& png) {
        int channels = 0;
        m_pixels.reset(stbi_load(png.c_str(), &m_w, &m_h, &channels, 3));
    }
    bool ok() const { return m_pixels != nullptr; }
    Rgb At(int x, int y) const {
        const unsigned char* p = m_pixels.get() + (static_cast<std::size_t>(y) * m_w + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels in the rectangle brighter than `level` on every channel.
    int Bright(int x0, int y0, int x1, int y1, int level) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                n += (c.r > level && c.g > level && c.b > level) ? 1 : 0;
            }
        }
        return n;
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> m_pixels;
    int m_w = 0;
    int m_h = 0;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 14) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

Image* Bar(Engine& engine, GameObject* canvas, const char* name, glm::vec2 size, glm::vec2 at,
           glm::vec3 colour, float fill) {
    Image* image = AddPanel(MakeWidget(engine, canvas, name, {0.5f, 0.5f}, size, at), colour);
    image->filled = true;
    image->fillAmount = fill;
    return image;
}

// A 640 x 360 offscreen face (half the reference: 1 reference pixel is half a pixel) on `engine`, its
// pictures from `assets`; null with a failure when there is no GL.
DesktopFace* AttachFace(Engine& engine, const std::filesystem::path& assets) {
    DesktopOptions options;
    options.offscreen = true;
    options.width = 640;
    options.height = 360;
    options.assetsDir = assets;
    std::string error;
    auto made = DesktopFace::Create(options, &error);
    EXPECT_TRUE(made) << error;
    DesktopFace* face = made.get();
    engine.SetFace(std::move(made));
    return face;
}

TEST(WidgetDrawing, FillImagesShowTheirFillAndSlidersTheirValue) {
    TempDir assets;  // no pictures in it
    auto engine = MakeEngine({.assetsDir = assets.path()});
    DesktopFace* attached = AttachFace(*engine, assets.path());
    ASSERT_NE(attached, nullptr);
    DesktopFace& face = *attached;
    std::string error;

    AddPanel(engine->world().CreateObject("Backdrop"), glm::vec3(0.0f));  // fills the window, black
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    Bar(*engine, canvas, "Wide", {400, 40}, {0, 100}, {1, 0, 0}, 0.3f);    // x 220..420, y 120..140
    Bar(*engine, canvas, "Tall", {40, 200}, {-400, 0}, {0, 1, 0}, 0.75f);  // x 110..130, y 130..230
    Bar(*engine, canvas, "Ring", {120, 120}, {400, 0}, {0, 0, 1}, 0.3f);   // centre (520, 180)
    GameObject* s = MakeWidget(*engine, canvas, "Slider", {0.5f, 0.5f}, {400, 60}, {0, -100});  // y 215..245
    auto* slider = s->AddComponent<Slider>();
    slider->value = 0.25f;
    Image* standIn = AddPanel(MakeWidget(*engine, canvas, "Picture", {0.5f, 0.5f}, {80, 80}, {-400, -220}),
                              glm::vec3(1.0f, 1.0f, 0.0f));
    standIn->sprite = "nosuch";
    // A picture the game made while running (as the cross-promotion's downloads are), and one not made yet.
    auto plain = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto t = std::make_shared<Texture>();
        t->width = 2;
        t->height = 2;
        for (int i = 0; i < 4; ++i) {
            t->rgba.insert(t->rgba.end(), {r, g, b, 255});
        }
        return TexturePtr(t);
    };
    AddPanel(MakeWidget(*engine, canvas, "Made", {0.5f, 0.5f}, {80, 80}, {400, -220}), glm::vec3(1.0f))
        ->sprite = engine->images().Put("made", ImageStore::WholeTexture(plain(255, 0, 255)));
    AddPanel(MakeWidget(*engine, canvas, "NotYet", {0.5f, 0.5f}, {80, 80}, {200, -220}))->sprite =
        "runtime:later";
    GameObject* label = MakeWidget(*engine, canvas, "Label", {0.5f, 0.5f}, {300, 60}, {0, 250});
    auto* text = label->AddComponent<Text>();
    text->text = "HARBOUR";
    text->fontSize = 40;
    // A word too wide for its rectangle (a port's name in a job row): made smaller, not cut in two.
    GameObject* narrow = MakeWidget(*engine, canvas, "Narrow", {0.5f, 0.5f}, {156, 50}, {-400, 250});
    auto* word = narrow->AddComponent<Text>();  // x 81..159, y 42..68
    word->text = "PROVINCETOWN";
    word->fontSize = 26;

    auto shoot = [&](const char* name) {
        engine->Frame(1.0 / 60.0);
        const auto file = assets.path() / name;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(face.SaveScreenshot(file, &w, &h, &error)) << error;
        EXPECT_EQ(w, 640);
        return Frame(file);
    };
    const Frame first = shoot("first.png");
    ASSERT_TRUE(first.ok());
    const Rgb black{0, 0, 0};
    // The wide bar: red over its first 30 %, then nothing.
    EXPECT_TRUE(Near(first.At(240, 130), {255, 0, 0}));
    EXPECT_TRUE(Near(first.At(300, 130), black));
    EXPECT_TRUE(Near(first.At(410, 130), black));
    // The tall bar fills from the bottom: three quarters up.
    EXPECT_TRUE(Near(first.At(120, 220), {0, 255, 0}));
    EXPECT_TRUE(Near(first.At(120, 160), {0, 255, 0}));
    EXPECT_TRUE(Near(first.At(120, 140), black));
    // The ring fills clockwise from the top: past one o'clock, not at six; the rest is a faint track.
    EXPECT_TRUE(Near(first.At(538, 162), {0, 0, 255}, 40));
    const Rgb track = first.At(520, 205);
    EXPECT_GT(track.b, 10);
    EXPECT_LT(track.b, 120);
    // The slider at a quarter: accent up to the knob, the knob white, the track beyond it dark.
    EXPECT_TRUE(Near(first.At(250, 230), {255, 158, 41}));
    EXPECT_TRUE(Near(first.At(269, 224), {250, 250, 255}));
    EXPECT_TRUE(Near(first.At(350, 230), {8, 16, 32}));
    // The unreadable picture: a plain panel in its colour.
    EXPECT_TRUE(Near(first.At(120, 290), {255, 255, 0}));
    // The runtime picture is drawn from the store; the one not made yet draws nothing.
    EXPECT_TRUE(Near(first.At(520, 290), {255, 0, 255}));
    EXPECT_TRUE(Near(first.At(420, 290), black));
    // The text puts bright pixels in its rectangle.
    EXPECT_GT(first.Bright(245, 40, 395, 70, 200), 100);
    // The long word: one line across the middle of its rectangle, nothing above or below it.
    EXPECT_GT(first.Bright(81, 49, 159, 62, 200), 60);
    EXPECT_EQ(first.Bright(81, 42, 159, 48, 200), 0);
    EXPECT_EQ(first.Bright(81, 63, 159, 68, 200), 0);

    slider->value = 0.75f;
    canvas->FindChild("Wide")->GetComponent<Image>()->fillAmount = 0.9f;
    engine->images().Put("made", ImageStore::WholeTexture(plain(0, 255, 255)));  // a new picture, same name
    const Frame second = shoot("second.png");
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(Near(second.At(390, 130), {255, 0, 0}));
    EXPECT_TRUE(Near(second.At(350, 230), {255, 158, 41}));
    EXPECT_TRUE(Near(second.At(250, 230), {255, 158, 41}));
    EXPECT_TRUE(Near(second.At(380, 230), {8, 16, 32}));
    EXPECT_TRUE(Near(second.At(520, 290), {0, 255, 255}));

    int lines = 0;
    for (const std::string& line : engine->log().Take()) {
        lines += line.find("\"nosuch\"") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("later"), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 1);
    engine->SetFace(nullptr);
}

// The file is rewritten in another colour while the picture is hidden: a texture that was let go is read
// again and shows the new colour, one still held shows the old.
TEST(WidgetDrawing, APictureNotDrawnForAWhileIsLetGoAndReadAgainWhenShown) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "textures");
    auto paint = [&](unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char pixels[] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        ASSERT_NE(stbi_write_png((assets.path() / "textures" / "flag.png").c_str(), 2, 2, 4, pixels, 8), 0);
    };
    paint(255, 0, 0);
    auto engine = MakeEngine({.assetsDir = assets.path()});
    DesktopFace* attached = AttachFace(*engine, assets.path());
    ASSERT_NE(attached, nullptr);
    DesktopFace& face = *attached;
    std::string error;
    AddPanel(engine->world().CreateObject("Backdrop"), glm::vec3(0.0f));
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    GameObject* flag = MakeWidget(*engine, canvas, "Flag", {0.5f, 0.5f}, {200, 200});  // x 270..370
    AddPanel(flag, glm::vec3(1.0f))->sprite = "flag";
    auto centre = [&](const char* name) {
        const auto file = assets.path() / name;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(face.SaveScreenshot(file, &w, &h, &error)) << error;
        const Frame frame(file);
        EXPECT_TRUE(frame.ok());
        return frame.ok() ? frame.At(320, 180) : Rgb{-1, -1, -1};
    };
    auto hiddenFor = [&](double seconds) {
        flag->SetActive(false);
        for (double t = 0.0; t < seconds; t += 0.5) {
            engine->Frame(0.5);
        }
        flag->SetActive(true);
        engine->Frame(1.0 / 60.0);
    };

    engine->Frame(1.0 / 60.0);
    EXPECT_TRUE(Near(centre("shown.png"), {255, 0, 0}));
    paint(0, 0, 255);
    hiddenFor(TextureCache::kIdleSeconds * 0.5);
    EXPECT_TRUE(Near(centre("briefly.png"), {255, 0, 0})) << "still held: not read again";
    hiddenFor(TextureCache::kIdleSeconds * 1.5);
    EXPECT_TRUE(Near(centre("later.png"), {0, 0, 255})) << "let go, then read again";
    engine->SetFace(nullptr);
}

TEST(WidgetDrawing, TheMinimapsShipIsASolidArrowheadAndALineBeyondItRunsUpToTheRim) {
    TempDir assets;
    auto engine = MakeEngine({.assetsDir = assets.path()});
    DesktopFace* attached = AttachFace(*engine, assets.path());
    ASSERT_NE(attached, nullptr);
    std::string error;
    AddPanel(engine->world().CreateObject("Backdrop"), glm::vec3(0.0f));
    // The map: 200 x 200 reference pixels in the middle (100 x 100 pixels round (320, 180)), its disc 45
    // pixels across the middle for 100 m; the ship heading east.
    GameObject* ship = engine->world().CreateObject("Ship");
    ship->tag = "Hero";
    ship->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto* map = MakeWidget(*engine, nullptr, "Map", {0.5f, 0.5f}, {200, 200})->AddComponent<MiniMap>();
    map->targetTag = "Hero";
    map->range = 100.0f;
    auto line = [&](const char* name, glm::vec3 from, glm::vec3 to, glm::vec3 colour) {
        auto* l = engine->world().CreateObject(name)->AddComponent<LineRenderer>();
        l->points = {from, to};
        l->color = colour;
    };
    line("East", {0.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f});       // out past the rim
    line("Beyond", {0.0f, 0.0f, 300.0f}, {100.0f, 0.0f, 300.0f}, {0.0f, 1.0f, 1.0f});  // wholly outside it
    engine->Frame(1.0 / 60.0);
    const auto file = assets.path() / "map.png";
    int w = 0;
    int h = 0;
    ASSERT_TRUE(attached->SaveScreenshot(file, &w, &h, &error)) << error;
    const Frame frame(file);
    ASSERT_TRUE(frame.ok());
    auto count = [&](int x0, int x1, int y0, int y1, auto is) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += is(frame.At(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    const auto magenta = [](Rgb c) { return c.r > 150 && c.b > 150 && c.g < 110; };
    const auto cyan = [](Rgb c) { return c.g > 150 && c.b > 150 && c.r < 110; };
    // The line up to the rim (45 pixels east of the middle), and not past it.
    EXPECT_GT(count(352, 364, 178, 183, magenta), 6);
    EXPECT_EQ(count(368, 380, 170, 190, magenta), 0);
    EXPECT_EQ(count(270, 370, 130, 230, cyan), 0) << "a line wholly beyond the map draws nothing";
    // The arrowhead, in the accent: solid from its straight back (5 pixels behind the middle) to its point
    // (about 8 ahead), nothing cut out of its back, nothing ahead of its point.
    const Rgb accent{255, 158, 41};
    EXPECT_TRUE(Near(frame.At(316, 180), accent, 40)) << "behind the middle, where a notch would be";
    EXPECT_TRUE(Near(frame.At(317, 178), accent, 40));
    EXPECT_TRUE(Near(frame.At(317, 181), accent, 40));
    EXPECT_TRUE(Near(frame.At(322, 180), accent, 40)) << "toward the point, east";
    EXPECT_FALSE(Near(frame.At(333, 180), accent, 60)) << "past the point";
    EXPECT_FALSE(Near(frame.At(311, 180), accent, 60)) << "behind the back";
    EXPECT_FALSE(Near(frame.At(325, 172), accent, 60)) << "the point is narrow";
    engine->SetFace(nullptr);
}

}  // namespace
}  // namespace qs::test
