#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component_registry.h"
#include "platform/scene/world.h"

namespace qs {

namespace {

struct PendingFields {
    Component* component = nullptr;
    const Json* json = nullptr;
    std::string where;  // "/Obj ClassName"
};

struct BuildContext {
    World& world;
    const ComponentRegistry& registry;
    std::string file;
    std::vector<std::string> errors;
    std::vector<PendingFields> pending;

    void Error(const std::string& where, const std::string& what) {
        errors.push_back(file + ": " + where + ": " + what);
    }
};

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

GameObject* BuildObject(BuildContext& ctx, const Json& j, GameObject* parent, const std::string& parentPath) {
    if (!j.is_object()) {
        ctx.Error(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object");
        return nullptr;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        ctx.Error(parentPath.empty() ? "/" : parentPath, "an object without a \"name\"");
        return nullptr;
    }
    const std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) {
        ctx.Error(parentPath + "/" + name, "a name may not hold '/'");
        return nullptr;
    }
    const std::string path = parentPath + "/" + name;
    static const char* kKeys[] = {"name",     "tag",   "active",     "position",
                                  "rotation", "scale", "components", "children"};
    for (const auto& [key, value] : j.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            ctx.Error(path, "unknown key \"" + key + "\"");
        }
    }
    GameObject* o = ctx.world.CreateObject(name, parent, true);
    if (j.contains("tag")) {
        if (j["tag"].is_string()) {
            o->tag = j["tag"].get<std::string>();
        } else {
            ctx.Error(path, "\"tag\" must be a string");
        }
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) {
            // Set directly: nothing is awake yet, so no hooks are due.
            o->InitActive(j["active"].get<bool>());
        } else {
            ctx.Error(path, "\"active\" must be true or false");
        }
    }
    glm::vec3 v{};
    if (j.contains("position")) {
        if (ReadVec3(j["position"], &v)) {
            o->SetLocalPosition(v);
        } else {
            ctx.Error(path, "\"position\" must be [x, y, z]");
        }
    }
    if (j.contains("rotation")) {
        if (ReadVec3(j["rotation"], &v)) {
            o->SetLocalRotation(glm::quat(glm::radians(v)));
        } else {
            ctx.Error(path, "\"rotation\" must be [x, y, z] in degrees");
        }
    }
    if (j.contains("scale")) {
        if (ReadVec3(j["scale"], &v)) {
            o->SetLocalScale(v);
        } else {
            ctx.Error(path, "\"scale\" must be [x, y, z]");
        }
    }
    if (j.contains("components")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) {
            ctx.Error(path, "\"components\" must be a list");
        } else {
            for (const Json& c : comps) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    ctx.Error(path, "a component needs a \"type\"");
                    continue;
                }
                const std::string type = c["type"].get<std::string>();
                const ComponentClass* cls = ctx.registry.Find(type);
                if (cls == nullptr) {
                    ctx.Error(path, "unknown component type \"" + type + "\"");
                    continue;
                }
                Component* comp = o->AddComponent(cls->make());
                if (c.contains("enabled")) {
                    if (c["enabled"].is_boolean()) {
                        comp->InitEnabled(c["enabled"].get<bool>());
                    } else {
                        ctx.Error(path + " " + type, "\"enabled\" must be true or false");
                    }
                }
                ctx.pending.push_back(PendingFields{comp, &c, path + " " + type});
            }
        }
    }
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) {
            ctx.Error(path, "\"children\" must be a list");
        } else {
            for (const Json& k : kids) {
                BuildObject(ctx, k, o, path);
            }
        }
    }
    return o;
}

