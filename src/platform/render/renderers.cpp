#include "platform/render/renderers.h"

namespace qs {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh);
    c.Field("color", &MeshRenderer::color);
    c.Field("size", &MeshRenderer::size);
}

void LineRenderer::Describe(ClassBuilder<LineRenderer>& c) {
    c.Field("points", &LineRenderer::points);
    c.Field("color", &LineRenderer::color);
    c.Field("width", &LineRenderer::width);
}

}  // namespace qs
