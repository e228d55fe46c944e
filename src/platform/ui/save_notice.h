#pragma once
// SaveNotice: tells the player, without stopping the game, that the saved game cannot be written. While
// the preference store's saves fail (PreferenceStore::SaveError(), a full disk or a data folder that
// cannot be written), its `notice` object is shown; once a save gets through it is hidden again. Nothing
// is lost meanwhile: the store keeps every change pending and writes them all with the next save that
// succeeds. The notice holds nothing to press: play goes on underneath it.
//
// One notice serves the whole run: the first to wake is kept across scene loads, and a copy in a scene
// loaded again (the loading scene, on every way home) removes itself. Its look and words are the scene's;
// `detail`, when wired, is a Text that gets the store's own reason ("database or disk is full ...").
//
// Scene wiring:
//   {"name": "SaveNotice", "components": [{"type": "SaveNotice", "notice": "./Notice",
//                                           "detail": "./Notice/Detail"}], "children": [...]}

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class Text;

class SaveNotice : public ComponentOf<SaveNotice> {
public:
    static constexpr const char* kClassName = "SaveNotice";
    static void Describe(ClassBuilder<SaveNotice>& c);

    Handle<GameObject> notice;  // shown while saves fail
    Handle<GameObject> detail;  // optional: a Text that gets the reason the store gives

    void Awake() override;
    void Update() override;

private:
    std::string m_shownReason;
};

}  // namespace qs
