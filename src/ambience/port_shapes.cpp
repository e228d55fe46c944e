// The shapes of the ports and the shores: cranes, sheds, warehouses, piers, quays, the land and its
// hills and trees, buoys, lamps, signs and the fuel pump's sign.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "ambience/shape_kit.h"

namespace qs::shape_kit {

namespace {

// Every height is a share of H measured up from the foot at -h.y, and every depth a share of L.
// With a size of 20 x 50 x 100 the legs stand at z -32 and -2, the portal is 19 above the ground,
// the boom 32 and the apex 50, and the boom runs from z -50 to 50, so 52 of it lies seaward of the
// front legs.
void BuildCrane(Ctx& c) {
    const glm::vec3 h = c.h;
    const float H = c.p.size.y;
    const float L = c.p.size.z;
    const float legX = h.x * 0.9f;
    const float legZ0 = -0.32f * L;
    const float legZ1 = -0.02f * L;
    const float portalY = -h.y + 0.38f * H;
    const float boomY = -h.y + 0.64f * H;
    const float apexY = h.y;
    const float apexZ = -0.17f * L;
    // Beam thicknesses further down are multiples of this width: 6% of the crane's width, but at
    // least 0.8 so that a narrow crane keeps visible legs.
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
    // Nine ties for eight equal gaps, so both ends of the boom get one: with L = 80 they sit every
    // 10 from z -40 to 40.
    for (int i = 0; i <= 8; ++i) {
        const float z = -h.z + L * static_cast<float>(i) / 8.0f;
        c.b.Box({-girderX, boomY, z - leg * 0.25f}, {girderX, boomY + leg * 0.4f, z + leg * 0.25f});
    }
    // The A-frame and the stays to the boom's ends.
    for (float x : {-girderX, girderX}) {
        // The frame narrows to 0.6 of the girder spacing at the apex. The thinner stays start from
        // the same two points and end 2% of L short of the boom's tips.
        c.b.Beam({x, boomY, legZ0}, {x * 0.6f, apexY, apexZ}, leg * 0.7f);
        c.b.Beam({x, boomY, legZ1}, {x * 0.6f, apexY, apexZ}, leg * 0.7f);
        c.b.Beam({x * 0.6f, apexY, apexZ}, {x, boomY + leg, h.z - 0.02f * L}, leg * 0.3f);
        c.b.Beam({x * 0.6f, apexY, apexZ}, {x, boomY + leg, -h.z + 0.02f * L}, leg * 0.3f);
    }
    // This bar joins the two apex points; its half width of 0.7 girderX reaches just past them at
    // 0.6.
    c.b.Box({-girderX * 0.7f, apexY - leg, apexZ - leg * 0.5f}, {girderX * 0.7f, apexY, apexZ + leg * 0.5f});
    c.Paint(kWhite);
    c.b.Box({-girderX * 1.1f, boomY + leg * 1.3f, -h.z},
            {girderX * 1.1f, boomY + leg * 1.3f + 0.09f * H, -h.z + 0.12f * L});
    // The trolley and the driver's cabin under the boom, over the water.
    c.Paint(kDarkSteel);
    const float trolleyZ = 0.22f * L;
    c.b.Box({-girderX * 0.8f, boomY - leg * 1.6f, trolleyZ - leg * 1.2f},
            {girderX * 0.8f, boomY, trolleyZ + leg * 1.2f});
    c.Paint(kWindow);
    // The cabin's top is the trolley's underside, boomY - 1.6 leg, so the two stay joined only if
    // both numbers change together.
    c.b.Box({-girderX * 0.5f, boomY - leg * 3.0f, trolleyZ - leg * 0.8f},
            {girderX * 0.5f, boomY - leg * 1.6f, trolleyZ + leg * 0.8f});
}

// The roof takes the top 35% of the height and the walls the rest. For a height of 10, h.y is 5,
// roofH 3.5 and wallTop 1.5, which leaves walls 6.5 high.
void BuildShed(Ctx& c) {
    const glm::vec3 h = c.h;
    const float roofH = c.p.size.y * 0.35f;
    const float wallTop = h.y - roofH;
    c.Paint(c.p.color);
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, wallTop, h.z}, true);
    // Gables.
    for (float zs : {-1.0f, 1.0f}) {
        // Both gables list their corners in the same order; the outward direction given last is
        // what tells front from back.
        c.b.Tri({-h.x, wallTop, zs * h.z}, {h.x, wallTop, zs * h.z}, {0, h.y, zs * h.z}, {0, 0, zs});
    }
    // The roof, overhanging the walls a little.
    c.Paint(AccentOf(c.p));
    const float o = 0.4f;
    for (float xs : {-1.0f, 1.0f}) {
        // The eaves reach 0.4 past the walls and 0.2 below their top, so the roof extends beyond
        // the envelope on all four sides while the ridge stays at h.y.
        c.b.Quad({xs * (h.x + o), wallTop - o * 0.5f, -h.z - o},
                 {xs * (h.x + o), wallTop - o * 0.5f, h.z + o}, {0, h.y, h.z + o}, {0, h.y, -h.z - o},
                 {xs, 1, 0});
    }
    // A big door on the front, windows along the sides.
    c.Paint(kDoor);
    const float doorW = std::min(c.p.size.x * 0.4f, 6.0f);
    // wallTop + h.y is the wall's height, as the walls start at -h.y. A wall of 6.5 would give a
    // door of 5.2, which the limit cuts to 5.
    const float doorH = std::min((wallTop + h.y) * 0.8f, 5.0f);
    // The door is a flat panel held 0.05 in front of the wall; in the same plane the two surfaces
    // would flicker through each other.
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
    // The walls stop 0.6 below the top to leave room for the roof slab, which fills that space and
    // juts out 0.3 beyond the envelope on every side.
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, h.y - 0.6f, h.z}, true);
    c.Paint(AccentOf(c.p));
    c.b.Box({-h.x - 0.3f, h.y - 0.6f, -h.z - 0.3f}, {h.x + 0.3f, h.y, h.z + 0.3f});
    // Roller doors along the front, with a stripe over them.
    const int doors = std::max(1, static_cast<int>(c.p.size.x / 9.0f));
    // The door count is rounded down and the doors then share the full width evenly. A front of 30
    // gets 3 doors with a pitch of 10, centred at x -10, 0 and 10; a front narrower than 9 still
    // gets one.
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
        // These heights are fixed distances below the top, not shares of the height, so the
        // building must be taller than 2.4 for the windows to land on its walls.
        WindowRow(c, h.y - 2.4f, h.y - 1.3f, -h.z + 1.0f, h.z - 1.0f, side * h.x, side, 3.0f, 2.2f);
    }
}

