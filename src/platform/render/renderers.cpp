/*
 * Publishes the drawable components' fields under their scene-file names and keeps the engine's
 * shared RenderList in step with what is switched on. Meshes and lines enter and leave through
 * Join and Leave, which also raise `generation`; SceneGather::Update compares that number with the
 * last it saw and rescans only when they differ. WaterMarker and ShallowBand are not listed here:
 * the rescan finds them by walking the world's objects.
 */
#include "platform/render/renderers.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace qs {

namespace {

// Does not look for an earlier entry, so a renderer joined twice without leaving would be listed
// twice.
template <class C>
void Join(std::vector<Handle<C>>& list, C* renderer, RenderList& all) {
    list.emplace_back(renderer);
    ++all.generation;
}

template <class C>
void Leave(std::vector<Handle<C>>& list, C* renderer, RenderList& all) {
    // Handles whose renderer has gone are swept out in the same pass, and the rest keep their
    // order.
    std::erase_if(list, [renderer](const Handle<C>& h) { return !h || h.Get() == renderer; });
    ++all.generation;
}

}  // namespace

// The quoted names are the keys scene files use: changing one breaks existing scenes, while a
// member can be renamed freely.
void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh);
    c.Field("color", &MeshRenderer::color);
    c.Field("size", &MeshRenderer::size);
    c.Field("center", &MeshRenderer::center);
    c.Field("accent", &MeshRenderer::accent);
    c.Field("glow", &MeshRenderer::glow);
    c.Field("alpha", &MeshRenderer::alpha);
    c.Field("seed", &MeshRenderer::seed);
    c.Field("waterline", &MeshRenderer::waterline);
    c.Field("light", &MeshRenderer::light);
}

void MeshRenderer::OnEnable() {
    RenderList& all = engine().Shared<RenderList>();
    Join(all.meshes, this, all);
}

void MeshRenderer::OnDisable() {
    RenderList& all = engine().Shared<RenderList>();
    Leave(all.meshes, this, all);
}

void LineRenderer::Describe(ClassBuilder<LineRenderer>& c) {
    c.Field("points", &LineRenderer::points);
    c.Field("color", &LineRenderer::color);
    c.Field("width", &LineRenderer::width);
}

void LineRenderer::OnEnable() {
    RenderList& all = engine().Shared<RenderList>();
    Join(all.lines, this, all);
}

void LineRenderer::OnDisable() {
    RenderList& all = engine().Shared<RenderList>();
    Leave(all.lines, this, all);
}

void WaterMarker::Describe(ClassBuilder<WaterMarker>& c) {
    c.Field("kind", &WaterMarker::kind);
    c.Field("color", &WaterMarker::color);
    c.Field("size", &WaterMarker::size);
    c.Field("center", &WaterMarker::center);
    c.Field("fill", &WaterMarker::fill);
}

// The match is exact, case included: "ring" gives Kind::Ring, but "Ring" gives Kind::None.
WaterMarker::Kind WaterMarker::KindOf(const std::string& name) {
    if (name == "ring") {
        return Kind::Ring;
    }
    if (name == "berth") {
        return Kind::Berth;
    }
    if (name == "dashed") {
        return Kind::Dashed;
    }
    if (name == "area") {
        return Kind::Area;
    }
    return Kind::None;
}

void WaterMarker::Awake() {
    // Checked once, on waking: a `kind` changed later is not reported from here.
    if (KindOf(kind) == Kind::None) {
        engine().log().Write("WaterMarker on " + Printable(gameObject().Path(), 200) + ": no kind called \"" +
                             Printable(kind, 80) + "\" (ring, berth, dashed or area); nothing is drawn");
    }
}

void LightColumn::Describe(ClassBuilder<LightColumn>& c) {
    c.Field("height", &LightColumn::height);
    c.Field("radius", &LightColumn::radius);
    c.Field("color", &LightColumn::color);
}

void LightColumn::OnEnable() {
    // Added without Join, since a new generation would set off a rescan that reads no columns.
    engine().Shared<RenderList>().columns.emplace_back(this);
}

void LightColumn::OnDisable() {
    std::erase_if(engine().Shared<RenderList>().columns,
                  [this](const Handle<LightColumn>& h) { return !h || h.Get() == this; });
}

void ShallowBand::Describe(ClassBuilder<ShallowBand>&) {}

}  // namespace qs
