#pragma once
// CPIconAd: the small cross-promotion icon button. Once the manager's icon feed is in, it picks one of
// the maker's other apps at random, loads that app's icon into MyAdBtn and shows it; a tap opens the
// app's store page (only links that IsOpenableFeedLink allows) and takes the icon away for the rest of
// the scene. Nothing shows when the feed or the icon cannot be had. It tries once per start of the view.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class CPIconAd : public ComponentOf<CPIconAd> {
public:
    static constexpr const char* kClassName = "CPIconAd";
    static void Describe(ClassBuilder<CPIconAd>& c);

    static constexpr const char* kNoAdNodeLine =
        "Cross Promotion Icon Ad Xml File Found But No Ad Node Found";

    Handle<GameObject> MyAdBtn;  // the icon button: an Image (the icon) and a Button; hidden until ready

    void OnAdClick();
    Routine CheckForIconAdCo();
    Routine DownloadIconAdImageCo(std::string iconadimagelink);

    const std::string& StoreLink() const { return AdStoreLink; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string AdStoreLink;  // store link of the chosen icon ad
    std::string m_imageName;  // this view's entry in the engine's image store
};

}  // namespace qs
