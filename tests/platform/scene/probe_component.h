/*
 * Gives scene tests a component whose effects they can read back. Describe binds string names to
 * the fields and ops, so a scene file can fill the fields and a click can call Add. Each
 * overridden hook goes through Note, which appends one entry to the journal held by Sink, and Only
 * picks one hook's entries out of it. That journal is shared by all Probes in the process, so a
 * test that counts entries must put in a fresh one first.
 */
#pragma once
// Probe: a test component that writes every hook it receives into a shared journal as "name:Hook".

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace qs::test {

using Journal = std::vector<std::string>;

class Probe : public ComponentOf<Probe> {
public:
    static constexpr const char* kClassName = "Probe";
    static void Describe(ClassBuilder<Probe>& c) {
        c.Field("label", &Probe::label);
        c.Field("count", &Probe::count);
        c.Field("speed", &Probe::speed);
        c.Field("flag", &Probe::flag);
        c.Field("offset", &Probe::offset);
        c.Field("other", &Probe::other);
        c.Field("peer", &Probe::peer);
        c.Field("peers", &Probe::peers);
        c.Field("destroyOnAwake", &Probe::destroyOnAwake);
        c.Field("data", &Probe::data);
        c.Op("Add", &Probe::Add);
        c.Op("Total", &Probe::Total);
    }

    // Returns a reference to the pointer itself, so a test can swap in a new journal by assigning
    // to it.
    static std::shared_ptr<Journal>& Sink() {
        static std::shared_ptr<Journal> sink = std::make_shared<Journal>();
        return sink;
    }

    std::string label;
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    glm::vec3 offset{0.0f};
    Handle<GameObject> other;
    Handle<Probe> peer;
    std::vector<Handle<Probe>> peers;
    bool destroyOnAwake = false;  // behaves as a duplicate single-instance manager does
    Json data;                    // kept as written

    void Add(int n) { count += n; }
    int Total() { return count; }

    void Awake() override {
        Note("Awake");
        if (destroyOnAwake) {
            world().Destroy(&gameObject());
        }
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        // An empty label falls back to the object's name as it is when the hook runs.
        Sink()->push_back((label.empty() ? gameObject().name : label) + ":" + hook);
    }
};

// The journal's entries for one hook, in order.
inline std::vector<std::string> Only(const Journal& j, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& e : j) {
        // The strict size test leaves room for the colon, and the colon test keeps "Update" from
        // matching "a:LateUpdate", where the character before the suffix is "e".
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == ':') {
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace qs::test
