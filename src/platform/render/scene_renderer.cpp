#include "platform/render/scene_renderer.h"

#include "platform/desktop/gl.h"
#include "platform/engine.h"

namespace qs {

struct SceneRenderer::Impl {
    Stats stats;
};

SceneRenderer::SceneRenderer() : m_impl(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(const std::filesystem::path& /*assetsDir*/, std::string* /*error*/) {
    return true;
}

void SceneRenderer::Draw(Engine& /*engine*/, int /*width*/, int /*height*/) {
    // The sky's horizon colour until the scene is drawn.
    glClearColor(0.62f, 0.80f, 0.93f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

const SceneRenderer::Stats& SceneRenderer::LastStats() const {
    return m_impl->stats;
}

}  // namespace qs
