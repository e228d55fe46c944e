#include "platform/render/render_shaders.h"

#include <string_view>

#include "platform/desktop/gl.h"

// Written for the software renderers this game must run well on: they shade pixels on many threads but
// vertices on one, and every value passed from vertex to pixel costs per triangle. So the vertex stages
// of the shapes only place things, faces pass their normal and colour flat, and their lighting is worked
// out per pixel. The sea, most of the picture, is lit per facet in its vertex stage instead (a flat
// facet is one colour, which the low-poly look wants anyway); its pixel stage only adds two colours, and
// its foam is drawn on its own where it can be.

namespace qs::shaders {

namespace {

// Declarations every stage shares: the camera and the light of the scene.
const char* const kCommon = R"(
precision highp float;
precision highp int;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uFogDensity;
uniform int uFogOn;
uniform float uTime;
uniform int uQuality;
)";

// The helpers a stage may call, each given only to the stages whose text calls it (the driver's compiler
// reads every line it is given, which counts at a first start with no shader cache): the sky's colour,
// the haze, the sun's shadow, local lights, noise.
struct Helper {
    const char* name;  // as the stages call it
    const char* text;
};
const Helper kHelpers[] = {
    {"SkyColor(", R"(
vec3 SkyColor(vec3 d) {
    vec3 c = mix(uHorizon, uZenith, sqrt(max(d.y, 0.0)));
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s;
    float s8 = s2 * s2 * s2 * s2;
    return c + uSunColor * (0.2 * s8 + 0.3 * s8 * s8 * s8 * s8);
}
)"},
    {"Haze", R"(
// The haze at p: its colour times its share (rgb), and the share left to the surface's own colour (a).
vec4 HazeAt(vec3 p) {
    if (uFogOn == 0) {
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    vec3 v = p - uEye;
    float d = length(v);
    // Squared exponential: next to nothing over the near harbour, the far ports softened toward the
    // horizon, and all but gone where the bay ends.
    float x = d * uFogDensity;
    float f = 1.0 - exp(-x * x);
    float toSun = max(dot(v, uSunDir) / max(d, 0.001), 0.0);
    vec3 haze = uHorizon + uSunColor * 0.12 * toSun * toSun * toSun;
    return vec4(haze * f, 1.0 - f);
}

vec3 Hazed(vec3 c, vec3 p) {
    vec4 h = HazeAt(p);
    return c * h.a + h.rgb;
}

// What glows (lamps, beacons, the marks on the water) shines through half the haze: a light column stays a
// light from the far side of the bay.
vec4 HazeThrough(vec4 h, float glow) {
    float k = 1.0 - 0.5 * glow;
    return vec4(h.rgb * k, 1.0 - (1.0 - h.a) * k);
}
)"},
    {"ShadowAt(", R"(
// Features are chosen when a program is made (SHADOWS, LIGHTS n, FOAM_SHORE): the software renderers pay
// for a branch or a loop even where it is not taken.
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
#ifdef SHADOWS
float ShadowAt(vec3 p, vec3 n) {
    vec4 s = uShadowMatrix * vec4(p + n * 0.35, 1.0);
    vec3 q = s.xyz / s.w;
    if (q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0 || q.z >= 1.0) {
        return 1.0;
    }
    float lit = texture(uShadowMap, vec3(q.xy + vec2(-0.5, -0.5) * uShadowTexel, q.z - 0.0003));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, -0.5) * uShadowTexel, q.z - 0.0003));
    lit += texture(uShadowMap, vec3(q.xy + vec2(-0.5, 0.5) * uShadowTexel, q.z - 0.0003));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, 0.5) * uShadowTexel, q.z - 0.0003));
    return lit * 0.25;
}
#else
float ShadowAt(vec3 p, vec3 n) {
    return 1.0;
}
#endif
)"},
    {"LightAt(", R"(
uniform vec4 uLightPos[2];  // xyz, reach in metres
uniform vec4 uLightDir[2];  // the way a beam points, and 1 for a beam (0 for a light all round)
uniform vec3 uLightColor[2];

// One light's share at p on a surface facing n: lamps all round, a ship's lights in a beam ahead.
vec3 LightAt(int i, vec3 p, vec3 n) {
    vec3 l = uLightPos[i].xyz - p;
    float d = length(l);
    float att = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
    vec3 ld = l / max(d, 0.001);
    float spot = mix(1.0, smoothstep(0.70, 0.88, dot(-ld, uLightDir[i].xyz)), uLightDir[i].w);
    return uLightColor[i] * att * att * spot * (0.4 + 0.6 * max(dot(n, ld), 0.0));
}
)"},
    {"Hash(", R"(
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
)"},
};

}  // namespace

