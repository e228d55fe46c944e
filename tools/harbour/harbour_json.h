#pragma once
// Small helpers for the harbour generator's parts that write scene-file JSON directly (the traffic and
// the guide paths): numbers rounded to the millimetre as the rest of the file has them, vectors,
// components, and reading an object's pose back from the JSON.

#include <cmath>
#include <string>

#include "platform/reflect/type_info.h"

namespace qs::harbour {

inline double JsonNum(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

inline Json JsonVec(double x, double y, double z) {
    return Json::array({JsonNum(x), JsonNum(y), JsonNum(z)});
}

inline Json JsonComponent(const char* type) {
    Json j = Json::object();
    j["type"] = type;
    return j;
}

// A flat pose on the water: where an object stands and its heading (degrees, 0 faces +z, growing toward
// +x), as the scene's [pitch, yaw, roll] rotations of the harbour give them.
struct FlatPose {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double heading = 0.0;

    // A pose given in this one's frame, in the frame above it.
    FlatPose Then(const FlatPose& local) const {
        const double r = heading * 3.14159265358979323846 / 180.0;
        const double c = std::cos(r);
        const double s = std::sin(r);
        return {x + local.x * c + local.z * s, y + local.y, z - local.x * s + local.z * c,
                heading + local.heading};
    }
};

// An object's own pose from its "position" and "rotation" (only the yaw is read).
inline FlatPose LocalPoseOf(const Json& object) {
    FlatPose p;
    if (object.contains("position") && object["position"].is_array() && object["position"].size() == 3) {
        p.x = object["position"][0].get<double>();
        p.y = object["position"][1].get<double>();
        p.z = object["position"][2].get<double>();
    }
    if (object.contains("rotation") && object["rotation"].is_array() && object["rotation"].size() == 3) {
        p.heading = object["rotation"][1].get<double>();
    }
    return p;
}

// The child of `object` with this name, or null.
inline Json* ChildNamed(Json& object, const std::string& name) {
    if (!object.contains("children")) {
        return nullptr;
    }
    for (Json& c : object["children"]) {
        if (c.value("name", "") == name) {
            return &c;
        }
    }
    return nullptr;
}

// The root object of the scene with this name, or null.
inline Json* RootNamed(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"]) {
        if (o.value("name", "") == name) {
            return &o;
        }
    }
    return nullptr;
}

// The first component of a type on an object, or null.
inline const Json* ComponentOn(const Json& object, const std::string& type) {
    if (!object.contains("components")) {
        return nullptr;
    }
    for (const Json& c : object["components"]) {
        if (c.value("type", "") == type) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace qs::harbour
