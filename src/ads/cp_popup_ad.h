#pragma once
// CPPopUpAd: the full-screen cross-promotion pop-up showing the picture that the manager has prepared.
// Two scene settings decide how it opens: IsNotCloseAbleAd (no close button, no backdrop, no countdown;
// it opens by itself as soon as its picture is ready) and IsWaitForCountDownToCloseAd (it waits for the
// main menu to open it, then counts CountDownTime seconds of real time down before the close button
// works). A tap on the picture opens the advertised app's store page (only links that
// IsOpenableFeedLink allows) at any time while it is open; a tap or a close asks the manager for the
// next pick and takes the pop-up away for the rest of the scene.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class CPPopUpAd : public ComponentOf<CPPopUpAd> {
public:
    static constexpr const char* kClassName = "CPPopUpAd";
    static void Describe(ClassBuilder<CPPopUpAd>& c);

    Handle<Image> BgImage;                     // backdrop; enabled only while a closeable pop-up is open
    Handle<GameObject> AdHolder;               // the pop-up's content; shown only while it is open
    Handle<Image> AdImage;                     // shows the picture; its button runs OnAdClick
    bool IsNotCloseAbleAd = false;             // true: no close button, no backdrop, opens by itself
    bool IsWaitForCountDownToCloseAd = false;  // true: waits to be opened, then counts down
    Handle<GameObject> CloseBtn;               // the close button (runs OnAdClose)
    float CountDownTime = 3.0f;                // seconds of the countdown, counted down in place
    Handle<GameObject> CloseIcon;              // the close mark, shown once closing is allowed
    Handle<Text> CountDownText;                // the seconds left
    bool IsAdLoaded = false;                   // the picture is in place (the main menu reads it)

    void OpenPopUpAd();
    void OnAdClick();
    void OnAdClose();
    Routine CheckForPopUpAdCo();
    Routine CountDownCo();

    bool ClickableNow() const { return IsClickableNow; }
    const std::string& StoreLink() const { return AdStoreLink; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Leave();

    std::string AdStoreLink;      // store link of the shown ad
    bool IsClickableNow = false;  // closing is allowed
    std::string m_imageName;      // this view's entry in the engine's image store
};

}  // namespace qs
