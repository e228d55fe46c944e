/*
 * Turns the stored consent into ad requests, and a slot's plain integer settings into a banner
 * view. BuildConsentRequest is the one rule for what a request holds, shared by the banners here
 * and by AdsManager. InitBanner joins size, position and request into a view the slot owns;
 * ShowBanner calls it when the slot is empty, and DestroyBanner empties the slot again.
 */
#include "ads/banner_class.h"

#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

AdRequest BuildConsentRequest(const PreferenceStore& prefs) {
    AdRequest request;
    // The comparison is case-sensitive: a stored "showrelevant" gets the "npa" request.
    if (prefs.GetString(kGdprKey, "") == kShowRelevant) {
        request.birthday = AdDate{1985, 1, 1};
        request.childDirected = false;
        request.extras["max_ad_content_rating"] = "MA";
    } else {
        request.extras["npa"] = "1";
    }
    return request;
}

void BannerClass::Describe(RecordBuilder<BannerClass>& r) {
    r.Field("Name", &BannerClass::Name);
    r.Field("Id", &BannerClass::Id);
    r.Field("Banner_Sample_Position", &BannerClass::Banner_Sample_Position);
    r.Field("UseBannerSampleSize", &BannerClass::UseBannerSampleSize);
    r.Field("Banner_Sample_Sizes", &BannerClass::Banner_Sample_Sizes);
    r.Field("BannerWidth", &BannerClass::BannerWidth);
    r.Field("BannerHeight", &BannerClass::BannerHeight);
}

AdSize BannerClass::BannerSize() const {
    if (!UseBannerSampleSize) {
        return AdSize::Custom(BannerWidth, BannerHeight);
    }
    // The field is a plain int, so the cast can give a value with no enumerator: 7 matches no case
    // and falls through to the last return. Leaving out a default case lets the compiler warn when
    // a new size is not handled.
    switch (static_cast<BannerSampleSizes>(Banner_Sample_Sizes)) {
        case BannerSampleSizes::StandardBanner320x50_Phone_Tablets:
            return AdSize::Banner();
        case BannerSampleSizes::LargeBanner320x100_Phone_Tablets:
            return AdSize::LargeBanner();
        case BannerSampleSizes::MediumRectangle300x250_Phone_Tablets:
            return AdSize::MediumRectangle();
        case BannerSampleSizes::AdaptiveBannerFullWidth:
            return AdSize::AdaptiveFullWidth();
    }
    // Outside the table: the standard banner, as the field's default gives.
    return AdSize::Banner();
}

AdPosition BannerClass::BannerPosition() const {
    switch (static_cast<BannerSamplePositions>(Banner_Sample_Position)) {
        case BannerSamplePositions::TopCentre:
            return AdPosition::Top;
        case BannerSamplePositions::TopRight:
            return AdPosition::TopRight;
        case BannerSamplePositions::TopLeft:
            return AdPosition::TopLeft;
        case BannerSamplePositions::BottomCentre:
            return AdPosition::Bottom;
        case BannerSamplePositions::BottomRight:
            return AdPosition::BottomRight;
        case BannerSamplePositions::BottomLeft:
            return AdPosition::BottomLeft;
        case BannerSamplePositions::ScreenCentre:
            break;
    }
    return AdPosition::Center;
}

AdRequest BannerClass::CreateBannerRequest() const {
    Engine* engine = Engine::Current();
    // Without an engine there is no consent to read, so the request falls back to the
    // non-personalised form.
    return engine != nullptr ? BuildConsentRequest(engine->prefs()) : AdRequest{{}, {}, {{"npa", "1"}}};
}

void BannerClass::InitBanner() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    SdkBanner = engine->adNetwork().CreateBanner(Id, BannerSize(), BannerPosition());
    SdkBanner->LoadAd(CreateBannerRequest());
    // When ShowBanner() made this call, it shows the view again straight after this hide.
    SdkBanner->Hide();
}

void BannerClass::ShowBanner() {
    if (!SdkBanner) {
        InitBanner();
    }
    // Tested again because InitBanner() leaves the slot empty when no engine is running.
    if (SdkBanner) {
        SdkBanner->Show();
    }
}

void BannerClass::HideBanner() {
    if (SdkBanner) {
        SdkBanner->Hide();
    }
}

void BannerClass::DestroyBanner() {
    if (SdkBanner) {
        // Destroy() needs the view, so it comes before the reset. The null pointer left behind
        // makes the next ShowBanner() build a new view and a second DestroyBanner() do nothing.
        SdkBanner->Destroy();
        SdkBanner.reset();
    }
}

}  // namespace qs
