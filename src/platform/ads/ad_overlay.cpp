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
    if (AdNetwork* network = AdNetwork::Find(engine())) {
        network->CloseShownAd();
    }
}

void AdOverlay::Visit() {
    if (AdNetwork* network = AdNetwork::Find(engine())) {
        network->LeaveApplication();
    }
}

bool AdOverlay::IsShowing() {
    const AdNetwork* network = AdNetwork::Find(engine());
    return network != nullptr && network->OnScreen().has_value();
}

void AdOverlay::Update() {
    // Only the network's own overlay drives it: a stray copy in a scene file must not pump twice.
    if (AdNetwork* network = AdNetwork::Find(engine());
        network != nullptr && network->IsOverlay(gameObject())) {
        network->Pump();
    }
}

void AdOverlay::OnDestroy() {
    AdNetwork::Release(engine(), gameObject());
}

}  // namespace qs
