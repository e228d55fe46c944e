#pragma once
// CopySubtree: a copy of an object with its children and components, made at run time (a row of views
// built from one template object).
//
// What a copy has:
//   - every object of the subtree, in the same order, with its name, tag, active flag and local transform;
//   - every component not queued for destruction, of the same class, with its enabled flag and every field
//     of its field table copied by value: numbers, texts, vectors, raw values, records, lists; a shared
//     record is copied into a record of the copy's own;
//   - references (to objects or components) that point inside the copied subtree point at their copies;
//     references outside it keep their target.
// The copy's root is made inactive under `parent` (a root of the current scene when null), so nothing of
// it wakes until the caller shows it. A variant field cannot be chosen through the field table: the copy
// keeps its default and a debug line says so.

namespace qs {

class GameObject;
class World;

GameObject* CopySubtree(World& world, GameObject& source, GameObject* parent);

}  // namespace qs
