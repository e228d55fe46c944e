/*
 * Turns a shape's name and settings into a mesh of coloured triangles. ShapeParamsOf reads and
 * clamps a renderer's fields; BuildShape refuses unusable sizes, moves the origin to the shape's
 * centre and hands a Ctx to the builder for that kind. The builders work in a box from -h to h, so
 * -h.y is the ground or keel, and the front, bow or water side is at +z. Colour is state: Paint
 * comes before the faces it applies to, and helpers leave their own colour behind. The variations
 * come from Hash01 alone, so equal settings give an equal mesh.
 */
#include "platform/render/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/renderers.h"

namespace qs {

namespace {

// ---------------------------------------------------------------- palette shared by the shapes

constexpr glm::vec3 kWindow{0.10f, 0.14f, 0.22f};
constexpr glm::vec3 kAntifouling{0.58f, 0.13f, 0.11f};
constexpr glm::vec3 kBootTop{0.12f, 0.12f, 0.14f};
constexpr glm::vec3 kDeck{0.46f, 0.45f, 0.40f};
constexpr glm::vec3 kWhite{0.94f, 0.94f, 0.92f};
constexpr glm::vec3 kDarkSteel{0.22f, 0.23f, 0.25f};
constexpr glm::vec3 kFender{0.10f, 0.10f, 0.11f};
constexpr glm::vec3 kPile{0.30f, 0.28f, 0.26f};
constexpr glm::vec3 kSafetyYellow{0.96f, 0.78f, 0.18f};
constexpr glm::vec3 kLampLight{1.0f, 0.88f, 0.60f};
constexpr glm::vec3 kTrunk{0.42f, 0.30f, 0.20f};
constexpr glm::vec3 kLifeboat{0.98f, 0.45f, 0.10f};
constexpr glm::vec3 kDoor{0.30f, 0.32f, 0.34f};
// BuildContainers scales a hash by the size of this array, so adding, removing or reordering
// entries recolours the existing stacks even though their seeds stay the same.
constexpr std::array<glm::vec3, 8> kContainerColours = {{{0.80f, 0.20f, 0.16f},
                                                         {0.16f, 0.38f, 0.74f},
                                                         {0.22f, 0.58f, 0.32f},
                                                         {0.94f, 0.54f, 0.12f},
                                                         {0.94f, 0.78f, 0.16f},
                                                         {0.92f, 0.92f, 0.90f},
                                                         {0.10f, 0.58f, 0.62f},
                                                         {0.50f, 0.50f, 0.54f}}};

// A small deterministic hash for variations: the same seed and index give the same number in [0, 1).
float Hash01(int seed, int index) {
    // The casts to unsigned make negative seeds and overflowing products wrap in a defined way.
    // The result keeps only 24 bits, which a float holds exactly, so the largest value is
    // 16777215/16777216 and 1.0 is never returned; callers can scale it by a count to get an
    // index.
    uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u ^ static_cast<uint32_t>(index) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

// How many parts of about the given unit fit a length, rounded to the nearest and at least 1.
// Callers divide the length by the count again, so the parts stretch or shrink to fill it exactly:
// 10 m of 2.8 m decks gives 3.57, so 4 decks of 2.5 m. A zero length still gives one part.
int CountFor(float length, float unit) {
    return std::max(1, static_cast<int>(std::lround(length / unit)));
}

// What one builder call works with. It holds references to the mesh builder and the parameters of
// BuildShape, so it must not outlive that call.
struct Ctx {
    MeshBuilder& b;
    const ShapeParams& p;
    glm::vec3 h;  // half size
    float alpha() const { return p.alpha; }
    // Sets the colour for the faces that follow, with the shape's own alpha. A negative glow means
    // the shape's own glow; an explicit 0 keeps a part dark, such as a window pane on a glowing
    // building.
    void Paint(const glm::vec3& c, float glow = -1.0f) { b.Paint(c, p.alpha, glow < 0.0f ? p.glow : glow); }
};

// ---------------------------------------------------------------- plain shapes

void BuildBox(Ctx& c) {
    c.Paint(c.p.color);
    c.b.Box(-c.h, c.h);
}

// Lies at y = 0 of the box, halfway up, whatever size.y is. The last argument of Quad, here and in
// the other builders, is the side the face looks to; the callers pass rough directions for it, not
// always of unit length.
void BuildPlane(Ctx& c) {
    c.Paint(c.p.color);
    c.b.Quad({-c.h.x, 0, -c.h.z}, {c.h.x, 0, -c.h.z}, {c.h.x, 0, c.h.z}, {-c.h.x, 0, c.h.z}, {0, 1, 0});
}

// Builds a cylinder of diameter 1 and height 1 and scales it to the size, so unequal x and z give
// an ellipse. The scale must be popped again, or it would apply to whatever is built next.
void BuildCylinder(Ctx& c) {
    c.Paint(c.p.color);
    c.b.Push(glm::scale(glm::mat4(1.0f), c.p.size));
    c.b.Frustum({0, -0.5f, 0}, 0.5f, 0.5f, 1.0f, 12);
    c.b.Pop();
}

// ---------------------------------------------------------------- ships

void BuildHull(Ctx& c) {
    // The hull is a skin over cross sections: each station along the length gives six points from
    // keel to deck edge, and neighbouring stations are joined by five strips a side. With H = 10
    // and waterline 0.3, a midship section has its points at y = -5, -3.8, -2, -1.5, 3.7 and 4.4.
    const float H = c.p.size.y;
    const float B = c.h.x;
    const float L = c.p.size.z;
    // Stations from the transom to the stem: where along the hull, its half width, how far the deck
    // sits under the top (the sheer) and how far the bottom rises (the raked forefoot).
    struct Station {
        float s, width, sheer, rise;
    };
    // All four numbers are fractions: s of the length measured from the middle, width of the half
    // beam, sheer and rise of the height. Stations must stay in order of rising s, as each is
    // joined to the next. The stem keeps 5% of the width, so its end face is narrow but not
    // degenerate.
    constexpr Station kStations[] = {{-0.50f, 0.86f, 0.03f, 0.05f}, {-0.44f, 0.97f, 0.04f, 0.0f},
                                     {-0.30f, 1.00f, 0.06f, 0.0f},  {0.10f, 1.00f, 0.06f, 0.0f},
                                     {0.28f, 0.93f, 0.04f, 0.02f},  {0.40f, 0.72f, 0.02f, 0.08f},
                                     {0.47f, 0.40f, 0.01f, 0.22f},  {0.50f, 0.05f, 0.0f, 0.34f}};
    constexpr int kCount = static_cast<int>(std::size(kStations));
    constexpr int kPoints = 6;  // keel, bilge, waterline, boot top, sheer stripe, deck edge
    // The waterline is a share of the height counted from the bottom of the box; values outside 0
    // to 1 are brought to the keel or the top.
    const float waterY = -H * 0.5f + std::clamp(c.p.waterline, 0.0f, 1.0f) * H;
    const glm::vec3 colours[kPoints - 1] = {kAntifouling, kAntifouling, kBootTop, c.p.color, AccentOf(c.p)};
    std::array<std::array<glm::vec2, kPoints>, kCount> sections{};  // (x, y) on the starboard side
    for (int i = 0; i < kCount; ++i) {
        const Station& st = kStations[i];
        const float w = B * st.width;
        const float bottom = -H * 0.5f + st.rise * H;
        const float deck = H * 0.5f - st.sheer * H;
        float ys[kPoints] = {bottom, bottom + 0.12f * H, waterY, waterY + 0.05f * H, deck - 0.07f * H, deck};
        // Keeps the points in rising order where the bottom rises above the waterline. At the stem
        // with H = 10 and waterline 0.3 the bottom is at -1.6 and the bilge at -0.4, so the
        // waterline (-2) and boot top (-1.5) are both lifted to -0.4 and their strips shrink to
        // nothing instead of folding over. The table must keep rise + sheer below 1, or the
        // clamp's lower bound would pass the deck.
        for (int k = 1; k < kPoints; ++k) {
            ys[k] = std::clamp(ys[k], ys[k - 1], deck);
        }
        // The flat bottom is 55% of the section's width and the bilge 96%; from the waterline up
        // the sides are vertical.
        const float xs[kPoints] = {w * 0.55f, w * 0.96f, w, w, w, w};
        for (int k = 0; k < kPoints; ++k) {
            sections[i][k] = {xs[k], ys[k]};
        }
    }
    auto at = [&](int i, int k, float side) {
        return glm::vec3(side * sections[i][k].x, sections[i][k].y, kStations[i].s * L);
    };
    // Near a raked stem the bottom rises out of the water: what is above the waterline is never painted
    // as the bottom.
    auto colourOf = [&](int k, float top) { return k <= 1 && top > waterY + 1e-3f ? c.p.color : colours[k]; };
    for (int i = 0; i + 1 < kCount; ++i) {
        for (float side : {1.0f, -1.0f}) {
            for (int k = 0; k + 1 < kPoints; ++k) {
                // The higher of the strip's two upper corners decides, so a strip that leaves the
                // water at either end takes the hull colour over its whole length. The strip that
                // ends exactly at the waterline stays antifouling, thanks to the 1 mm tolerance in
                // colourOf.
                c.Paint(colourOf(k, std::max(sections[i][k + 1].y, sections[i + 1][k + 1].y)));
                // The lowest strip runs from the narrow bottom out to the bilge, so it faces
                // outwards and down; the others face straight out.
                c.b.Quad(at(i, k, side), at(i + 1, k, side), at(i + 1, k + 1, side), at(i, k + 1, side),
                         {side, k == 0 ? -1.0f : 0.0f, 0});
            }
        }
        // The two sides leave the hull open below and above: one quad per pair of stations closes
        // the bottom between the keel points, another lays the deck between the deck edges and so
        // follows the sheer.
        c.Paint(colourOf(0, std::max(sections[i][0].y, sections[i + 1][0].y)));
        c.b.Quad(at(i, 0, 1), at(i + 1, 0, 1), at(i + 1, 0, -1), at(i, 0, -1), {0, -1, 0});
        c.Paint(kDeck);
        c.b.Quad(at(i, kPoints - 1, 1), at(i + 1, kPoints - 1, 1), at(i + 1, kPoints - 1, -1),
                 at(i, kPoints - 1, -1), {0, 1, 0});
    }
    // Closes the transom and the stem with the same strips of colour as the sides. Only the end's
    // own section decides the colour here, since there is no neighbour to compare with.
    for (int end : {0, kCount - 1}) {
        const glm::vec3 out(0, 0, end == 0 ? -1.0f : 1.0f);
        for (int k = 0; k + 1 < kPoints; ++k) {
            c.Paint(colourOf(k, sections[end][k + 1].y));
            c.b.Quad(at(end, k, 1), at(end, k + 1, 1), at(end, k + 1, -1), at(end, k, -1), out);
        }
    }
}

// A row of panes along z on a wall that faces +x or -x, as many as fit at the given pitch and
// centred in the range. From -9 to 9 at pitch 2.2 there is room for 8, with centres from -7.7 to
// 7.7. A range shorter than one pitch, or a reversed one, gets none. The pitch should exceed the
// width, or panes overlap.
void WindowRow(Ctx& c, float y0, float y1, float z0, float z1, float x, float sideSign, float pitch,
               float width) {
    const int n = static_cast<int>((z1 - z0) / pitch);
    if (n <= 0) {
        return;
    }
    const float start = (z0 + z1) * 0.5f - (static_cast<float>(n) - 1.0f) * pitch * 0.5f;
    // Panes sit 5 cm in front of the wall; in the same plane they would flicker against it in the
    // depth test.
    const float px = x + sideSign * 0.05f;
    for (int i = 0; i < n; ++i) {
        const float z = start + static_cast<float>(i) * pitch;
        // About 7% of the panes are lit. The row's height is part of the hash index, so decks
        // differ, but the side is not: two rows at the same height and of the same length light
        // the same panes to port and starboard.
        const bool lit = Hash01(c.p.seed, i * 7 + static_cast<int>(y0 * 10.0f)) > 0.93f;
        c.Paint(lit ? glm::vec3(1.0f, 0.86f, 0.5f) : kWindow, lit ? 0.6f : 0.0f);
        c.b.Quad({px, y0, z - width * 0.5f}, {px, y0, z + width * 0.5f}, {px, y1, z + width * 0.5f},
                 {px, y1, z - width * 0.5f}, {sideSign, 0, 0});
    }
}

// The same centred layout along x, for walls facing +z or -z, with no lit panes. When not even one
// pitch fits, n is 0 or less and the loop adds nothing.
void FrontWindows(Ctx& c, float y0, float y1, float x0, float x1, float z, float zSign, float pitch,
                  float width) {
    const int n = static_cast<int>((x1 - x0) / pitch);
    const float start = (x0 + x1) * 0.5f - (static_cast<float>(n) - 1.0f) * pitch * 0.5f;
    const float pz = z + zSign * 0.05f;
    c.Paint(kWindow, 0.0f);
    for (int i = 0; i < n; ++i) {
        const float x = start + static_cast<float>(i) * pitch;
        c.b.Quad({x - width * 0.5f, y0, pz}, {x + width * 0.5f, y0, pz}, {x + width * 0.5f, y1, pz},
                 {x - width * 0.5f, y1, pz}, {0, 0, zSign});
    }
}

// Decks are stacked and each is smaller than the one below, stepping back more at the front (9% of
// the length) than at the back (4%). For a size of 20 x 14 x 18 there are 5 decks of 2.8 m; the
// top one is 7.6 wide to each side and runs from z = -6.12 to 2.52.
void BuildSuperstructure(Ctx& c) {
    const glm::vec3 h = c.h;
    const int decks = CountFor(c.p.size.y, 2.8f);
    const float deckH = c.p.size.y / static_cast<float>(decks);
    for (int k = 0; k < decks; ++k) {
        const float t = static_cast<float>(k);
        const float x = h.x * (1.0f - 0.06f * t);
        const float zBack = -h.z + c.p.size.z * 0.04f * t;
        const float zFront = h.z - c.p.size.z * 0.09f * t;
        const float y0 = -h.y + deckH * t;
        const float y1 = y0 + deckH;
        c.Paint(c.p.color);
        c.b.Box({-x, y0, zBack}, {x, y1, zFront}, k > 0);
        // A thin deck edge in the accent colour under each deck above the first.
        if (k > 0) {
            c.Paint(AccentOf(c.p));
            c.b.Box({-x - 0.08f, y0 - 0.08f, zBack - 0.08f}, {x + 0.08f, y0 + 0.12f, zFront + 0.08f}, true);
        }
        // Windows fill the deck from 38% to 78% of its height, which keeps them clear of the
        // accent edges at the floor and at the next deck.
        const float wy0 = y0 + deckH * 0.38f;
        const float wy1 = y0 + deckH * 0.78f;
        for (float side : {1.0f, -1.0f}) {
            WindowRow(c, wy0, wy1, zBack + 1.0f, zFront - 1.0f, side * x, side, 2.2f, 1.3f);
        }
        FrontWindows(c, wy0, wy1, -x + 0.8f, x - 0.8f, zFront, 1.0f, 2.0f, 1.3f);
        // Lifeboats hang along the second deck.
        if (k == 1 && decks >= 3) {
            // One boat for each full 9 m of this deck, at least one, each in the middle of an
            // equal share of the length. A deck from -13.8 to 12.3 gets two boats, at -7.275 and
            // 5.775.
            const int boats = std::max(1, static_cast<int>((zFront - zBack) / 9.0f));
            for (int i = 0; i < boats; ++i) {
                const float z =
                    zBack + (static_cast<float>(i) + 0.5f) * (zFront - zBack) / static_cast<float>(boats);
                for (float side : {1.0f, -1.0f}) {
                    c.Paint(kLifeboat);
                    // The boat's centre is 0.7 m outside the wall and its half width 0.6 m, so it
                    // clears the deck edge, which stands out 0.08 m.
                    const float bx = side * (x + 0.7f);
                    c.b.Box({bx - 0.6f, y0 + 0.2f, z - 2.6f}, {bx + 0.6f, y0 + 1.3f, z + 2.6f});
                }
            }
        }
    }
    // A mast with a light on the top deck.
    const float topY = h.y;
    // The front of the topmost deck, by the same step as in the loop; the mast stands 3 m behind
    // it. Mast and light rise above the box by half the height plus 0.6 m, so the mesh is taller
    // than params.size says.
    const float topFront = h.z - c.p.size.z * 0.09f * static_cast<float>(decks - 1);
    c.Paint(kWhite);
    c.b.Beam({0, topY, topFront - 3.0f}, {0, topY + c.p.size.y * 0.5f, topFront - 3.0f}, 0.35f);
    c.Paint(glm::vec3(1.0f, 0.9f, 0.7f), 1.0f);
    c.b.Box({-0.35f, topY + c.p.size.y * 0.5f, topFront - 3.35f},
            {0.35f, topY + c.p.size.y * 0.5f + 0.6f, topFront - 2.65f});
}

// A tower of 55% of the width carries a bridge over the full width. The bridge takes 30% of the
// height but at most 3 m: at a height of 20 the tower ends at y = 7 and has 6 rows of windows, one
// per full 2.8 m.
void BuildBridge(Ctx& c) {
    const glm::vec3 h = c.h;
    const float bridgeH = std::min(3.0f, c.p.size.y * 0.3f);
    const float towerTop = h.y - bridgeH;
    const float towerX = h.x * 0.55f;
    c.Paint(c.p.color);
    c.b.Box({-towerX, -h.y, -h.z}, {towerX, towerTop, h.z}, true);
    // Decks of small windows up the tower.
    const int decks = std::max(1, static_cast<int>((towerTop + h.y) / 2.8f));
    for (int k = 0; k < decks; ++k) {
        const float y0 = -h.y + 2.8f * static_cast<float>(k) + 1.2f;
        FrontWindows(c, y0, y0 + 0.9f, -towerX + 0.6f, towerX - 0.6f, h.z, 1.0f, 1.8f, 0.9f);
        for (float side : {1.0f, -1.0f}) {
            WindowRow(c, y0, y0 + 0.9f, -h.z + 0.8f, h.z - 0.8f, side * towerX, side, 2.0f, 0.9f);
        }
    }
    // The bridge across the full width, with its wings and a band of windows all round.
    c.Paint(c.p.color);
    // The room stops 0.4 m below the top of the box; the roof slab further down fills exactly that
    // gap.
    c.b.Box({-h.x, towerTop, -h.z * 0.7f}, {h.x, h.y - 0.4f, h.z}, false);
    c.Paint(kWindow, 0.0f);
    const float wy0 = towerTop + bridgeH * 0.35f;
    const float wy1 = h.y - 0.7f;
    c.b.Quad({-h.x + 0.3f, wy0, h.z + 0.05f}, {h.x - 0.3f, wy0, h.z + 0.05f}, {h.x - 0.3f, wy1, h.z + 0.05f},
             {-h.x + 0.3f, wy1, h.z + 0.05f}, {0, 0, 1});
    for (float side : {1.0f, -1.0f}) {
        const float x = side * (h.x + 0.05f);
        c.b.Quad({x, wy0, -h.z * 0.5f}, {x, wy0, h.z - 0.3f}, {x, wy1, h.z - 0.3f}, {x, wy1, -h.z * 0.5f},
                 {side, 0, 0});
    }
    // The roof, a little wider, and a mast.
    c.Paint(AccentOf(c.p));
    c.b.Box({-h.x - 0.2f, h.y - 0.4f, -h.z * 0.75f}, {h.x + 0.2f, h.y, h.z + 0.3f});
    c.Paint(kWhite);
    c.b.Beam({0, h.y, -h.z * 0.3f}, {0, h.y + c.p.size.y * 0.35f, -h.z * 0.3f}, 0.3f);
    c.b.Beam({-h.x * 0.4f, h.y + c.p.size.y * 0.25f, -h.z * 0.3f},
             {h.x * 0.4f, h.y + c.p.size.y * 0.25f, -h.z * 0.3f}, 0.2f);
}

// Only x and z are scaled, so the bands give their radii as shares of the width while their
// heights stay in world units. An oblong size therefore makes an oval funnel.
void BuildFunnel(Ctx& c) {
    const glm::vec3 h = c.h;
    c.b.Push(glm::scale(glm::mat4(1.0f), {c.p.size.x, 1.0f, c.p.size.z}));
    const float H = c.p.size.y;
    // Draws one stretch of the funnel between two shares of its height. The radius falls in a
    // straight line from 0.5 at the foot to 0.43 at the top and depends only on the height, so
    // bands meet without a step as long as each starts where the last one ended.
    auto band = [&](float from, float to, const glm::vec3& colour) {
        const float r0 = 0.5f - 0.07f * from;
        const float r1 = 0.5f - 0.07f * to;
        c.Paint(colour);
        c.b.Frustum({0, -h.y + from * H, 0}, r0, r1, (to - from) * H, 8, to >= 1.0f);
    };
    band(0.0f, 0.58f, c.p.color);
    band(0.58f, 0.80f, AccentOf(c.p));
    band(0.80f, 0.88f, c.p.color);
    band(0.88f, 1.0f, kBootTop);
    c.b.Pop();
}

// Fills the box with a grid of cells fitted to its size: 20 x 13 x 32 gives 8 columns, 5 tiers and
// 5 bays. Each bay and column is a stack whose height and colours come from the seed.
void BuildContainers(Ctx& c) {
    const glm::vec3 h = c.h;
    const int cols = CountFor(c.p.size.x, 2.5f);
    const int tiers = CountFor(c.p.size.y, 2.6f);
    const int bays = CountFor(c.p.size.z, 6.4f);
    const float cw = c.p.size.x / static_cast<float>(cols);
    const float ch = c.p.size.y / static_cast<float>(tiers);
    const float cl = c.p.size.z / static_cast<float>(bays);
    constexpr float kGap = 0.12f;
    for (int bay = 0; bay < bays; ++bay) {
        for (int col = 0; col < cols; ++col) {
            const int cell = bay * cols + col;
            // Stacks vary a little in height; the outer columns are never taller than the middle.
            int height = tiers - (Hash01(c.p.seed, cell) < 0.3f ? 1 : 0);
            // The offset of 991 gives the outer columns a second draw, unrelated to the first. It
            // uses min, so a stack that is already one short is not lowered again. In a block of a
            // single tier the second draw is skipped, though the first can still leave a cell
            // empty.
            if (tiers > 1 && (col == 0 || col == cols - 1) && Hash01(c.p.seed, cell + 991) < 0.5f) {
                height = std::min(height, tiers - 1);
            }
            for (int tier = 0; tier < height; ++tier) {
                // A hash below 1 times 8 gives an index from 0 to 7: 0.40 gives 3.2 and so entry
                // 3. The min when indexing only guards the end of the array. Multiplying the cell
                // by 13 keeps stacks up to 13 tiers high from sharing hash indices.
                const int which = static_cast<int>(Hash01(c.p.seed, cell * 13 + tier) *
                                                   static_cast<float>(kContainerColours.size()));
                const glm::vec3 colour =
                    kContainerColours[std::min<std::size_t>(which, kContainerColours.size() - 1)];
                // The gap is taken off both sides in x and z, so neighbours stand 0.24 m apart,
                // but only once in height. A cell 2.5 m wide holds a container of 2.26 m. The
                // lowest tier rests on the bottom of the box.
                const glm::vec3 lo(-h.x + cw * static_cast<float>(col) + kGap,
                                   -h.y + ch * static_cast<float>(tier),
                                   -h.z + cl * static_cast<float>(bay) + kGap);
                const glm::vec3 hi(lo.x + cw - 2.0f * kGap, lo.y + ch - kGap, lo.z + cl - 2.0f * kGap);
                c.Paint(colour);
                c.b.Box(lo, hi, true);
                // Darker doors at the aft end make the stacks read as containers.
                c.Paint(colour * 0.6f);
                c.b.Quad({lo.x + 0.1f, lo.y + 0.1f, lo.z - 0.03f}, {hi.x - 0.1f, lo.y + 0.1f, lo.z - 0.03f},
                         {hi.x - 0.1f, hi.y - 0.1f, lo.z - 0.03f}, {lo.x + 0.1f, hi.y - 0.1f, lo.z - 0.03f},
                         {0, 0, -1});
            }
        }
    }
}

// ---------------------------------------------------------------- the ports

void BuildCrane(Ctx& c) {
    // Nearly every measure is a share of the size, so the crane keeps its proportions. The legs
    // stand in the back half and the boom spans the whole length: with L = 100 the legs are at z =
    // -32 and -2, and the boom reaches 52 m past the front pair.
    const glm::vec3 h = c.h;
    const float H = c.p.size.y;
    const float L = c.p.size.z;
    const float legX = h.x * 0.9f;
    const float legZ0 = -0.32f * L;
    const float legZ1 = -0.02f * L;
    const float portalY = -h.y + 0.38f * H;
    const float boomY = -h.y + 0.64f * H;
    const float apexY = h.y;
    // Halfway between the two rows of legs, so the A-frame's two sides lean equally.
    const float apexZ = -0.17f * L;
    const float leg = std::max(0.8f, c.p.size.x * 0.06f);
    c.Paint(c.p.color);
    for (float x : {-legX, legX}) {
        for (float z : {legZ0, legZ1}) {
            c.b.Box({x - leg * 0.5f, -h.y, z - leg * 0.5f}, {x + leg * 0.5f, boomY, z + leg * 0.5f}, true);
        }
        // The portal: a sill beam along each side and a cross beam at the top of the legs.
        c.b.Box({x - leg * 0.5f, portalY, legZ0}, {x + leg * 0.5f, portalY + leg, legZ1});
        c.b.Box({x - leg * 0.6f, -h.y + 0.2f * H, legZ0},
                {x + leg * 0.6f, -h.y + 0.2f * H + leg * 0.8f, legZ1});
    }
    for (float z : {legZ0, legZ1}) {
        c.b.Box({-legX, portalY, z - leg * 0.5f}, {legX, portalY + leg, z + leg * 0.5f});
    }
    // Bogies at the feet.
    c.Paint(kDarkSteel);
    for (float x : {-legX, legX}) {
        for (float z : {legZ0, legZ1}) {
            c.b.Box({x - leg, -h.y, z - leg * 1.4f}, {x + leg, -h.y + leg * 0.8f, z + leg * 1.4f}, true);
        }
    }
    // The boom: two girders from the back reach out over the water, the machinery house at the back.
    c.Paint(c.p.color);
    const float girderX = h.x * 0.35f;
    for (float x : {-girderX, girderX}) {
        c.b.Box({x - leg * 0.45f, boomY, -h.z}, {x + leg * 0.45f, boomY + leg * 1.3f, h.z});
    }
    // Nine cross ties, an eighth of the length apart, with one at each end of the boom, which is
    // why the loop runs to 8 inclusive.
    for (int i = 0; i <= 8; ++i) {
        const float z = -h.z + L * static_cast<float>(i) / 8.0f;
        c.b.Box({-girderX, boomY, z - leg * 0.25f}, {girderX, boomY + leg * 0.4f, z + leg * 0.25f});
    }
    // The A-frame and the stays to the boom's ends.
    for (float x : {-girderX, girderX}) {
        // The frame's feet stand on the girders above the legs and lean in to 60% of that spacing
        // at the apex. The stays run from the apex to points 2% of the length short of the boom's
        // ends.
        c.b.Beam({x, boomY, legZ0}, {x * 0.6f, apexY, apexZ}, leg * 0.7f);
        c.b.Beam({x, boomY, legZ1}, {x * 0.6f, apexY, apexZ}, leg * 0.7f);
        c.b.Beam({x * 0.6f, apexY, apexZ}, {x, boomY + leg, h.z - 0.02f * L}, leg * 0.3f);
        c.b.Beam({x * 0.6f, apexY, apexZ}, {x, boomY + leg, -h.z + 0.02f * L}, leg * 0.3f);
    }
    c.b.Box({-girderX * 0.7f, apexY - leg, apexZ - leg * 0.5f}, {girderX * 0.7f, apexY, apexZ + leg * 0.5f});
    c.Paint(kWhite);
    c.b.Box({-girderX * 1.1f, boomY + leg * 1.3f, -h.z},
            {girderX * 1.1f, boomY + leg * 1.3f + 0.09f * H, -h.z + 0.12f * L});
    // The trolley and the driver's cabin under the boom, over the water.
    c.Paint(kDarkSteel);
    // Between the front legs (-0.02 L) and the boom's tip (0.5 L). The trolley hangs from the
    // underside of the girders, and the cabin starts exactly where the trolley ends.
    const float trolleyZ = 0.22f * L;
    c.b.Box({-girderX * 0.8f, boomY - leg * 1.6f, trolleyZ - leg * 1.2f},
            {girderX * 0.8f, boomY, trolleyZ + leg * 1.2f});
    c.Paint(kWindow);
    c.b.Box({-girderX * 0.5f, boomY - leg * 3.0f, trolleyZ - leg * 0.8f},
            {girderX * 0.5f, boomY - leg * 1.6f, trolleyZ + leg * 0.8f});
}

// The roof takes the upper 35% of the height, with its ridge along z at x = 0. A shed 8 m high has
// walls of 5.2 m and a ridge 2.8 m above them.
void BuildShed(Ctx& c) {
    const glm::vec3 h = c.h;
    const float roofH = c.p.size.y * 0.35f;
    const float wallTop = h.y - roofH;
    c.Paint(c.p.color);
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, wallTop, h.z}, true);
    // Gables.
    for (float zs : {-1.0f, 1.0f}) {
        c.b.Tri({-h.x, wallTop, zs * h.z}, {h.x, wallTop, zs * h.z}, {0, h.y, zs * h.z}, {0, 0, zs});
    }
    // The roof, overhanging the walls a little.
    c.Paint(AccentOf(c.p));
    // The roof sheets run this far past the walls on all sides and start half as far below the
    // wall tops, which hides the joint at the eaves. They meet at the gables' peak, h.y.
    const float o = 0.4f;
    for (float xs : {-1.0f, 1.0f}) {
        c.b.Quad({xs * (h.x + o), wallTop - o * 0.5f, -h.z - o},
                 {xs * (h.x + o), wallTop - o * 0.5f, h.z + o}, {0, h.y, h.z + o}, {0, h.y, -h.z - o},
                 {xs, 1, 0});
    }
    // A big door on the front, windows along the sides.
    c.Paint(kDoor);
    const float doorW = std::min(c.p.size.x * 0.4f, 6.0f);
    // The walls start at -h.y, so wallTop + h.y is their height. The door takes 80% of it, up to 5
    // m; the side windows below use shares of the same height.
    const float doorH = std::min((wallTop + h.y) * 0.8f, 5.0f);
    c.b.Quad({-doorW * 0.5f, -h.y, h.z + 0.05f}, {doorW * 0.5f, -h.y, h.z + 0.05f},
             {doorW * 0.5f, -h.y + doorH, h.z + 0.05f}, {-doorW * 0.5f, -h.y + doorH, h.z + 0.05f},
             {0, 0, 1});
    const float wy0 = -h.y + (wallTop + h.y) * 0.45f;
    const float wy1 = -h.y + (wallTop + h.y) * 0.75f;
    for (float side : {1.0f, -1.0f}) {
        WindowRow(c, wy0, wy1, -h.z + 1.5f, h.z - 1.5f, side * h.x, side, 4.0f, 1.6f);
    }
}

void BuildWarehouse(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(c.p.color);
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, h.y - 0.6f, h.z}, true);
    c.Paint(AccentOf(c.p));
    c.b.Box({-h.x - 0.3f, h.y - 0.6f, -h.z - 0.3f}, {h.x + 0.3f, h.y, h.z + 0.3f});
    // Roller doors along the front, with a stripe over them.
    const int doors = std::max(1, static_cast<int>(c.p.size.x / 9.0f));
    // Doors share the front equally, one for each full 9 m: a front of 40 m gets 4 doors at a
    // pitch of 10 m, each 6.4 m wide under a stripe of 7.2 m.
    const float pitch = c.p.size.x / static_cast<float>(doors);
    const float doorH = std::min(c.p.size.y * 0.6f, 5.5f);
    for (int i = 0; i < doors; ++i) {
        const float x = -h.x + pitch * (static_cast<float>(i) + 0.5f);
        c.Paint(kDoor);
        c.b.Quad({x - pitch * 0.32f, -h.y, h.z + 0.05f}, {x + pitch * 0.32f, -h.y, h.z + 0.05f},
                 {x + pitch * 0.32f, -h.y + doorH, h.z + 0.05f},
                 {x - pitch * 0.32f, -h.y + doorH, h.z + 0.05f}, {0, 0, 1});
        c.Paint(kSafetyYellow);
        c.b.Quad({x - pitch * 0.36f, -h.y + doorH + 0.1f, h.z + 0.06f},
                 {x + pitch * 0.36f, -h.y + doorH + 0.1f, h.z + 0.06f},
                 {x + pitch * 0.36f, -h.y + doorH + 0.5f, h.z + 0.06f},
                 {x - pitch * 0.36f, -h.y + doorH + 0.5f, h.z + 0.06f}, {0, 0, 1});
    }
    // A band of high windows along the sides.
    for (float side : {1.0f, -1.0f}) {
        WindowRow(c, h.y - 2.4f, h.y - 1.3f, -h.z + 1.0f, h.z - 1.0f, side * h.x, side, 3.0f, 2.2f);
    }
}

