#pragma once
// The 3D view's shader sources. Each is written in the common subset of GLSL 3.30 core and GLSL ES 3.00:
// only the first line (ShaderVersionLine) differs between a desktop and a GLES 3.0 build.

#include <string>

namespace qs::shaders {

// "#version 330 core\n" on OpenGL, "#version 300 es\n" on OpenGL ES and WebGL2 (GlslVersionLine: the
// context the face started on); the stages' shared declarations state the precisions ES asks for.
const char* ShaderVersionLine();

// The full text of a shader: the version line, the features ("#define SHADOWS\n", "#define LIGHTS 2\n",
// "#define FOAM_SHORE\n"), the shared declarations and those of the lighting helpers the body calls, then
// the body.
std::string Compose(const char* body, const std::string& features = "");

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kBlendVertex;
extern const char* const kBlendFragment;
extern const char* const kSeaVertex;
extern const char* const kSeaFragment;
extern const char* const kFoamVertex;
extern const char* const kFoamFragment;
extern const char* const kSeaLightFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyRayVertex;
extern const char* const kSkyFragment;
extern const char* const kSmoothFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

}  // namespace qs::shaders
