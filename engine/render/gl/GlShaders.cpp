/*
 * Holds the GLSL text of the back end's programs and pairs each vertex stage with its fragment
 * stage in a ShaderSource record. The lit and water programs paste in the same lighting and shadow
 * text through macros, so both agree on uniforms, shadow lookups and fog. SB_BLOB_SHADOWS and
 * SB_VERTEX_LIGHTING pick branches when the text is compiled; both stages of a program need the
 * same choice, because the set of varyings changes with it. The shadow and blob programs draw the
 * maps that the lit and water programs sample afterwards, so the light matrix and the blob mapping
 * must agree between the two steps.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

namespace {

// Shared by the lit programs: hemisphere ambient, wrapped sun light, shadows, linear fog.
// Shadows come from the sun's depth map (PCF), or with SB_BLOB_SHADOWS from the blob map: a
// top-down picture of the discs under the figures that cast blobs, red for the darkening,
// green for the caster's height (over uBlobHeight's range) and blue for 1 / its fade distance;
// a surface below a caster's height is darkened, less the further below it lies. A blob dims
// the ambient light too (by half as much as the sun's), as a figure's contact shadow does.
// Fog by distance (per fragment) is the full look; FogDepthFactor fogs by depth along the
// view instead, which is linear across a triangle: worked out per vertex and clamped per
// fragment, it stays exact over large faces.
#define SB_LIGHTING_GLSL                                                                        \
  "uniform vec3 uLightDir;\n"                                                                   \
  "uniform vec3 uLightColor;\n"                                                                 \
  "uniform vec3 uAmbientSky;\n"                                                                 \
  "uniform vec3 uAmbientEquator;\n"                                                             \
  "uniform vec3 uAmbientGround;\n"                                                              \
  "uniform float uShadowOn;\n"                                                                  \
  "uniform float uShadowStrength;\n"                                                            \
  "uniform vec3 uCameraPos;\n"                                                                  \
  "uniform vec3 uFogColor;\n"                                                                   \
  "uniform vec3 uFog;\n"       /* start, end, on */                                             \
  "uniform vec4 uViewDepth;\n" /* world -> depth along the view */                              \
  "#ifdef SB_BLOB_SHADOWS\n"                                                                    \
  "uniform sampler2D uBlobMap;\n"                                                               \
  "uniform vec3 uBlobArea;\n"   /* world xz -> map uv: xz * x + yz */                           \
  "uniform vec2 uBlobHeight;\n" /* the height of green 0, and of green 1 above it */            \
  "float BlobLight(vec2 uv, float y) {\n"                                                       \
  "  vec3 b = texture(uBlobMap, uv).rgb;\n"                                                     \
  "  float drop = uBlobHeight.x + b.g * uBlobHeight.y - y;\n"                                   \
  "  return 1.0 - b.r * clamp(1.0 - drop * b.b, 0.0, 1.0) * step(-0.05, drop);\n"               \
  "}\n"                                                                                         \
  "#define SB_AMBIENT_SHADOW(s) (0.5 + 0.5 * (s))\n"                                            \
  "#else\n"                                                                                     \
  "#define SB_AMBIENT_SHADOW(s) 1.0\n"                                                          \
  "uniform float uShadowSoft;\n"                                                                \
  "uniform float uShadowTexel;\n"                                                               \
  "uniform mediump sampler2DShadow uShadowMap;\n"                                               \
  "float ShadowLight(vec4 shadowPos) {\n"                                                       \
  "  if (uShadowOn < 0.5) return 1.0;\n"                                                        \
  "  vec3 p = shadowPos.xyz / shadowPos.w * 0.5 + 0.5;\n"                                       \
  "  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n"     \
  "  float sum = 0.0;\n"                                                                        \
  "  if (uShadowSoft > 0.5) {\n"                                                                \
  "    for (int y = -1; y <= 1; ++y)\n"                                                         \
  "      for (int x = -1; x <= 1; ++x)\n"                                                       \
  "        sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.2, p.z));\n"    \
  "    sum /= 9.0;\n"                                                                           \
  "  } else {\n"                                                                                \
  "    sum = texture(uShadowMap, p);\n"                                                         \
  "  }\n"                                                                                       \
  "  return mix(1.0 - uShadowStrength, 1.0, sum);\n"                                            \
  "}\n"                                                                                         \
  "#endif\n"                                                                                    \
  "vec3 Ambient(vec3 n) {\n"                                                                    \
  "  return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)\n"                              \
  "                    : mix(uAmbientEquator, uAmbientGround, -n.y);\n"                         \
  "}\n"                                                                                         \
  "vec3 Shade(vec3 albedo, vec3 n, float shadow, float lit) {\n"                                \
  "  if (lit < 0.5) return albedo;\n"                                                           \
  "  float wrap = clamp((dot(n, -uLightDir) + 0.25) / 1.25, 0.0, 1.0);\n"                       \
  "  return albedo * (Ambient(n) * SB_AMBIENT_SHADOW(shadow) + uLightColor * wrap * shadow);\n" \
  "}\n"                                                                                         \
  "float FogFactor(vec3 worldPos) {\n" /* 1: clear, 0: all fog */                               \
  "  if (uFog.z < 0.5) return 1.0;\n"                                                           \
  "  float d = length(worldPos - uCameraPos);\n"                                                \
  "  return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);\n"                               \
  "}\n"                                                                                         \
  "float FogDepthFactor(vec3 worldPos) {\n" /* unclamped */                                     \
  "  float z = abs(dot(uViewDepth, vec4(worldPos, 1.0)));\n"                                    \
  "  return (uFog.y - z) / (uFog.y - uFog.x);\n"                                                \
  "}\n"                                                                                         \
  "vec3 Fog(vec3 color, vec3 worldPos) {\n"                                                     \
  "  return uFog.z < 0.5 ? color : mix(uFogColor, color, FogFactor(worldPos));\n"               \
  "}\n"