// Bollards along z with one at each end of the range, so there is one more than there are gaps.
// The pitch is the least spacing and grows to fit: 45 m at pitch 12 gives 3 gaps of 15 m and 4
// bollards. A range shorter than the pitch still gets its two ends. The fender colour stays set
// afterwards.
void Bollards(Ctx& c, float y, float x, float z0, float z1, float pitch) {
    c.Paint(kFender);
    const int n = std::max(1, static_cast<int>((z1 - z0) / pitch));
    for (int i = 0; i <= n; ++i) {
        const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n);
        c.b.Box({x - 0.3f, y, z - 0.3f}, {x + 0.3f, y + 0.7f, z + 0.3f}, true);
    }
}

// A deck slab on piles, open underneath. The slab is 1.2 m thick but never more than half the
// height, so that some height is left for the piles.
void BuildPier(Ctx& c) {
    const glm::vec3 h = c.h;
    const float deckT = std::min(1.2f, c.p.size.y * 0.5f);
    const float deckBottom = h.y - deckT;
    c.Paint(c.p.color);
    c.b.Box({-h.x, deckBottom, -h.z}, {h.x, h.y, h.z});
    // Safety stripes along the edges of the deck.
    c.Paint(kSafetyYellow);
    for (float side : {1.0f, -1.0f}) {
        // The stripe runs from 0.15 to 0.55 m inside the edge, and 2 cm above the deck so that the
        // two surfaces do not fight over depth.
        const float x0 = side * (h.x - 0.15f);
        const float x1 = side * (h.x - 0.55f);
        c.b.Quad({x0, h.y + 0.02f, -h.z}, {x0, h.y + 0.02f, h.z}, {x1, h.y + 0.02f, h.z},
                 {x1, h.y + 0.02f, -h.z}, {0, 1, 0});
    }
    // Piles in two rows under the deck.
    c.Paint(kPile);
    const int rows = std::max(2, static_cast<int>(c.p.size.z / 9.0f));
    for (int i = 0; i <= rows; ++i) {
        // The first and last piles stand 0.6 m in from the ends, which keeps their radius of 0.5 m
        // under the deck. A pier of 60 m has 6 spaces of 9.8 m and so 7 rows.
        const float z = -h.z + 0.6f + (c.p.size.z - 1.2f) * static_cast<float>(i) / static_cast<float>(rows);
        for (float side : {1.0f, -1.0f}) {
            c.b.Frustum({side * (h.x - 0.9f), -h.y, z}, 0.5f, 0.5f, deckBottom + h.y, 4, false);
        }
        // A pier wider than 10 m gets a third line of piles down the middle.
        if (c.p.size.x > 10.0f) {
            c.b.Frustum({0.0f, -h.y, z}, 0.5f, 0.5f, deckBottom + h.y, 4, false);
        }
    }
    // Fenders down the sides, bollards along the edges.
    c.Paint(kFender);
    const int fenders = std::max(1, static_cast<int>(c.p.size.z / 10.0f));
    for (int i = 0; i < fenders; ++i) {
        const float z = -h.z + c.p.size.z * (static_cast<float>(i) + 0.5f) / static_cast<float>(fenders);
        for (float side : {1.0f, -1.0f}) {
            const float x = side * h.x;
            c.b.Box({x - 0.25f, h.y - 4.5f, z - 0.5f}, {x + 0.25f, h.y - 0.2f, z + 0.5f}, true);
        }
    }
    for (float side : {1.0f, -1.0f}) {
        Bollards(c, h.y, side * (h.x - 1.1f), -h.z + 3.0f, h.z - 2.0f, 12.0f);
    }
}