const char* ShaderVersionLine() {
    return GlslVersionLine();  // chosen by the context the face started on
}

std::string Compose(const char* body, const std::string& features) {
    std::string text = ShaderVersionLine();
    text += features;
    text += "#ifndef LIGHTS\n#define LIGHTS 0\n#endif\n";
    text += kCommon;
    const std::string_view stage(body);
    for (const Helper& h : kHelpers) {
        if (stage.find(h.name) != std::string_view::npos) {
            text += h.text;
        }
    }
    text += body;
    return text;
}

// A face's light is the same all over it (flat normal and colour), so without shadows it is worked out at
// its corners, with the haze, which varies slowly; with shadows the pixel stage looks each pixel up.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
uniform mat4 uModel;
#ifdef SHADOWS
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec4 vColor;
flat out float vGlow;
#else
flat out vec4 vColor;  // lit
out vec4 vHaze;        // HazeAt the corner
#endif
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProj * w;
#ifdef SHADOWS
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vGlow = aGlow;
#else
    vec3 n = normalize(mat3(uModel) * aNormal);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSunDir), 0.0);
    vColor = vec4(mix(aColor.rgb * light, aColor.rgb, aGlow), aColor.a);
    vHaze = HazeThrough(HazeAt(w.xyz), aGlow);
#endif
}
)";

// Vertex colours with alpha that vary across a face (the overlay's fading beams and wakes, the sun's disc
// placed in the sky by uModel), lit and hazed at the corners: as lit by the sky and the sun, and as
// glowing, mixed by the face's glow.
const char* const kBlendVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
uniform mat4 uModel;
out vec4 vLit;
out vec4 vGlowing;
flat out float vGlow;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vec4 h = HazeAt(w.xyz);
    vLit = vec4(aColor.rgb * (uSkyAmbient + uSunColor * uSunDir.y) * h.a + h.rgb, aColor.a);
    vec4 through = HazeThrough(h, 1.0);
    vGlowing = vec4(aColor.rgb * through.a + through.rgb, aColor.a);
    vGlow = aGlow;
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
#ifdef SHADOWS
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec4 vColor;
flat in float vGlow;
#else
flat in vec4 vColor;
in vec4 vHaze;
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWS
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSunDir), 0.0) * ShadowAt(vWorld, n);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun;
    vec3 c = mix(vColor.rgb * light, vColor.rgb, vGlow);
    vec4 h = HazeThrough(HazeAt(vWorld), vGlow);
    fragColor = vec4(c * h.a + h.rgb, vColor.a);
#else
    fragColor = vec4(vColor.rgb * vHaze.a + vHaze.rgb, vColor.a);
#endif
}
)";

const char* const kBlendFragment = R"(
in vec4 vLit;
in vec4 vGlowing;
flat in float vGlow;
out vec4 fragColor;
void main() {
    fragColor = mix(vLit, vGlowing, vGlow);
}
)";

// The sea is drawn in square tiles of facets around the camera (finer near it), each facet lit as a
// whole at its corners: a vertex carries the calm sea's colour at its corner (smooth: the shallows, the
// sky's reflection, the haze and the lights vary slowly) and, as the last corner of its facet, what the
// facet's own tilt adds to it (flat). The pixel stage adds the two.
const char* const kSeaVertex = R"(
layout(location = 0) in vec4 aCorner;  // the corner, then the centre of its facet, in cells from the tile
layout(location = 1) in vec3 aTile;    // the tile's corner (world x, z) and the side of its cells (m)
uniform vec3 uWaterCenter;             // the rectangle's centre; y is the surface
uniform vec2 uWaterHalf;
uniform vec2 uWaterAx;  // the rectangle's x and z axes in world x-z
uniform vec2 uWaterAz;
uniform sampler2D uShoreMap;
uniform float uFacet;       // metres across a facet of the sea near the camera
uniform float uPixelScale;  // pixels of the picture per unit of the view's tangent
out vec3 vCalm;
flat out vec3 vFacet;
#ifdef SHADOWS
out vec3 vWorld;
out vec3 vCalmSun;
flat out vec3 vFacetSun;
#endif

