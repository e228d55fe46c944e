#include "platform/render/render_shaders.h"

namespace qs::shaders {

namespace {

// Declarations every stage shares: the camera, the light of the scene, and small helpers.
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
uniform float uTime;
uniform int uQuality;
)";

// The fragment stages' lighting: sky colour, fog, the sun's shadow, local lights, value noise.
const char* const kFragmentCommon = R"(
uniform mat4 uShadowMatrix;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
#define MAX_LIGHTS 8
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];
uniform vec4 uLightDir[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];

vec3 SkyColor(vec3 d) {
    float e = max(d.y, 0.0);
    vec3 c = mix(uHorizon, uZenith, pow(e, 0.5));
    float s = max(dot(d, uSunDir), 0.0);
    return c + uSunColor * (0.20 * pow(s, 10.0) + 0.35 * pow(s, 90.0));
}

vec3 Fog(vec3 c, vec3 p) {
    vec3 v = p - uEye;
    float d = length(v);
    float f = 1.0 - exp(-pow(d * uFogDensity, 1.6));
    vec3 haze = uHorizon + uSunColor * 0.12 * pow(max(dot(v / max(d, 0.001), uSunDir), 0.0), 6.0);
    return mix(c, haze, clamp(f, 0.0, 1.0));
}

float ShadowAt(vec3 p, vec3 n) {
    if (uShadowOn == 0) {
        return 1.0;
    }
    vec4 s = uShadowMatrix * vec4(p + n * 0.25, 1.0);
    vec3 q = s.xyz / s.w;
    if (q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0 || q.z >= 1.0) {
        return 1.0;
    }
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(q.xy + vec2(-0.5, -0.5) * uShadowTexel, q.z - 0.0015));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, -0.5) * uShadowTexel, q.z - 0.0015));
    lit += texture(uShadowMap, vec3(q.xy + vec2(-0.5, 0.5) * uShadowTexel, q.z - 0.0015));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, 0.5) * uShadowTexel, q.z - 0.0015));
    return mix(0.35, 1.0, lit * 0.25);
}

vec3 LocalLights(vec3 p, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) {
            break;
        }
        vec3 l = uLightPos[i].xyz - p;
        float d = length(l);
        float att = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        vec3 ld = l / max(d, 0.001);
        float spot = 1.0;
        if (dot(uLightDir[i].xyz, uLightDir[i].xyz) > 0.5) {
            spot = smoothstep(0.72, 0.9, dot(-ld, uLightDir[i].xyz));
        }
        sum += uLightColor[i] * att * att * spot * (0.4 + 0.6 * max(dot(n, ld), 0.0));
    }
    return sum;
}

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x),
               u.y);
}
)";

}  // namespace

const char* ShaderVersionLine() {
    return "#version 330 core\n";
}

std::string Compose(const char* body, bool fragment) {
    std::string text = ShaderVersionLine();
    text += kCommon;
    if (fragment) {
        text += kFragmentCommon;
    }
    text += body;
    return text;
}

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
uniform mat4 uModel;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vGlow;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vGlow = aGlow;
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vGlow;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSunDir), 0.0) * ShadowAt(vWorld, n);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * sun + LocalLights(vWorld, n);
    vec3 c = vColor.rgb * light;
    c = mix(c, vColor.rgb * 1.2, vGlow);
    fragColor = vec4(Fog(c, vWorld), vColor.a);
}
)";

const char* const kWaterVertex = R"(
layout(location = 0) in vec2 aGrid;
uniform int uWaterMode;     // 0: the wave patch (aGrid in metres around uPatchCenter); 1: the whole rectangle
uniform vec3 uWaterCenter;  // the rectangle's centre; y is the still surface
uniform vec2 uWaterHalf;
uniform vec2 uWaterAx;      // the rectangle's x and z axes in world x-z
uniform vec2 uWaterAz;
uniform vec2 uPatchCenter;
uniform float uPatchHalf;
uniform float uWaveAmp;
uniform sampler2D uShoreMap;
out vec3 vWorld;
out vec2 vMapUV;
out float vOuter;