// A solid block with its berth on the +z face: the coping stands out 0.3 m there, and the stripe,
// fenders and bollards all follow that edge.
void BuildQuay(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(c.p.color * 0.9f);
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, h.y - 0.5f, h.z}, true);
    c.Paint(c.p.color);
    c.b.Box({-h.x, h.y - 0.5f, -h.z}, {h.x, h.y, h.z + 0.3f});
    c.Paint(kSafetyYellow);
    c.b.Quad({-h.x, h.y + 0.02f, h.z - 0.1f}, {h.x, h.y + 0.02f, h.z - 0.1f}, {h.x, h.y + 0.02f, h.z - 0.5f},
             {-h.x, h.y + 0.02f, h.z - 0.5f}, {0, 1, 0});
    c.Paint(kFender);
    const int fenders = std::max(1, static_cast<int>(c.p.size.x / 10.0f));
    for (int i = 0; i < fenders; ++i) {
        const float x = -h.x + c.p.size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(fenders);
        c.b.Box({x - 0.5f, h.y - 4.5f, h.z}, {x + 0.5f, h.y - 0.2f, h.z + 0.5f}, true);
    }
    // Bollards can only lay a row along z, so the row is turned to run along x. This rotation
    // takes a point (x, y, z) to (z, y, -x), which is why the distance from the edge is passed as
    // negative: x = -(h.z - 1.1) ends up at z = h.z - 1.1, just behind the water's edge.
    c.b.Push(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Bollards(c, h.y, -(h.z - 1.1f), -h.x + 3.0f, h.x - 3.0f, 14.0f);
    c.b.Pop();
}