const vec3 kDeep = vec3(0.035, 0.29, 0.46);
const vec3 kShallow = vec3(0.11, 0.58, 0.62);

// Four long-crested waves: the slope of their sum at p (x, z), steepened for the look of the facets.
vec2 WaveSlope(vec2 p, float t) {
    vec3 arg = vec3(dot(p, vec2(0.80, 0.60)) * 0.1848, dot(p, vec2(-0.42, 0.91)) * 0.2992,
                    dot(p, vec2(0.95, -0.31)) * 0.5236) +
               t * vec3(1.346, 1.713, 2.266) + vec3(0.0, 1.7, 4.1);
    vec3 c = cos(arg) * vec3(0.10, 0.09, 0.08);
    return vec2(0.80, 0.60) * c.x + vec2(-0.42, 0.91) * c.y + vec2(0.95, -0.31) * c.z;
}

// The sea of colour `base` at a point seen along v (toward the eye), facing n: the light of the sky, and
// apart from it the sun's share, which a shadow takes away: its light on the water (`sun`, which varies
// slowly) and its glint (`glint`, sharp: a facet has it whole or not at all).
vec3 SeaLight(vec3 v, vec3 n, vec3 base, out vec3 sun, out vec3 glint) {
    float k = 1.0 - max(dot(n, v), 0.0);
    float k2 = k * k;
    float fresnel = clamp(0.02 + 0.98 * k2 * k2 * k, 0.0, 0.75);
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    float s = max(dot(r, uSunDir), 0.0);
    float s4 = s * s * s * s;
    float s16 = s4 * s4 * s4 * s4;
    float s64 = s16 * s16 * s16 * s16;
    float s256 = s64 * s64 * s64 * s64;
    sun = base * uSunColor * (max(dot(n, uSunDir), 0.0) * 0.6 * (1.0 - fresnel));
    glint = uSunColor * (s256 * s256 * s256 * 1.1 + s64 * 0.10 + s16 * 0.04);
    return base * uSkyAmbient * (1.1 * (1.0 - fresnel)) + SkyColor(r) * fresnel;
}

void main() {
    vec2 p = aTile.xy + aCorner.xy * aTile.z;
    // A tile over the rectangle's edge keeps to the rectangle.
    vec2 d = p - uWaterCenter.xz;
    vec2 grid = clamp(vec2(dot(d, uWaterAx), dot(d, uWaterAz)) / uWaterHalf, -1.0, 1.0);
    p = uWaterCenter.xz + uWaterAx * grid.x * uWaterHalf.x + uWaterAz * grid.y * uWaterHalf.y;
    vec3 world = vec3(p.x, uWaterCenter.y, p.y);
    gl_Position = uViewProj * vec4(world, 1.0);

    vec3 m = textureLod(uShoreMap, grid * 0.5 + 0.5, 0.0).rgb;  // nearness of solids, shallows, land
    float shallow = clamp(m.b * 1.1 + m.g * 0.5, 0.0, 1.0);
    shallow = shallow * shallow * (3.0 - 2.0 * shallow);
    vec3 base = mix(kDeep, kShallow, shallow);

    vec3 toEye = uEye - world;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);
    vec3 calmSun;
    vec3 calmGlint;  // left to the facets
    vec3 calm = SeaLight(v, vec3(0.0, 1.0, 0.0), base, calmSun, calmGlint);

    // The facet's tilt: the waves' slope at its centre and a little of its own, so that each facet
    // catches the light as a whole, as low-poly water does. Far away, where facets are smaller than a
    // pixel, they even out into a calm surface.
    vec2 facet = aTile.xy + aCorner.zw * aTile.z;
    float jitter = Hash(facet);
    vec2 slope = WaveSlope(facet, uTime) + (vec2(jitter, fract(jitter * 7.31)) - 0.5) * 0.06;
    float height = max(uEye.y - uWaterCenter.y, 0.5);
    float footprint = dist * sqrt(1.0 + dist * dist / (height * height)) / (uPixelScale * uFacet);
    slope *= (1.0 - 0.85 * smoothstep(0.3, 2.5, footprint)) * min(1.0, uFacet / aTile.z);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    // What the tilt changes, seen from the eye toward the facet's centre: a facet near the camera spans
    // much of the picture, and its look is its middle's. The glint is the facet's own, whole: taken as a
    // difference from the calm sea's at the middle, a glint there that the corners' calm colour did not
    // have would darken the facet's far corners to black.
    vec3 toCentre = normalize(uEye - vec3(facet.x, uWaterCenter.y, facet.y));
    vec3 tiltedSun;
    vec3 tiltedGlint;
    vec3 tilted = SeaLight(toCentre, n, base, tiltedSun, tiltedGlint);
    vec3 levelSun;
    vec3 levelGlint;
    vec3 level = SeaLight(toCentre, vec3(0.0, 1.0, 0.0), base, levelSun, levelGlint);

    // The haze, which mixes toward one colour: applied to the calm colour, it only scales the tilt's.
    vec4 haze = HazeAt(world);
    vCalm = (calm + calmSun) * haze.a + haze.rgb;
    vFacet = (tilted + tiltedSun - level - levelSun + tiltedGlint) * haze.a;
