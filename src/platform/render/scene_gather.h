#pragma once
// SceneGather: what the 3D view draws, collected from the engine's render list on the CPU (no GL here,
// so it runs and is tested headless).
//
// Batches. Every MeshRenderer's shape is merged with the others that move together, so that the busiest
// view costs a few draw calls:
//   - static renderers (nothing above them is a Rigidbody) are merged in world space, one batch per scene
//     root and square of kCellSize metres, with small parts (lamps, buoys) in a batch of their own that is
//     drawn only near the camera; a batch is rebuilt only when one of its renderers changes (switched,
//     moved, repainted);
//   - renderers on a body (a ship and its superstructure) are merged in the body's frame and drawn at the
//     body's pose, rebuilt only when they change relative to it;
//   - a static renderer that keeps moving (moved in two frames close together) leaves its batch and is
//     drawn on its own at its pose.
// Each batch carries a version that changes whenever its triangles do, so that the GPU copy is uploaded
// only then. Translucent shapes (alpha below 1) go to a second mesh of the same batch.
//
// Besides the batches: the water surfaces (with their map of shallows), the hulls on the water (floating
// shapes, for foam and wakes), the lights that shine on their surroundings, and the marks drawn over the
// water (WaterMarker) and the route lines.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/mesh_builder.h"
#include "platform/render/shapes.h"
#include "platform/scene/game_object.h"

namespace qs {

class Engine;
class MeshRenderer;
class ParticleSystem;
class ShallowBand;
class WaterMarker;
struct RenderList;

struct RenderBatch {
    uint64_t id = 0;        // stable for the life of the batch
    uint64_t version = 0;   // changes whenever its meshes do
    glm::mat4 model{1.0f};  // where its meshes are drawn (identity for static batches)
    MeshData opaque;
    MeshData translucent;
    Bounds bounds;        // of both meshes, in the batch's own frame
    bool detail = false;  // small parts: drawn only within the detail distance
    bool moving = false;  // drawn at a body's (or a restless renderer's) pose
    int renderers = 0;    // how many renderers it holds
};

// The sea surface of a "water" renderer: its rectangle at its height, and its map of the shallows.
struct WaterSurface {
    glm::vec3 center{0.0f};  // world, metres; y is the surface height
    glm::vec2 halfSize{0.0f};
    float yaw = 0.0f;  // degrees, the rectangle's heading
    // A map over the rectangle (world x from center.x - halfSize.x, z likewise), `mapSize` texels a side,
    // four bytes a texel: nearness of anything on the shore (shapes of ShoreKind Structure or Land), the
    // shallow bands (255 inside a ShallowBand), nearness of land, and 255. Nearness is
    // 255 * (1 - sqrt(d / kShoreReach)) for a distance d, so 255 at the edge or under it and 0 from
    // kShoreReach out.
    int mapSize = 0;
    std::vector<uint8_t> map;
    uint64_t version = 0;  // changes when the map does
};

// A hull on the water, for the foam around it and its wake.
struct HullOnWater {
    glm::vec3 position{0.0f};  // world, waterline centre
    float yaw = 0.0f;          // degrees
    float halfLength = 0.0f;
    float halfBeam = 0.0f;
    float speed = 0.0f;  // metres per second over the last frames
    bool moving = false;
};

// A light that shines on what is near it: lamps all round, a ship's lights ahead.
struct LightSource {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f};  // zero for a light all round
    glm::vec3 color{1.0f};
    float range = 10.0f;  // metres
};

class SceneGather {
public:
    static constexpr float kShoreReach = 70.0f;  // metres over which the water lightens to the shore
    // Letting go of more than this at once gives the freed pages back to the system (platform/memory.h).
    static constexpr std::size_t kReturnedBytes = 1 << 20;
    static constexpr float kDetailSize = 4.0f;         // narrower than this across (metres): a small part
    static constexpr int kRestlessFrames = 90;         // moved twice within this many frames: restless
    static constexpr std::size_t kMaxWakePoints = 48;  // samples of a wake, one every kWakeSpacing metres
    static constexpr float kWakeSpacing = 6.0f;
    static constexpr float kOverlayLift = 0.15f;  // metres above the water
    static constexpr float kCellSize =
        400.0f;  // metres: static batches are split by place in squares this big