// A block of land with the sea at +z: grass up to grassEdge, then a beach of 30% of the depth but
// at most 22 m. With a depth of 100 the grass ends at z = 28 and is a single row of cells, since
// 78 m is nearer to one 60 m row than to two.
void BuildShore(Ctx& c) {
    const glm::vec3 h = c.h;
    const float beach = std::min(22.0f, c.p.size.z * 0.3f);
    const float grassEdge = h.z - beach;
    const glm::vec3 sand = AccentOf(c.p);
    const glm::vec3 dirt = c.p.color * 0.7f;
    const int segments = CountFor(c.p.size.x, 30.0f);
    const int rows = CountFor(c.p.size.z - beach, 60.0f);
    auto xAt = [&](int i) {
        return -h.x + c.p.size.x * static_cast<float>(i) / static_cast<float>(segments);
    };
    // The shoreline wanders a few metres in and out; the ends stay put so neighbouring blocks meet.
    auto edgeAt = [&](int i) {
        // The inner points move by up to 4 m either way. The wander depends only on the seed and
        // the point's index, so grass and beach get the same edge when each asks for it.
        const bool end = i == 0 || i == segments;
        return end ? 0.0f : (Hash01(c.p.seed, i) - 0.5f) * 8.0f;
    };
    auto heightAt = [&](int i, int row) {
        // Border points stay exactly at h.y, where they meet the beach, the side walls and the
        // next block. Only inner points rise, by up to 1.6 m, so grass of one row or one segment
        // is flat. Cells that share a corner ask with the same indices and so leave no cracks.
        const bool edge = i == 0 || i == segments || row == 0 || row == rows;
        return edge ? h.y : h.y + Hash01(c.p.seed + 17, i * 31 + row) * 1.6f;
    };
    auto zAt = [&](int i, int row) {
        const float z = -h.z + (grassEdge + h.z) * static_cast<float>(row) / static_cast<float>(rows);
        // Only the last row follows the wandering shoreline; the rows behind it stay straight.
        return row == rows ? z + edgeAt(i) : z;
    };
    // The grass top, gently uneven.
    for (int i = 0; i < segments; ++i) {
        for (int row = 0; row < rows; ++row) {
            const float shade = 0.92f + 0.12f * Hash01(c.p.seed + 5, i * 7 + row);
            c.Paint(c.p.color * shade);
            c.b.Quad({xAt(i), heightAt(i, row), zAt(i, row)},
                     {xAt(i + 1), heightAt(i + 1, row), zAt(i + 1, row)},
                     {xAt(i + 1), heightAt(i + 1, row + 1), zAt(i + 1, row + 1)},
                     {xAt(i), heightAt(i, row + 1), zAt(i, row + 1)}, {0, 1, 0});
        }
    }
    // The beach: a strip of sand, then a slope down into the sea to the bottom of the block.
    const float flatY = h.y - 0.6f;
    // The sand falls 0.6 m over the first 45% of the beach, then slopes down to the bottom of the
    // block in a slightly darker tone. The upper two edges carry the wander, but the foot stays
    // straight at h.z, within the block.
    for (int i = 0; i < segments; ++i) {
        const float e0 = edgeAt(i);
        const float e1 = edgeAt(i + 1);
        const float x0 = xAt(i);
        const float x1 = xAt(i + 1);
        c.Paint(sand);
        c.b.Quad({x0, h.y, grassEdge + e0}, {x1, h.y, grassEdge + e1},
                 {x1, flatY, grassEdge + beach * 0.45f + e1}, {x0, flatY, grassEdge + beach * 0.45f + e0},
                 {0, 1, 1});
        c.Paint(sand * 0.86f);
        c.b.Quad({x0, flatY, grassEdge + beach * 0.45f + e0}, {x1, flatY, grassEdge + beach * 0.45f + e1},
                 {x1, -h.y, h.z}, {x0, -h.y, h.z}, {0, 1, 1});
    }
    // The other sides.
    c.Paint(dirt);
    c.b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 0, -1});
    // These walls can use the plain grassEdge because edgeAt is 0 at both ends of the shoreline.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * h.x;
        c.b.Quad({x, -h.y, -h.z}, {x, -h.y, grassEdge}, {x, h.y, grassEdge}, {x, h.y, -h.z}, {side, 0, 0});
        c.b.Tri({x, h.y, grassEdge}, {x, -h.y, grassEdge}, {x, -h.y, h.z}, {side, 0, 0});
    }
}