float Waves(vec2 p, float t) {
    float h = 0.0;
    h += 0.16 * sin(dot(p, vec2(0.80, 0.60)) * 0.1848 + t * 1.346);
    h += 0.10 * sin(dot(p, vec2(-0.42, 0.91)) * 0.2992 + t * 1.713 + 1.7);
    h += 0.06 * sin(dot(p, vec2(0.95, -0.31)) * 0.5236 + t * 2.266 + 4.1);
    h += 0.035 * sin(dot(p, vec2(-0.71, -0.71)) * 0.8976 + t * 2.967 + 2.3);
    return h;
}

void main() {
    vec2 p;
    float amp = uWaveAmp;
    if (uWaterMode == 0) {
        p = uPatchCenter + aGrid;
        float edge = max(abs(aGrid.x), abs(aGrid.y)) / uPatchHalf;
        amp *= 1.0 - smoothstep(0.7, 0.97, edge);
    } else {
        p = uWaterCenter.xz + uWaterAx * aGrid.x * uWaterHalf.x + uWaterAz * aGrid.y * uWaterHalf.y;
        amp = 0.0;
    }
    vec2 d = p - uWaterCenter.xz;
    vec2 local = clamp(vec2(dot(d, uWaterAx), dot(d, uWaterAz)), -uWaterHalf, uWaterHalf);
    p = uWaterCenter.xz + uWaterAx * local.x + uWaterAz * local.y;
    vMapUV = (local + uWaterHalf) / (2.0 * uWaterHalf);
    float shore = textureLod(uShoreMap, vMapUV, 0.0).b;
    amp *= 1.0 - 0.7 * shore;
    vWorld = vec3(p.x, uWaterCenter.y + Waves(p, uTime) * amp, p.y);
    vOuter = float(uWaterMode);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* const kWaterFragment = R"(
in vec3 vWorld;
in vec2 vMapUV;
in float vOuter;
uniform sampler2D uShoreMap;
uniform vec2 uPatchCenter;
uniform float uPatchHalf;
#define MAX_HULLS 4
uniform int uHullCount;
uniform vec4 uHullA[MAX_HULLS];  // x, z, heading (radians), speed (m/s)
uniform vec4 uHullB[MAX_HULLS];  // half beam, half length
out vec4 fragColor;

const vec3 kDeep = vec3(0.025, 0.23, 0.40);
const vec3 kShallow = vec3(0.10, 0.56, 0.60);
const vec3 kFoam = vec3(0.95, 0.97, 1.0);

void main() {
    if (vOuter > 0.5) {
        vec2 d = abs(vWorld.xz - uPatchCenter);
        if (max(d.x, d.y) < uPatchHalf - 2.0) {
            discard;
        }
    }
    // The shallows map: nearness of anything solid, the shallow bands, nearness of land.
    vec3 m = texture(uShoreMap, vMapUV).rgb;
    float edge = (1.0 - m.r) * (1.0 - m.r) * 70.0;  // metres to the nearest solid edge
    vec3 n = vec3(0.0, 1.0, 0.0);
    if (vOuter < 0.5) {
        n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        if (n.y < 0.0) {
            n = -n;
        }
    }
    float dist = length(uEye - vWorld);
    if (uQuality >= 1) {
        // Small ripples over the facets, fading with distance.
        vec2 rp = vWorld.xz * 0.3 + uTime * vec2(0.35, 0.22);
        vec2 ripple = vec2(Noise(rp), Noise(rp * 1.7 + vec2(5.2, 1.3))) - 0.5;
        if (uQuality >= 2) {
            vec2 rq = vWorld.xz * 1.1 - uTime * vec2(0.5, 0.8);
            ripple += 0.5 * (vec2(Noise(rq), Noise(rq + vec2(2.7, 7.1))) - 0.5);
        }
        n = normalize(n + vec3(ripple.x, 0.0, ripple.y) * 0.22 * clamp(1.0 - dist / 900.0, 0.0, 1.0));
    }
    float shallow = clamp(m.b * 1.1 + m.g * 0.5, 0.0, 1.0);
    shallow = shallow * shallow * (3.0 - 2.0 * shallow);
    vec3 base = mix(kDeep, kShallow, shallow);
    base *= 0.92 + 0.16 * Noise(vWorld.xz * 0.004 + vec2(uTime * 0.002, 0.0));

    vec3 v = (uEye - vWorld) / max(dist, 0.001);
    float ndv = max(dot(n, v), 0.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - ndv, 5.0);
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    float sunLit = ShadowAt(vWorld, n);
    vec3 c = base * (uSkyAmbient * 1.1 + uSunColor * max(dot(n, uSunDir), 0.0) * 0.55 * sunLit);
    c = mix(c, SkyColor(r), clamp(fresnel, 0.0, 0.8));
    float s = max(dot(r, uSunDir), 0.0);
    c += uSunColor * (pow(s, 240.0) * 5.0 + pow(s, 28.0) * 0.12) * sunLit;

    // Foam along the shore, breaking in bands, and around the hulls, stronger with way.
    float foam = (1.0 - smoothstep(0.5, 4.0, edge)) * (0.6 + 0.4 * sin(edge * 2.5 - uTime * 1.6 + Noise(vWorld.xz * 0.08) * 6.0));
    for (int i = 0; i < MAX_HULLS; ++i) {
        if (i >= uHullCount) {
            break;
        }
        vec2 d = vWorld.xz - uHullA[i].xy;
        float ch = cos(uHullA[i].z);
        float sh = sin(uHullA[i].z);
        vec2 local = vec2(d.x * ch - d.y * sh, d.x * sh + d.y * ch);
        float speed = uHullA[i].w;
        vec2 radii = uHullB[i].xy;
        float e = length(local / radii);
        float bow = smoothstep(0.2, 1.0, local.y / radii.y);
        float width = 0.05 + 0.012 * speed + bow * 0.02 * speed;
        float ring = smoothstep(0.93, 1.0, e) * (1.0 - smoothstep(1.0, 1.0 + width, e));
        foam += ring * (0.45 + 0.55 * clamp(speed / 6.0, 0.0, 1.0));
    }
    foam = clamp(foam, 0.0, 1.0) * (0.55 + 0.45 * Noise(vWorld.xz * 0.6 + uTime * 0.4));
    c = mix(c, kFoam * (uSkyAmbient + uSunColor * 0.75), foam);

    vec3 local = LocalLights(vWorld, vec3(0.0, 1.0, 0.0));
    c += base * local * 1.5 + local * 0.12;
    fragColor = vec4(Fog(c, vWorld), 1.0);
}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
out vec4 fragColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(w.xyz / w.w - uEye);
    vec3 c = SkyColor(d);
    c += uSunColor * smoothstep(0.9990, 0.9996, dot(d, uSunDir)) * 1.2;
    if (uQuality >= 1 && d.y > 0.01) {
        // Flat clouds drifting on a high layer, thinning toward the horizon.
        vec2 uv = d.xz / d.y * 0.8 + vec2(uTime * 0.003, uTime * 0.001);
        float k = Noise(uv * 1.3) * 0.6 + Noise(uv * 2.9 + 3.1) * 0.3 + Noise(uv * 6.3 + 7.7) * 0.1;
        float cover = smoothstep(0.56, 0.70, k) * smoothstep(0.01, 0.14, d.y);
        vec3 cloud = mix(vec3(0.84, 0.88, 0.94), vec3(1.0), smoothstep(0.6, 0.78, k));
        c = mix(c, cloud, cover * 0.92);
    }
    if (d.y < 0.0) {
        c = uHorizon * (1.0 + d.y * 0.2);
    }
    fragColor = vec4(c, 1.0);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

const char* const kDepthFragment = R"(
void main() {
}
)";

}  // namespace qs::shaders
