#pragma once
// SceneRenderer: the desktop face's 3D view, drawn with OpenGL 3.3 core (shaders written so that a GLES
// 3.0 build needs only their version line). It draws what the scene data says, from the main camera
// (Camera::Main()): the sky, the water, MeshRenderer shapes, LineRenderer lines, particles and lights,
// at the graphics quality of the app services (0 to 2).

#include <filesystem>
#include <memory>
#include <string>

namespace qs {

class Engine;

class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;   // in the last frame
        int objects = 0;     // renderers drawn in the last frame
        double cpuMs = 0.0;  // time spent issuing the last frame
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Makes the GL resources; needs the current context. False with *error.
    bool Init(const std::filesystem::path& assetsDir, std::string* error);
    // Draws the world into the current framebuffer of width x height pixels.
    void Draw(Engine& engine, int width, int height);
    const Stats& LastStats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