// Three uneven rings of seven points, at 0, 45% and 80% of the height, joined by quads and closed
// by triangles to the apex. The colour goes from the base colour through an even mix to the accent
// at the peak.
void BuildHill(Ctx& c) {
    const glm::vec3 h = c.h;
    constexpr int kSides = 7;
    struct Ring {
        float y, r;
    };
    const Ring rings[] = {
        {-h.y, 1.0f}, {-h.y + 0.45f * c.p.size.y, 0.68f}, {-h.y + 0.8f * c.p.size.y, 0.32f}};
    auto point = [&](int ring, int i) {
        // The index is wrapped in the angle and in the hash alike, so point 7 is exactly point 0
        // and the last face closes the ring. A point moves by at most 0.3 of a step, so points
        // keep their order around the hill.
        const float a = 6.2831853f *
                        (static_cast<float>(i % kSides) + 0.3f * Hash01(c.p.seed, ring * 11 + i % kSides)) /
                        static_cast<float>(kSides);
        // Radii vary from 0.85 to 1.15 of the ring's own, so the foot can reach 15% outside the
        // box. The rings still stay nested: the middle one reaches at most 0.78 where the lowest
        // has at least 0.85.
        const float r = rings[ring].r * (0.85f + 0.3f * Hash01(c.p.seed + 3, ring * 17 + i % kSides));
        return glm::vec3(std::sin(a) * h.x * r, rings[ring].y, std::cos(a) * h.z * r);
    };
    const glm::vec3 apex(0.0f, h.y, 0.0f);
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < kSides; ++i) {
            const glm::vec3 a = point(ring, i);
            const glm::vec3 b = point(ring, i + 1);
            // The hill is centred on the y axis, so the sum of two neighbouring points points away
            // from it; that serves as the outward side without a cross product.
            const glm::vec3 out = glm::vec3(a.x + b.x, 0.0f, a.z + b.z) + glm::vec3(0, 0.1f, 0);
            c.Paint(ring == 0 ? c.p.color * (0.9f + 0.15f * Hash01(c.p.seed, i))
                              : glm::mix(c.p.color, AccentOf(c.p), 0.5f));
            c.b.Quad(a, b, point(ring + 1, i + 1), point(ring + 1, i), out);
        }
    }
    for (int i = 0; i < kSides; ++i) {
        const glm::vec3 a = point(2, i);
        const glm::vec3 b = point(2, i + 1);
        c.Paint(AccentOf(c.p) * (0.9f + 0.15f * Hash01(c.p.seed + 9, i)));
        c.b.Tri(a, b, apex, glm::vec3(a.x + b.x, 0.5f, a.z + b.z));
    }
}