// What the vertex stage hands the fragment stage for its shadow: the position in the light's
// clip space, or the point of the blob map above the vertex. SB_SURFACE_SHADOW is the sun's
// share that reaches the fragment (1 unshadowed).
#define SB_SHADOW_VARYINGS(dir)                                                 \
  "#ifdef SB_BLOB_SHADOWS\n" dir                                                \
  " vec2 vBlobUV;\n"                                                            \
  "#define SB_SURFACE_SHADOW (uShadowOn > 0.5 && uReceiveShadows > 0.5 ? "      \
  "BlobLight(vBlobUV, vWorldPos.y) : 1.0)\n"                                    \
  "#else\n" dir                                                                 \
  " vec4 vShadowPos;\n"                                                         \
  "#define SB_SURFACE_SHADOW ShadowLight(uReceiveShadows > 0.5 ? vShadowPos : " \
  "vec4(2.0, 2.0, 2.0, 1.0))\n"                                                 \
  "#endif\n"

// The model matrix is a vertex attribute and not a uniform, so one draw call can give each
// instance its own. A mat4 input takes four locations in a row, here 4 to 7, one column each, so
// no other input may use 5, 6 or 7. The shadow program reads aPos and aModel at these same
// locations; move one and the other has to follow.
#define SB_INSTANCED_INPUTS                 \
  "layout(location = 0) in vec3 aPos;\n"    \
  "layout(location = 1) in vec3 aNormal;\n" \
  "layout(location = 2) in vec2 aUV;\n"     \
  "layout(location = 3) in vec4 aColor;\n"  \
  "layout(location = 4) in mat4 aModel;\n"

