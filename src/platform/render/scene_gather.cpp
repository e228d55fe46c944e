#include "platform/render/scene_gather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"

namespace qs {

namespace {

constexpr float kPi = 3.14159265358979f;

// The cell numbers in a static key reach up to bit 40, so this bit stays clear of them and keeps
// static keys apart from the 0 and 2 used for bodies and restless objects, even when the address
// in the key is the same.
constexpr int64_t kStaticKey = int64_t{1} << 62;  // batch keys of static renderers have this bit

// Compares bits, not values: 0 and -0 count as different, which costs at most a needless rebuild,
// while an unchanged matrix holding NaN counts as the same.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

// Where a body's batch is drawn: the body's position and rotation. Its scale is part of its shapes'
// placement in its frame (GameObject::TransformIn), as it is of its colliders'.
glm::mat4 FrameOf(const GameObject& body) {
    const Transform& world = body.WorldTransform();
    return Transform{world.position, world.rotation, glm::vec3(1.0f)}.Matrix();
}

// The raw fields of a renderer, to notice a change without parsing its shape name every frame.
struct RawFields {
    std::string mesh;
    glm::vec3 color{0.0f}, size{0.0f}, center{0.0f}, accent{0.0f};
    float glow = 0.0f, alpha = 0.0f, waterline = 0.0f, light = 0.0f;
    int seed = 0;