// A trunk and two tapering crowns that overlap: the trunk ends at 35% of the height inside a crown
// that starts at 25%, and the upper crown starts at 60% inside the lower, which ends at 70%. The
// radii come from the width in x alone; size.z is not used.
void BuildTree(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(kTrunk);
    c.b.Frustum({0, -h.y, 0}, c.h.x * 0.16f, c.h.x * 0.12f, c.p.size.y * 0.35f, 5, false);
    c.Paint(c.p.color);
    c.b.Frustum({0, -h.y + c.p.size.y * 0.25f, 0}, h.x, h.x * 0.45f, c.p.size.y * 0.45f, 6);
    c.Paint(c.p.color * 1.1f);
    c.b.Frustum({0, -h.y + c.p.size.y * 0.6f, 0}, h.x * 0.7f, 0.0f, c.p.size.y * 0.4f, 6);
}

void BuildBuoy(Ctx& c) {
    const glm::vec3 h = c.h;
    const float r = h.x;
    const float H = c.p.size.y;
    // A float, a tapering body and a light: few faces, as there are many buoys.
    c.Paint(c.p.color);
    // The four parts take 40, 15, 30 and 15% of the height and so fill it exactly. Each starts
    // with the radius the one below ended with, except the light, which is a box. Only the x size
    // sets the radii.
    c.b.Frustum({0, -h.y, 0}, r, r, H * 0.4f, 6, false);
    c.Paint(kWhite);
    c.b.Frustum({0, -h.y + H * 0.4f, 0}, r, r * 0.5f, H * 0.15f, 6, false);
    c.Paint(c.p.color);
    c.b.Frustum({0, -h.y + H * 0.55f, 0}, r * 0.5f, r * 0.3f, H * 0.3f, 6, false);
    // The light is a paler version of the body's colour, capped at white, with full glow: (0.8,
    // 0.2, 0.1) becomes (1.0, 0.53, 0.39).
    c.Paint(glm::min(c.p.color * 1.4f + glm::vec3(0.25f), glm::vec3(1.0f)), 1.0f);
    c.b.Box({-r * 0.3f, h.y - H * 0.15f, -r * 0.3f}, {r * 0.3f, h.y, r * 0.3f}, true);
}