    SceneGather();
    ~SceneGather();

    // Brings everything up to date with the world now. `mapSize` is the side of the shallows maps.
    void Update(Engine& engine, int mapSize);

    const std::vector<const RenderBatch*>& Batches() const { return m_batchView; }
    // Empties every batch's meshes, keeping its bounds and version, once the renderer holds its own copy
    // of them: a batch is made again whole whenever one of its renderers changes.
    void LetGoOfMeshes();
    // Drops the CPU copies of the shallows maps (once the GPU has them); a surface keeps its version.
    void LetGoOfMaps();
    const std::vector<WaterSurface>& Water() const { return m_water; }
    const std::vector<HullOnWater>& Hulls() const { return m_hulls; }
    const std::vector<LightSource>& Lights() const { return m_lights; }
    // The wakes of moving hulls: world points, newest first, with their age in seconds.
    struct Wake {
        std::vector<glm::vec3> points;
        std::vector<float> ages;
        float halfBeam = 0.0f;
    };
    const std::vector<Wake>& Wakes() const { return m_wakeView; }

    // The markers and lines over the water for this frame, in world space, translucent (depth tested,
    // not written). `eye` keeps outlines readable from afar; `time` animates them.
    void BuildOverlay(Engine& engine, const glm::vec3& eye, double time, MeshData* out) const;

    // Counters for tests and the developer overlay.
    struct Counters {
        long batchBuilds = 0;                    // batch meshes made since the start
        long memberScans = 0;                    // full membership passes since the start
        long mapBuilds = 0;                      // shallows maps made since the start
        int restless = 0;                        // renderers drawn on their own now
        int renderers = 0;                       // renderers in the batches now
        std::vector<std::string> unknownShapes;  // names met that are not shapes, each once
    };
    const Counters& counters() const { return m_counters; }

    struct Member;
    struct Batch;

private:
    void Rescan(Engine& engine);
    void RefreshMembers(Engine& engine);
    void RebuildDirty();
    void UpdateHulls(Engine& engine);
    void UpdateWater(int mapSize);
    const MeshData& ShapeMesh(const ShapeParams& params);

    uint64_t m_generation = ~0ull;
    long m_frame = 0;
    uint64_t m_nextId = 1;
    std::vector<std::unique_ptr<Member>> m_members;
    std::map<std::pair<const void*, int64_t>, std::unique_ptr<Batch>> m_batches;  // by anchor and place
    std::vector<const RenderBatch*> m_batchView;
    std::vector<Handle<MeshRenderer>> m_waterRenderers;
    std::vector<WaterSurface> m_water;
    bool m_waterDirty = true;
    uint64_t m_waterPrint = 0;
    std::vector<HullOnWater> m_hulls;
    std::vector<LightSource> m_lights;
    struct GlowSpot {
        glm::vec3 position{0.0f};
        glm::vec3 color{1.0f};
        float strength = 1.0f;
        float halo = 1.0f;  // the halo's size against a plain glowing shape's
    };
    std::vector<GlowSpot> m_glows;
    std::vector<Wake> m_wakeView;
    struct WakeTrack;
    std::vector<std::unique_ptr<WakeTrack>> m_wakes;
    std::vector<Handle<WaterMarker>> m_marked;
    std::vector<Handle<ShallowBand>> m_shallowBands;
    std::vector<Handle<ParticleSystem>> m_emitters;
    std::vector<std::pair<ShapeParams, MeshData>> m_shapeCache;
    Counters m_counters;
};

}  // namespace qs
