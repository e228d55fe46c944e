// The shapes of the ships: hulls, their superstructures, bridges and funnels, container stacks, and the
// passengers on deck.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "ambience/shape_kit.h"

namespace qs::shape_kit {

namespace {

// Builds the hull as a skin over eight cross sections. Each section gets six points up its
// starboard side, and quads join the same points of neighbouring sections; the port side is the
// same points with x mirrored. The bottom, the deck and the two ends then close the skin.
void BuildHull(Ctx& c) {
    const float H = c.p.size.y;
    const float B = c.h.x;
    const float L = c.p.size.z;
    // Stations from the transom to the stem: where along the hull, its half width, how far the deck
    // sits under the top (the sheer) and how far the bottom rises (the raked forefoot).
    struct Station {
        // All four are fractions: s of the length, width of the half beam, sheer and rise of the
        // height. The stations must stay in order of rising s, because neighbours are joined and
        // the first and last are closed as the ends.
        float s, width, sheer, rise;
    };
    constexpr Station kStations[] = {{-0.50f, 0.86f, 0.03f, 0.05f}, {-0.44f, 0.97f, 0.04f, 0.0f},
                                     {-0.30f, 1.00f, 0.06f, 0.0f},  {0.10f, 1.00f, 0.06f, 0.0f},
                                     {0.28f, 0.93f, 0.04f, 0.02f},  {0.40f, 0.72f, 0.02f, 0.08f},
                                     {0.47f, 0.40f, 0.01f, 0.22f},  {0.50f, 0.05f, 0.0f, 0.34f}};
    constexpr int kCount = static_cast<int>(std::size(kStations));
    constexpr int kPoints = 6;  // keel, bilge, waterline, boot top, sheer stripe, deck edge
    // The waterline is a share of the height, counted from the bottom: 0.3 gives -0.5H + 0.3H =
    // -0.2H.
    const float waterY = -H * 0.5f + std::clamp(c.p.waterline, 0.0f, 1.0f) * H;
    // One colour per strip, not per point: strip k lies between points k and k + 1, hence one
    // entry fewer than kPoints.
    const glm::vec3 colours[kPoints - 1] = {kAntifouling, kAntifouling, kBootTop, c.p.color, AccentOf(c.p)};
    std::array<std::array<glm::vec2, kPoints>, kCount> sections{};  // (x, y) on the starboard side
    for (int i = 0; i < kCount; ++i) {
        const Station& st = kStations[i];
        const float w = B * st.width;
        const float bottom = -H * 0.5f + st.rise * H;
        const float deck = H * 0.5f - st.sheer * H;
        float ys[kPoints] = {bottom, bottom + 0.12f * H, waterY, waterY + 0.05f * H, deck - 0.07f * H, deck};
        // Keeps the points in rising order and below the deck where the bottom climbs past the
        // water. At the stem, with a waterline of 0.3, the bottom is at -0.16H and the bilge at
        // -0.04H; the water at -0.2H and the boot top at -0.15H are both lifted to -0.04H, so
        // strips 1 and 2 shrink to no height instead of folding back.
        for (int k = 1; k < kPoints; ++k) {
            ys[k] = std::clamp(ys[k], ys[k - 1], deck);
        }
        // The keel point stands at 55% of the section's width, which leaves a flat bottom between
        // the two sides; from the waterline up the side is vertical.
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
                // A quad has a single colour, so the higher of its two upper corners decides
                // whether it counts as above the water.
                c.Paint(colourOf(k, std::max(sections[i][k + 1].y, sections[i + 1][k + 1].y)));
                // The corners come in the same order on both sides, so the mirrored side winds the
                // other way; the last argument gives the outward direction, which for the lowest
                // strip also points down.
                c.b.Quad(at(i, k, side), at(i + 1, k, side), at(i + 1, k + 1, side), at(i, k + 1, side),
                         {side, k == 0 ? -1.0f : 0.0f, 0});
            }
        }
        // The bottom plate joins the two keel points, so its colour depends on how high the keel
        // itself has risen.
        c.Paint(colourOf(0, std::max(sections[i][0].y, sections[i + 1][0].y)));
        c.b.Quad(at(i, 0, 1), at(i + 1, 0, 1), at(i + 1, 0, -1), at(i, 0, -1), {0, -1, 0});
        c.Paint(kDeck);
        c.b.Quad(at(i, kPoints - 1, 1), at(i + 1, kPoints - 1, 1), at(i + 1, kPoints - 1, -1),
                 at(i, kPoints - 1, -1), {0, 1, 0});
    }
    // The skin is open at the first and last station. Strips from starboard to port close the wide
    // transom and the narrow face, 5% of the beam, that is left at the stem.
    for (int end : {0, kCount - 1}) {
        const glm::vec3 out(0, 0, end == 0 ? -1.0f : 1.0f);
        for (int k = 0; k + 1 < kPoints; ++k) {
            c.Paint(colourOf(k, sections[end][k + 1].y));
            c.b.Quad(at(end, k, 1), at(end, k + 1, 1), at(end, k + 1, -1), at(end, k, -1), out);
        }
    }
}

}  // namespace

