#pragma once
// Scene files: assets/scenes/<Name>.json. One loader builds the objects and components of a scene and
// wires their fields through each component's field table.
//
// File keys (defaults in brackets):
//   "scene"      the scene's name, must match the file name
//   "objects"    the root objects, in order
// Object keys:
//   "name"       [required]        "tag" ["Untagged"]     "active" [true]
//   "position"   [0,0,0] metres    "rotation" [0,0,0] Euler degrees (x pitch, y yaw, z roll)   "scale"
//   [1,1,1] "components" [[]] each {"type": ClassName, "enabled" [true], FIELD: VALUE...} "children"   [[]]
//   objects
// Field values: numbers, booleans, strings, [x,y,z] for vectors, objects for records, arrays for lists,
// and for references a path "/Root/Child" into this scene (or the persistent objects), or
// {"path": "/Root/Child", "index": N} for the Nth component of the expected class on that object;
// null or "" for none.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs {

class World;
class GameObject;
class ComponentRegistry;

struct SceneLoadResult {
    bool ok = false;
    std::vector<std::string> errors;  // each names the file, the object path and the field
    std::vector<GameObject*> roots;   // created, not yet woken
};

// Checks that a scene name is a plain name (letters, digits, '_' and '-') and gives its file.
bool SceneFileFor(const std::filesystem::path& assetsDir, const std::string& sceneName,
                  std::filesystem::path* file, std::string* error);

// Reads and parses the file; errors for a missing file, bad JSON, or a name mismatch.
bool ReadSceneFile(const std::filesystem::path& file, const std::string& sceneName, Json* out,
                   std::string* error);

// Builds the scene's objects in `world` (marked as loading) and wires every field. On any error the
// objects made are destroyed again and the result lists every problem found.
SceneLoadResult BuildScene(World& world, const ComponentRegistry& registry, const Json& scene,
                           const std::string& fileLabel);

}  // namespace qs
