/*
 * Keeps the notes of which menu panel opened which, and switches the panels over when one opens or
 * closes. Open adds a note, Back uses and removes it, and Forget drops it when a panel closes
 * another way. The notes hold handles, so a panel destroyed meanwhile reads as empty.
 */
#include "front-end/menu_panels.h"

#include <algorithm>

#include "front-end/sound_manager.h"

namespace qs {

void PanelStack::Open(GameObject* panel, GameObject* opener, bool overlay) {
    if (panel != nullptr) {
        panel->SetActive(true);
    }
    if (opener != nullptr && !overlay) {
        opener->SetActive(false);
    }
    if (panel == nullptr || opener == nullptr) {
        return;
    }
    // Dropping the old note first keeps one per panel: if A and later B open the same panel, Back
    // leads to B.
    Forget(*panel);
    m_openings.push_back(Opening{panel, opener, overlay});
}

GameObject* PanelStack::Back(GameObject& panel) {
    const auto it = std::find_if(m_openings.begin(), m_openings.end(),
                                 [&](const Opening& o) { return o.panel.Get() == &panel; });
    // The opener must be looked up before Forget erases the note. An overlay's opener was never
    // hidden, so it counts as none here and null is returned.
    GameObject* opener = it != m_openings.end() && !it->overlay ? OpenerOf(panel) : nullptr;
    Forget(panel);
    // In the order the menu has always switched panels: the one coming in first.
    if (opener != nullptr) {
        opener->SetActive(true);
    }
    panel.SetActive(false);
    return opener;
}

void PanelStack::Forget(const GameObject& panel) {
    // Openings of panels that have gone go too.
    std::erase_if(m_openings, [&](const Opening& o) { return !o.panel || o.panel.Get() == &panel; });
}

GameObject* PanelStack::OpenerOf(const GameObject& panel) const {
    for (const Opening& o : m_openings) {
        if (o.panel.Get() == &panel) {
            GameObject* opener = o.opener.Get();
            // An opener already queued for destruction counts as gone, so Back does not show it
            // again.
            return opener != nullptr && !opener->IsDestroyQueued() ? opener : nullptr;
        }
    }
    return nullptr;
}

void PlayMenuClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

void SetShown(const Handle<GameObject>& object, bool value) {
    if (GameObject* o = object.Get()) {
        o->SetActive(value);
    }
}

}  // namespace qs
