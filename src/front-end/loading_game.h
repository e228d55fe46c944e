#pragma once
// LoadingGame: the controller of the "Loading" scene. On the first run only it shows the intro panel
// 1 s (game time) after the scene starts and waits for its continue control (SkipIntro); on later runs
// it goes straight on. The loading routine then shows the logo and the caption, gives the ad manager
// its turn (banner only on the first pass after launch; an interstitial attempt first on every later
// pass), restores the audio as the sound setting has it (a game switched silent stays silent) with the
// music at 0.4 and loads "MainMenu". All of its waits are real time.
//
// Scene wiring:
//   {"type": "LoadingGame", "Logo": "/Canvas/Logo", "LoadingText": "/Canvas/LoadingText",
//    "IntroPanel": "/Canvas/IntroPanel"}
//   Logo and LoadingText start hidden ("active": false). The intro panel's continue button runs
//   {"target": "<object with LoadingGame>", "component": "LoadingGame", "op": "SkipIntro"}.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class AdsManager;

class LoadingGame : public ComponentOf<LoadingGame> {
public:
    static constexpr const char* kClassName = "LoadingGame";
    static void Describe(ClassBuilder<LoadingGame>& c);

    static constexpr const char* kIntroKey = "Intro";      // 0 until the intro has been dismissed once
    static constexpr const char* kNextScene = "MainMenu";  // where the loading routine leads
    static constexpr float kMenuMusicVolume = 0.4f;        // the music source's volume in the menu

    Handle<GameObject> Logo;         // the logo; hidden until the loading routine shows it
    Handle<GameObject> LoadingText;  // the loading caption; hidden until the loading routine shows it
    Handle<GameObject> IntroPanel;   // the intro shown once; its continue control calls SkipIntro

    // Shows IntroPanel.
    void ShowIntro();
    // Marks the intro as seen ("Intro" = 1, saved with the store's next save), hides IntroPanel and
    // starts LoadingMain.
    void SkipIntro();
    // The timed loading routine, in real time; started once per load of the scene.
    Routine LoadingMain();

    void Awake() override;
    void Start() override;

private:
    bool m_loadingStarted = false;    // LoadingMain has been started in this load of the scene
    Handle<AdsManager> m_adsManager;  // the ad manager taking its turn in LoadingMain
};

}  // namespace qs