// Places bollards from z0 to z1 with one at each end, so n gaps make n + 1 bollards. Rounding n
// down stretches the spacing instead of crowding it: 55 at a pitch of 12 gives 4 gaps of 13.75 and
// 5 bollards. The fender colour stays set afterwards, so a caller that adds more must paint again.
void Bollards(Ctx& c, float y, float x, float z0, float z1, float pitch) {
    c.Paint(kFender);
    const int n = std::max(1, static_cast<int>((z1 - z0) / pitch));
    for (int i = 0; i <= n; ++i) {
        const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n);
        c.b.Box({x - 0.3f, y, z - 0.3f}, {x + 0.3f, y + 0.7f, z + 0.3f}, true);
    }
}

void BuildPier(Ctx& c) {
    const glm::vec3 h = c.h;
    // The deck is 1.2 thick, or half the height on a low pier, so that some length is left for the
    // piles.
    const float deckT = std::min(1.2f, c.p.size.y * 0.5f);
    const float deckBottom = h.y - deckT;
    c.Paint(c.p.color);
    c.b.Box({-h.x, deckBottom, -h.z}, {h.x, h.y, h.z});
    // Safety stripes along the edges of the deck.
    c.Paint(kSafetyYellow);
    for (float side : {1.0f, -1.0f}) {
        const float x0 = side * (h.x - 0.15f);
        const float x1 = side * (h.x - 0.55f);
        c.b.Quad({x0, h.y + 0.02f, -h.z}, {x0, h.y + 0.02f, h.z}, {x1, h.y + 0.02f, h.z},
                 {x1, h.y + 0.02f, -h.z}, {0, 1, 0});
    }
    // Piles in two rows under the deck.
    c.Paint(kPile);
    // This counts gaps, not piles, hence the loop's <=. A pier 60 long has 6 gaps and 7 lines of
    // piles, 9.8 apart, the outer ones set 0.6 in from the ends so that their radius of 0.5 stays
    // under the deck.
    const int rows = std::max(2, static_cast<int>(c.p.size.z / 9.0f));
    for (int i = 0; i <= rows; ++i) {
        const float z = -h.z + 0.6f + (c.p.size.z - 1.2f) * static_cast<float>(i) / static_cast<float>(rows);
        for (float side : {1.0f, -1.0f}) {
            c.b.Frustum({side * (h.x - 0.9f), -h.y, z}, 0.5f, 0.5f, deckBottom + h.y, 4, false);
        }
        // Decks wider than 10 get a third row of piles down the middle.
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
            // The fender straddles the side plane, so half its thickness of 0.5 shows outside. It
            // hangs from 0.2 to 4.5 below the deck whatever the pier's height.
            c.b.Box({x - 0.25f, h.y - 4.5f, z - 0.5f}, {x + 0.25f, h.y - 0.2f, z + 0.5f}, true);
        }
    }
    for (float side : {1.0f, -1.0f}) {
        Bollards(c, h.y, side * (h.x - 1.1f), -h.z + 3.0f, h.z - 2.0f, 12.0f);
    }
}