    static RawFields Of(const MeshRenderer& r) {
        // The values must follow the order in which the fields are declared, with seed last: two
        // floats swapped here would still compile.
        return {r.mesh, r.color, r.size, r.center, r.accent, r.glow, r.alpha, r.waterline, r.light, r.seed};
    }
    // The comparison is field by field, so a NaN in a field makes the renderer look changed in
    // every frame.
    bool operator==(const RawFields&) const = default;
};

// Yaw of a rotation matrix's +z axis, degrees (0 faces +z, growing toward +x).
float YawOf(const glm::mat4& m) {
    const glm::vec3 f(m[2]);
    // The result lies between -180 and 180. A +z axis turned to point along +x gives atan2(1, 0),
    // which is 90.
    return std::atan2(f.x, f.z) * 180.0f / kPi;
}

// Reads the scale back as the lengths of the three axes, so the sign of a mirrored scale is lost:
// -2 comes back as 2.
glm::vec3 ScaleOf(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// A rectangle on the water: centre, half sizes along its own axes, and its heading.
struct Rect2 {
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};
    float yaw = 0.0f;  // degrees
};

// Flattens a box to its footprint by dropping the height. The second part of each vec2 is world z,
// and a tilt is ignored: a pitched box keeps its full length.
Rect2 RectOf(const glm::mat4& world, const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 c(world * glm::vec4(center, 1.0f));
    const glm::vec3 s = ScaleOf(world) * size;
    return {{c.x, c.z}, {s.x * 0.5f, s.z * 0.5f}, YawOf(world)};
}

// Distance from p to the rectangle (0 inside).
float DistanceTo(const Rect2& r, const glm::vec2& p) {
    // Turning the offset back by the yaw lets the rest work on an unrotated rectangle. At yaw 90,
    // a point 3 m along world +x becomes local (0, 3), straight ahead along the rectangle's own z.
    const float a = glm::radians(r.yaw);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const glm::vec2 d = p - r.center;
    // Into the rectangle's frame: its +z axis is (sin, cos) in world x-z.
    const glm::vec2 local(d.x * c - d.y * s, d.x * s + d.y * c);
    // Each axis counts only as far as the point sticks out. With half sizes (2, 5), a local point
    // (5, 9) is out by (3, 4), so 5 m away.
    const glm::vec2 out = glm::max(glm::abs(local) - r.half, glm::vec2(0.0f));
    return glm::length(out);
}

}  // namespace

struct SceneGather::Batch {
    RenderBatch data;
    Handle<GameObject> anchor;  // the body or restless object it is drawn at; empty for static
    bool atBody = false;        // the anchor is a body (drawn at its frame), not a restless object
    std::vector<Member*> members;
    bool dirty = true;
};

// What is remembered about one renderer between frames: its last seen fields and pose, to notice
// changes, and the batch it is filed in. A null batch means it has to be filed in the next
// refresh.
struct SceneGather::Member {
    Handle<MeshRenderer> renderer;
    // Serves as an identity to look up and compare; whether the renderer still exists is asked of
    // the handle.
    const MeshRenderer* key = nullptr;
    Handle<GameObject> body;  // nearest object up the chain with a Rigidbody
    const GameObject* root = nullptr;
    RawFields raw;
    ShapeParams params;
    uint64_t stamp = 0;
    glm::mat4 matrix{1.0f};  // in its batch's frame
    // Starts far in the past, so that a first move is not taken for the second of two close
    // together.
    long lastMove = -1000000;
    bool detail = false;
    bool restless = false;
    Batch* batch = nullptr;
};

// The wake of one moving hull, carried from frame to frame. The times run parallel to the wake's
// points, so each insertion or removal must be made in both.
struct SceneGather::WakeTrack {
    Handle<MeshRenderer> renderer;
    glm::vec3 last{0.0f};
    double lastTime = -1.0;
    float speed = 0.0f;
    Wake wake;
    std::vector<double> times;  // when each wake point was laid
};

// Defined here because the owning pointers need the complete nested types, which are defined just
// above.
SceneGather::SceneGather() = default;
SceneGather::~SceneGather() = default;

void SceneGather::Update(Engine& engine, int mapSize) {
    // Counted up before the passes, since moves noticed during this call are stamped with this
    // number.
    ++m_frame;
    RenderList& list = engine.Shared<RenderList>();
    // A change of generation covers renderers switched on or off. Moves and edited fields do not
    // need a rescan: RefreshMembers finds them itself.
    if (list.generation != m_generation) {
        m_generation = list.generation;
        Rescan(engine);
    }
    RefreshMembers(engine);
    RebuildDirty();
    UpdateHulls(engine);
    UpdateWater(mapSize);
}

void SceneGather::Rescan(Engine& engine) {
    ++m_counters.memberScans;
    RenderList& list = engine.Shared<RenderList>();
    // Members whose renderer has gone, or is switched off, leave their batches.
    std::unordered_map<const MeshRenderer*, Member*> byRenderer;
    for (auto& m : m_members) {
        byRenderer[m->key] = m.get();
    }
    std::unordered_map<const MeshRenderer*, bool> live;
    for (const auto& h : list.meshes) {
        if (MeshRenderer* r = h.Get()) {
            live[r] = true;
        }
    }
    for (auto& m : m_members) {
        if (!m->renderer || live.count(m->key) == 0) {
            if (m->batch != nullptr) {
                m->batch->dirty = true;
                std::erase(m->batch->members, m.get());
            }
            m->batch = nullptr;
            m->key = nullptr;
        }
    }
    std::erase_if(m_members, [](const std::unique_ptr<Member>& m) { return m->key == nullptr; });
    for (auto it = m_batches.begin(); it != m_batches.end();) {
        if (it->second->members.empty()) {
            it = m_batches.erase(it);
        } else {
            ++it;
        }
    }
    byRenderer.clear();
    for (auto& m : m_members) {
        byRenderer[m->key] = m.get();
    }
    m_waterRenderers.clear();
    for (const auto& h : list.meshes) {
        MeshRenderer* r = h.Get();
        if (r == nullptr) {
            continue;
        }
        const ShapeClass* shape = engine.registry().FindShape(r->mesh);
        if (shape == nullptr && std::find(m_counters.unknownShapes.begin(), m_counters.unknownShapes.end(),
                                          r->mesh) == m_counters.unknownShapes.end()) {
            m_counters.unknownShapes.push_back(r->mesh);
        }
        if (shape != nullptr && shape->water) {
            m_waterRenderers.emplace_back(r);
            continue;
        }
        if (byRenderer.count(r) != 0) {
            continue;
        }
        auto m = std::make_unique<Member>();
        m->renderer = r;
        m->key = r;
        const GameObject* o = &r->gameObject();
        for (const GameObject* p = o; p != nullptr; p = p->parent()) {
            if (!m->body && p->GetComponent<Rigidbody>() != nullptr) {
                m->body = const_cast<GameObject*>(p);
            }
            m->root = p;
        }
        m->raw = RawFields::Of(*r);
        m->params = ShapeParamsOf(*r, engine.registry());
        m->stamp = 0;
        m->matrix = glm::mat4(0.0f);  // forces the first placement
        const glm::vec3 worldSize = ScaleOf(o->WorldMatrix()) * m->params.size;
        m->detail = !m->body && std::max(worldSize.x, worldSize.z) < kDetailSize;
        m_members.push_back(std::move(m));
    }

    // The marks on the water, the shallow bands and the particle systems, inactive ones included (they
    // switch on later).
    m_marked.clear();
    m_shallowBands.clear();
    m_emitters.clear();
    engine.world().ForEachObject([this](GameObject& o) {
        if (o.IsDestroyQueued()) {
            return;
        }
        if (auto* marker = o.GetComponent<WaterMarker>()) {
            m_marked.emplace_back(marker);
        }
        if (auto* band = o.GetComponent<ShallowBand>()) {
            m_shallowBands.emplace_back(band);
        }
        if (auto* emitter = o.GetComponent<ParticleSystem>()) {
            m_emitters.emplace_back(emitter);
        }
    });
}

void SceneGather::RefreshMembers(Engine& engine) {
    m_lights.clear();
    m_glows.clear();
    int restless = 0;
    for (auto& mp : m_members) {
        Member& m = *mp;
        MeshRenderer* r = m.renderer.Get();
        if (r == nullptr) {
            continue;
        }
        const RawFields raw = RawFields::Of(*r);
        bool changed = false;
        if (!(raw == m.raw)) {
            m.raw = raw;
            m.params = ShapeParamsOf(*r, engine.registry());
            changed = true;
        }
        const GameObject& o = r->gameObject();
        if (o.TransformStamp() != m.stamp || m.batch == nullptr) {
            m.stamp = o.TransformStamp();
            // On a body: the transform in the body's frame. Static: the world transform.
            const GameObject* body = m.body.Get();
            const glm::mat4 placed = body != nullptr ? o.TransformIn(*body).Matrix() : o.WorldMatrix();
            if (!SameMatrix(placed, m.matrix)) {
                const bool firstPlacement = m.batch == nullptr && m.lastMove < 0 && !m.restless;
                if (body == nullptr && !firstPlacement) {
                    if (m_frame - m.lastMove <= kRestlessFrames && !m.restless) {
                        m.restless = true;
                        if (m.batch != nullptr) {
                            m.batch->dirty = true;
                            std::erase(m.batch->members, &m);
                            m.batch = nullptr;
                        }
                    }
                    m.lastMove = m_frame;
                }
                m.matrix = placed;
                // A restless renderer is drawn at its pose: moving it changes no triangles.
                changed = changed || !m.restless;
            }
        }
        if (m.restless && m_frame - m.lastMove > 2 * kRestlessFrames) {
            // Still again: back into its static batch.
            m.restless = false;
            if (m.batch != nullptr) {
                m.batch->dirty = true;
                std::erase(m.batch->members, &m);
                m.batch = nullptr;
            }
        }
        if (m.batch == nullptr) {
            std::pair<const void*, int64_t> key;
            Handle<GameObject> anchor;
            if (m.body) {
                key = {m.body.Get(), 0};
                anchor = m.body;
            } else if (m.restless) {
                key = {&o, 2};
                anchor = const_cast<GameObject*>(&o);
            } else {
                // Static: by root, small parts apart, and by where they stand, so that the parts of a
                // root spread over the bay are culled by place.
                const glm::vec3 at(m.matrix * glm::vec4(m.params.center, 1.0f));
                const int64_t cellX = static_cast<int64_t>(std::floor(at.x / kCellSize)) & 0xFFFFF;
                const int64_t cellZ = static_cast<int64_t>(std::floor(at.z / kCellSize)) & 0xFFFFF;
                key = {m.root, kStaticKey | (m.detail ? 1 : 0) | cellX << 1 | cellZ << 21};
            }
            auto& slot = m_batches[key];
            if (slot && slot->data.moving && !slot->anchor) {
                slot.reset();  // the object it was drawn at has gone and its address is in use again
            }
            if (!slot) {
                slot = std::make_unique<Batch>();
                slot->data.id = m_nextId++;
                slot->data.detail = (key.second & kStaticKey) != 0 && (key.second & 1) != 0;
                slot->data.moving = static_cast<bool>(anchor);
                slot->anchor = anchor;
                slot->atBody = static_cast<bool>(m.body);
            }
            slot->members.push_back(&m);
            m.batch = slot.get();
            changed = true;
        }
        if (changed) {
            m.batch->dirty = true;
        }
        if (m.restless) {
            ++restless;
        }
        if (m.params.glow >= 0.5f || (m.params.glow > 0.0f && r->light > 0.0f)) {
            const GameObject* body = m.body.Get();
            const glm::mat4 world = body != nullptr ? FrameOf(*body) * m.matrix : m.matrix;
            // A shape shines from where its class says (a lamp from its head, out on its arm), else from
            // its centre, in the colour its class gives, else its own.
            const ShapeClass& shape = *m.params.shape;
            const glm::vec3 from = shape.lightAt != nullptr ? shape.lightAt(m.params) : glm::vec3(0.0f);
            const glm::vec3 at(world * glm::vec4(m.params.center + from, 1.0f));
            const glm::vec3 colour = glm::any(glm::lessThan(shape.lightColor, glm::vec3(0.0f)))
                                         ? m.params.color
                                         : shape.lightColor;
            if (m.params.glow >= 0.5f) {
                m_glows.push_back({at, colour, m.params.glow, shape.haloScale});
            }
            if (r->light > 0.0f) {
                LightSource light;
                light.position = at;
                light.color = colour;
                light.range = r->light;
                if (body != nullptr) {
                    glm::vec3 ahead(FrameOf(*body)[2]);
                    light.direction = glm::length(ahead) > 0.0f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
                }
                m_lights.push_back(light);
            }
        }
    }
    m_counters.restless = restless;
    // Drop batches left empty by restless members; refresh the poses of the moving ones.
    for (auto it = m_batches.begin(); it != m_batches.end();) {
        Batch& b = *it->second;
        if (b.members.empty()) {
            it = m_batches.erase(it);
            continue;
        }
        if (b.data.moving) {
            if (GameObject* a = b.anchor.Get()) {
                b.data.model = b.atBody ? FrameOf(*a) : a->WorldMatrix();
            }
        }
        ++it;
    }
}

// Equal parameters share one mesh. The reference holds only until the next call, which may grow or
// empty the cache, so it must be used at once.
const MeshData& SceneGather::ShapeMesh(const ShapeParams& params) {
    for (auto& [p, mesh] : m_shapeCache) {
        if (p == params) {
            return mesh;
        }
    }
    // A plain ceiling on memory: past 2048 shapes the whole cache is dropped and refills as shapes
    // are asked for.
    if (m_shapeCache.size() > 2048) {
        m_shapeCache.clear();
    }
    m_shapeCache.emplace_back(params, BuildShape(params));
    return m_shapeCache.back().second;
}

void SceneGather::RebuildDirty() {
    // The view holds bare pointers into the batches, and the passes before this may have removed
    // some, so it is filled anew in each frame.
    m_batchView.clear();
    int renderers = 0;
    for (auto& [key, bp] : m_batches) {
        Batch& b = *bp;
        renderers += static_cast<int>(b.members.size());
        if (b.dirty) {
            b.dirty = false;
            b.data.opaque.vertices.clear();
            b.data.translucent.vertices.clear();
            for (Member* m : b.members) {
                // A restless shape is built unplaced, because the batch's matrix already carries
                // its whole pose; using both would apply the pose twice.
                const glm::mat4 placed = m->restless ? glm::mat4(1.0f) : m->matrix;
                const MeshData& shape = ShapeMesh(m->params);
                (m->params.alpha < 0.999f ? b.data.translucent : b.data.opaque).Append(shape, placed);
            }
            // The bounds are in the batch's own frame and cover both the opaque and the
            // see-through part.
            b.data.bounds = BoundsOf(b.data.opaque);
            b.data.bounds.Add(BoundsOf(b.data.translucent));
            // The count runs over all batches, so no two builds share a version and a changed
            // number means new triangles.
            b.data.version = ++m_counters.batchBuilds;
            b.data.renderers = static_cast<int>(b.members.size());
        }
        m_batchView.push_back(&b.data);
    }
    m_counters.renderers = renderers;
}

// Frees the triangles held in memory but keeps each batch's bounds, version and clean state. Call
// it once the triangles have been taken: the batches stay empty until something makes them dirty.
void SceneGather::LetGoOfMeshes() {
    std::size_t bytes = 0;
    for (auto& [key, bp] : m_batches) {
        bytes +=
            (bp->data.opaque.vertices.capacity() + bp->data.translucent.vertices.capacity()) * sizeof(Vertex);
        // Clearing would keep the capacity. Swapping with a temporary hands the memory over, and
        // it is freed at the end of the statement.
        MeshData().vertices.swap(bp->data.opaque.vertices);
        MeshData().vertices.swap(bp->data.translucent.vertices);
    }
    // The shapes were kept to build this frame's batches; a later rebuild (rare: a renderer switched or
    // repainted) makes the few it needs again.
    if (bytes > 0) {
        for (const auto& [params, mesh] : m_shapeCache) {
            bytes += mesh.vertices.capacity() * sizeof(Vertex);
        }
        std::vector<std::pair<ShapeParams, MeshData>>().swap(m_shapeCache);
    }
    if (bytes > kReturnedBytes) {
        ReturnFreedMemory();  // a scene's worth of triangles (its first frame)
    }
}

// Frees the map bytes while the surfaces and their versions stay. The maps must have been taken
// before, as UpdateWater makes them again only on a changed fingerprint or when m_waterDirty is
// set.
void SceneGather::LetGoOfMaps() {
    std::size_t bytes = 0;
    for (WaterSurface& w : m_water) {
        bytes += w.map.capacity();
        std::vector<uint8_t>().swap(w.map);
    }
    if (bytes > kReturnedBytes) {
        ReturnFreedMemory();
    }
}

void SceneGather::UpdateHulls(Engine& engine) {
    m_hulls.clear();
    const double now = engine.clock().gameTime;  // a wake ages only while the game runs
    std::vector<std::unique_ptr<WakeTrack>> kept;
    for (auto& mp : m_members) {
        const Member& m = *mp;
        MeshRenderer* r = m.renderer.Get();
        if (r == nullptr || !m.params.shape->floats) {
            continue;
        }
        const glm::mat4 world = r->gameObject().WorldMatrix();
        HullOnWater h;
        h.position = glm::vec3(world * glm::vec4(m.params.center.x, 0.0f, m.params.center.z, 1.0f));
        h.yaw = YawOf(world);
        const glm::vec3 scale = ScaleOf(world);
        h.halfLength = m.params.size.z * scale.z * 0.5f;
        h.halfBeam = m.params.size.x * scale.x * 0.5f;
        h.moving = static_cast<bool>(m.body);
        if (h.moving) {
            // Its wake: found again by renderer, made on first sight.
            std::unique_ptr<WakeTrack> track;
            for (auto& t : m_wakes) {
                if (t && t->renderer.Get() == r) {
                    track = std::move(t);
                    break;
                }
            }
            if (!track) {
                track = std::make_unique<WakeTrack>();
                track->renderer = r;
                track->last = h.position;
                track->lastTime = now;
            }
            const float jump = glm::length(h.position - track->last);
            if (jump > 60.0f) {
                // Placed somewhere else (a job's set-up): the old wake stays behind.
                track->wake.points.clear();
                track->times.clear();
                track->speed = 0.0f;
            } else if (now > track->lastTime) {
                const float instant = jump / static_cast<float>(now - track->lastTime);
                track->speed += (instant - track->speed) * 0.2f;
            }
            track->last = h.position;
            track->lastTime = now;
            h.speed = track->speed;
            const glm::vec3 forward = glm::normalize(glm::vec3(world[2].x, 0.0f, world[2].z));
            const glm::vec3 stern = h.position - forward * h.halfLength;
            // The first point follows the stern; the others are laid every kWakeSpacing metres of way.
            auto& pts = track->wake.points;
            if (pts.empty()) {
                if (track->speed > 0.6f) {
                    pts.assign(2, stern);
                    track->times.assign(2, now);
                }
            } else {
                pts.front() = stern;
                track->times.front() = now;
                if (track->speed > 0.6f && glm::length(stern - pts[1]) > kWakeSpacing) {
                    pts.insert(pts.begin() + 1, stern);
                    track->times.insert(track->times.begin() + 1, now);
                }
            }
            while (!pts.empty() && (pts.size() > kMaxWakePoints || now - track->times.back() > 14.0)) {
                pts.pop_back();
                track->times.pop_back();
            }
            track->wake.ages.resize(pts.size());
            for (std::size_t i = 0; i < pts.size(); ++i) {
                track->wake.ages[i] = static_cast<float>(now - track->times[i]);
            }
            track->wake.halfBeam = h.halfBeam;
            kept.push_back(std::move(track));
        }
        m_hulls.push_back(h);
    }
    m_wakes = std::move(kept);
    m_wakeView.clear();
    for (const auto& t : m_wakes) {
        if (t->wake.points.size() >= 2) {
            m_wakeView.push_back(t->wake);
        }
    }
}

void SceneGather::UpdateWater(int mapSize) {
    mapSize = std::clamp(mapSize, 16, 1024);
    // What makes the shore: big static solids that cross the water's height.
    struct Solid {
        Rect2 rect;
        float bottom, top;
        float land;  // 1 for land (its shore shades the water), 0 for piers, quays and buildings
    };
    static_assert(sizeof(Solid) == sizeof(float) * 8, "a solid is hashed as its bytes");
    std::vector<Solid> land;
    for (const auto& [key, bp] : m_batches) {
        if (bp->data.moving || bp->data.detail) {
            continue;
        }
        for (const Member* m : bp->members) {
            const ShoreKind shore = m->params.shape->shore;
            if (shore == ShoreKind::None || m->params.alpha < 0.999f) {
                continue;
            }
            const glm::vec3 c(m->matrix * glm::vec4(m->params.center, 1.0f));
            const float halfY = ScaleOf(m->matrix).y * m->params.size.y * 0.5f;
            const bool isLand = shore == ShoreKind::Land;
            land.push_back({RectOf(m->matrix, m->params.center, m->params.size), c.y - halfY, c.y + halfY,
                            isLand ? 1.0f : 0.0f});
        }
    }
    std::vector<Rect2> bands;
    for (const auto& h : m_shallowBands) {
        const ShallowBand* band = h.Get();
        const GameObject* o = band != nullptr ? &band->gameObject() : nullptr;
        if (o == nullptr || !o->activeInHierarchy()) {
            continue;
        }
        if (const auto* box = o->GetComponent<BoxCollider>()) {
            bands.push_back(RectOf(o->WorldMatrix(), box->center, box->size));
        }
    }
    // A fingerprint of everything the maps depend on: they are made again only when it changes.
    uint64_t print = 1469598103934665603ull ^ static_cast<uint64_t>(mapSize);
    auto mix = [&print](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            print = (print ^ bytes[i]) * 1099511628211ull;
        }
    };
    std::vector<WaterSurface> surfaces;
    for (const auto& h : m_waterRenderers) {
        const MeshRenderer* r = h.Get();
        if (r == nullptr) {
            continue;
        }
        const glm::mat4 world = r->gameObject().WorldMatrix();
        WaterSurface s;
        const Rect2 rect = RectOf(world, r->center, r->size);
        s.center = glm::vec3(world * glm::vec4(r->center, 1.0f));
        s.halfSize = rect.half;
        s.yaw = rect.yaw;
        s.mapSize = mapSize;
        mix(&s.center, sizeof(s.center));
        mix(&s.halfSize, sizeof(s.halfSize));
        mix(&s.yaw, sizeof(s.yaw));
        surfaces.push_back(s);
    }
    for (const Solid& l : land) {
        mix(&l, sizeof(l));
    }
    for (const Rect2& b : bands) {
        mix(&b, sizeof(b));
    }
    if (print == m_waterPrint && !m_waterDirty) {
        return;
    }
    m_waterDirty = false;
    m_waterPrint = print;
    for (WaterSurface& s : surfaces) {
        ++m_counters.mapBuilds;
        s.version = print;
        const int n = s.mapSize;
        // Painted straight into the map's bytes: each channel is a nearness, which falls as the distance
        // grows, so the nearest edge's value is the largest painted (no field of distances is kept).
        s.map.assign(static_cast<std::size_t>(n) * n * 4, 0);
        for (std::size_t i = 3; i < s.map.size(); i += 4) {
            s.map[i] = 255;
        }
        const float a = glm::radians(s.yaw);
        const glm::vec2 ax(std::cos(a), -std::sin(a));  // the surface's +x axis in world x-z
        const glm::vec2 az(std::sin(a), std::cos(a));   // its +z axis
        const glm::vec2 origin(s.center.x, s.center.z);
        const glm::vec2 texel = s.halfSize * 2.0f / static_cast<float>(n);
        // Nearness of a solid edge is kept as 1 - sqrt(distance / reach): finest close to the edge, where
        // the foam is; a shallow band's is 1 - distance / kShallowFade.
        auto shoreNearness = [](float d) {
            return static_cast<uint8_t>(
                std::lround((1.0f - std::sqrt(std::clamp(d / kShoreReach, 0.0f, 1.0f))) * 255.0f));
        };
        auto bandNearness = [](float d) {
            return static_cast<uint8_t>(
                std::lround((1.0f - std::clamp(d / ShallowBand::kShallowFade, 0.0f, 1.0f)) * 255.0f));
        };
        // `channels`: bit 0 the nearness of anything solid (r), bit 1 the bands (g), bit 2 land (b).
        auto paint = [&](const Rect2& r, float reach, int channels) {
            // Only the texels within reach of the rectangle's bounding circle.
            const float radius = glm::length(r.half) + reach;
            const glm::vec2 rel = r.center - origin;
            const glm::vec2 local(glm::dot(rel, ax), glm::dot(rel, az));
            const int x0 = std::max(0, static_cast<int>((local.x - radius + s.halfSize.x) / texel.x));
            const int x1 = std::min(n - 1, static_cast<int>((local.x + radius + s.halfSize.x) / texel.x));
            const int z0 = std::max(0, static_cast<int>((local.y - radius + s.halfSize.y) / texel.y));
            const int z1 = std::min(n - 1, static_cast<int>((local.y + radius + s.halfSize.y) / texel.y));
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 lp(-s.halfSize.x + (static_cast<float>(x) + 0.5f) * texel.x,
                                       -s.halfSize.y + (static_cast<float>(z) + 0.5f) * texel.y);
                    const glm::vec2 wp = origin + ax * lp.x + az * lp.y;
                    const float d = DistanceTo(r, wp);
                    uint8_t* t = s.map.data() + (static_cast<std::size_t>(z) * n + x) * 4;
                    if ((channels & 2) != 0) {
                        t[1] = std::max(t[1], bandNearness(d));
                        continue;
                    }
                    const uint8_t v = shoreNearness(d);
                    t[0] = std::max(t[0], v);
                    if ((channels & 4) != 0) {
                        t[2] = std::max(t[2], v);
                    }
                }
            }
        };
        for (const Solid& l : land) {
            if (l.bottom < s.center.y && l.top > s.center.y) {
                paint(l.rect, kShoreReach, l.land > 0.5f ? 1 | 4 : 1);
            }
        }
        for (const Rect2& b : bands) {
            paint(b, ShallowBand::kShallowFade, 2);
        }
    }
    m_water = std::move(surfaces);
}

}  // namespace qs