// SB_VERTEX_LIGHTING (the low quality level): ambient, sun and fog are worked out per vertex,
// for both faces (double-sided materials light their back faces with the flipped normal); the
// fragment stage only adds the shadow.
const char* kLitVS = SB_INSTANCED_INPUTS SB_LIGHTING_GLSL
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uLightViewProj;\n"
    "uniform vec4 uMainTexST;\n"
    "uniform float uShadowNormalOffset;\n"
    "uniform vec4 uColor;\n"
    "uniform vec4 uTint;\n"
    "out vec3 vWorldPos;\n"
    "out vec3 vNormal;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    SB_SHADOW_VARYINGS("out")
    "#ifdef SB_VERTEX_LIGHTING\n"
    "out vec3 vAmbientFront;\n"
    "out vec3 vAmbientBack;\n"
    "out vec3 vSunFog;\n" /* sun on the front face, on the back face; fog factor */
    "#endif\n"
    "void main() {\n"
    "  vec4 world = aModel * vec4(aPos, 1.0);\n"
    "  vWorldPos = world.xyz;\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    /* The inverse transpose of a rotation and scale, without inverting: each axis's normal */
    /* component divided by that axis's squared scale. */
    "  mat3 m = mat3(aModel);\n"
    "  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n"
    "  vNormal = normalize(m * (aNormal / s2));\n"
    "#else\n"
    "  vNormal = normalize(transpose(inverse(mat3(aModel))) * aNormal);\n"
    "#endif\n"
    "  vUV = aUV * uMainTexST.xy + uMainTexST.zw;\n"
    "  vColor = aColor * uColor * uTint;\n" /* the material's colours, once a vertex */
    "#ifdef SB_BLOB_SHADOWS\n"
    "  vBlobUV = world.xz * uBlobArea.x + uBlobArea.yz;\n"
    "#else\n"
    "  vShadowPos = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);\n"
    "#endif\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "  vAmbientFront = Ambient(vNormal);\n"
    "  vAmbientBack = Ambient(-vNormal);\n"
    "  float sun = dot(vNormal, -uLightDir);\n"
    "  vSunFog = vec3(clamp((vec2(sun, -sun) + 0.25) / 1.25, 0.0, 1.0), "
    "FogDepthFactor(world.xyz));\n"
    "#endif\n"
    "  gl_Position = uViewProj * world;\n"
    "}\n";

// Colour is built in a fixed order: texture times vColor, plus uColorAdd, then light, then
// emission, then fog, so emission ignores shadow but still fades with distance. A surface that
// receives no shadow passes (2, 2, 2, 1) to ShadowLight, which maps it to 1.5, outside the map,
// and returns 1. Fog from the vertices is clamped only here: with fog from 10 to 50, vertices at
// depths 10 and 70 give 1 and -0.5, and halfway, at depth 40, the blend is the right 0.25;
// clamping at the vertices would give 0.5.
const char* kLitFS = SB_LIGHTING_GLSL
    "uniform sampler2D uMainTex;\n"
    "uniform vec4 uColor;\n"
    "uniform vec4 uTint;\n"
    "uniform vec4 uColorAdd;\n"
    "uniform vec3 uEmission;\n"
    "uniform float uLit;\n"
    "uniform float uReceiveShadows;\n"
    "in vec3 vWorldPos;\n"
    "in vec3 vNormal;\n"
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    SB_SHADOW_VARYINGS("in")
    "#ifdef SB_VERTEX_LIGHTING\n"
    "in vec3 vAmbientFront;\n"
    "in vec3 vAmbientBack;\n"
    "in vec3 vSunFog;\n"
    "#endif\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 albedo = texture(uMainTex, vUV) * vColor;\n"
    "  albedo.rgb += uColorAdd.rgb;\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "  vec3 color = albedo.rgb;\n"
    "  if (uLit > 0.5) {\n"
    "    vec3 ambient = gl_FrontFacing ? vAmbientFront : vAmbientBack;\n"
    "    float sun = gl_FrontFacing ? vSunFog.x : vSunFog.y;\n"
    "    float shadow = SB_SURFACE_SHADOW;\n"
    "    color *= ambient * SB_AMBIENT_SHADOW(shadow) + uLightColor * (sun * shadow);\n"
    "  }\n"
    "  color += uEmission;\n"
    "  if (uFog.z > 0.5) color = mix(uFogColor, color, clamp(vSunFog.z, 0.0, 1.0));\n"
    "  fragColor = vec4(color, albedo.a);\n"
    "#else\n"
    "  vec3 n = normalize(vNormal);\n"
    "  if (!gl_FrontFacing) n = -n;\n"
    "  vec3 color = Shade(albedo.rgb, n, SB_SURFACE_SHADOW, uLit) + uEmission;\n"
    "  fragColor = vec4(Fog(color, vWorldPos), albedo.a);\n"
    "#endif\n"
    "}\n";

