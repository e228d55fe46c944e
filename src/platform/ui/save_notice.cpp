/*
 * Polls the preference store's save error each frame and switches the notice object to match,
 * touching the scene only when the failing state or the reason has changed.
 */
#include "platform/ui/save_notice.h"

#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

Handle<SaveNotice> g_instance;

}  // namespace

void SaveNotice::Describe(ClassBuilder<SaveNotice>& c) {
    c.Field("notice", &SaveNotice::notice);
    c.Field("detail", &SaveNotice::detail);
}

void SaveNotice::Awake() {
    ClaimInstance(g_instance, *this);
}

void SaveNotice::Update() {
    GameObject* shown = notice.Get();
    if (shown == nullptr || RegisteredInstance(g_instance) != this) {
        return;
    }
    const std::string& reason = engine().prefs().SaveError();
    const bool failing = !reason.empty();
    if (shown->activeSelf() != failing) {
        shown->SetActive(failing);
    }
    // The last reason is kept while the notice is hidden, so the same failure coming back leaves
    // the Text as it stands.
    if (failing && reason != m_shownReason) {
        m_shownReason = reason;
        if (GameObject* d = detail.Get()) {
            if (auto* text = d->GetComponent<Text>()) {
                text->text = reason;
            }
        }
    }
}

}  // namespace qs
