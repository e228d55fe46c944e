#pragma once
// SceneRenderer: the desktop face's 3D view, drawn with OpenGL 3.3 core (shaders written so that a GLES
// 3.0 build needs only their version line). It draws what the scene data says, from the main camera
// (Camera::Main()): the sky, the water, MeshRenderer shapes, LineRenderer lines, the markers of the
// gameplay volumes, wakes and lights, at the graphics quality of the app services (0 to 2).
//
// The frame, in order:
//   1. SceneGather brings the batches, water, hulls, lights and markers up to date (CPU);
//   2. batches whose triangles changed are uploaded; the others stay on the GPU;
//   3. quality 2: the sun's shadow map around the view;
//   4. the water: tiles of facets lit in their vertex stage, finer near the camera, then its foam and
//      local lights blended on it (handed to the rasteriser straight away, so that it is shaded while
//      the rest is issued), then the opaque batches (culled against the view; small parts only near the
//      camera; indexed, each corner shared by its faces stored once), then the sky above the horizon
//      where nothing else was drawn;
//   5. translucent batches and the overlay (markers, route lines, wakes, halos), blended;
//   6. quality 2 draws into an offscreen picture, then copied into the window's framebuffer with its
//      edges smoothed; qualities 0 and 1 draw straight into it.
//
// Quality levels:
//   0  full scale, coarse sea facets (7 m), no clouds, small parts within 200 m, coarse shallows
//   1  full scale, 4.5 m facets, clouds, small parts within 450 m
//   2  full scale with smoothed edges, 3.5 m facets, shadows from the sun, small parts within 900 m,
//      fine shallows

#include <filesystem>
#include <memory>
#include <string>

namespace qs {

class Engine;

class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;   // in the last frame
        int objects = 0;     // renderers drawn in the last frame (in batches that were drawn)
        int triangles = 0;   // opaque triangles drawn in the last frame
        int batches = 0;     // batches drawn in the last frame
        int uploads = 0;     // batches uploaded in the last frame
        int seaTiles = 0;    // tiles of the sea's facets drawn in the last frame
        double cpuMs = 0.0;  // time spent issuing the last frame
        int quality = 1;     // the quality level of the last frame
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Makes the GL resources; needs the current context. False with *error.
    bool Init(const std::filesystem::path& assetsDir, std::string* error);
    // Draws the world into the current framebuffer of width x height pixels.
    void Draw(Engine& engine, int width, int height);
    // Follows the world as Draw does (batches, wakes) without drawing: for frames that are not shown, so
    // that what builds up over time (a ship's wake) is there when drawing starts again. Draws nothing,
    // but needs the context current: once the quality changes it lets go of what only the old one used.
    void Observe(Engine& engine);
    const Stats& LastStats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
