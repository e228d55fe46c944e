#pragma once
// References the automation driver accepts:
//   Class.Field            a field of the live component of that class (current scene or persistent)
//   Class.Instance         a static accessor of the class
//   ...[i]                 an element of a list
//   ....Field              a field of a record, or of the component a reference names; on an object
//                          reference, .ClassName names that object's component of the class
//   /Root/Child/...        an object by path (current scene first, then the persistent objects)

#include <string>

#include "platform/reflect/type_info.h"
#include "platform/scene/world.h"
#include "platform/ui/widget_tree.h"

namespace qs {

struct ResolvedRef {
    FieldRef field;            // set when the reference ends on a value (plain, record, list)
    Object* object = nullptr;  // set when it ends on an object or a component
    bool empty = false;        // it ends on a reference that names nothing
};

bool ResolveRef(World& world, const std::string& ref, ResolvedRef* out, std::string* error);

// The live component of a class: active ones first, then inactive ones.
Component* FindLiveComponent(World& world, const std::string& className);

// The driver's view of an object or component: path, active, visible, position, yaw, and the text,
// fill and interactable state of the widgets it carries; on a widget, its rectangle in the window that
// `screen` lays out (null while it is not on screen).
Json DescribeObject(Object* object, const ScreenLayout& screen);

// A rectangle in window pixels as the driver answers it: [x, y, width, height], to a thousandth of a
// pixel.
Json RectJson(const WindowRect& rect);

}  // namespace qs