void WriteValue(BuildContext& ctx, const FieldRef& ref, const Json& j, const std::string& where) {
    const TypeInfo& t = *ref.type;
    switch (t.kind) {
        case Kind::Record: {
            if (!j.is_object()) {
                ctx.Error(where, "expected a " + t.name + " record, got " + j.dump());
                return;
            }
            for (const auto& [key, value] : j.items()) {
                const FieldInfo* f = t.FindField(key);
                if (f == nullptr) {
                    ctx.Error(where, t.name + " has no field \"" + key + "\"");
                    continue;
                }
                WriteValue(ctx, FieldRef{f->type, f->address(ref.address)}, value, where + "." + key);
            }
            return;
        }
        case Kind::RecordPtr:
            if (j.is_null()) {
                t.reset(ref.address);  // null stands for no record
                return;
            }
            t.makeNew(ref.address);
            WriteValue(ctx, FieldRef{t.element, t.deref(ref.address)}, j, where);
            return;
        case Kind::List: {
            if (!j.is_array()) {
                ctx.Error(where, "expected a list, got " + j.dump());
                return;
            }
            t.resize(ref.address, j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                WriteValue(ctx, FieldRef{t.element, t.at(ref.address, i)}, j[i],
                           where + "[" + std::to_string(i) + "]");
            }
            return;
        }
        case Kind::ObjectRef:
        case Kind::ComponentRef: {
            if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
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
                    if (!j["index"].is_number_integer() || j["index"].get<int>() < 0) {
                        ctx.Error(where, "\"index\" must be a whole number from 0");
                        return;
                    }
                    index = j["index"].get<int>();
                }
            } else {
                ctx.Error(where, "expected a path \"/Root/Child\", got " + j.dump());
                return;
            }
            GameObject* target = ctx.world.FindByPath(path);
            if (target == nullptr) {
                ctx.Error(where, "no object at " + path);
                return;
            }
            Object* value = target;
            if (t.kind == Kind::ComponentRef) {
                value = t.targetClass.empty() ? nullptr : target->GetComponent(t.targetClass, index);
                if (value == nullptr) {
                    ctx.Error(where, "no " + t.name + " on " + path);
                    return;
                }
            }
            if (!t.setRef(ref.address, value)) {
                ctx.Error(where, path + " is not a " + t.name);
            }
            return;
        }
        default: {
            std::string error;
            if (!WritePlainJson(ref, j, &error)) {
                ctx.Error(where, error);
            }
            return;
        }
    }
}

}  // namespace

bool SceneFileFor(const std::filesystem::path& assetsDir, const std::string& sceneName,
                  std::filesystem::path* file, std::string* error) {
    const bool plain = !sceneName.empty() && sceneName.size() <= 64 &&
                       std::all_of(sceneName.begin(), sceneName.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                       });
    if (!plain) {
        *error = "\"" + sceneName + "\" is not a scene name";
        return false;
    }
    *file = assetsDir / "scenes" / (sceneName + ".json");
    return true;
}

bool ReadSceneFile(const std::filesystem::path& file, const std::string& sceneName, Json* out,
                   std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "scene " + sceneName + ": cannot read " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    Json j = Json::parse(buffer.str(), nullptr, false);
    if (j.is_discarded()) {
        *error = "scene " + sceneName + ": " + file.string() + " is not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("scene") || j["scene"] != sceneName) {
        *error = "scene " + sceneName + ": " + file.string() + " does not describe the scene \"" + sceneName +
                 "\"";
        return false;
    }
    if (!j.contains("objects") || !j["objects"].is_array()) {
        *error = "scene " + sceneName + ": " + file.string() + " has no \"objects\" list";
        return false;
    }
    *out = std::move(j);
    return true;
}

SceneLoadResult BuildScene(World& world, const ComponentRegistry& registry, const Json& scene,
                           const std::string& fileLabel) {
    BuildContext ctx{world, registry, fileLabel, {}, {}};
    SceneLoadResult result;
    for (const Json& o : scene["objects"]) {
        if (GameObject* root = BuildObject(ctx, o, nullptr, "")) {
            result.roots.push_back(root);
        }
    }
    for (const PendingFields& p : ctx.pending) {
        const TypeInfo& fields = p.component->GetClass().fields;
        for (const auto& [key, value] : p.json->items()) {
            if (key == "type" || key == "enabled") {
                continue;
            }
            const FieldInfo* f = fields.FindField(key);
            if (f == nullptr) {
                ctx.Error(p.where, "no field \"" + key + "\"");
                continue;
            }
            WriteValue(ctx, FieldRef{f->type, f->address(p.component)}, value, p.where + "." + key);
        }
    }
    result.errors = std::move(ctx.errors);
    result.ok = result.errors.empty();
    if (!result.ok) {
        for (GameObject* r : result.roots) {
            world.Destroy(r);
        }
        world.FlushDestroyed();
        result.roots.clear();
    }
    return result;
}

}  // namespace qs