void BuildLamp(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(kDarkSteel);
    c.b.Frustum({0, -h.y, 0}, 0.25f, 0.25f, 0.4f, 6);
    c.b.Beam({0, -h.y, 0}, {0, h.y - 0.2f, 0}, 0.16f);
    c.b.Beam({0, h.y - 0.3f, 0}, {0, h.y - 0.3f, std::max(0.6f, h.z * 2.0f)}, 0.12f);
    // The arm ends here too. The post stands at the centre and the head hangs a full size.z in
    // front of it, at least 0.6 m, so the lamp reaches past the front of its box.
    const float headZ = std::max(0.6f, h.z * 2.0f);
    c.b.Box({-0.35f, h.y - 0.45f, headZ - 0.45f}, {0.35f, h.y - 0.15f, headZ + 0.35f});
    // Lamps glow fully even when the renderer's glow is 0. The lit panel starts where the head's
    // housing ends, so it shows from below.
    c.Paint(kLampLight, std::max(c.p.glow, 1.0f));
    c.b.Box({-0.3f, h.y - 0.6f, headZ - 0.4f}, {0.3f, h.y - 0.45f, headZ + 0.3f});
}

// A white panel with a field of the shape's colour on both faces, leaving a white border of 8% of
// the height, up to 0.3 m. The fields stand 3 cm off the panel. It leaves the shape's colour set,
// so callers paint again before adding more.
void Board(Ctx& c, float y0, float y1, float halfWidth, float thickness) {
    c.Paint(kWhite);
    c.b.Box({-halfWidth, y0, -thickness * 0.5f}, {halfWidth, y1, thickness * 0.5f});
    c.Paint(c.p.color);
    const float border = std::min(0.3f, (y1 - y0) * 0.08f);
    for (float zs : {-1.0f, 1.0f}) {
        const float z = zs * (thickness * 0.5f + 0.03f);
        c.b.Quad({-halfWidth + border, y0 + border, z}, {halfWidth - border, y0 + border, z},
                 {halfWidth - border, y1 - border, z}, {-halfWidth + border, y1 - border, z}, {0, 0, zs});
    }
}

void BuildSign(Ctx& c) {
    const glm::vec3 h = c.h;
    // The board takes the upper half of the height, and the posts end at its lower edge.
    const float boardBottom = h.y - c.p.size.y * 0.5f;
    c.Paint(kDarkSteel);
    for (float x : {-h.x * 0.7f, h.x * 0.7f}) {
        c.b.Beam({x, -h.y, 0}, {x, boardBottom, 0}, 0.3f);
    }
    Board(c, boardBottom, h.y, h.x, std::max(0.2f, c.p.size.z));
}

void BuildPump(Ctx& c) {
    const glm::vec3 h = c.h;
    // The board's height follows from its width, not from the sign's height: a pump sign 2 m wide
    // and 4 m high has a board of 2.2 m, and the pole covers the remaining 1.8 m.
    const float boardBottom = h.y - c.p.size.x * 1.1f;
    c.Paint(kDarkSteel);
    c.b.Beam({0, -h.y, 0}, {0, boardBottom, 0}, 0.35f);
    const float t = std::max(0.2f, c.p.size.z);
    Board(c, boardBottom, h.y, h.x, t);
    // The pump drawn in white on both faces: its body, its display and the hose to a nozzle.
    const float s = h.x;
    const float cy = (boardBottom + h.y) * 0.5f;
    c.Paint(kWhite, std::max(c.p.glow, 0.3f));
    for (float zs : {-1.0f, 1.0f}) {
        // The symbol lies 6 cm off the panel, in front of the coloured field that Board puts at 3
        // cm.
        const float z = zs * (t * 0.5f + 0.06f);
        auto rect = [&](float x0, float y0, float x1, float y1) {
            c.b.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, zs});
        };
        rect(-0.45f * s, cy - 0.55f * s, 0.15f * s, cy + 0.5f * s);
        rect(-0.55f * s, cy - 0.62f * s, 0.25f * s, cy - 0.5f * s);
        rect(0.15f * s, cy + 0.15f * s, 0.42f * s, cy + 0.25f * s);
        rect(0.34f * s, cy - 0.3f * s, 0.44f * s, cy + 0.25f * s);
        c.Paint(c.p.color * 0.7f, 0.0f);
        rect(-0.35f * s, cy + 0.1f * s, 0.05f * s, cy + 0.38f * s);
        // White is set again because the next pass of the loop starts with the body on the other
        // face.
        c.Paint(kWhite, std::max(c.p.glow, 0.3f));
    }
}

