#pragma once
// clang-format off
//
// Scene files and prefabs
// =======================
// A scene is assets/scenes/<Name>.json. A prefab, a piece of scene written once and used anywhere, is
// assets/prefabs/<Name>.json. One loader builds the objects and components of a scene, prefabs included,
// and wires their fields through each component's field table.
//
// A scene file
//   "scene"        the scene's name; must match the file name
//   "objects"      the root objects, in order
//
// An object        default        meaning
//   "name"         (required)     no '/'
//   "tag"          "Untagged"
//   "active"       true
//   "position"     [0, 0, 0]      metres, under the parent
//   "rotation"     [0, 0, 0]      Euler degrees: x pitch, y yaw, z roll
//   "scale"        [1, 1, 1]
//   "components"   []             each {"type": ClassName, "enabled": true, FIELD: VALUE, ...}; "enabled"
//                                 is true unless given
//   "children"     []             objects
//
// A prefab file holds one object, written as above; its name is the name its instances get unless they
// give their own. It may use other prefabs, and its root may itself be an instance of another prefab.
//
// A prefab instance is an object with "prefab". Every other key is optional and changes what the prefab
// builds:
//   "prefab"       "Name": built from assets/prefabs/Name.json
//   "name", "tag", "active", "position", "rotation", "scale"
//                  replace the prefab root's own
//   "components"   added after the root's own components
//   "children"     added after the root's own children
//   "fields"       {COMPONENT: {FIELD: VALUE, ...}, ...} on the root's components. COMPONENT is a class
//                  name for the first component of that class ("Image"), with an index for a later one
//                  ("Image[1]" is the second). "enabled" sets the component's flag; "type" cannot change.
//                  A FIELD with steps changes only part of the value the prefab gives: "onClick[0].args"
//                  ("[i]" an element already there, ".name" a field of a record).
//   "parts"        {PATH: {KEY: VALUE, ...}, ...} changes a descendant: PATH is its path of names below
//                  the root as the prefab builds it ("Stats/SpeedBar"), and the keys are the object keys
//                  (a "name" renames it), "components", "children" and "fields", as on the root.
// A field value an instance gives replaces the prefab's whole value (lists and records are not merged),
// unless its key has steps. An instance inside a prefab changes its own prefab's parts in the same way,
// and an instance of that prefab may change them again: the outermost change wins. A part, component or
// list element an instance names that its prefab does not build is a mistake.
//
// Field values
//   numbers, booleans, strings; [x, y, z] for vectors; objects for records; arrays for lists.
//   References: a path, or {"path": PATH, "index": N} for the Nth component (from 0) of the expected class
//   on that object; null or "" for none. A path is one of
//     "/Root/Child"                  from the top: the current scene first, then the persistent objects
//     ".", "./Child/Grandchild"      the object holding the reference (the one its component is on), and
//                                    below it
//     "..", "../Sibling", "../../Uncle/Cousin"
//                                    the holder's parent, grandparent, ..., and below them
//   Write relative paths inside prefabs, so that every instance wires to its own parts. Paths resolve once
//   every object of the scene exists, so they name objects by their final names.
//
// Limits (a scene beyond one is reported like any other mistake, never a crash, and nothing of it stays)
//   objects nested through "children", prefab contents included          128 levels (a root is level 1)
//   values nested in one scene or prefab file (arrays and objects)        512 levels (kMaxSceneTextDepth)
//   prefabs inside prefabs (an instance in a prefab, a prefab on another)  16 levels
//   objects one load builds                                               250,000
//   prefab text one load builds (each prefab file counted at every use)   16 MiB
//
// Mistakes: each is one line, "FILE: [WHERE IN PREFABS: ]PATH[ Class.field]: what is wrong", where
// WHERE IN PREFABS is "prefab P.json: " for a mistake inside prefab P (repeated down a chain of prefabs)
// and "override of prefab P.json: " for one in what an instance of P writes. The first 100 are listed,
// then how many more there were. Loading time is linear in the size of the text built.
//
// clang-format on

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs {

class World;
class GameObject;
class ComponentRegistry;

constexpr int kMaxObjectDepth = 128;
constexpr int kMaxPrefabDepth = 16;
constexpr std::size_t kMaxSceneObjects = 250000;
constexpr std::size_t kMaxPrefabText = std::size_t{16} << 20;
constexpr std::size_t kMaxListedSceneErrors = 100;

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

// Builds the scene's objects in `world` (marked as loading) and wires every field; prefabs come from
// assetsDir/prefabs. On any error the objects made are destroyed again and the result lists the problems.
SceneLoadResult BuildScene(World& world, const ComponentRegistry& registry, const Json& scene,
                           const std::string& fileLabel, const std::filesystem::path& assetsDir);

}  // namespace qs
