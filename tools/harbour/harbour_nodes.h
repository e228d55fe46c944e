#pragma once
// The harbour generator's building blocks: numbers rounded for the file, frames on the water, scene
// objects (Node) and the components the map is made of.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "harbour/harbour_layout.h"
#include "platform/reflect/type_info.h"

namespace qs::harbour {

// ---------------------------------------------------------------- numbers and frames

inline constexpr double kPi = 3.14159265358979323846;

inline double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Every number in the file is rounded to the millimetre (or the thousandth of a degree), so that the text
// does not depend on the last bits of the trigonometry; -0 is written as 0.
inline double Num(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

// A heading folded into [-180, 180).
inline double Heading(double degrees) {
    double h = std::fmod(degrees + 180.0, 360.0);
    if (h < 0.0) {
        h += 360.0;
    }
    return h - 180.0;
}

inline Json Vec(double x, double y, double z) {
    return Json::array({Num(x), Num(y), Num(z)});
}

struct Point {
    double x = 0.0;
    double z = 0.0;
};

// The heading that faces from `from` to `to`.
inline double HeadingTo(const Point& from, const Point& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0 / kPi;
}

// A frame on the water: its origin and the heading of its +z axis (a rotation about y, as the scene's
// "rotation" [0, heading, 0] gives it).
struct Frame {
    Point origin;
    double heading = 0.0;

    Point ToWorld(double x, double z) const {
        const double c = std::cos(Radians(heading));
        const double s = std::sin(Radians(heading));
        return {origin.x + x * c + z * s, origin.z - x * s + z * c};
    }
    Point ToLocal(const Point& world) const {
        const double c = std::cos(Radians(heading));
        const double s = std::sin(Radians(heading));
        const double dx = world.x - origin.x;
        const double dz = world.z - origin.z;
        return {dx * c - dz * s, dx * s + dz * c};
    }
};

// Shore n (1 to 8), the frame of its port: origin at the middle of the shore, +z out to sea.
inline Frame ShoreFrame(int n) {
    const double outward = (n - 1) * 360.0 / kShores;
    return {{kBayInnerRadius * std::sin(Radians(outward)), kBayInnerRadius * std::cos(Radians(outward))},
            outward + 180.0};
}

inline double ShoreLength() {
    return 2.0 * kBayInnerRadius * std::tan(kPi / kShores);
}

// ---------------------------------------------------------------- scene objects

struct Node {
    std::string name;
    std::string prefab;  // built from assets/prefabs/<prefab>.json when set
    std::string tag;
    bool active = true;
    double x = 0.0, y = 0.0, z = 0.0;
    double pitch = 0.0, yaw = 0.0;
    std::vector<Json> components;
    std::vector<Node> children;

    explicit Node(std::string objectName) : name(std::move(objectName)) {}
    Node& Prefab(std::string value) {
        prefab = std::move(value);
        return *this;
    }
    Node& Tag(std::string value) {
        tag = std::move(value);
        return *this;
    }
    Node& Off() {
        active = false;
        return *this;
    }
    Node& At(double px, double py, double pz) {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    Node& Turn(double headingDegrees, double pitchDegrees = 0.0) {
        yaw = Heading(headingDegrees);
        pitch = pitchDegrees;
        return *this;
    }
    Node& With(Json component) {
        components.push_back(std::move(component));
        return *this;
    }
    Node& Add(Node child) {
        children.push_back(std::move(child));
        return *this;
    }

    Json ToJson() const {
        Json j = Json::object();
        if (!prefab.empty()) {
            j["prefab"] = prefab;
        }
        j["name"] = name;
        if (!tag.empty()) {
            j["tag"] = tag;
        }
        if (!active) {
            j["active"] = false;
        }
        if (Num(x) != 0.0 || Num(y) != 0.0 || Num(z) != 0.0) {
            j["position"] = Vec(x, y, z);
        }
        if (Num(pitch) != 0.0 || Num(yaw) != 0.0) {
            j["rotation"] = Vec(pitch, yaw, 0.0);
        }
        if (!components.empty()) {
            j["components"] = components;
        }
        if (!children.empty()) {
            Json kids = Json::array();
            for (const Node& c : children) {
                kids.push_back(c.ToJson());
            }
            j["children"] = std::move(kids);
        }
        return j;
    }
};

struct Colour {
    double r, g, b;
};
inline constexpr Colour kLand{0.42, 0.52, 0.3};
inline constexpr Colour kConcrete{0.62, 0.62, 0.6};
inline constexpr Colour kWater{0.12, 0.32, 0.5};
inline constexpr Colour kJobsGreen{0.2, 0.8, 0.3};
inline constexpr Colour kBerthYellow{1.0, 0.85, 0.1};
inline constexpr Colour kFuelOrange{1.0, 0.55, 0.1};
inline constexpr Colour kMarkerBlue{0.2, 0.5, 1.0};
inline constexpr Colour kWarningRed{1.0, 0.2, 0.1};
inline constexpr Colour kCargoHull{0.65, 0.18, 0.15};
inline constexpr Colour kPassengerHull{0.92, 0.92, 0.9};
inline constexpr Colour kWhite{1.0, 1.0, 1.0};
inline constexpr Colour kGold{1.0, 0.8, 0.2};
inline constexpr Colour kColumnGold{1.0, 0.7, 0.05};  // deep enough to read through the haze

inline Json Rgb(const Colour& c) {
    return Vec(c.r, c.g, c.b);
}

inline Json Component(const char* type) {
    Json j = Json::object();
    j["type"] = type;
    return j;
}

inline Json BoxCollider(double sizeX, double sizeY, double sizeZ, bool trigger, double centerY = 0.0) {
    Json j = Component("BoxCollider");
    if (trigger) {
        j["isTrigger"] = true;
    }
    if (centerY != 0.0) {
        j["center"] = Vec(0.0, centerY, 0.0);
    }
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

inline Json Mesh(const char* mesh, const Colour& colour, double sizeX, double sizeY, double sizeZ) {
    Json j = Component("MeshRenderer");
    j["mesh"] = mesh;
    j["color"] = Rgb(colour);
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

// A solid block of land or quay: a static collider with its look (a shape filling the box), centred on
// the object.
inline Node Solid(std::string name, const Frame& frame, const Box& box, const Colour& colour,
                  const char* mesh = "box") {
    const Point at = frame.ToWorld(box.x, box.z);
    Node n(std::move(name));
    n.At(at.x, box.y, at.z).Turn(frame.heading);
    n.With(BoxCollider(box.sizeX, box.sizeY, box.sizeZ, false));
    n.With(Mesh(mesh, colour, box.sizeX, box.sizeY, box.sizeZ));
    return n;
}

// The MeshRenderer of a node (the last one it has), to set more of its fields.
inline Json& MeshOf(Node& n) {
    for (auto it = n.components.rbegin(); it != n.components.rend(); ++it) {
        if ((*it)["type"] == "MeshRenderer") {
            return *it;
        }
    }
    n.With(Mesh("box", kWhite, 1.0, 1.0, 1.0));
    return n.components.back();
}

// A piece of scenery: an object at (x, y, z) turned to `heading`, with only its look.
inline Node Prop(std::string name, const char* mesh, const Colour& colour, double x, double y, double z,
                 double sizeX, double sizeY, double sizeZ, double heading = 0.0) {
    Node n(std::move(name));
    n.At(x, y, z).Turn(heading);
    n.With(Mesh(mesh, colour, sizeX, sizeY, sizeZ));
    return n;
}

// A trigger volume given in the frame of its parent object.
inline Node Volume(std::string name, std::string tag, const Box& box) {
    Node n(std::move(name));
    n.Tag(std::move(tag)).At(box.x, box.y, box.z);
    n.With(BoxCollider(box.sizeX, box.sizeY, box.sizeZ, true));
    return n;
}

}  // namespace qs::harbour
