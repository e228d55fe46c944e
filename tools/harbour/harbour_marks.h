#pragma once
// The marks the 3D view draws on the water over the gameplay volumes (a WaterMarker beside the volume's
// BoxCollider): the job points', the berths', the auto-docking zones' and the fuel docks'.

#include "platform/reflect/type_info.h"

namespace qs::harbour {

struct Mark {
    const char* kind;  // "ring", "berth", "dashed" or "area"
    double r, g, b;    // rgb 0 to 1
};
inline constexpr Mark kJobMark{"ring", 0.35, 1.0, 0.45};
inline constexpr Mark kBerthMark{"berth", 0.25, 0.95, 0.4};
inline constexpr Mark kAutoDockMark{"dashed", 1.0, 0.85, 0.15};
inline constexpr Mark kFuelMark{"area", 1.0, 0.55, 0.12};

inline Json WaterMarker(const Mark& mark) {
    Json j = Json::object();
    j["type"] = "WaterMarker";
    j["kind"] = mark.kind;
    j["color"] = Json::array({mark.r, mark.g, mark.b});
    return j;
}

}  // namespace qs::harbour
