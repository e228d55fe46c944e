/*
 * Turns the parsed JSON of a scene into objects and components in a World, in two passes. The
 * first pass walks the object tree, expands prefabs where they are used and creates objects and
 * components, but only queues pointers to the field values. The second pass writes those fields,
 * so a reference may name an object that comes later in the scene. The queued pointers lead into
 * the caller's JSON and the builder's prefab cache, so neither may change or move until the second
 * pass ends. Mistakes are collected instead of ending the load at the first one, and a single
 * mistake is enough for the built objects to be destroyed again.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_text.h"
#include "platform/scene/world.h"

namespace qs {

namespace {

// Keys of a plain object. "prefab" is absent because BuildObject hands an object with that key to
// BuildInstance before it consults this list. A key missing here is reported as a mistake, so a
// new key has to be listed as well as read.
constexpr const char* kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                       "rotation", "scale", "components", "children"};
// An instance adds "fields" and "parts", which change what the prefab built and so mean nothing on
// a plain object.
constexpr const char* kInstanceKeys[] = {"prefab", "name",       "tag",      "active", "position", "rotation",
                                         "scale",  "components", "children", "fields", "parts"};
// A part is an object that already exists, so it takes no "prefab". It takes no "parts" either:
// deeper objects are reached with a longer path from the instance.
constexpr const char* kPartKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                     "scale", "components", "children", "fields"};
// Lists longer than this get an index for lookups by name or class.
constexpr std::size_t kIndexFrom = 16;
// Shortened keeps a third of this from the start and two thirds from the end: 100 and 200
// characters, with "..." between them.
constexpr std::size_t kMaxPathShown = 300;
// Applies to the finished line, file name and text included. A cut line ends up three characters
// longer because of the "...".
constexpr std::size_t kMaxMessage = 1000;

// N is deduced from the array, so a key list can grow without a count to keep in step.
template <std::size_t N>
bool IsOneOf(const char* const (&keys)[N], std::string_view key) {
    // Each entry is compared with a string_view, so the text is compared and not the pointers.
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Scene and prefab names become file names, so this check keeps separators and dots out of the
// paths built from them. It must run before the name is joined to a folder.
bool IsPlainName(std::string_view name) {
    // The cast matters: std::isalnum is undefined for a negative char, which is what a byte above
    // 127 can be.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// The message for a value the parser discarded for its depth. Callers test is_discarded first,
// since such a value would otherwise be reported as having the wrong type.
std::string TooDeep() {
    return "values nest deeper than " + std::to_string(kMaxSceneTextDepth) + " levels";
}

// On failure the output may be half written: [1, "a", 3] sets x to 1 and then returns false.
// Callers therefore use the vector only after true.
bool ReadVec3(const Json& j, glm::vec3* out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        (*out)[i] = j[i].get<float>();
    }
    return true;
}

// Whether a value holds a part too deep to have been read (see ParseSceneText). Walks without recursing.
bool HoldsCut(const Json& j) {
    // The explicit stack holds values still to be looked at, so deep nesting costs heap memory and
    // not call depth.
    std::vector<const Json*> stack{&j};
    while (!stack.empty()) {
        const Json* v = stack.back();
        stack.pop_back();
        if (v->is_discarded()) {
            return true;
        }
        // Iterating an object yields its values, so one loop serves both lists and objects.
        if (v->is_structured()) {
            for (const Json& e : *v) {
                stack.push_back(&e);
            }
        }
    }
    return false;
}

// "Image" or "Image[1]": a component class and which of its components on the object (from 0).
bool ParseComponentKey(std::string_view key, std::string* cls, int* index) {
    *index = 0;
    // For "Image[1]" the bracket is at 5 and the class is "Image". Without a bracket the position
    // is npos, and substr takes the whole key.
    const auto open = key.find('[');
    *cls = std::string(key.substr(0, open));
    if (cls->empty()) {
        return false;
    }
    if (open == std::string_view::npos) {
        return true;
    }
    // Still includes the closing bracket: "1]" for "Image[1]".
    const std::string_view digits = key.substr(open + 1);
    // Two to ten characters means one to nine digits, so the sum below fits even a 32-bit long.
    // "Image[]" fails for its size and "Image[1]x" for its last character.
    if (digits.size() < 2 || digits.size() > 10 || digits.back() != ']') {
        return false;
    }
    long value = 0;
    for (char c : digits.substr(0, digits.size() - 1)) {
        // Also refuses a second pair of brackets: "Image[1][2]" leaves "1][2" here, and the "]" is
        // no digit.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 1000000) {
        return false;
    }
    *index = static_cast<int>(value);
    return true;
}

// One prefab file as read, kept for the whole build. When ok is false, error holds the text to
// report at each use; when it is true, field layers may point into root.
struct Prefab {
    bool ok = false;
    Json root;
    std::string error;
    std::size_t bytes = 0;
};

// One layer of a component's field values: the component's own object in a file, or what an instance
// of a prefab writes over it. Later layers win, key by key.
struct FieldLayer {
    // Not owned: points into the scene's JSON or into a cached prefab root.
    const Json* values = nullptr;
    // Index into m_origins, so a mistake in this layer is blamed on the text that wrote it.
    int origin = 0;
};

// A component waiting for its fields. The first layer is its own JSON object, "type" and "enabled"
// included; ApplyFields appends the others, from the innermost instance outwards.
struct PendingComponent {
    Component* component = nullptr;
    std::vector<FieldLayer> layers;
};

// Builds one scene and is then used up: the counters, queues and caches are not reset, and Build
// moves the mistakes out.
class SceneBuilder {
public:
    SceneBuilder(World& world, const ComponentRegistry& registry, std::string file,
                 std::filesystem::path prefabDir)
        : m_world(world), m_registry(registry), m_file(std::move(file)), m_prefabDir(std::move(prefabDir)) {
        // Origin 0 is the scene file itself, with an empty prefix. The list and the map both need
        // the entry, because an id is a position in the list.
        m_origins.emplace_back();
        m_originIds.emplace("", 0);
    }

    // Expects "objects" to be present and a list, as ReadSceneFile checks; looking up a missing
    // key in const JSON is undefined.
    SceneLoadResult Build(const Json& scene) {
        SceneLoadResult result;
        for (const Json& o : scene["objects"]) {
            if (m_stopped) {
                break;
            }
            // A null root has already been reported. The loop goes on to the next one, so a single
            // load can list mistakes from many objects.
            if (GameObject* root = BuildObject(o, nullptr, 1, 0, nullptr, 0)) {
                result.roots.push_back(root);
            }
        }
        // After a limit the tree is incomplete, and writing references into it would report
        // objects as missing only because building stopped.
        if (!m_stopped) {
            for (const PendingComponent& p : m_pending) {
                WriteFields(p);
            }
        }
        result.errors = std::move(m_errors);
        // With 25 mistakes of which 20 were listed, the added line says "and 5 more mistakes".
        if (m_errorCount > result.errors.size()) {
            result.errors.push_back(m_file + ": and " + std::to_string(m_errorCount - result.errors.size()) +
                                    " more mistakes");
        }
        result.ok = m_errorCount == 0;
        if (!result.ok) {
            // A failed load leaves nothing half built in the world.
            for (GameObject* r : m_createdRoots) {
                m_world.Destroy(r);
            }
            // Destroyed objects otherwise stay queued until the end of the frame. The roots are
            // cleared next, since their pointers lead to objects that are gone.
            m_world.FlushDestroyed();
            result.roots.clear();
        }
        return result;
    }

private:
    // ---------------------------------------------------------------- mistakes

    int Origin(const std::string& prefix) {
        // The id offered is the current list size, which is exactly where push_back puts a new
        // prefix. For a known prefix emplace changes nothing and the old id is returned.
        auto [it, added] = m_originIds.emplace(prefix, static_cast<int>(m_origins.size()));
        if (added) {
            m_origins.push_back(prefix);
        }
        return it->second;
    }

    // "FILE: ORIGIN PATH EXTRA: WHAT", the path worked out only for the mistakes that are listed.
    void Error(int origin, const GameObject* at, std::string_view extra, const std::string& what) {
        // Counted before the listing limit is tested, because Build decides success by this count
        // and not by the length of the list.
        ++m_errorCount;
        if (m_errors.size() >= kMaxListedSceneErrors) {
            return;
        }
        // A null object means the top of the scene, which is shown as "/" unless the extra text
        // says more.
        std::string where = at != nullptr ? at->Path() : std::string();
        where += extra;
        if (where.empty()) {
            where = "/";
        }
        // Origin prefixes carry their own ": ", so a mistake inside a prefab reads like "FILE:
        // prefab Door.json: /Hall/Door: WHAT".
        std::string line = m_file + ": " + Shortened(m_origins[static_cast<std::size_t>(origin)]) +
                           Shortened(where) + ": " + what;
        if (line.size() > kMaxMessage) {
            line.resize(kMaxMessage);
            line += "...";
        }
        m_errors.push_back(std::move(line));
    }

    // A very long path or chain of prefabs keeps its start and its end, where the mistake is.
    static std::string Shortened(const std::string& text) {
        if (text.size() <= kMaxPathShown) {
            return text;
        }
        // A text of 1000 characters keeps its first 100 and its last 200.
        return text.substr(0, kMaxPathShown / 3) + "..." + text.substr(text.size() - kMaxPathShown * 2 / 3);
    }

    // Names an object that does not exist yet and so has no Path of its own. Error appends it to
    // the parent's path.
    std::string ChildLabel(std::string_view name) const {
        return std::string("/").append(name.substr(0, 80));
    }

    // ---------------------------------------------------------------- objects

    // The name an object's own text gives it, or empty with a mistake reported.
    std::string OwnName(const Json& j, int origin, const GameObject* parent) {
        // The order of the tests matters: get_ref throws when the value is not a string.
        if (!j.contains("name") || !j["name"].is_string() ||
            j["name"].get_ref<const std::string&>().empty()) {
            Error(origin, parent, "", "an object without a \"name\"");
            return {};
        }
        const std::string& name = j["name"].get_ref<const std::string&>();
        // '/' separates the steps of a path, so a name holding one could not be reached by any
        // path.
        if (name.find('/') != std::string::npos) {
            Error(origin, parent, ChildLabel(name), "a name may not hold '/'");
            return {};
        }
        return name;
    }

    // Builds one object and what lies below it. The depth is 1 for a scene root, prefabDepth
    // counts the prefabs around the object, and a non-null name replaces the one in the text. Null
    // means no object was created; later mistakes are reported but the object is still returned,
    // so its children get checked too.
    GameObject* BuildObject(const Json& j, GameObject* parent, int depth, int origin, const std::string* name,
                            int prefabDepth) {
        // AddChildren and the component loops do not test the flag themselves; this is what ends
        // the remaining children quickly once a limit is hit.
        if (m_stopped) {
            return nullptr;
        }
        if (!j.is_object()) {
            Error(origin, parent, "", j.is_discarded() ? TooDeep() : "an object must be a JSON object");
            return nullptr;
        }
        // Bounds the recursion through AddChildren as well as the depth of the tree.
        if (depth > kMaxObjectDepth) {
            Error(origin, parent, "",
                  "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                      " levels through \"children\"");
            return nullptr;
        }
        // Comes before the name check because an instance may leave out "name" and take the
        // prefab's.
        if (j.contains("prefab")) {
            return BuildInstance(j, parent, depth, origin, name, prefabDepth);
        }
        // A prefab root needs a name of its own even when the instance replaces it.
        const std::string own = OwnName(j, origin, parent);
        if (own.empty()) {
            return nullptr;
        }
        GameObject* o = Create(name != nullptr ? *name : own, parent, origin);
        if (o == nullptr) {
            return nullptr;
        }
        for (const auto& [key, value] : j.items()) {
            if (!IsOneOf(kObjectKeys, key)) {
                // Building carries on after an unknown key; the count alone already makes the load
                // fail.
                Error(origin, o, "", "unknown key \"" + key.substr(0, 80) + "\"");
            }
        }
        ApplyObjectKeys(j, o, origin);
        if (j.contains("components")) {
            AddComponents(j["components"], o, origin);
        }
        if (j.contains("children")) {
            AddChildren(j["children"], o, depth, origin, prefabDepth);
        }
        return o;
    }

    // Objects from the scene, from prefabs and from added children all come through here, so the
    // limit covers their total.
    GameObject* Create(const std::string& name, GameObject* parent, int origin) {
        if (m_objects >= kMaxSceneObjects) {
            Error(origin, parent, ChildLabel(name),
                  "more than " + std::to_string(kMaxSceneObjects) +
                      " objects: a scene builds at most that many");
            // Unlike other mistakes, this one ends the whole build: BuildObject and Build test the
            // flag, and the recursion unwinds.
            m_stopped = true;
            return nullptr;
        }
        ++m_objects;
        GameObject* o = m_world.CreateObject(name, parent, true);
        if (parent == nullptr) {
            m_createdRoots.push_back(o);
        }
        return o;
    }

    // Children belong to the same text as the list that holds them, so origin and prefabDepth pass
    // through unchanged and only the depth grows.
    void AddChildren(const Json& kids, GameObject* o, int depth, int origin, int prefabDepth) {
        if (!kids.is_array()) {
            Error(origin, o, "", kids.is_discarded() ? TooDeep() : "\"children\" must be a list");
            return;
        }
        for (const Json& k : kids) {
            BuildObject(k, o, depth + 1, origin, nullptr, prefabDepth);
        }
    }

    // Keys that are absent leave the object as it is. That lets an instance or a part run this
    // again over what the prefab set: giving only "position" keeps the prefab's rotation and
    // scale. "name" is left to the callers, as it needs its own checks.
    void ApplyObjectKeys(const Json& j, GameObject* o, int origin) {
        if (j.contains("tag")) {
            if (j["tag"].is_string()) {
                o->tag = j["tag"].get<std::string>();
            } else {
                Error(origin, o, "", "\"tag\" must be a string");
            }
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean()) {
                // Set directly: nothing is awake yet, so no hooks are due.
                o->InitActive(j["active"].get<bool>());
            } else {
                Error(origin, o, "", "\"active\" must be true or false");
            }
        }
        glm::vec3 v{};
        if (j.contains("position")) {
            if (ReadVec3(j["position"], &v)) {
                o->SetLocalPosition(v);
            } else {
                Error(origin, o, "", "\"position\" must be [x, y, z]");
            }
        }
        if (j.contains("rotation")) {
            if (ReadVec3(j["rotation"], &v)) {
                // The file holds degrees and GLM wants radians: [0, 90, 0] is a quarter turn about
                // y.
                o->SetLocalRotation(glm::quat(glm::radians(v)));
            } else {
                Error(origin, o, "", "\"rotation\" must be [x, y, z] in degrees");
            }
        }
        if (j.contains("scale")) {
            if (ReadVec3(j["scale"], &v)) {
                o->SetLocalScale(v);
            } else {
                Error(origin, o, "", "\"scale\" must be [x, y, z]");
            }
        }
    }

    void AddComponents(const Json& comps, GameObject* o, int origin) {
        if (!comps.is_array()) {
            Error(origin, o, "", comps.is_discarded() ? TooDeep() : "\"components\" must be a list");
            return;
        }
        for (const Json& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Error(origin, o, "", "a component needs a \"type\"");
                continue;
            }
            const std::string& type = c["type"].get_ref<const std::string&>();
            const ComponentClass* cls = m_registry.Find(type);
            if (cls == nullptr) {
                Error(origin, o, "", "unknown component type \"" + type.substr(0, 80) + "\"");
                continue;
            }
            // The component starts with the values its class gives it; the fields in the file wait
            // for the second pass.
            Component* comp = o->AddComponent(cls->make());
            // Applied now rather than queued, which is why WriteFields skips "enabled" along with
            // "type".
            if (c.contains("enabled")) {
                if (c["enabled"].is_boolean()) {
                    comp->InitEnabled(c["enabled"].get<bool>());
                } else {
                    Error(origin, o, " " + type, "\"enabled\" must be true or false");
                }
            }
            // Must come before the push: the size is then the position the new entry will take.
            m_pendingOf.emplace(comp, m_pending.size());
            // Keeps the address of the JSON element itself, so the list passed in must outlive the
            // second pass and may not be a temporary.
            m_pending.push_back(PendingComponent{comp, {FieldLayer{&c, origin}}});
        }
    }

    // ---------------------------------------------------------------- prefabs

    const Prefab& LoadPrefab(const std::string& name) {
        // The entry is made before the file is read, so failures are remembered as well. A missing
        // prefab used ten times is looked for once but reported at each use.
        auto [it, added] = m_prefabs.try_emplace(name);
        Prefab& p = it->second;
        if (!added) {
            return p;
        }
        const std::filesystem::path file = m_prefabDir / (name + ".json");
        // Binary mode keeps the bytes as they are, without newline translation on platforms that
        // do it.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            p.error = "no prefab " + name + ".json in " + m_prefabDir.string();
            return p;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        p.bytes = text.size();
        std::string why;
        if (!ParseSceneText(text, &p.root, &why)) {
            p.error = "prefab " + name + ".json is not valid JSON (" + why + ")";
            return p;
        }
        if (!p.root.is_object()) {
            p.error = "prefab " + name + ".json must hold one object";
            return p;
        }
        // Set last, so each early return above leaves an entry marked as failed.
        p.ok = true;
        return p;
    }

    // With A and B being built and A asked for again, this gives "A.json -> B.json -> A.json".
    std::string PrefabChain(const std::string& last) const {
        std::string chain;
        for (const std::string& n : m_prefabStack) {
            chain += n + ".json -> ";
        }
        return chain + last + ".json";
    }

    // Builds the prefab's root in the instance's own place, then lays the instance's keys over it.
    // Prefabs nest through the mutual recursion with BuildObject: a prefab whose root is itself an
    // instance comes back here with the name already chosen.
    GameObject* BuildInstance(const Json& j, GameObject* parent, int depth, int origin,
                              const std::string* name, int prefabDepth) {
        if (!j["prefab"].is_string() || !IsPlainName(j["prefab"].get_ref<const std::string&>())) {
            Error(origin, parent, "",
                  "\"prefab\" must be the name of a prefab (letters, digits, '_' and '-')");
            return nullptr;
        }
        const std::string prefabName = j["prefab"].get<std::string>();
        std::string instanceName;
        // The outermost name wins: one passed in by an enclosing instance, then this instance's
        // own. If both are missing the name stays empty and the prefab root keeps its own.
        if (name != nullptr) {
            instanceName = *name;
        } else if (j.contains("name")) {
            instanceName = OwnName(j, origin, parent);
            if (instanceName.empty()) {
                return nullptr;
            }
        }
        const std::string label = ChildLabel(instanceName.empty() ? prefabName : instanceName);
        // Only prefabs still being built are on the stack, so using one prefab many times side by
        // side is fine; a prefab inside itself is not, as it would expand without end.
        if (std::find(m_prefabStack.begin(), m_prefabStack.end(), prefabName) != m_prefabStack.end()) {
            Error(origin, parent, label,
                  "prefab " + prefabName + ".json contains itself: " + PrefabChain(prefabName));
            return nullptr;
        }
        // An instance written in the scene file has prefabDepth 0, so exactly kMaxPrefabDepth
        // levels can nest.
        if (prefabDepth >= kMaxPrefabDepth) {
            Error(origin, parent, label,
                  "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth) +
                      " levels: " + PrefabChain(prefabName));
            return nullptr;
        }
        const Prefab& prefab = LoadPrefab(prefabName);
        if (!prefab.ok) {
            Error(origin, parent, label, prefab.error);
            return nullptr;
        }
        // Added at each use although the file is read once, because the cost is in building it: a
        // 1 MiB prefab used 50 times counts as 50 MiB.
        m_prefabText += prefab.bytes;
        if (m_prefabText > kMaxPrefabText) {
            // The shift by 20 turns bytes into MiB.
            Error(origin, parent, label,
                  "prefabs build more than " + std::to_string(kMaxPrefabText >> 20) +
                      " MiB of text in this scene (each counted at every use)");
            m_stopped = true;
            return nullptr;
        }
        // A copy on purpose: the Origin calls below may grow m_origins, which would leave a
        // reference into it dangling.
        const std::string outer = m_origins[static_cast<std::size_t>(origin)];
        // Two origins tell apart mistakes in the prefab's file and mistakes in what the instance
        // writes over it. Both extend the outer prefix, giving for example "prefab A.json:
        // override of prefab B.json: ".
        const int inner = Origin(outer + "prefab " + prefabName + ".json: ");
        const int over = Origin(outer + "override of prefab " + prefabName + ".json: ");

        // On the stack only while the prefab's own text is built. The instance's parts and
        // children below belong to the outer text, so they use the old prefabDepth and may name
        // this prefab again.
        m_prefabStack.push_back(prefabName);
        // The depth is not raised, since the prefab's root stands where the instance is written.
        GameObject* o = BuildObject(prefab.root, parent, depth, inner,
                                    instanceName.empty() ? nullptr : &instanceName, prefabDepth + 1);
        m_prefabStack.pop_back();
        if (o == nullptr) {
            return nullptr;
        }
        for (const auto& [key, value] : j.items()) {
            if (!IsOneOf(kInstanceKeys, key)) {
                Error(over, o, "", "unknown key \"" + key.substr(0, 80) + "\"");
            }
        }
        ApplyObjectKeys(j, o, over);
        // Parts come before the instance's own children, so a part path cannot find an object that
        // this instance adds.
        if (j.contains("parts")) {
            ApplyParts(j["parts"], o, depth, over, prefabDepth);
        }
        // Runs before "components" so that an index such as "Image[1]" counts only the components
        // the prefab built.
        if (j.contains("fields")) {
            ApplyFields(j["fields"], o, over);
        }
        if (j.contains("components")) {
            AddComponents(j["components"], o, over);
        }
        if (j.contains("children")) {
            AddChildren(j["children"], o, depth, over, prefabDepth);
        }
        return o;
    }

    // Works in two steps: resolve and check the paths, then apply the changes. If part "A" is
    // renamed to "B", another entry "A/C" still finds its object, because its pointer was taken
    // beforehand.
    void ApplyParts(const Json& parts, GameObject* root, int depth, int origin, int prefabDepth) {
        if (!parts.is_object()) {
            Error(origin, root, "", "\"parts\" must map paths below the prefab's root to their changes");
            return;
        }
        // Every path is found in the tree as the prefab built it, before any part is renamed.
        struct Target {
            GameObject* object;
            const Json* changes;
            // The depth of the part in the whole tree, from which its added children count on.
            int depth;
        };
        std::vector<Target> targets;
        for (const auto& [path, changes] : parts.items()) {
            int levels = 0;
            GameObject* target = PartBelow(root, path, &levels);
            if (target == nullptr) {
                Error(origin, root, "", "the prefab builds no part \"" + path.substr(0, 120) + "\"");
                continue;
            }
            if (!changes.is_object()) {
                Error(origin, target, "", "a part's changes must be an object of keys");
                continue;
            }
            // For an instance at depth 3 the path "A/B" goes down 2 levels, so the part is at 5
            // and a child added to it at 6.
            targets.push_back({target, &changes, depth + levels});
        }
        for (const Target& t : targets) {
            const Json& j = *t.changes;
            for (const auto& [key, value] : j.items()) {
                if (!IsOneOf(kPartKeys, key)) {
                    Error(origin, t.object, "", "unknown key \"" + key.substr(0, 80) + "\" in a part");
                }
            }
            if (j.contains("name")) {
                // A part is at least one level below the instance's root, so its parent is not
                // null here or in the lines below.
                const std::string renamed = OwnName(j, origin, t.object->parent());
                if (!renamed.empty()) {
                    // Drops what the path index remembers under this parent; later lookups must
                    // find the part by its new name.
                    m_paths.Forget(*t.object->parent());
                    t.object->name = renamed;
                }
            }
            ApplyObjectKeys(j, t.object, origin);
            if (j.contains("fields")) {
                ApplyFields(j["fields"], t.object, origin);
            }
            if (j.contains("components")) {
                AddComponents(j["components"], t.object, origin);
            }
            if (j.contains("children")) {
                AddChildren(j["children"], t.object, t.depth, origin, prefabDepth);
            }
        }
    }

    // A part's path: names below the root, "A/B/C". Null when it is not one, or names nothing.
    GameObject* PartBelow(GameObject* root, std::string_view path, int* levels) {
        // For "A/B" the loop finds A below the root, cuts "A/" off, finds B below A and returns it
        // with levels at 2.
        GameObject* at = root;
        *levels = 0;
        // The root is not a part of itself; its changes go into the instance's own keys.
        if (path.empty()) {
            return nullptr;
        }
        while (true) {
            const auto slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            // Steps may only go down. The empty test also refuses "A//B", "/A" and a trailing
            // slash.
            if (part.empty() || part == "." || part == "..") {
                return nullptr;
            }
            at = m_paths.Child(*at, part);
            if (at == nullptr) {
                return nullptr;
            }
            ++*levels;
            if (slash == std::string_view::npos) {
                return at;
            }
            path.remove_prefix(slash + 1);
        }
    }

    // Does not write any field: it checks each entry and appends a layer to the queued component.
    // Calls run from the innermost instance outwards, so outer layers end up last and win.
    void ApplyFields(const Json& fields, GameObject* o, int origin) {
        if (!fields.is_object()) {
            Error(origin, o, "", "\"fields\" must map component classes to their field values");
            return;
        }
        for (const auto& [key, values] : fields.items()) {
            std::string cls;
            int index = 0;
            if (!ParseComponentKey(key, &cls, &index)) {
                Error(
                    origin, o, "",
                    "\"" + key.substr(0, 80) +
                        "\" is not a component: write its class, \"Image\", or \"Image[1]\" for the second");
                continue;
            }
            Component* c = ComponentOn(o, cls, index);
            if (c == nullptr) {
                Error(origin, o, "", "no " + key.substr(0, 80) + " here to change");
                continue;
            }
            if (!values.is_object()) {
                Error(origin, o, " " + cls,
                      "the values for " + key.substr(0, 80) + " must be an object of fields");
                continue;
            }
            // The component object already exists with its class, so only its values can still
            // change.
            if (values.contains("type")) {
                Error(origin, o, " " + cls, "\"type\" cannot be changed by an instance");
                continue;
            }
            if (values.contains("enabled")) {
                if (values["enabled"].is_boolean()) {
                    c->InitEnabled(values["enabled"].get<bool>());
                } else {
                    Error(origin, o, " " + cls, "\"enabled\" must be true or false");
                }
            }
            // Goes through the stored position, as pointers into m_pending would break when it
            // grows. at() throws for a component that AddComponents did not queue.
            m_pending[m_pendingOf.at(c)].layers.push_back(FieldLayer{&values, origin});
        }
    }

    // ---------------------------------------------------------------- lookups

    // The index-th component of a class on an object (GetComponent's rule), indexed on busy objects.
    Component* ComponentOn(const GameObject* o, const std::string& cls, int index) {
        const auto& comps = o->components();
        // Up to 16 components a direct search is enough; from 17 on the index saves scanning them
        // again for each override or reference.
        if (comps.size() <= kIndexFrom) {
            return o->GetComponent(cls, index);
        }
        ComponentIndex& ci = m_componentIndex[o];
        // A build only adds components, so a different count shows that the index is out of date.
        // A new entry has count 0 and is filled here the first time.
        if (ci.count != comps.size()) {
            ci.byClass.clear();
            for (const auto& c : comps) {
                // Components queued for destruction are left out of the index but still count in
                // the size stored below, which must match the size compared above.
                if (!c->IsDestroyQueued()) {
                    ci.byClass[c->GetClass().name].push_back(c.get());
                }
            }
            ci.count = comps.size();
        }
        auto it = ci.byClass.find(cls);
        if (it == ci.byClass.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) {
            return nullptr;
        }
        return it->second[static_cast<std::size_t>(index)];
    }

    // "./A/B", "../A", "..", ".": from the holder, step by step.
    GameObject* FindRelative(GameObject* holder, std::string_view path, std::string* why) {
        // From /R/B the path "../A" first moves to /R and then to its child A. On failure the
        // reason is worded to follow "the path X" in the message.
        GameObject* at = holder;
        while (true) {
            const auto slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            if (part == "..") {
                at = at->parent();
                if (at == nullptr) {
                    *why = "goes above the top of the scene";
                    return nullptr;
                }
            } else if (part.empty()) {
                *why = "has an empty name";
                return nullptr;
            } else if (part != ".") {
                at = m_paths.Child(*at, part);
                if (at == nullptr) {
                    *why = "names no object";
                    return nullptr;
                }
            }
            if (slash == std::string_view::npos) {
                return at;
            }
            path.remove_prefix(slash + 1);
        }
    }

    // ---------------------------------------------------------------- fields

    void WriteFields(const PendingComponent& p) {
        // Finds the field by name in the class description and turns it into a typed address
        // inside the component. The "Class.field" text goes along for messages.
        auto write = [&](const std::string& key, const Json& value, int origin) {
            const ComponentClass& cls = p.component->GetClass();
            const FieldInfo* f = cls.fields.FindField(key);
            if (f == nullptr) {
                Error(origin, &p.component->gameObject(), " " + cls.name,
                      "no field \"" + key.substr(0, 80) + "\"");
                return;
            }
            WriteValue(FieldRef{f->type, f->address(p.component)}, value, p.component->gameObject(),
                       cls.name + "." + key, origin);
        };
        // A component no instance changed needs no merging. Its keys are taken as whole field
        // names here, so one with steps is reported as an unknown field.
        if (p.layers.size() == 1) {
            for (const auto& [key, value] : p.layers.front().values->items()) {
                if (key != "type" && key != "enabled") {
                    write(key, value, p.layers.front().origin);
                }
            }
            return;
        }
        // Several layers: each field once, in the order it first appears, with the last layer's value. A
        // key with steps ("onClick[0].args") changes only that part of the value below it.
        struct Entry {
            // Points at the key stored in the layer's JSON, as does the view used in the map
            // below; both rely on that JSON staying put.
            const std::string* key;
            const Json* value;
            int origin;
            std::shared_ptr<Json> own;  // the value with parts changed, when a layer changed parts
        };
        std::vector<Entry> entries;
        // From field name to position in entries: the vector keeps the order of first appearance,
        // the map makes finding a field quick.
        std::unordered_map<std::string_view, std::size_t> at;
        GameObject& holder = p.component->gameObject();
        const std::string& cls = p.component->GetClass().name;
        for (std::size_t l = 0; l < p.layers.size(); ++l) {
            const FieldLayer& layer = p.layers[l];
            for (auto it = layer.values->begin(); it != layer.values->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "enabled") {
                    continue;
                }
                // The first layer is the component's own object, so its keys are whole names. In
                // later layers "onClick[0].args" splits at 7 into the field "onClick" and the
                // steps "[0].args".
                const std::size_t steps = l == 0 ? std::string::npos : key.find_first_of(".[");
                if (steps == std::string::npos) {
                    auto [slot, added] = at.emplace(key, entries.size());
                    if (added) {
                        entries.push_back({&key, &it.value(), layer.origin, nullptr});
                    } else {
                        // A whole value replaces the one below along with any part changes made to
                        // it so far, but the field keeps its place in the order.
                        entries[slot->second] = {entries[slot->second].key, &it.value(), layer.origin,
                                                 nullptr};
                    }
                    continue;
                }
                // Steps need a value to work on, one that a layer has already given in the file; a
                // default held only by the component does not count.
                auto found = at.find(std::string_view(key).substr(0, steps));
                if (found == at.end()) {
                    Error(layer.origin, &holder, " " + cls + "." + key.substr(0, 80),
                          "nothing below gives this field a value to change part of");
                    continue;
                }
                Entry& e = entries[found->second];
                // The value below may sit in a cached prefab that other instances also use, so the
                // first part change makes a private copy and later ones reuse it.
                if (!e.own) {
                    e.own = std::make_shared<Json>(*e.value);
                }
                std::string why;
                Json* part = PartOf(*e.own, std::string_view(key).substr(steps), &why);
                if (part == nullptr) {
                    Error(layer.origin, &holder, " " + cls + "." + key.substr(0, 80), why);
                    continue;
                }
                *part = it.value();
                // The copy is on the heap, so this pointer still holds when entries grows and its
                // elements move.
                e.value = e.own.get();
                // The last layer to touch the field is blamed for a mistake in the merged value.
                e.origin = layer.origin;
            }
        }
        for (const Entry& e : entries) {
            write(*e.key, *e.value, e.origin);
        }
    }

    // The part of a value that steps such as "[0].args" name: "[i]" an element already in a list, ".name"
    // a member of an object (made if missing, as a record may leave fields out).
    static Json* PartOf(Json& value, std::string_view steps, std::string* why) {
        // For "[0].args" this moves to element 0, then to its member "args", and returns it for
        // the caller to overwrite.
        Json* at = &value;
        while (!steps.empty()) {
            if (steps.front() == '[') {
                const auto close = steps.find(']');
                // A missing "]" gives empty digits here, which the next test turns away together
                // with "[]".
                const std::string_view digits =
                    steps.substr(1, close == std::string_view::npos ? 0 : close - 1);
                // Nine digits at most keep std::stoul from overflowing.
                if (close == std::string_view::npos || digits.empty() || digits.size() > 9 ||
                    !std::all_of(digits.begin(), digits.end(),
                                 [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                    *why = "a step must be [index] or .name";
                    return nullptr;
                }
                const std::size_t index = std::stoul(std::string(digits));
                // Lists are not extended: with two elements, [0] and [1] can be changed and [2] is
                // a mistake.
                if (!at->is_array() || index >= at->size()) {
                    *why = "there is no element " + std::string(digits) + " to change";
                    return nullptr;
                }
                at = &(*at)[index];
                steps.remove_prefix(close + 1);
            } else if (steps.front() == '.') {
                steps.remove_prefix(1);
                const auto end = steps.find_first_of(".[");
                const std::string_view name = steps.substr(0, end);
                if (name.empty() || !at->is_object()) {
                    *why = name.empty() ? "a step must be [index] or .name" : "there is no record to change";
                    return nullptr;
                }
                // Adds the member as null when it is missing. Only the last step can be made this
                // way: for ".a.b" without an "a", the new null is no object and the next round
                // fails.
                at = &(*at)[std::string(name)];
                steps = end == std::string_view::npos ? std::string_view() : steps.substr(end);
            } else {
                *why = "a step must be [index] or .name";
                return nullptr;
            }
        }
        return at;
    }

    // Follows the type description and the JSON side by side, recursing into records, pointers and
    // lists and writing straight into memory at ref.address. A mistake skips only the value
    // concerned; its neighbours are still written and checked.
    void WriteValue(const FieldRef& ref, const Json& j, GameObject& holder, const std::string& where,
                    int origin) {
        const TypeInfo& t = *ref.type;
        // The leading space separates the field from the object's path in the message.
        const std::string at = " " + where;
        if (j.is_discarded()) {
            Error(origin, &holder, at, TooDeep());
            return;
        }
        switch (t.kind) {
            case Kind::Record: {
                if (!j.is_object()) {
                    Error(origin, &holder, at, "expected a " + t.name + " record, got " + QuoteJson(j));
                    return;
                }
                // Driven by the JSON's keys, so fields the file leaves out keep the value they
                // have.
                for (const auto& [key, value] : j.items()) {
                    const FieldInfo* f = t.FindField(key);
                    if (f == nullptr) {
                        Error(origin, &holder, at, t.name + " has no field \"" + key.substr(0, 80) + "\"");
                        continue;
                    }
                    WriteValue(FieldRef{f->type, f->address(ref.address)}, value, holder, where + "." + key,
                               origin);
                }
                return;
            }
            case Kind::RecordPtr:
                if (j.is_null()) {
                    t.reset(ref.address);  // null stands for no record
                    return;
                }
                // The pointer needs a record before deref has something to write to. The same JSON
                // is then written again, this time as the record type.
                t.makeNew(ref.address);
                WriteValue(FieldRef{t.element, t.deref(ref.address)}, j, holder, where, origin);
                return;
            case Kind::List: {
                if (!j.is_array()) {
                    Error(origin, &holder, at, "expected a list, got " + QuoteJson(j));
                    return;
                }
                // Must come first, since the loop addresses elements that have to exist. The list
                // gets exactly the length in the file, so an empty one clears it.
                t.resize(ref.address, j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    WriteValue(FieldRef{t.element, t.at(ref.address, i)}, j[i], holder,
                               where + "[" + std::to_string(i) + "]", origin);
                }
                return;
            }
            case Kind::ObjectRef:
            case Kind::ComponentRef:
                WriteReference(ref, j, holder, at, origin);
                return;
            case Kind::Raw:
                // Raw values are taken whole, without the recursion that would meet a discarded
                // part further down, so they are searched here before falling through to the plain
                // write.
                if (HoldsCut(j)) {
                    Error(origin, &holder, at, TooDeep());
                    return;
                }
                [[fallthrough]];
            default: {
                std::string error;
                if (!WritePlainJson(ref, j, &error)) {
                    Error(origin, &holder, at, error);
                }
                return;
            }
        }
    }

    void WriteReference(const FieldRef& ref, const Json& j, GameObject& holder, const std::string& at,
                        int origin) {
        const TypeInfo& t = *ref.type;
        // Null and the empty string both clear the reference and are not mistakes.
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
            t.setRef(ref.address, nullptr);
            return;
        }
        std::string path;
        int index = 0;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
            path = j["path"].get<std::string>();
            if (j.contains("index")) {
                // The range is checked as long long before the value is narrowed to int below. The
                // upper limit is the same one ParseComponentKey uses.
                if (!j["index"].is_number_integer() || j["index"].get<long long>() < 0 ||
                    j["index"].get<long long>() > 1000000) {
                    Error(origin, &holder, at, "\"index\" must be a whole number from 0");
                    return;
                }
                index = j["index"].get<int>();
            }
        } else {
            Error(origin, &holder, at,
                  "expected a path \"/Root/Child\", \"./Child\" or \"../Sibling\", got " + QuoteJson(j));
            return;
        }
        const std::string shown = path.size() > 120 ? path.substr(0, 120) + "..." : path;
        GameObject* target = nullptr;
        // "/Root/Child" starts at the top of the scene, also when written inside a prefab; a
        // prefab reaches its own objects with "./" and "../".
        if (path.front() == '/') {
            target = m_world.FindByPath(path, &m_paths);
            if (target == nullptr) {
                Error(origin, &holder, at, "no object at " + shown);
                return;
            }
        } else if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../")) {
            std::string why;
            target = FindRelative(&holder, path, &why);
            if (target == nullptr) {
                Error(origin, &holder, at, "the path " + shown + " " + why);
                return;
            }
        } else {
            // A bare name such as "Child" is refused rather than guessed at, since it could mean
            // either a root or a child.
            Error(origin, &holder, at,
                  "\"" + shown +
                      "\" is not a path: write \"/Root/Child\" from the top of the scene, or \"./Child\", "
                      "\"../Sibling\" from the object holding the reference");
            return;
        }
        // An object reference takes the target itself; for that kind a given index is checked but
        // not used.
        Object* value = target;
        if (t.kind == Kind::ComponentRef) {
            // The index picks among components of the same class: {"path": "/A", "index": 1} means
            // the second one on A.
            value = t.targetClass.empty() ? nullptr : ComponentOn(target, t.targetClass, index);
            if (value == nullptr) {
                Error(origin, &holder, at, "no " + t.name + " on " + shown);
                return;
            }
        }
        // setRef has the last word on whether the value fits. When it refuses, the field being
        // read-only is told apart from a target of the wrong type.
        if (!t.setRef(ref.address, value)) {
            Error(origin, &holder, at, t.readOnly ? "the field is read-only" : shown + " is not a " + t.name);
        }
    }

    struct ComponentIndex {
        // The number of components on the object when byClass was filled.
        std::size_t count = 0;
        std::unordered_map<std::string, std::vector<Component*>> byClass;
    };

    World& m_world;
    const ComponentRegistry& m_registry;
    std::string m_file;
    std::filesystem::path m_prefabDir;

    std::vector<std::string> m_origins;  // "" for the scene file itself, then "prefab A.json: " and so on
    std::unordered_map<std::string, int> m_originIds;
    std::vector<std::string> m_errors;
    // Includes the mistakes that were not listed, so it may exceed the size of m_errors.
    std::size_t m_errorCount = 0;

    // Entries are only appended; m_pendingOf holds positions in this vector, so removing or
    // reordering entries would send overrides to the wrong component.
    std::vector<PendingComponent> m_pending;
    std::unordered_map<const Component*, std::size_t> m_pendingOf;
    std::vector<GameObject*> m_createdRoots;
    std::size_t m_objects = 0;
    bool m_stopped = false;  // a limit was reached: nothing more is built

    // A std::map keeps its elements in place as others are added. BuildInstance holds a reference
    // to one prefab while nested ones load, and queued layers point into the roots.
    std::map<std::string, Prefab> m_prefabs;
    std::vector<std::string> m_prefabStack;  // the prefabs being built, outermost first
    std::size_t m_prefabText = 0;

    // Initialised from m_world, so it has to stay declared after it.
    PathIndex m_paths{m_world};  // every lookup by path or name goes through World's rules
    std::unordered_map<const GameObject*, ComponentIndex> m_componentIndex;
};

}  // namespace

// Sets the path only on success: a scene "lobby" gives scenes/lobby.json under the assets folder.
// Whether the file exists is left to ReadSceneFile.
bool SceneFileFor(const std::filesystem::path& assetsDir, const std::string& sceneName,
                  std::filesystem::path* file, std::string* error) {
    if (!IsPlainName(sceneName)) {
        *error = "\"" + sceneName + "\" is not a scene name";
        return false;
    }
    *file = assetsDir / "scenes" / (sceneName + ".json");
    return true;
}

// Reads and checks a scene before anything is built from it. The output is assigned only at the
// end, so a failure leaves the caller's value as it was.
bool ReadSceneFile(const std::filesystem::path& file, const std::string& sceneName, Json* out,
                   std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "scene " + sceneName + ": cannot read " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    Json j;
    std::string why;
    if (!ParseSceneText(buffer.str(), &j, &why)) {
        *error = "scene " + sceneName + ": " + file.string() + " is not valid JSON (" + why + ")";
        return false;
    }
    // The file must state the name it is loaded by, so a scene copied to a new file name without
    // changing "scene" is refused.
    if (!j.is_object() || !j.contains("scene") || j["scene"] != sceneName) {
        *error = "scene " + sceneName + ": " + file.string() + " does not describe the scene \"" + sceneName +
                 "\"";
        return false;
    }
    // Guarantees the list that SceneBuilder::Build reads without checking.
    if (!j.contains("objects") || !j["objects"].is_array()) {
        *error = "scene " + sceneName + ": " + file.string() + " has no \"objects\" list";
        return false;
    }
    *out = std::move(j);
    return true;
}

// The builder lives only for this call, and its prefab cache goes with it, so prefabs are read
// afresh for each scene. The label is used only in messages.
SceneLoadResult BuildScene(World& world, const ComponentRegistry& registry, const Json& scene,
                           const std::string& fileLabel, const std::filesystem::path& assetsDir) {
    SceneBuilder builder(world, registry, fileLabel, assetsDir / "prefabs");
    return builder.Build(scene);
}

}  // namespace qs
