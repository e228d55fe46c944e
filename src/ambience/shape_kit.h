#pragma once
// What the game's shape builders share (ship_shapes.cpp, port_shapes.cpp): the palette, a repeatable
// number for variations, the frame a builder paints in, and rows of windows.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/render/mesh_builder.h"
#include "platform/render/shapes.h"

namespace qs::shape_kit {

inline constexpr glm::vec3 kWindow{0.10f, 0.14f, 0.22f};
inline constexpr glm::vec3 kAntifouling{0.58f, 0.13f, 0.11f};
inline constexpr glm::vec3 kBootTop{0.12f, 0.12f, 0.14f};
inline constexpr glm::vec3 kDeck{0.46f, 0.45f, 0.40f};
inline constexpr glm::vec3 kWhite{0.94f, 0.94f, 0.92f};
inline constexpr glm::vec3 kDarkSteel{0.22f, 0.23f, 0.25f};
inline constexpr glm::vec3 kFender{0.10f, 0.10f, 0.11f};
inline constexpr glm::vec3 kPile{0.30f, 0.28f, 0.26f};
inline constexpr glm::vec3 kSafetyYellow{0.96f, 0.78f, 0.18f};
inline constexpr glm::vec3 kLampLight{1.0f, 0.88f, 0.60f};
inline constexpr glm::vec3 kTrunk{0.42f, 0.30f, 0.20f};
inline constexpr glm::vec3 kLifeboat{0.98f, 0.45f, 0.10f};
inline constexpr glm::vec3 kDoor{0.30f, 0.32f, 0.34f};
inline constexpr std::array<glm::vec3, 8> kContainerColours = {{{0.80f, 0.20f, 0.16f},
                                                                {0.16f, 0.38f, 0.74f},
                                                                {0.22f, 0.58f, 0.32f},
                                                                {0.94f, 0.54f, 0.12f},
                                                                {0.94f, 0.78f, 0.16f},
                                                                {0.92f, 0.92f, 0.90f},
                                                                {0.10f, 0.58f, 0.62f},
                                                                {0.50f, 0.50f, 0.54f}}};

// A small deterministic hash for variations: the same seed and index give the same number in [0, 1).
inline float Hash01(int seed, int index) {
    uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u ^ static_cast<uint32_t>(index) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

inline int CountFor(float length, float unit) {
    return std::max(1, static_cast<int>(std::lround(length / unit)));
}

// A builder's frame: the mesh it adds to (already moved to the envelope's centre), its parameters and
// half its envelope.
struct Ctx {
    MeshBuilder& b;
    const ShapeParams& p;
    glm::vec3 h;  // half size
    float alpha() const { return p.alpha; }
    void Paint(const glm::vec3& c, float glow = -1.0f) { b.Paint(c, p.alpha, glow < 0.0f ? p.glow : glow); }
};

// A ShapeClass builder made of one of these.
template <void (*Build)(Ctx&)>
void Builder(MeshBuilder& builder, const ShapeParams& params) {
    Ctx c{builder, params, params.size * 0.5f};
    Build(c);
}

// A row of windows along a side wall at x (facing sideSign along x), some of them lit by the seed.
void WindowRow(Ctx& c, float y0, float y1, float z0, float z1, float x, float sideSign, float pitch,
               float width);
// A row of dark windows across a front wall at z (facing zSign along z).
void FrontWindows(Ctx& c, float y0, float y1, float x0, float x1, float z, float zSign, float pitch,
                  float width);

// The ship shapes ("hull", "superstructure", "bridge", "funnel", "containers", "crowd") and the port's
// ("crane", "shed", "warehouse", "pier", "quay", "shore", "hill", "tree", "buoy", "lamp", "sign",
// "pump").
extern const ShapeClass kHull, kSuperstructure, kBridge, kFunnel, kContainers, kCrowd;
extern const ShapeClass kCrane, kShed, kWarehouse, kPier, kQuay, kShore, kHill, kTree, kBuoy, kLamp, kSign,
    kPump;

}  // namespace qs::shape_kit