void BuildQuay(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(c.p.color * 0.9f);
    c.b.Box({-h.x, -h.y, -h.z}, {h.x, h.y - 0.5f, h.z}, true);
    c.Paint(c.p.color);
    // The coping overhangs the sea face by 0.3. The fenders below stand out 0.5, so they remain
    // the outermost part of the quay.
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
    // Bollards only lays rows along z, so the frame is turned a quarter about y, which sends (x,
    // z) to (z, -x). The row at x = -(h.z - 1.1) then runs along the quay's length, 1.1 behind the
    // sea face.
    c.b.Push(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Bollards(c, h.y, -(h.z - 1.1f), -h.x + 3.0f, h.x - 3.0f, 14.0f);
    // The mesh builder belongs to the caller, so the turn has to be taken off again before
    // returning.
    c.b.Pop();
}

// The block is split in depth into grass and a beach of 30%, at most 22. With a width of 120 and a
// depth of 100 the beach is 22, grassEdge is z 28, and the grass is a grid of 4 segments by 1 row.
// The top, the beach and the sides share the helpers below, so that their common corners agree.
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
        const bool end = i == 0 || i == segments;
        return end ? 0.0f : (Hash01(c.p.seed, i) - 0.5f) * 8.0f;
    };
    // Points on the border keep exactly h.y to meet the beach, the side walls and the neighbours;
    // inner points rise by up to 1.6, above the envelope. With a single row or segment every point
    // is on the border and the grass is flat.
    auto heightAt = [&](int i, int row) {
        const bool edge = i == 0 || i == segments || row == 0 || row == rows;
        return edge ? h.y : h.y + Hash01(c.p.seed + 17, i * 31 + row) * 1.6f;
    };
    // Only the last row follows the wandering edge, using the same edgeAt as the beach's upper
    // rim; different offsets would open a crack between grass and sand.
    auto zAt = [&](int i, int row) {
        const float z = -h.z + (grassEdge + h.z) * static_cast<float>(row) / static_cast<float>(rows);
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
        // The foot of the slope ignores the wandering, so the block ends in a straight line at
        // h.z. With a beach of 22 the upper strip drops 0.6 over 9.9, and this slope covers the
        // remaining 12.1 give or take the offset.
        c.b.Quad({x0, flatY, grassEdge + beach * 0.45f + e0}, {x1, flatY, grassEdge + beach * 0.45f + e1},
                 {x1, -h.y, h.z}, {x0, -h.y, h.z}, {0, 1, 1});
    }
    // The other sides.
    c.Paint(dirt);
    c.b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 0, -1});
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * h.x;
        // The side walls can end at plain grassEdge because edgeAt is 0 at both ends of the shore.
        c.b.Quad({x, -h.y, -h.z}, {x, -h.y, grassEdge}, {x, h.y, grassEdge}, {x, h.y, -h.z}, {side, 0, 0});
        c.b.Tri({x, h.y, grassEdge}, {x, -h.y, grassEdge}, {x, -h.y, h.z}, {side, 0, 0});
    }
}

