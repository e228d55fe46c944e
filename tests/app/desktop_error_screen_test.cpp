// The desktop face's error screen for a scene that cannot be loaded, as the player meets it in the window
// (offscreen, with a real GL context and synthetic window events): it names the file, its one button quits
// by a click or a key, a click beside it does nothing, and the game's own buttons hear nothing meanwhile.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "game-state/game_manager.h"
#include "platform/desktop/desktop_face.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void Click(float x, float y) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
        Push(event);
    }
}

void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.state = SDL_PRESSED;
    Push(event);
}

TEST(DesktopErrorScreen, NamesTheFileAndItsButtonOrAKeyQuits) {
    TempDir assets;
    // A button of the scene filling the window, which would pay coins for any click it heard.
    WriteScene(assets.path(), "Start", Json::parse(R"([
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Canvas", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
            {"target": "/GameManager", "component": "GameManager", "op": "UpdateCurrencyStatus", "args": [5]}]}]}
    ])"));
    std::ofstream(assets.path() / "scenes" / "Broken.json") << "{\"objects\": [";
    struct Case {
        const char* what;
        std::function<void(DesktopFace&)> act;
        bool quits;
    };
    const Case cases[] = {
        {"a click on the button",
         [](DesktopFace& face) {
             const auto b = face.ErrorScreenButton();
             Click(0.5f * (b[0] + b[2]), 0.5f * (b[1] + b[3]));
         },
         true},
        {"a click beside it",
         [](DesktopFace& face) {
             const auto b = face.ErrorScreenButton();
             Click(0.5f * (b[0] + b[2]), b[1] - 20.0f);
         },
         false},
        {"Escape", [](DesktopFace&) { Key(SDLK_ESCAPE); }, true},
        {"Enter", [](DesktopFace&) { Key(SDLK_RETURN); }, true},
        {"another key", [](DesktopFace&) { Key(SDLK_a); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = MakeEngine({.assetsDir = assets.path()});
        DesktopOptions options;
        options.offscreen = true;
        options.width = 640;
        options.height = 360;
        options.assetsDir = GameAssetsDir();
        std::string error;
        auto made = DesktopFace::Create(options, &error);
        ASSERT_NE(made, nullptr) << error;
        DesktopFace& face = *made;
        engine->SetFace(std::move(made));
        ASSERT_TRUE(engine->LoadSceneNow("Start", &error)) << error;
        engine->Frame(1.0 / 60.0);
        EXPECT_FALSE(face.ShowsErrorScreen());
        GameManager* game = GameManager::Instance();
        ASSERT_NE(game, nullptr) << "kept across the failed load";
        const int before = game->Currency;
        Click(10.0f, 10.0f);
        engine->Frame(1.0 / 60.0);
        ASSERT_EQ(game->Currency, before + 5) << "the scene's button hears a click while the game runs";
        const int coins = game->Currency;

        engine->LoadScene("Broken");  // as the game asks for its next scene
        engine->Frame(1.0 / 60.0);
        ASSERT_NE(engine->LoadFailure(), nullptr);
        EXPECT_EQ(engine->LoadFailure()->file, assets.path() / "scenes" / "Broken.json");
        EXPECT_NE(engine->LoadFailure()->Describe().find((assets.path() / "scenes" / "Broken.json").string()),
                  std::string::npos);
        engine->Frame(1.0 / 60.0);
        EXPECT_TRUE(face.ShowsErrorScreen());
        EXPECT_FALSE(engine->app().QuitRequested());

        c.act(face);
        engine->Frame(1.0 / 60.0);
        EXPECT_EQ(engine->app().QuitRequested(), c.quits);
        EXPECT_EQ(game->Currency, coins) << "the scene's buttons hear nothing under the error screen";
        engine->SetFace(nullptr);
    }
}

}  // namespace
}  // namespace qs::test