// SB_VERTEX_LIGHTING: the colour under the light (ambient, sun, highlight), the fresnel and
// the fog come from the vertices of the wave grid; the fragment stage adds the shadow and the
// foam of one ripple layer.
const char* kWaterVS = SB_INSTANCED_INPUTS SB_LIGHTING_GLSL
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uLightViewProj;\n"
    "uniform vec4 uMainTexST;\n"
    "uniform vec3 uWave;\n" /* height, scale, speed */
    "uniform float uTime;\n"
    "uniform vec4 uColor;\n"
    "uniform vec4 uShallow;\n"
    "uniform vec4 uTint;\n"
    "out vec3 vWorldPos;\n"
    "out vec3 vNormal;\n"
    "out vec2 vUV;\n"
    "out vec2 vUV2;\n"
    SB_SHADOW_VARYINGS("out")
    "out float vCrest;\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "out vec4 vAmbientFresnel;\n" /* lit colour without the sun; fresnel */
    "out vec4 vSunFog;\n"         /* what the sun adds; fog factor */
    "out vec3 vHighlight;\n"
    "#endif\n"
    "void main() {\n"
    "  vec4 world = aModel * vec4(aPos, 1.0);\n"
    "  float t = uTime * uWave.z, k = uWave.y, h = uWave.x;\n"
    "  float a = world.x * k * 1.3 + t * 1.1, b = world.z * k + t * 0.8;\n"
    "  float c = (world.x + world.z) * k * 0.7 - t * 1.4;\n"
    "  world.y += h * (sin(a) + cos(b) + 0.5 * sin(c));\n"
    "  float dx = h * (cos(a) * k * 1.3 + 0.5 * cos(c) * k * 0.7);\n"
    "  float dz = h * (-sin(b) * k + 0.5 * cos(c) * k * 0.7);\n"
    "  vNormal = normalize(vec3(-dx, 1.0, -dz));\n"
    "  vCrest = (sin(a) + cos(b) + 0.5 * sin(c)) / 2.5;\n"
    "  vWorldPos = world.xyz;\n"
    "  vUV = world.xz * 0.08 * uMainTexST.xy + uMainTexST.zw + vec2(uTime * 0.02, uTime * 0.013);\n"
    "  vUV2 = world.xz * 0.05 * uMainTexST.xy - vec2(uTime * 0.011, uTime * 0.017);\n"
    "#ifdef SB_BLOB_SHADOWS\n"
    "  vBlobUV = world.xz * uBlobArea.x + uBlobArea.yz;\n"
    "#else\n"
    "  vShadowPos = uLightViewProj * world;\n"
    "#endif\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "  vec3 n = vNormal;\n"
    "  vec3 view = normalize(uCameraPos - world.xyz);\n"
    "  float fresnel = pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 3.0);\n"
    "  vec3 shallow = uShallow.rgb * uTint.rgb;\n"
    "  vec3 base = mix(uColor.rgb, shallow, clamp(0.35 + 0.5 * vCrest + 0.3 * fresnel, 0.0, "
    "1.0));\n"
    "  float wrap = clamp((dot(n, -uLightDir) + 0.25) / 1.25, 0.0, 1.0);\n"
    "  vAmbientFresnel = vec4(base * Ambient(n), fresnel);\n"
    "  vSunFog = vec4(base * uLightColor * wrap, FogDepthFactor(world.xyz));\n"
    "  vec3 hv = normalize(view - uLightDir);\n"
    "  vHighlight = uLightColor * pow(max(dot(n, hv), 0.0), 80.0) * 0.6;\n"
    "#endif\n"
    "  gl_Position = uViewProj * world;\n"
    "}\n";