#ifdef SHADOWS
    vWorld = world;
    vCalmSun = calmSun * haze.a;
    vFacetSun = (tiltedSun - levelSun + tiltedGlint) * haze.a;
#endif
}
)";

const char* const kSeaFragment = R"(
in vec3 vCalm;
flat in vec3 vFacet;
#ifdef SHADOWS
in vec3 vWorld;
in vec3 vCalmSun;
flat in vec3 vFacetSun;
#endif
out vec4 fragColor;
void main() {
    vec3 c = vCalm + vFacet;
#ifdef SHADOWS
    c -= (1.0 - ShadowAt(vWorld, vec3(0.0, 1.0, 0.0))) * (vCalmSun + vFacetSun);
#endif
    fragColor = vec4(c, 1.0);
}
)";

// Foam, blended over the sea where it can be: along the shore (FOAM_SHORE: a band of the map's texels
// near anything solid) and round a hull (otherwise: a ring round its waterline); and the sea's local
// lights. Given in world x-z.
const char* const kFoamVertex = R"(
layout(location = 0) in vec2 aPlace;
uniform vec3 uWaterCenter;
uniform vec2 uWaterHalf;
uniform vec2 uWaterAx;
uniform vec2 uWaterAz;
out vec3 vWorld;
out vec2 vMapUV;
void main() {
    vec2 d = aPlace - uWaterCenter.xz;
    vMapUV = vec2(dot(d, uWaterAx), dot(d, uWaterAz)) / uWaterHalf * 0.5 + 0.5;
    vWorld = vec3(aPlace.x, uWaterCenter.y, aPlace.y);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// What a lamp or a ship's light adds to the sea, per pixel over the square it reaches (added, over the
// foam as well).
const char* const kSeaLightFragment = R"(
in vec3 vWorld;
in vec2 vMapUV;
uniform sampler2D uShoreMap;
out vec4 fragColor;

const vec3 kDeep = vec3(0.035, 0.29, 0.46);
const vec3 kShallow = vec3(0.11, 0.58, 0.62);

void main() {
    vec3 m = texture(uShoreMap, vMapUV).rgb;
    float shallow = clamp(m.b * 1.1 + m.g * 0.5, 0.0, 1.0);
    shallow = shallow * shallow * (3.0 - 2.0 * shallow);
    vec3 base = mix(kDeep, kShallow, shallow);
    vec3 light = LightAt(0, vWorld, vec3(0.0, 1.0, 0.0));
    fragColor = vec4((base * light * 1.6 + light * 0.15) * HazeAt(vWorld).a, 0.0);
}
)";

const char* const kFoamFragment = R"(
in vec3 vWorld;
in vec2 vMapUV;
uniform sampler2D uShoreMap;
uniform float uFacet;
uniform vec4 uHullA;  // x, z, speed (m/s), reach (m): where its foam can be
uniform vec4 uHullB;  // half beam, half length, cos and sin of its heading
out vec4 fragColor;

const vec3 kFoam = vec3(0.95, 0.97, 1.0);