// Builds three uneven rings of seven points, joins them with quads and closes the top with
// triangles to the apex. The seed alone decides the unevenness, so the same seed and size give the
// same hill.
void BuildHill(Ctx& c) {
    const glm::vec3 h = c.h;
    constexpr int kSides = 7;
    struct Ring {
        float y, r;
    };
    const Ring rings[] = {
        {-h.y, 1.0f}, {-h.y + 0.45f * c.p.size.y, 0.68f}, {-h.y + 0.8f * c.p.size.y, 0.32f}};
    // Taking i modulo kSides makes point 7 equal point 0, which closes each ring without a seam.
    // The angle shifts by less than 0.3 of a step, so neighbours never swap places; the radius
    // varies from 0.85 to 1.15 of its share, so the base can pass the envelope a little.
    auto point = [&](int ring, int i) {
        const float a = 6.2831853f *
                        (static_cast<float>(i % kSides) + 0.3f * Hash01(c.p.seed, ring * 11 + i % kSides)) /
                        static_cast<float>(kSides);
        const float r = rings[ring].r * (0.85f + 0.3f * Hash01(c.p.seed + 3, ring * 17 + i % kSides));
        return glm::vec3(std::sin(a) * h.x * r, rings[ring].y, std::cos(a) * h.z * r);
    };
    const glm::vec3 apex(0.0f, h.y, 0.0f);
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < kSides; ++i) {
            const glm::vec3 a = point(ring, i);
            const glm::vec3 b = point(ring, i + 1);
            // The sum of the two points, with its height dropped, points away from the hill's axis
            // through the middle of the face; the small y tilts it upward.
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

// The parts overlap so that no gap shows between them. At a height of 10 the trunk spans 0 to 3.5,
// the lower leaves 2.5 to 7 and the upper leaves 6 to 10, ending in a point. The radii come from
// the width alone; the depth is not used.
void BuildTree(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(kTrunk);
    c.b.Frustum({0, -h.y, 0}, c.h.x * 0.16f, c.h.x * 0.12f, c.p.size.y * 0.35f, 5, false);
    c.Paint(c.p.color);
    c.b.Frustum({0, -h.y + c.p.size.y * 0.25f, 0}, h.x, h.x * 0.45f, c.p.size.y * 0.45f, 6);
    c.Paint(c.p.color * 1.1f);
    c.b.Frustum({0, -h.y + c.p.size.y * 0.6f, 0}, h.x * 0.7f, 0.0f, c.p.size.y * 0.4f, 6);
}

// The parts are stacked by shares of the height, 0.4 + 0.15 + 0.3 + 0.15 = 1, and each starts with
// the radius at which the one below ends. Changing one share or radius means adjusting the next
// part too.
void BuildBuoy(Ctx& c) {
    const glm::vec3 h = c.h;
    const float r = h.x;
    const float H = c.p.size.y;
    // A float, a tapering body and a light: few faces, as there are many buoys.
    c.Paint(c.p.color);
    c.b.Frustum({0, -h.y, 0}, r, r, H * 0.4f, 6, false);
    c.Paint(kWhite);
    c.b.Frustum({0, -h.y + H * 0.4f, 0}, r, r * 0.5f, H * 0.15f, 6, false);
    c.Paint(c.p.color);
    c.b.Frustum({0, -h.y + H * 0.55f, 0}, r * 0.5f, r * 0.3f, H * 0.3f, 6, false);
    // The light is a paler tone of the buoy's colour, capped at 1 per channel: 0.8 becomes 1 and
    // 0.1 becomes 0.39. Its glow is 1 whatever the scene's glow value.
    c.Paint(glm::min(c.p.color * 1.4f + glm::vec3(0.25f), glm::vec3(1.0f)), 1.0f);
    c.b.Box({-r * 0.3f, h.y - H * 0.15f, -r * 0.3f}, {r * 0.3f, h.y, r * 0.3f}, true);
}

void BuildLamp(Ctx& c) {
    const glm::vec3 h = c.h;
    c.Paint(kDarkSteel);
    c.b.Frustum({0, -h.y, 0}, 0.25f, 0.25f, 0.4f, 6);
    c.b.Beam({0, -h.y, 0}, {0, h.y - 0.2f, 0}, 0.16f);
    c.b.Beam({0, h.y - 0.3f, 0}, {0, h.y - 0.3f, std::max(0.6f, h.z * 2.0f)}, 0.12f);
    // The arm is measured from the post at the centre and is the full depth long, at least 0.6, so
    // the head hangs beyond the envelope's +z face. LampHead repeats this reach and must change
    // with it.
    const float headZ = std::max(0.6f, h.z * 2.0f);
    c.b.Box({-0.35f, h.y - 0.45f, headZ - 0.45f}, {0.35f, h.y - 0.15f, headZ + 0.35f});
    c.Paint(kLampLight, std::max(c.p.glow, 1.0f));
    c.b.Box({-0.3f, h.y - 0.6f, headZ - 0.4f}, {0.3f, h.y - 0.45f, headZ + 0.3f});
}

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
    // The board takes the upper half of the height and the posts the lower half.
    const float boardBottom = h.y - c.p.size.y * 0.5f;
    c.Paint(kDarkSteel);
    for (float x : {-h.x * 0.7f, h.x * 0.7f}) {
        c.b.Beam({x, -h.y, 0}, {x, boardBottom, 0}, 0.3f);
    }
    Board(c, boardBottom, h.y, h.x, std::max(0.2f, c.p.size.z));
}