// vCrest runs from -1 in a trough to 1 on a peak, so the mix towards the shallow colour is 0.35 on
// level water seen from above, 0.85 on a peak and 0 in a trough. Foam is mixed in after the light,
// so shadows do not darken it, and the cap of 0.8 keeps a fifth of the water colour. The
// vertex-lit branch squares one ripple sample in place of multiplying two layers. Alpha rises to 1
// at grazing angles. With uBehind.a set the blend happens here, before fog, so that fog also
// covers what shows through.
const char* kWaterFS = SB_LIGHTING_GLSL
    "uniform sampler2D uMainTex;\n"
    "uniform vec4 uColor;\n"
    "uniform vec4 uShallow;\n"
    "uniform vec4 uFoam;\n"
    "uniform vec4 uTint;\n"
    "uniform vec4 uColorAdd;\n"
    "uniform vec3 uEmission;\n"
    "uniform float uReceiveShadows;\n"
    "uniform vec4 uBehind;\n" /* rgb: what shows through; a: 1 when drawn without blending */
    "in vec3 vWorldPos;\n"
    "in vec3 vNormal;\n"
    "in vec2 vUV;\n"
    "in vec2 vUV2;\n"
    SB_SHADOW_VARYINGS("in")
    "in float vCrest;\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "in vec4 vAmbientFresnel;\n"
    "in vec4 vSunFog;\n"
    "in vec3 vHighlight;\n"
    "#endif\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec3 foam = mix(uFoam.rgb, uColorAdd.rgb, uColorAdd.a);\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "  float ripple = texture(uMainTex, vUV).r;\n"
    "  ripple *= ripple;\n"
    "  float shadow = SB_SURFACE_SHADOW;\n"
    "  vec3 color = vAmbientFresnel.rgb * SB_AMBIENT_SHADOW(shadow) + vSunFog.rgb * shadow + "
    "vHighlight;\n"
    "  color = mix(color, foam, clamp(ripple * 1.6 + max(vCrest - 0.55, 0.0), 0.0, 0.8));\n"
    "  color += uEmission;\n"
    "  float alpha = mix(uColor.a, 1.0, vAmbientFresnel.a);\n"
    "  if (uBehind.a > 0.5) color = mix(uBehind.rgb, color, alpha);\n"
    "  if (uFog.z > 0.5) color = mix(uFogColor, color, clamp(vSunFog.a, 0.0, 1.0));\n"
    "  fragColor = vec4(color, alpha);\n"
    "#else\n"
    "  vec3 n = normalize(vNormal);\n"
    "  vec3 view = normalize(uCameraPos - vWorldPos);\n"
    "  float fresnel = pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 3.0);\n"
    "  vec3 shallow = uShallow.rgb * uTint.rgb;\n"
    "  vec3 base = mix(uColor.rgb, shallow, clamp(0.35 + 0.5 * vCrest + 0.3 * fresnel, 0.0, "
    "1.0));\n"
    "  float ripple = texture(uMainTex, vUV).r * texture(uMainTex, vUV2).r;\n"
    "  vec3 color = Shade(base, n, SB_SURFACE_SHADOW, 1.0);\n"
    "  vec3 h = normalize(view - uLightDir);\n"
    "  color += uLightColor * pow(max(dot(n, h), 0.0), 80.0) * 0.6;\n"
    "  color = mix(color, foam, clamp(ripple * 1.6 + max(vCrest - 0.55, 0.0), 0.0, 0.8));\n"
    "  color += uEmission;\n"
    "  float alpha = mix(uColor.a, 1.0, fresnel);\n"
    "  if (uBehind.a > 0.5) color = mix(uBehind.rgb, color, alpha);\n"
    "  fragColor = vec4(Fog(color, vWorldPos), alpha);\n"
    "#endif\n"
    "}\n";

// Positions arrive in world space already, so there is no model matrix. The fog formula is written
// out again because this program does not include the shared lighting text; a change to
// FogDepthFactor has to be made here too. The fog start and end must differ, as their difference
// is the divisor. vFog leaves here unclamped for the fragment stage to clamp.
const char* kParticleVS =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 2) in vec2 aUV;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "uniform mat4 uViewProj;\n"
    "uniform vec4 uMainTexST;\n"
    "uniform vec3 uCameraPos;\n"
    "uniform vec3 uFog;\n"
    "uniform vec4 uViewDepth;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    "out vec3 vWorldPos;\n"
    "out float vFog;\n" /* see FogDepthFactor */
    "void main() {\n"
    "  vUV = aUV * uMainTexST.xy + uMainTexST.zw;\n"
    "  vColor = aColor;\n"
    "  vWorldPos = aPos;\n"
    "  vFog = (uFog.y - abs(dot(uViewDepth, vec4(aPos, 1.0)))) / (uFog.y - uFog.x);\n"
    "  gl_Position = uViewProj * vec4(aPos, 1.0);\n"
    "}\n";