// Sets as many whole pitches as fit between z0 and z1 and centres the row, so the remainder is
// shared by both ends. From 0 to 10 at a pitch of 2.2 there are 4 windows, at 1.7, 3.9, 6.1 and
// 8.3. A stretch shorter than one pitch gets none.
void WindowRow(Ctx& c, float y0, float y1, float z0, float z1, float x, float sideSign, float pitch,
               float width) {
    const int n = static_cast<int>((z1 - z0) / pitch);
    if (n <= 0) {
        return;
    }
    const float start = (z0 + z1) * 0.5f - (static_cast<float>(n) - 1.0f) * pitch * 0.5f;
    // The panes stand 0.05 outside the wall, since in the same plane the two surfaces would
    // flicker through each other.
    const float px = x + sideSign * 0.05f;
    for (int i = 0; i < n; ++i) {
        const float z = start + static_cast<float>(i) * pitch;
        // The choice depends on the seed, the window's index and the row's height, but not on the
        // side, so equal rows on the two sides of a ship light the same windows.
        const bool lit = Hash01(c.p.seed, i * 7 + static_cast<int>(y0 * 10.0f)) > 0.93f;
        c.Paint(lit ? glm::vec3(1.0f, 0.86f, 0.5f) : kWindow, lit ? 0.6f : 0.0f);
        c.b.Quad({px, y0, z - width * 0.5f}, {px, y0, z + width * 0.5f}, {px, y1, z + width * 0.5f},
                 {px, y1, z - width * 0.5f}, {sideSign, 0, 0});
    }
}

// The counterpart of WindowRow for a wall that faces along z, with the same centring. These
// windows are never lit, so one Paint serves the whole row; when no pitch fits, the loop does not
// run.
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