void main() {
    vec2 p = vWorld.xz;
    // The facet this pixel is on (squares split along alternating diagonals): its foam flickers with it.
    vec2 g = p / uFacet;
    vec2 i = floor(g);
    vec2 f = g - i;
    float flip = mod(i.x + i.y, 2.0);
    if (flip > 0.5) {
        f.x = 1.0 - f.x;
    }
    vec2 centre = f.x + f.y > 1.0 ? vec2(2.0 / 3.0) : vec2(1.0 / 3.0);
    if (flip > 0.5) {
        centre.x = 1.0 - centre.x;
    }
    float jitter = Hash((i + centre) * uFacet);
#ifdef FOAM_SHORE
    // Breaking along the shore.
    float r = texture(uShoreMap, vMapUV).r;
    float edge = (1.0 - r) * (1.0 - r) * 70.0;  // metres to the nearest solid edge
    float foam = (1.0 - smoothstep(0.3, 2.6, edge)) * (0.55 + 0.45 * sin(edge * 2.4 - uTime * 1.6 + jitter * 3.0));
#else
    // Round the hull, stronger with way.
    vec2 d = p - uHullA.xy;
    vec2 local = vec2(d.x * uHullB.z - d.y * uHullB.w, d.x * uHullB.w + d.y * uHullB.z);
    float speed = uHullA.z;
    vec2 radii = uHullB.xy;
    float e = length(local / radii);
    float bow = smoothstep(0.2, 1.0, local.y / radii.y);
    float width = 0.06 + 0.012 * speed + bow * 0.03 * speed;
    float ring = smoothstep(0.9, 1.0, e) * (1.0 - smoothstep(1.0, 1.0 + width, e));
    float foam = ring * (0.5 + 0.5 * clamp(speed / 6.0, 0.0, 1.0)) * (0.7 + 0.3 * jitter);
#endif
    fragColor = vec4(Hazed(kFoam * (uSkyAmbient + uSunColor * 0.75), vWorld), clamp(foam, 0.0, 1.0));
}
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), so one triangle covers the whole
// screen without vertex attributes; the draw must be three vertices from 0. A z equal to w puts it
// on the far plane, so a depth test against a buffer cleared to 1 must let equal depths pass.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's triangle carries the view ray from the eye to the far plane: a perspective's inverse maps the
// far plane with the same w everywhere, so the ray is linear across the screen and is interpolated exactly,
// leaving the pixel stage one normalisation.
const char* const kSkyRayVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = w.xyz / w.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The disc is full within about 1.6 degrees of the sun and gone by 2.6, the angles whose cosines
// are 0.9996 and 0.9990. Below the horizon the colour is replaced, not blended, so disc and glow
// stop there; it starts at uHorizon and darkens to 0.85 of it straight down.
const char* const kSkyFragment = R"(
in vec3 vRay;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 c = SkyColor(d);
    c += uSunColor * smoothstep(0.9990, 0.9996, dot(d, uSunDir)) * 1.2;
    if (d.y < 0.0) {
        c = uHorizon * (1.0 + d.y * 0.15);
    }
    fragColor = vec4(c, 1.0);
}
)";

// Smooths the edges of a finished picture (drawn with the sky's full-screen triangle): where brightness
// steps, the pixel is blended with its neighbours along the edge.
const char* const kSmoothFragment = R"(
in vec2 vNdc;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 m = texture(uPicture, uv).rgb;
    float nw = Luma(texture(uPicture, uv + vec2(-1.0, -1.0) * uTexel).rgb);
    float ne = Luma(texture(uPicture, uv + vec2(1.0, -1.0) * uTexel).rgb);
    float sw = Luma(texture(uPicture, uv + vec2(-1.0, 1.0) * uTexel).rgb);
    float se = Luma(texture(uPicture, uv + vec2(1.0, 1.0) * uTexel).rgb);
    float lm = Luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uPicture, uv - dir / 6.0).rgb + texture(uPicture, uv + dir / 6.0).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uPicture, uv - dir * 0.5).rgb + texture(uPicture, uv + dir * 0.5).rgb);
    float lb = Luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// Reads only the position, at the same location 0 as kLitVertex, so the same mesh layout serves
// both. The depth is that seen by whichever view uViewProj holds.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// Writes no colour: depth is stored without any code here, but a GLES program still needs a pixel
// stage to link.
const char* const kDepthFragment = R"(
void main() {
}
)";

}  // namespace qs::shaders