// Additive particles fade towards black, not towards the fog colour: what they output is added to
// the picture, so mixing in fog would brighten it. At f = 0.25 a channel of 0.8 adds 0.2. Other
// particles blend towards uFogColor. Alpha is left alone in both cases, so the shape of the
// particle stays the same in fog.
const char* kParticleFS =
    "uniform sampler2D uMainTex;\n"
    "uniform vec4 uTint;\n"
    "uniform vec3 uCameraPos;\n"
    "uniform vec3 uFogColor;\n"
    "uniform vec3 uFog;\n"
    "uniform float uAdditive;\n"
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "in vec3 vWorldPos;\n"
    "in float vFog;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 c = texture(uMainTex, vUV) * vColor * uTint;\n"
    "  if (uFog.z > 0.5) {\n"
    "#ifdef SB_VERTEX_LIGHTING\n"
    "    float f = clamp(vFog, 0.0, 1.0);\n"
    "#else\n"
    "    float d = length(vWorldPos - uCameraPos);\n"
    "    float f = clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);\n"
    "#endif\n"
    "    c.rgb = uAdditive > 0.5 ? c.rgb * f : mix(uFogColor, c.rgb, f);\n"
    "  }\n"
    "  fragColor = c;\n"
    "}\n";

// Writing w into z makes the depth after the divide exactly 1, so anything drawn nearer hides the
// sky. A depth buffer cleared to 1 therefore needs a less-or-equal test, as a strict less test
// would reject the sky. aPos doubles as the view direction, which holds only while uSkyViewProj
// carries no camera translation. The face index comes in as a float; adding 0.5 before the cast
// rounds it, so 2.999 still gives 3. Integer varyings have to be flat.
const char* kSkyVS =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aFace;\n" /* x: face index */
    "layout(location = 2) in vec2 aUV;\n"
    "uniform mat4 uSkyViewProj;\n"
    "out vec3 vDir;\n"
    "out vec2 vUV;\n"
    "flat out int vFace;\n"
    "void main() {\n"
    "  vDir = aPos;\n"
    "  vUV = aUV;\n"
    "  vFace = int(aFace.x + 0.5);\n"
    "  vec4 p = uSkyViewProj * vec4(aPos, 1.0);\n"
    "  gl_Position = p.xyww;\n" /* on the far plane */
    "}\n";

// The face is picked by a chain of tests because these GLSL versions do not allow a sampler array
// to be indexed by a varying. The gradient runs from uSky2 at the horizon to uSky1 overhead and
// uSky3 below. The square root makes it change fastest near the horizon: at e = 0.25 it is already
// half way. vDir has to be normalized, or the height would depend on the size of the box. Texture
// and gradient multiply, so a white texture shows the gradient alone and a white gradient the
// texture alone.
const char* kSkyFS =
    "uniform sampler2D uFront;\n"
    "uniform sampler2D uBack;\n"
    "uniform sampler2D uLeft;\n"
    "uniform sampler2D uRight;\n"
    "uniform sampler2D uUp;\n"
    "uniform sampler2D uDown;\n"
    "uniform vec4 uTint;\n"
    "uniform vec4 uSky1;\n"
    "uniform vec4 uSky2;\n"
    "uniform vec4 uSky3;\n"
    "in vec3 vDir;\n"
    "in vec2 vUV;\n"
    "flat in int vFace;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 t;\n"
    "  if (vFace == 0) t = texture(uFront, vUV);\n"
    "  else if (vFace == 1) t = texture(uBack, vUV);\n"
    "  else if (vFace == 2) t = texture(uLeft, vUV);\n"
    "  else if (vFace == 3) t = texture(uRight, vUV);\n"
    "  else if (vFace == 4) t = texture(uUp, vUV);\n"
    "  else t = texture(uDown, vUV);\n"
    "  float e = normalize(vDir).y;\n"
    "  vec4 g = e >= 0.0 ? mix(uSky2, uSky1, sqrt(e)) : mix(uSky2, uSky3, sqrt(-e));\n"
    "  fragColor = vec4((t * g * uTint).rgb, 1.0);\n"
    "}\n";