namespace {

void BuildSuperstructure(Ctx& c) {
    const glm::vec3 h = c.h;
    const int decks = CountFor(c.p.size.y, 2.8f);
    const float deckH = c.p.size.y / static_cast<float>(decks);
    for (int k = 0; k < decks; ++k) {
        const float t = static_cast<float>(k);
        // Each step is a share of the full size, not of the deck below, so the decks recede
        // evenly, faster in front than behind. With a length of 20, the third deck (t = 2) runs
        // from -8.4 to 6.4.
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
        const float wy0 = y0 + deckH * 0.38f;
        const float wy1 = y0 + deckH * 0.78f;
        // The rows stop 1.0 short of the deck's ends, and the front row 0.8 short of its sides,
        // which keeps windows off the corners.
        for (float side : {1.0f, -1.0f}) {
            WindowRow(c, wy0, wy1, zBack + 1.0f, zFront - 1.0f, side * x, side, 2.2f, 1.3f);
        }
        FrontWindows(c, wy0, wy1, -x + 0.8f, x - 0.8f, zFront, 1.0f, 2.0f, 1.3f);
        // Lifeboats hang along the second deck.
        if (k == 1 && decks >= 3) {
            // One boat for each full 9 of deck length, but at least one, each in the middle of an
            // equal share. A deck 30 long gets 3 boats, centred 5, 15 and 25 from its back.
            const int boats = std::max(1, static_cast<int>((zFront - zBack) / 9.0f));
            for (int i = 0; i < boats; ++i) {
                const float z =
                    zBack + (static_cast<float>(i) + 0.5f) * (zFront - zBack) / static_cast<float>(boats);
                for (float side : {1.0f, -1.0f}) {
                    c.Paint(kLifeboat);
                    // With a half width of 0.6, a boat centred 0.7 out hangs 0.1 clear of the
                    // wall.
                    const float bx = side * (x + 0.7f);
                    c.b.Box({bx - 0.6f, y0 + 0.2f, z - 2.6f}, {bx + 0.6f, y0 + 1.3f, z + 2.6f});
                }
            }
        }
    }
    // A mast with a light on the top deck.
    const float topY = h.y;
    // Repeats the loop's zFront for the last deck, so the mast stands 3 behind that deck's front;
    // the two formulas must change together.
    const float topFront = h.z - c.p.size.z * 0.09f * static_cast<float>(decks - 1);
    c.Paint(kWhite);
    c.b.Beam({0, topY, topFront - 3.0f}, {0, topY + c.p.size.y * 0.5f, topFront - 3.0f}, 0.35f);
    c.Paint(glm::vec3(1.0f, 0.9f, 0.7f), 1.0f);
    c.b.Box({-0.35f, topY + c.p.size.y * 0.5f, topFront - 3.35f},
            {0.35f, topY + c.p.size.y * 0.5f + 0.6f, topFront - 2.65f});
}

// Builds a tower 55% as wide as the shape, with a full-width bridge on top. The bridge takes 30%
// of the height but at most 3: a height of 20 gives a bridge of 3 on a tower of 17, and a height
// of 6 a bridge of 1.8.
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
    // The body stops 0.4 below the top, which is the thickness of the roof slab added further
    // down.
    c.b.Box({-h.x, towerTop, -h.z * 0.7f}, {h.x, h.y - 0.4f, h.z}, false);
    c.Paint(kWindow, 0.0f);
    // The band is one pane in front and one on each side, from 35% of the bridge's height to 0.3
    // under the roof slab.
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

// Draws the funnel as stacked bands of one eight-sided cone, built with a diameter of 1 and
// stretched by the pushed scale to the shape's width and length. The scale leaves y alone, so
// heights are given in full size.
void BuildFunnel(Ctx& c) {
    const glm::vec3 h = c.h;
    c.b.Push(glm::scale(glm::mat4(1.0f), {c.p.size.x, 1.0f, c.p.size.z}));
    const float H = c.p.size.y;
    auto band = [&](float from, float to, const glm::vec3& colour) {
        // Both radii come from one straight taper, 0.5 at the foot to 0.43 at the top, so bands
        // that share a limit meet without a step: at 0.58 both have 0.4594.
        const float r0 = 0.5f - 0.07f * from;
        const float r1 = 0.5f - 0.07f * to;
        c.Paint(colour);
        c.b.Frustum({0, -h.y + from * H, 0}, r0, r1, (to - from) * H, 8, to >= 1.0f);
    };
    band(0.0f, 0.58f, c.p.color);
    band(0.58f, 0.80f, AccentOf(c.p));
    band(0.80f, 0.88f, c.p.color);
    band(0.88f, 1.0f, kBootTop);
    // Matches the Push above; without it the stretch would stay in force for whatever the builder
    // draws next.
    c.b.Pop();
}

// Divides the box into bays, columns and tiers near the size of a container, then stretches the
// cells to fill it exactly. Each cell of the floor plan carries one stack, whose height and
// colours are drawn from the seed and the cell's number.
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
            // The offset of 991 gives a second draw, separate from the one above. Taking the
            // minimum means that an outer stack hit by both loses one tier, not two: 4 tiers
            // become 3. With a single tier this step is left out, though the first draw can still
            // leave the cell empty.
            if (tiers > 1 && (col == 0 || col == cols - 1) && Hash01(c.p.seed, cell + 991) < 0.5f) {
                height = std::min(height, tiers - 1);
            }
            for (int tier = 0; tier < height; ++tier) {
                // Multiplying the cell by 13 keeps the keys of different stacks apart as long as
                // there are no more than 13 tiers. The limit on the index below covers a draw of
                // exactly 1.
                const int which = static_cast<int>(Hash01(c.p.seed, cell * 13 + tier) *
                                                   static_cast<float>(kContainerColours.size()));
                const glm::vec3 colour =
                    kContainerColours[std::min<std::size_t>(which, kContainerColours.size() - 1)];
                const glm::vec3 lo(-h.x + cw * static_cast<float>(col) + kGap,
                                   -h.y + ch * static_cast<float>(tier),
                                   -h.z + cl * static_cast<float>(bay) + kGap);
                // The gap is taken off both sides in x and z, so neighbours stand 0.24 apart; in
                // height it is taken off the top only.
                const glm::vec3 hi(lo.x + cw - 2.0f * kGap, lo.y + ch - kGap, lo.z + cl - 2.0f * kGap);
                c.Paint(colour);
                c.b.Box(lo, hi, true);
                // Darker doors at the aft end make the stacks read as containers.
                c.Paint(colour * 0.6f);
                // The door stands 0.03 behind the box, well within the 0.24 between bays, so it
                // neither shares the box's plane nor reaches the next container.
                c.b.Quad({lo.x + 0.1f, lo.y + 0.1f, lo.z - 0.03f}, {hi.x - 0.1f, lo.y + 0.1f, lo.z - 0.03f},
                         {hi.x - 0.1f, hi.y - 0.1f, lo.z - 0.03f}, {lo.x + 0.1f, hi.y - 0.1f, lo.z - 0.03f},
                         {0, 0, -1});
            }
        }
    }
}