void BuildPump(Ctx& c) {
    const glm::vec3 h = c.h;
    // The board's height follows from the width, 1.1 times it, so a sign 4 wide has a board 4.4
    // high. The envelope must be taller than that for a post to show.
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
        // At 0.06 the drawing lies in front of Board's panel, which is at 0.03.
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
        // Restores white and its glow, since the display changed the paint and the second face
        // starts with the pump's body.
        c.Paint(kWhite, std::max(c.p.glow, 0.3f));
    }
}

// A lamp shines from its head, out on its arm.
glm::vec3 LampHead(const ShapeParams& p) {
    // With a size 8 high and 2 deep this gives (0, 3.5, 2), a point inside the glowing panel that
    // BuildLamp puts between 0.6 and 0.45 below the top.
    return glm::vec3(0.0f, p.size.y * 0.5f - 0.5f, std::max(0.6f, p.size.z));
}

}  // namespace

// A const at namespace scope is private to its source file by default; the extern declarations in
// shape_kit.h are what let the registration code link to these.
const ShapeClass kCrane{.name = "crane", .build = Builder<BuildCrane>};
const ShapeClass kShed{.name = "shed", .build = Builder<BuildShed>, .shore = ShoreKind::Structure};
const ShapeClass kWarehouse{
    .name = "warehouse", .build = Builder<BuildWarehouse>, .shore = ShoreKind::Structure};
const ShapeClass kPier{.name = "pier", .build = Builder<BuildPier>, .shore = ShoreKind::Structure};
const ShapeClass kQuay{.name = "quay", .build = Builder<BuildQuay>, .shore = ShoreKind::Land};
const ShapeClass kShore{.name = "shore", .build = Builder<BuildShore>, .shore = ShoreKind::Land};
const ShapeClass kHill{.name = "hill", .build = Builder<BuildHill>, .shore = ShoreKind::Land};
const ShapeClass kTree{.name = "tree", .build = Builder<BuildTree>};
const ShapeClass kBuoy{.name = "buoy", .build = Builder<BuildBuoy>};
const ShapeClass kLamp{.name = "lamp",
                       .build = Builder<BuildLamp>,
                       .lightAt = LampHead,
                       .lightColor = kLampLight,
                       .haloScale = 1.4f};
const ShapeClass kSign{.name = "sign", .build = Builder<BuildSign>};
const ShapeClass kPump{.name = "pump", .build = Builder<BuildPump>};

}  // namespace qs::shape_kit
