#pragma once
// AdOverlay: the screen of the stand-in ad network (ad_network.h). The network makes one persistent
// object for it when it is first used:
//   /AdOverlay                  this component; pumps the network once a frame
//     Screen                    Image + Text ("Test ad: ..."), active only while a test ad is on screen
//       Close                   Button + Text "Close": runs AdOverlay.Close
//       LearnMore               Button + Text "Learn more": runs AdOverlay.Visit
// so the automation driver reaches the test ad with {"cmd":"tap","handler":"AdOverlay.Close"}.

#include "platform/scene/component.h"

namespace qs {

class AdOverlay : public ComponentOf<AdOverlay> {
public:
    static constexpr const char* kClassName = "AdOverlay";
    static void Describe(ClassBuilder<AdOverlay>& c);

    // The close control: ends the test ad on screen (a video closed before its end pays nothing).
    void Close();
    // The player follows the ad on screen: a left-application notification; the ad stays.
    void Visit();
    // Whether a test ad is on screen.
    bool IsShowing();

    void Update() override;
};

}  // namespace qs
