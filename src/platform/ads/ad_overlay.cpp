#include "platform/ads/ad_overlay.h"

#include "platform/ads/ad_network.h"
#include "platform/engine.h"

namespace qs {

void AdOverlay::Describe(ClassBuilder<AdOverlay>& c) {
    c.Op("Close", &AdOverlay::Close);
    c.Op("Visit", &AdOverlay::Visit);
    c.Op("IsShowing", &AdOverlay::IsShowing);
}

void AdOverlay::Close() {
    if (AdNetwork* network = engine().FindAdNetwork()) {
        network->CloseShownAd();
    }
}

void AdOverlay::Visit() {
    if (AdNetwork* network = engine().FindAdNetwork()) {
        network->LeaveApplication();
    }
}

bool AdOverlay::IsShowing() {
    const AdNetwork* network = engine().FindAdNetwork();
    return network != nullptr && network->OnScreen().has_value();
}

void AdOverlay::Update() {
    // Only the network's own overlay drives it: a stray copy in a scene file must not pump twice.
    if (AdNetwork* network = engine().FindAdNetwork();
        network != nullptr && network->IsOverlay(gameObject())) {
        network->Pump();
    }
}

}  // namespace qs