// Lays a grid of cells about 1.3 wide over the deck and puts at most one person in each. The seeds
// from +1 to +4 give separate draws for x, z, height and clothes, so these do not vary together.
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
            // The person stands between 0.3 and 0.7 of the cell. In a cell of 1.3 that is at least
            // 0.39 from its edge, more than the body's half width of 0.25, so neighbours do not
            // overlap.
            const float x = -h.x + c.p.size.x *
                                       (static_cast<float>(j) + 0.3f + 0.4f * Hash01(c.p.seed + 1, k)) /
                                       static_cast<float>(across);
            const float z = -h.z + c.p.size.z *
                                       (static_cast<float>(i) + 0.3f + 0.4f * Hash01(c.p.seed + 2, k)) /
                                       static_cast<float>(along);
            const float tall = height * (0.85f + 0.15f * Hash01(c.p.seed + 3, k));
            // The remainder turns a draw of exactly 1, which would give index 6, into 0.
            const int shirt = static_cast<int>(Hash01(c.p.seed + 4, k) * 6.0f) % 6;
            c.Paint(kClothes[shirt]);
            c.b.Box({x - 0.25f, -h.y, z - 0.18f}, {x + 0.25f, -h.y + tall * 0.78f, z + 0.18f}, true);
            c.Paint(kSkin);
            c.b.Box({x - 0.15f, -h.y + tall * 0.8f, z - 0.15f}, {x + 0.15f, -h.y + tall, z + 0.15f}, true);
        }
    }
}

}  // namespace

// The hull alone sets floats, and its builder is the only one here that reads the waterline.
// Members not named keep their defaults.
const ShapeClass kHull{.name = "hull", .build = Builder<BuildHull>, .floats = true};
const ShapeClass kSuperstructure{.name = "superstructure", .build = Builder<BuildSuperstructure>};
const ShapeClass kBridge{.name = "bridge", .build = Builder<BuildBridge>};
const ShapeClass kFunnel{.name = "funnel", .build = Builder<BuildFunnel>};
const ShapeClass kContainers{.name = "containers", .build = Builder<BuildContainers>};
const ShapeClass kCrowd{.name = "crowd", .build = Builder<BuildCrowd>};

}  // namespace qs::shape_kit