// People stand on a grid of cells of about 1.3 m, and about 35% of the cells stay empty. Each
// property is drawn with its own seed offset, so place, height and clothes vary independently of
// each other.
void BuildCrowd(Ctx& c) {
    const glm::vec3 h = c.h;
    constexpr glm::vec3 kClothes[] = {{0.85f, 0.25f, 0.2f},  {0.2f, 0.45f, 0.85f},  {0.95f, 0.8f, 0.2f},
                                      {0.25f, 0.65f, 0.35f}, {0.95f, 0.95f, 0.95f}, {0.6f, 0.3f, 0.7f}};
    constexpr glm::vec3 kSkin{0.86f, 0.68f, 0.54f};
    const int across = CountFor(c.p.size.x, 1.3f);
    const int along = CountFor(c.p.size.z, 1.3f);
    const float height = c.p.size.y;
    for (int i = 0; i < along; ++i) {
        for (int j = 0; j < across; ++j) {
            const int k = i * across + j;
            if (Hash01(c.p.seed, k) < 0.35f) {
                continue;  // room to stand
            }
            // Each person stands between 0.3 and 0.7 of the way across the cell, so people in
            // neighbouring cells are at least 0.6 of a cell apart and do not merge.
            const float x = -h.x + c.p.size.x *
                                       (static_cast<float>(j) + 0.3f + 0.4f * Hash01(c.p.seed + 1, k)) /
                                       static_cast<float>(across);
            const float z = -h.z + c.p.size.z *
                                       (static_cast<float>(i) + 0.3f + 0.4f * Hash01(c.p.seed + 2, k)) /
                                       static_cast<float>(along);
            // size.y is the height of the tallest; others are down to 15% shorter. The body takes
            // the lower 78% and the head the top 20%.
            const float tall = height * (0.85f + 0.15f * Hash01(c.p.seed + 3, k));
            const int shirt = static_cast<int>(Hash01(c.p.seed + 4, k) * 6.0f) % 6;
            c.Paint(kClothes[shirt]);
            c.b.Box({x - 0.25f, -h.y, z - 0.18f}, {x + 0.25f, -h.y + tall * 0.78f, z + 0.18f}, true);
            c.Paint(kSkin);
            c.b.Box({x - 0.15f, -h.y + tall * 0.8f, z - 0.15f}, {x + 0.15f, -h.y + tall, z + 0.15f}, true);
        }
    }
}

}  // namespace

// Looks for an exact match, upper and lower case included. *kind is written in either case, so it
// must not be null: an unknown or empty name gives Box and false, which lets a caller draw
// something and still notice the mistake.
bool ShapeKindOf(const std::string& name, ShapeKind* kind) {
    static const std::pair<const char*, ShapeKind> kNames[] = {
        {"box", ShapeKind::Box},
        {"plane", ShapeKind::Plane},
        {"cylinder", ShapeKind::Cylinder},
        {"hull", ShapeKind::Hull},
        {"water", ShapeKind::Water},
        {"superstructure", ShapeKind::Superstructure},
        {"bridge", ShapeKind::Bridge},
        {"funnel", ShapeKind::Funnel},
        {"containers", ShapeKind::Containers},
        {"crane", ShapeKind::Crane},
        {"shed", ShapeKind::Shed},
        {"warehouse", ShapeKind::Warehouse},
        {"pier", ShapeKind::Pier},
        {"quay", ShapeKind::Quay},
        {"shore", ShapeKind::Shore},
        {"hill", ShapeKind::Hill},
        {"tree", ShapeKind::Tree},
        {"buoy", ShapeKind::Buoy},
        {"lamp", ShapeKind::Lamp},
        {"sign", ShapeKind::Sign},
        {"pump", ShapeKind::Pump},
        {"crowd", ShapeKind::Crowd},
    };
    for (const auto& [n, k] : kNames) {
        if (name == n) {
            *kind = k;
            return true;
        }
    }
    *kind = ShapeKind::Box;
    return false;
}

// The result of ShapeKindOf is ignored on purpose of drawing: a renderer with an unknown mesh name
// becomes a box.
ShapeParams ShapeParamsOf(const MeshRenderer& renderer) {
    ShapeParams p;
    ShapeKindOf(renderer.mesh, &p.kind);
    p.color = glm::clamp(renderer.color, glm::vec3(0.0f), glm::vec3(1.0f));
    p.size = glm::max(renderer.size, glm::vec3(0.0f));
    p.center = renderer.center;
    // Copied without a clamp, because a negative component has a meaning: AccentOf then derives
    // the accent from the main colour. Clamping here would turn it into black.
    p.accent = renderer.accent;
    p.glow = std::clamp(renderer.glow, 0.0f, 1.0f);
    p.alpha = std::clamp(renderer.alpha, 0.0f, 1.0f);
    p.seed = renderer.seed;
    p.waterline = renderer.waterline;
    return p;
}

// One negative component is enough to count as no accent; the result is then the main colour at
// 62%, so 0.5 grey gives 0.31. A given accent is only capped at 1.
glm::vec3 AccentOf(const ShapeParams& params) {
    const glm::vec3& a = params.accent;
    if (a.x < 0.0f || a.y < 0.0f || a.z < 0.0f) {
        return params.color * 0.62f;
    }
    return glm::min(a, glm::vec3(1.0f));
}

// Returns a new mesh in the renderer's local space. It is empty for water and for sizes that are
// not usable, so callers must accept a mesh without triangles.
MeshData BuildShape(const ShapeParams& params) {
    MeshData mesh;
    if (params.kind == ShapeKind::Water) {
        return mesh;
    }
    // Non-finite sizes make nothing rather than poisoning a batch.
    for (int i = 0; i < 3; ++i) {
        // The upper limit also bounds the work, since several builders add parts in proportion to
        // the size. The centre only has to be finite.
        if (!std::isfinite(params.size[i]) || !std::isfinite(params.center[i]) || params.size[i] > 1.0e5f) {
            return mesh;
        }
    }
    MeshBuilder builder(&mesh);
    // Stays in force for the whole build, under any transform a builder pushes. It needs no pop,
    // as the builder ends with this function.
    builder.PushTranslate(params.center);
    Ctx c{builder, params, params.size * 0.5f};
    switch (params.kind) {
        case ShapeKind::Box:
            BuildBox(c);
            break;
        case ShapeKind::Plane:
            BuildPlane(c);
            break;
        case ShapeKind::Cylinder:
            BuildCylinder(c);
            break;
        case ShapeKind::Hull:
            BuildHull(c);
            break;
        // Not reached, as water has already returned above.
        case ShapeKind::Water:
            break;
        case ShapeKind::Superstructure:
            BuildSuperstructure(c);
            break;
        case ShapeKind::Bridge:
            BuildBridge(c);
            break;
        case ShapeKind::Funnel:
            BuildFunnel(c);
            break;
        case ShapeKind::Containers:
            BuildContainers(c);
            break;
        case ShapeKind::Crane:
            BuildCrane(c);
            break;
        case ShapeKind::Shed:
            BuildShed(c);
            break;
        case ShapeKind::Warehouse:
            BuildWarehouse(c);
            break;
        case ShapeKind::Pier:
            BuildPier(c);
            break;
        case ShapeKind::Quay:
            BuildQuay(c);
            break;
        case ShapeKind::Shore:
            BuildShore(c);
            break;
        case ShapeKind::Hill:
            BuildHill(c);
            break;
        case ShapeKind::Tree:
            BuildTree(c);
            break;
        case ShapeKind::Buoy:
            BuildBuoy(c);
            break;
        case ShapeKind::Lamp:
            BuildLamp(c);
            break;
        case ShapeKind::Sign:
            BuildSign(c);
            break;
        case ShapeKind::Pump:
            BuildPump(c);
            break;
        case ShapeKind::Crowd:
            BuildCrowd(c);
            break;
    }
    return mesh;
}

}  // namespace qs
