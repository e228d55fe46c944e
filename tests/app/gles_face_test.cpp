// The face on OpenGL ES 3.0, what a browser's WebGL2 gives the web build, drawn here offscreen on the
// desktop's own driver: the game's main menu (the 3D harbour behind it, sprites, text in both faces)
// comes out as on OpenGL 3.3 core. So every shader compiles and draws the same under "#version 300 es",
// which is stricter than 3.30 core (no implicit conversions, precisions stated), the face takes the
// context as ES, and the screenshot is read as RGBA. (The desktop's driver also swizzles textures on ES,
// which WebGL2 cannot: the widgets' four-channel font atlas for it is checked in Chromium, by
// tools/web/check.cjs's menu beside the desktop's.)

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/game_app.h"
#include "platform/desktop/desktop_face.h"
#include "platform/desktop/gl.h"
#include "platform/render/picture.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

struct Drawn {
    Picture picture;
    bool es = false;
    std::string error;
};

// The main menu after the intro, on a fresh saved game, drawn at 640 x 360 on a context of `gles` or core.
Drawn DrawMenu(bool gles) {
    Drawn drawn;
    TempDir data;
    CommandLine cl;
    cl.dataDir = data.path();
    cl.assetsDir = GameAssetsDir();
    cl.quiet = true;
    cl.driver = true;
    GameApp app;
    if (!app.Start(cl, "quayside", &drawn.error)) {
        return drawn;
    }
    DesktopOptions options;
    options.offscreen = true;
    options.gles = gles;
    options.width = 640;
    options.height = 360;
    options.assetsDir = GameAssetsDir();
    auto face = DesktopFace::Create(options, &drawn.error);
    if (!face) {
        return drawn;
    }
    DesktopFace& desktop = *face;
    drawn.es = GlIsEs();
    app.engine().SetFace(std::move(face));
    Driver driver(app);
    driver.SetScreenSize(640, 360);
    // Only the last frames are drawn (the same picture, for a fraction of the time).
    desktop.SetDrawing(false);
    for (const char* line :
         {R"({"cmd":"step","seconds":2})", R"({"cmd":"tap","handler":"LoadingGame.SkipIntro"})",
          R"({"cmd":"step","seconds":5})", "draw", R"({"cmd":"step","seconds":0.05})"}) {
        if (std::string(line) == "draw") {
            desktop.SetDrawing(true);
            continue;
        }
        const Json answer = driver.HandleLine(line);
        if (answer["ok"] != true) {
            drawn.error = std::string(line) + " -> " + answer.dump();
            return drawn;
        }
    }
    const std::filesystem::path file = data.path() / "menu.png";
    int w = 0;
    int h = 0;
    if (desktop.SaveScreenshot(file, &w, &h, &drawn.error)) {
        ReadPicture(file, &drawn.picture, &drawn.error);
    }
    app.engine().SetFace(nullptr);
    app.Shutdown();
    return drawn;
}

TEST(GlesFace, TheMainMenuOnOpenGlEs3LooksAsOnOpenGl33Core) {
    const Drawn core = DrawMenu(false);
    ASSERT_EQ(core.picture.width, 640) << core.error;
    EXPECT_FALSE(core.es);
    const Drawn es = DrawMenu(true);
    ASSERT_EQ(es.picture.width, 640) << es.error;
    ASSERT_EQ(es.picture.height, 360);
    EXPECT_TRUE(es.es) << "the context is OpenGL ES, and the face took it as such";
    EXPECT_STREQ(GlslVersionLine(), "#version 300 es\n");
    // The picture is the game's, not an empty frame: the menu's dark panel and its light text both show.
    long dark = 0;
    long light = 0;
    long off = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t* a = es.picture.At(x, y);
            const uint8_t* b = core.picture.At(x, y);
            dark += a[0] + a[1] + a[2] < 120 ? 1 : 0;
            light += a[0] > 220 && a[1] > 220 && a[2] > 220 ? 1 : 0;
            int most = 0;
            for (int k = 0; k < 3; ++k) {
                most = std::max(most, std::abs(int(a[k]) - int(b[k])));
            }
            off += most > 8 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 640 * 360 / 4);
    EXPECT_GT(light, 2000) << "the calendar's white cards and the text";
    EXPECT_LE(off, 640 * 360 / 200) << off << " pixels differ by more than 8 of 255 (at most 0.5 % may)";
}

}  // namespace
}  // namespace qs::test