// Must place a vertex just where kLitVS does before its normal offset, since the lit stage looks
// up the depth stored here. The offset along the normal belongs to the lookup only; adding it here
// as well would move caster and receiver together and undo much of its effect against
// self-shadowing.
const char* kShadowVS =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 4) in mat4 aModel;\n"
    "uniform mat4 uLightViewProj;\n"
    "void main() { gl_Position = uLightViewProj * (aModel * vec4(aPos, 1.0)); }\n";

// The depth comes from gl_Position, and the colour matters only if a colour buffer is attached. No
// texture is read and nothing is discarded, so a cut-out material casts the shadow of its whole
// triangles.
const char* kShadowFS =
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(1.0); }\n";

// One disc of the blob map per quad: uv runs -kBlobMargin..kBlobMargin across it, the colour
// holds (strength, height, 1 / fade distance). The ring past the disc's edge (up to the margin)
// darkens nothing but still writes the height, so the map filters smoothly to the edge.
const char* kBlobVS =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 2) in vec2 aUV;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    "void main() { vUV = aUV; vColor = aColor; gl_Position = vec4(aPos.xy, 0.0, 1.0); }\n";

// The limit of 1.3 is kBlobMargin written out by hand, so change both together. It trims the
// corners of the quad, where the uv length reaches about 1.84. Darkening is full up to 0.45 of the
// radius and falls to nothing at 1: at 0.725 half is left, so a strength of 0.8 writes 0.4. Green
// and blue are not faded, because BlobLight reads them as a height and a rate, and a scaled value
// would put the caster at the wrong height.
const char* kBlobFS =
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  float d = length(vUV);\n"
    "  if (d > 1.3) discard;\n"
    "  float a = 1.0 - smoothstep(0.45, 1.0, d);\n"
    "  fragColor = vec4(vColor.r * a, vColor.g, vColor.b, 0.0);\n"
    "}\n";

// Takes world positions with a colour per vertex and applies the camera matrix only, with no model
// matrix.
const char* kLineVS =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "uniform mat4 uViewProj;\n"
    "out vec4 vColor;\n"
    "void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }\n";

// No light or fog is applied, so a line keeps its colour at any distance.
const char* kLineFS =
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vColor; }\n";

}  // namespace

// The extern declarations in the header give these constants external linkage; without that
// include, const would keep them private to this file. Neither normal path in kLitVS allows an
// axis scaled to zero. In the vertex-lit path an x scale of 2 gives s2.x = 4, and the column of
// length 2 times a quarter leaves the factor 1/2 that the inverse transpose would give.
const ShaderSource kLitShader{"Lit", kLitVS, kLitFS};
// The waves depend on world x and z, so neighbouring water meshes meet without a step. dx and dz
// are the derivatives of the height sum in kWaterVS; change a wave there and its slope, and the
// 2.5 that scales vCrest, must change too, or light and foam no longer fit the surface. The ripple
// texture scrolls with uTime itself, so a wave speed of 0 stops the swell but not the ripples.
const ShaderSource kWaterShader{"Lit/Water", kWaterVS, kWaterFS};
// Only SB_VERTEX_LIGHTING makes a difference here: it switches from distance fog per fragment to
// the depth fog of vFog.
const ShaderSource kParticleShader{"Particles", kParticleVS, kParticleFS};
// Samplers start out on unit 0, so the six faces need units of their own set, or they would all
// show the same picture.
const ShaderSource kSkyShader{"Skybox/6 Sided", kSkyVS, kSkyFS};
// ShadowLight reads this map through a sampler2DShadow, so the depth texture needs its compare
// mode on. Each soft lookup averages nine taps 1.2 texels apart: with six of them lit and a
// strength of 0.6 the result is mix(0.4, 1, 0.667) = 0.8.
const ShaderSource kShadowShader{"Shadow", kShadowVS, kShadowFS};
const ShaderSource kLineShader{"Lines", kLineVS, kLineFS};
// The quads must arrive in clip space, placed by the mapping that uBlobArea gives the lit stage.
// For a map 40 units wide centred on x = 100, the scale is 0.025 and the x offset -2, so world x
// 110 reads u = 0.75 and has to be drawn at clip x 0.5. When read back, red 0.4 and blue 0.5 on a
// surface 1 unit below the caster give 1 - 0.4 * 0.5 = 0.8.
const ShaderSource kBlobShader{"Blob shadows", kBlobVS, kBlobFS};

}  // namespace engine::gl
