#pragma once
// BannerClass: one banner slot of the ad manager, filled in the scene (the positions and sizes are the
// ints of BannerSamplePositions and BannerSampleSizes), with the banner view it owns. A slot works in the
// running engine (Engine::Current()): its network and its preference store. Also the request rule that
// every ad request of the game follows.

#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/reflect/type_info.h"

namespace qs {

class PreferenceStore;

// Where a slot's banner sits; values outside 0 to 5 read as ScreenCentre.
enum class BannerSamplePositions : int {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
};

// A slot's preset size.
enum class BannerSampleSizes : int {
    StandardBanner320x50_Phone_Tablets = 0,
    LargeBanner320x100_Phone_Tablets = 1,
    MediumRectangle300x250_Phone_Tablets = 2,
    AdaptiveBannerFullWidth = 3,
};

// The preference that holds the ad consent, and the value that asks for personalised ads.
inline constexpr const char* kGdprKey = "Gdpr";
inline constexpr const char* kShowRelevant = "ShowRelevant";

// The request rule: "Gdpr" equal to "ShowRelevant" (exactly) gives a request with the birthday
// 1 January 1985, the not-child-directed mark and the extra "max_ad_content_rating" = "MA"; any other
// value, or none, gives a request whose only setting is the extra "npa" = "1".
AdRequest BuildConsentRequest(const PreferenceStore& prefs);

class BannerClass {
public:
    static constexpr const char* kTypeName = "BannerClass";
    static void Describe(RecordBuilder<BannerClass>& r);

    std::string Name;                // label of the slot in the scene; not read by the logic
    std::string Id;                  // ad unit id of this banner
    int Banner_Sample_Position = 0;  // a BannerSamplePositions value
    bool UseBannerSampleSize =
        true;  // true: the size comes from Banner_Sample_Sizes; false: BannerWidth x BannerHeight
    int Banner_Sample_Sizes = 0;  // a BannerSampleSizes value
    int BannerWidth = 0;          // custom width, in the network's size units
    int BannerHeight = 0;         // custom height, in the network's size units

    // The view's size: the preset of Banner_Sample_Sizes (a value outside the table gives the standard
    // banner), or the custom BannerWidth x BannerHeight.
    AdSize BannerSize() const;
    // The view's position for Banner_Sample_Position.
    AdPosition BannerPosition() const;
    // A new request by the request rule (as AdsManager::CreateAdRequest).
    AdRequest CreateBannerRequest() const;
    // Makes a banner view for Id with BannerSize() and BannerPosition() in place of any previous one,
    // starts loading it and hides it at once.
    void InitBanner();
    // InitBanner() first when the slot has no view; then shows the view.
    void ShowBanner();
    // Hides the view if there is one.
    void HideBanner();
    // Destroys the view if there is one and clears the slot.
    void DestroyBanner();

    // The slot's view; nullptr until it is first initialised and after it is destroyed.
    const BannerView* SdkBannerView() const { return SdkBanner.get(); }

private:
    std::unique_ptr<BannerView> SdkBanner;  // the slot's banner view
};

}  // namespace qs
