#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/SwingTrail.h"
#include "platform/render/TextureCache.h"

namespace dw {

namespace {

// Lit per vertex: the light is plain Lambert, which Gouraud shading matches on these shapes, and
// llvmpipe spends most of a frame in the fragment shader, so each variant does as little per pixel as
// it can. FACETED meshes (the ground, the models) show each triangle in its last corner's colour: their
// colour and fog are worked out per vertex and passed flat, so a pixel only adds the sun. Other shapes
// interpolate the colour and, with FOG, keep the fog per pixel, since big primitives have too few
// vertices to carry it. With SHADOWS the vertex passes what the sun lights apart from the rest, and
// the pixel takes it away where the shadow map says the sun does not reach. Only WAVES (water) moves
// its vertices and works out their normals and glint from the waves: llvmpipe runs both sides of a
// branch, so a branch on the instance would cost every other mesh's vertices the same.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aTop;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSecond;
layout(location = 9) in vec3 iNormal0;
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
layout(location = 12) in float iWave;
layout(location = 13) in vec3 aTint;
uniform mat4 uViewProj;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform bool uTwoSided;
uniform float uTime;
#ifdef FACETED
#define SHADE flat
#else
#define SHADE
#endif
// The colour with the alpha, without the sun where shadows take it away.
SHADE out vec4 vColor;
#ifdef SHADOWS
SHADE out vec3 vSun;
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
#ifdef FOG
uniform vec3 uFogColor;
// Strength, start distance and 1 / (end - start).
uniform vec3 uFog;
#ifndef FACETED
out vec3 vFromCamera;
#endif
#endif
#ifdef WAVES
// One travelling wave: adds its height to h and its slope to slope.
void wave(vec2 p, vec2 direction, float length, float speed, float share, inout float h, inout vec2 slope) {
  float k = 6.2831853 / length;
  float phase = k * dot(p, direction) - speed * k * uTime;
  h += share * sin(phase);
  slope += share * k * cos(phase) * direction;
}
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  float shine = 0.0;
#ifdef WAVES
  float h = 0.0;
  vec2 slope = vec2(0.0);
  wave(world.xz, vec2(0.6, 0.8), 11.0, 1.1, 0.5, h, slope);
  wave(world.xz, vec2(-0.9, 0.44), 7.0, 0.8, 0.3, h, slope);
  wave(world.xz, vec2(0.2, -0.98), 4.5, 0.6, 0.2, h, slope);
  world.y += iWave * h;
  // The slopes are drawn steeper than they are: gentle swells would not show in the light.
  vec3 n = normalize(vec3(-slope.x * iWave * 8.0, 1.0, -slope.y * iWave * 8.0));
  vec3 toEye = normalize(uCameraPosition - world.xyz);
  shine = pow(max(dot(reflect(uLightDirection, n), toEye), 0.0), 24.0) * 0.7;
#else
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
#endif
  // Two-sided meshes are flat-shaded, so the side the camera sees is the same at every corner.
  if (uTwoSided && dot(n, uCameraPosition - world.xyz) < 0.0) n = -n;
  vec4 base = (aTop > 0.5 ? iSecond : iColor) * vec4(aTint, 1.0);
  vec3 sky = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 sun = uLightColor * max(dot(n, -uLightDirection), 0.0);
  // Bright sun on a bright colour saturates at 1.25 times the colour.
  vec3 lit = min(sky + sun, vec3(1.25));
  vec3 rest = base.rgb * min(sky, lit) + uLightColor * shine;
  vec3 sunlit = base.rgb * max(lit - sky, vec3(0.0));
#ifdef SHADOWS
  vColor = vec4(rest, min(base.a + shine, 1.0));
  vSun = sunlit;
  // Pushed out along the normal so lit faces do not shadow themselves.
  vShadow = (uShadowMatrix * vec4(world.xyz + n * 0.06, 1.0)).xyz;
#else
  vColor = vec4(rest + sunlit, min(base.a + shine, 1.0));
#endif
#ifdef FOG
#ifdef FACETED
  float f = uFog.x * clamp((length(world.xyz - uCameraPosition) - uFog.y) * uFog.z, 0.0, 1.0);
  vColor.rgb = mix(vColor.rgb, uFogColor, f);
#ifdef SHADOWS
  vSun *= 1.0 - f;
#endif
#else
  vFromCamera = world.xyz - uCameraPosition;
#endif
#endif
  gl_Position = uViewProj * world;
})";

const char* kMeshFragment = R"(
#ifdef FACETED
#define SHADE flat
#else
#define SHADE
#endif
SHADE in vec4 vColor;
#ifdef SHADOWS
SHADE in vec3 vSun;
in vec3 vShadow;
uniform sampler2D uShadowMap;
uniform float uShadowTexels;
#endif
#if defined(FOG) && !defined(FACETED)
in vec3 vFromCamera;
uniform vec3 uFogColor;
uniform vec3 uFog;
#endif
out vec4 fragColor;
void main() {
  vec4 color = vColor;
#ifdef SHADOWS
  // The texel is fetched straight, without filtering, wrapping or a comparing sampler, which cost a
  // software rasteriser most of what drawing a shadowed pixel costs. The map's edge texels are kept
  // clear, so a point outside the map reads as lit.
  float nearest = texelFetch(uShadowMap, ivec2(clamp(vShadow.xy * uShadowTexels, vec2(0.0), vec2(uShadowTexels - 1.0))), 0).r;
  color.rgb += vSun * step(min(vShadow.z, 1.0), nearest);
#endif
#if defined(FOG) && !defined(FACETED)
  float f = uFog.x * clamp((length(vFromCamera) - uFog.y) * uFog.z, 0.0, 1.0);
  color.rgb = mix(color.rgb, uFogColor, f);
#endif
  fragColor = color;
})";

// Depth from the sun: every shadow caster, drawn into the shadow map.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0)); })";

const char* kShadowFragment = R"(#version 330 core
void main() {})";

// The sky behind everything: one triangle over the screen at the far plane, coloured by how high
// each corner's view ray points.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec3 vColor;
void main() {
  vec2 clip = aCorner * 2.0;
  vec4 farPoint = uInverseViewProj * vec4(clip, 1.0, 1.0);
  vec4 nearPoint = uInverseViewProj * vec4(clip, -1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vColor = mix(uHorizon, uZenith, clamp(ray.y * 4.0, 0.0, 1.0));
  gl_Position = vec4(clip, 1.0, 1.0);
})";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); })";

/// The mesh program's variants, by what they add.
constexpr int kFog = 1, kShadows = 2, kFaceted = 4, kWaves = 8;

std::string meshSource(const char* body, int variant) {
  return std::string("#version 330 core\n") + (variant & kFog ? "#define FOG\n" : "") +
         (variant & kShadows ? "#define SHADOWS\n" : "") + (variant & kFaceted ? "#define FACETED\n" : "") +
         (variant & kWaves ? "#define WAVES\n" : "") + body;
}

// aCorner runs from -0.5 to 0.5, so doubling it and scaling by the radius gives a flat square
// reaching one radius each way. vCorner has length 1 at the circle's edge, where the fragment
// shader's fade ends.
const char* kBlobVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vAlpha;
void main() {
  vCorner = aCorner * 2.0;
  vAlpha = iAlpha;
  vec3 world = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * 2.0 * iCentreRadius.w;
  gl_Position = uViewProj * vec4(world, 1.0);
})";

const char* kBlobFragment = R"(#version 330 core
in vec2 vCorner;
in float vAlpha;
out vec4 fragColor;
void main() {
  float a = vAlpha * (1.0 - smoothstep(0.35, 1.0, length(vCorner)));
  if (a <= 0.002) discard;
  fragColor = vec4(0.0, 0.0, 0.0, a);
})";

// The quad is spanned by the camera's right and up vectors, so it faces the camera. Corners are
// half a unit from the middle, which makes iPositionSize.w the full width.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = iColor;
  vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
  gl_Position = uViewProj * vec4(world, 1.0);
})";

const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = vColor.a * (1.0 - smoothstep(0.3, 0.5, length(vCorner)));
  if (a <= 0.002) discard;
  fragColor = vec4(vColor.rgb, a);
})";

// v runs against y because TextureCache uploads the top row first: the upper corners, y = 0.5, get
// v = 0. A flip of -1 mirrors about the middle, so x = -0.5 reads u = 1 instead of 0.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
uniform vec2 uFlip;
out vec2 vUv;
void main() {
  vUv = vec2(0.5 + aCorner.x * uFlip.x, 0.5 - aCorner.y * uFlip.y);
  gl_Position = uViewProj * vec4(uOrigin + uAxisX * aCorner.x + uAxisY * aCorner.y, 1.0);
})";

const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * uColor;
  if (c.a <= 0.01) discard;
  fragColor = c;
})";

const char* kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
})";

const char* kTrailFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
  if (vColor.a <= 0.002) discard;
  fragColor = vColor;
})";

/// Triangles sent to the rasteriser between flushes of the opaque pass.
constexpr size_t kTrianglesPerFlush = 2000;

/// World units per side of a drawn water tile.
constexpr float kWaterTileSize = 25.0f;

glm::vec4 rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// The six planes of a view-projection as (normal, distance), inside where dot >= 0.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
  // glm stores columns, so transposing makes t[i] the i-th row of the matrix.
  const glm::mat4 t = glm::transpose(m);
  // A point is inside while -w <= x <= w, and likewise for y and z. Row 3 plus row 0 gives w + x,
  // zero on the left plane and positive inside; the difference gives the right plane.
  std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the dot product a distance in world units, which render compares with a
  // bounding radius.
  for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

/// World to the sun's clip space: an orthographic box `distance` units each side of `focus` across the
/// sun's rays, deep enough for tall things behind and before it; `texel` snaps the box to whole texels.
glm::mat4 sunProjection(const glm::vec3& focus, const glm::vec3& direction, float distance, float texel) {
  const glm::vec3 side = glm::normalize(std::abs(direction.y) > 0.99f ? glm::cross(glm::vec3(0, 0, 1), direction)
                                                                     : glm::cross(glm::vec3(0, 1, 0), direction));
  const glm::vec3 up = glm::cross(direction, side);
  glm::vec2 across(glm::dot(focus, side), glm::dot(focus, up));
  across = glm::floor(across / texel) * texel;
  // Depth in steps too, so a camera settling by a hair keeps the same box (and the map drawn for it).
  const float along = std::floor(glm::dot(focus, direction) / 0.5f) * 0.5f;
  const float depth = distance + 30.0f;
  glm::mat4 m(1.0f);
  // Rows: x across, y up the map, z along the rays (nearer the sun is nearer 0 in the map).
  for (int c = 0; c < 3; ++c) {
    m[c][0] = side[c] / distance;
    m[c][1] = up[c] / distance;
    m[c][2] = direction[c] / depth;
  }
  m[3][0] = -across.x / distance;
  m[3][1] = -across.y / distance;
  m[3][2] = -along / depth;
  return m;
}

// Builds a vertex array with the shared quad at location 0 and the per-instance fields from
// location 1 on, in the order of `layout`, which has to match the shader. With a stride of 0 no
// instance buffer is made and `instances` is left as it was.
GLuint instancedQuadVao(GLuint quad, GLuint& instances, const std::initializer_list<std::pair<GLint, size_t>>& layout,
                        size_t stride) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, quad);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (stride) {
    glGenBuffers(1, &instances);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer is bound only after the quad's attribute is set.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    GLuint index = 1;
    for (auto [components, offset] : layout) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, GLsizei(stride), (void*)offset);
      glVertexAttribDivisor(index, 1);
      ++index;
    }
  }
  glBindVertexArray(0);
  return vao;
}

/// Fills `buffer` with `items`; its storage is re-allocated only when they outgrow it.
template <class T>
void upload(GLuint buffer, size_t& capacity, const std::vector<T>& items) {
  const size_t bytes = items.size() * sizeof(T);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // Growing to at least twice the old size keeps re-allocation rare: from 1000 bytes, a need of
    // 1200 gives 2000 and a need of 5000 gives 5000. The buffer keeps its name, so vertex arrays
    // that point at it stay valid.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), items.data());
}

}  // namespace

SceneRenderer::SceneRenderer()
    : shadowProgram_(kShadowVertex, kShadowFragment),
      skyProgram_(kSkyVertex, kSkyFragment),
      blobProgram_(kBlobVertex, kBlobFragment),
      particleProgram_(kParticleVertex, kParticleFragment),
      spriteProgram_(kSpriteVertex, kSpriteFragment),
      trailProgram_(kTrailVertex, kTrailFragment) {
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &quadBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  blobVao_ = instancedQuadVao(quadBuffer_, blobInstances_, {{4, offsetof(Blob, centreRadius)}, {1, offsetof(Blob, alpha)}},
                              sizeof(Blob));
  particleVao_ = instancedQuadVao(quadBuffer_, particleInstances_,
                                  {{4, offsetof(Billboard, positionSize)}, {4, offsetof(Billboard, color)}},
                                  sizeof(Billboard));
  GLuint none = 0;
  spriteVao_ = instancedQuadVao(quadBuffer_, none, {}, 0);
  glGenBuffers(1, &meshInstances_);
  glGenBuffers(1, &shadowInstances_);
  glGenVertexArrays(1, &trailVao_);
  glBindVertexArray(trailVao_);
  glGenBuffers(1, &trailBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), (void*)offsetof(TrailVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), (void*)offsetof(TrailVertex, color));
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  releaseShadowMap();
  const GLuint vaos[] = {blobVao_, particleVao_, spriteVao_, trailVao_};
  glDeleteVertexArrays(4, vaos);
  const GLuint buffers[] = {quadBuffer_, blobInstances_, particleInstances_, meshInstances_, trailBuffer_, shadowInstances_};
  glDeleteBuffers(6, buffers);
}

void SceneRenderer::render(Engine& engine, glm::ivec2 size, TextureCache& textures) {
  stats_ = {};
  const RenderSettings& settings = engine.service<Lighting>().settings();
  Camera* camera = Camera::main(engine);
  const bool sky = !camera || camera->useSkyColor;
  const glm::vec3 zenith = rgb(settings.skyColor);
  const glm::vec3 horizon = rgb(settings.fog ? settings.fogColor : settings.skyHorizonColor);
  // Where no sky shows, the horizon's colour meets the fog at the far edge of the sea.
  const glm::vec3 clear = !sky ? rgb(camera->backgroundColor) : camera ? horizon : zenith;
  glViewport(0, 0, size.x, size.y);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera || size.x <= 0 || size.y <= 0) return;

  const glm::mat4 projection = camera->projectionMatrix(float(size.x) / float(size.y));
  const glm::mat4 viewProj = projection * camera->viewMatrix();
  const glm::vec3 cameraPosition = camera->transform().position();
  const glm::vec3 right = camera->transform().right(), up = camera->transform().up();
  const auto planes = frustumPlanes(viewProj);
  const glm::vec4 depthRow = glm::transpose(viewProj)[3];  // clip w: the view depth, or 1 when orthographic
  const float pixelsPerUnit = projection[1][1] * float(size.y) * 0.5f;

  const Light* sun = nullptr;
  for (Light* light : engine.findObjectsOfType<Light>())
    if (light->enabled() && light->type == LightType::Directional) {
      sun = light;
      break;
    }
  const glm::vec3 lightDirection = glm::normalize(sun ? sun->transform().forward() : glm::vec3(0, -1, 0));
  const bool sunShadows = sun && sun->shadows != LightShadows::None;
  const int shadowSize = sunShadows ? std::clamp(settings.shadowMapSize, 0, RenderSettings::kMaxShadowMapSize) : 0;
  const bool blobShadows = sunShadows && shadowSize == 0;

  // The shadow map is centred where the camera's view meets the ground, snapped to whole texels so
  // its edges do not crawl as the camera follows.
  const glm::vec3 forward = camera->transform().forward();
  const float reach = forward.y < -0.05f ? std::clamp(-cameraPosition.y / forward.y, 0.0f, 40.0f) : 15.0f;
  const float shadowDistance = std::max(settings.shadowDistance, 1.0f);
  const glm::mat4 sunViewProj = shadowSize ? sunProjection(cameraPosition + forward * reach, lightDirection,
                                                           shadowDistance, 2.0f * shadowDistance / float(shadowSize))
                                           : glm::mat4(1.0f);
  const auto sunPlanes = frustumPlanes(sunViewProj);
  for (auto& b : casters_) b.placed.clear();
  for (auto& b : opaque_) b.placed.clear();
  for (auto& b : transparent_) b.placed.clear();
  blobs_.clear();
  auto batchFor = [](std::vector<Batch>& batches, GpuMesh* mesh, bool receives, bool waves,
                     const MeshSection* part = nullptr) -> Batch& {
    for (auto& b : batches)
      if (b.mesh == mesh && b.receivesShadows == receives && b.waves == waves && b.partial == (part != nullptr) &&
          (!part || (b.part.firstIndex == part->firstIndex && b.part.indexCount == part->indexCount)))
        return b;
    batches.push_back({mesh, receives, waves, {}, 0, 0, part != nullptr, part ? *part : MeshSection{}});
    return batches.back();
  };

  auto outside = [](const std::array<glm::vec4, 6>& frustum, const glm::vec3& centre, float radius) {
    return std::any_of(frustum.begin(), frustum.end(),
                       [&](const glm::vec4& p) { return glm::dot(glm::vec3(p), centre) + p.w < -radius; });
  };
  // Adds one drawn piece of a renderer unless it is out of view, and to the shadow casters unless it
  // is out of the sun's view.
  auto place = [&](const MeshRenderer& r, GpuMesh* mesh, const glm::mat4& model, bool caster) {
    // The sphere round the mesh's box as placed: tight for wide flat pieces such as ground.
    const glm::vec3 centre(model * glm::vec4((mesh->boundsMin() + mesh->boundsMax()) * 0.5f, 1.0f));
    const glm::vec3 half = (mesh->boundsMax() - mesh->boundsMin()) * 0.5f;
    const glm::mat3 m(model);
    const float radius = glm::length(glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z);
    const float depth = glm::dot(depthRow, glm::vec4(centre, 1.0f));
    if (hasDetailLevels(r.shape))
      mesh = meshes_.meshFor(r, depth > radius ? detailLevelFor(radius * pixelsPerUnit / depth) : kDetailLevels - 1);
    if (caster && !outside(sunPlanes, centre, radius)) {
      MeshInstance inst;
      inst.model = model;
      // Outlines on the ground need no round silhouettes: casters are drawn at the coarsest detail.
      GpuMesh* coarse = hasDetailLevels(r.shape) ? meshes_.meshFor(r, kDetailLevels - 1) : mesh;
      batchFor(casters_, coarse, false, false).placed.push_back({0, inst});
    }
    if (outside(planes, centre, radius)) {
      ++stats_.culled;
      return;
    }
    // A large mesh partly in view draws only its runs in view, joined where one follows another.
    runs_.clear();
    bool whole = true;
    for (const MeshSection& s : mesh->sections()) {
      const glm::vec3 c(model * glm::vec4((s.min + s.max) * 0.5f, 1.0f));
      const glm::vec3 h = (s.max - s.min) * 0.5f;
      if (outside(planes, c, glm::length(glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z))) {
        whole = false;
        continue;
      }
      if (!runs_.empty() && runs_.back().firstIndex + runs_.back().indexCount == s.firstIndex)
        runs_.back().indexCount += s.indexCount;
      else
        runs_.push_back(s);
    }
    if (!whole && runs_.empty()) {
      ++stats_.culled;
      return;
    }
    Placed placed{depth, {}};
    MeshInstance& inst = placed.instance;
    inst.model = model;
    inst.color = rgba(r.color);
    inst.secondColor = inst.color;
    if (r.useSecondColor) inst.secondColor = glm::vec4(rgb(r.secondColor), r.color.a);  // one alpha per shape
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    inst.normal0 = normal[0];
    inst.normal1 = normal[1];
    inst.normal2 = normal[2];
    if (r.shape == MeshShape::Plane) inst.waveHeight = std::max(r.waveHeight, 0.0f);
    const bool waves = inst.waveHeight > 0;
    // Only what lies inside the map reads it: everything outside is in the sun anyway.
    const bool receives = shadowSize && r.receiveShadows && !outside(sunPlanes, centre, radius);
    auto& batches = r.color.a < 0.999f ? transparent_ : opaque_;
    for (size_t i = 0; i < (whole ? 1 : runs_.size()); ++i) {
      Batch& batch = batchFor(batches, mesh, receives, waves, whole ? nullptr : &runs_[i]);
      // Where the batch's surely-nearest part ends, so ground and sea, large around their centre, go last.
      batch.reach = batch.placed.empty() ? depth + radius : std::min(batch.reach, depth + radius);
      batch.placed.push_back(placed);
    }
    ++stats_.meshInstances;
  };

  drawn_.clear();
  ground_.begin();
  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || r->color.a <= 0.001f) continue;
    GpuMesh* mesh = meshes_.meshFor(*r);
    if (!mesh) continue;
    drawn_.push_back({r, mesh, r->worldMatrix()});
    if (r->shape == MeshShape::Heightfield && r->color.a >= 0.999f) ground_.add(*r, mesh, drawn_.back().model);
  }
  if (ground_.end()) waterTiles_.clear();
  // Seen from above the ground, water under it never shows: those cells of a tile are left out.
  const bool trimWater = cameraPosition.y > ground_.highest();

  for (const Drawn& d : drawn_) {
    MeshRenderer* r = d.renderer;
    GpuMesh* mesh = d.mesh;
    const glm::mat4& model = d.model;
    const bool water = r->shape == MeshShape::Plane && r->waveHeight > 0;
    // Ground and water only receive; see-through things cast nothing.
    const bool caster = shadowSize && r->castShadows && r->shape != MeshShape::Plane &&
                        r->shape != MeshShape::Heightfield && r->color.a >= 0.999f;
    // A water surface is drawn as tiles of one fine grid, each culled on its own, so only the water in
    // view pays for its waves.
    const int tilesX = water ? std::clamp(int(std::ceil(glm::length(glm::vec3(model[0])) / kWaterTileSize)), 1, 64) : 1;
    const int tilesZ = water ? std::clamp(int(std::ceil(glm::length(glm::vec3(model[2])) / kWaterTileSize)), 1, 64) : 1;
    for (int tz = 0; tz < tilesZ; ++tz)
      for (int tx = 0; tx < tilesX; ++tx) {
        glm::mat4 piece = model;
        if (water)
          piece = model * glm::mat4(glm::vec4(1.0f / float(tilesX), 0, 0, 0), glm::vec4(0, 1, 0, 0),
                                    glm::vec4(0, 0, 1.0f / float(tilesZ), 0),
                                    glm::vec4((float(tx) + 0.5f) / float(tilesX) - 0.5f, 0,
                                              (float(tz) + 0.5f) / float(tilesZ) - 0.5f, 1));
        GpuMesh* tile = water && trimWater ? waterTile(piece, r->waveHeight, mesh) : mesh;
        if (tile) place(*r, tile, piece, caster);
      }

    if (blobShadows && r->castShadows && r->shape != MeshShape::Plane && r->shape != MeshShape::Heightfield &&
        r->shape != MeshShape::Triangles) {
      const Bounds b = r->bounds();
      const float footprint = std::max(b.size().x, b.size().z);
      if (footprint <= 3.0f) blobs_.push_back({{b.center().x, b.min.y + 0.03f, b.center().z, footprint * 0.6f}, 0.35f * r->color.a});
    }
  }

  // Opaque shapes front to back so the depth test spares the pixels behind them; see-through ones
  // back to front so they blend over what is behind.
  std::sort(opaque_.begin(), opaque_.end(), [](const Batch& a, const Batch& b) { return a.reach < b.reach; });
  frameInstances_.clear();
  auto gather = [&](std::vector<Batch>& batches, bool nearFirst) {
    for (Batch& b : batches) {
      std::sort(b.placed.begin(), b.placed.end(),
                [&](const Placed& x, const Placed& y) { return nearFirst ? x.depth < y.depth : x.depth > y.depth; });
      b.first = frameInstances_.size();
      for (const Placed& p : b.placed) frameInstances_.push_back(p.instance);
    }
  };
  gather(opaque_, true);
  gather(transparent_, false);
  upload(meshInstances_, meshInstanceCapacity_, frameInstances_);

  glm::mat4 shadowMatrix(1.0f);
  if (shadowSize) {
    shadowMatrix = drawShadowMap(shadowSize, sunViewProj);
    glViewport(0, 0, size.x, size.y);
  }

  const glm::vec3 lightColor = sun ? rgb(sun->color) * sun->intensity : glm::vec3(0.0f);
  // The sky's light is a little bluer and brighter from above than the ambient colour alone, the
  // ground's tinted from below.
  const glm::vec3 ambient = rgb(settings.ambientColor) * settings.ambientIntensity * 0.5f;
  const glm::vec3 skyTint = glm::mix(glm::vec3(1.0f), zenith / std::max(glm::dot(zenith, glm::vec3(1.0f / 3.0f)), 0.01f), 0.25f);
  ++frame_;
  // The program for a batch, with this frame's uniforms set the first time it is used.
  auto meshProgramFor = [&](const Batch& batch) -> ShaderProgram& {
    const int variant = (settings.fog ? kFog : 0) | (batch.receivesShadows ? kShadows : 0) |
                        (batch.mesh->faceted() ? kFaceted : 0) | (batch.waves ? kWaves : 0);
    auto& program = meshPrograms_[size_t(variant)];
    if (!program) {
      program = std::make_unique<ShaderProgram>(meshSource(kMeshVertex, variant).c_str(),
                                                meshSource(kMeshFragment, variant).c_str());
      programFrames_[size_t(variant)] = 0;
    }
    program->use();
    if (programFrames_[size_t(variant)] == frame_) return *program;
    programFrames_[size_t(variant)] = frame_;
    program->set("uViewProj", viewProj);
    program->set("uLightDirection", lightDirection);
    program->set("uLightColor", lightColor);
    program->set("uAmbientSky", ambient * skyTint * 1.1f);
    program->set("uAmbientGround", ambient * rgb(settings.groundAmbientColor));
    program->set("uCameraPosition", cameraPosition);
    // Wrapped so the waves keep their float precision in a long session.
    if (variant & kWaves) program->set("uTime", float(std::fmod(engine.time().time(), 3600.0)));
    if (settings.fog) {
      program->set("uFogColor", rgb(settings.fogColor));
      program->set("uFog", glm::vec3(1.0f, settings.fogStart, 1.0f / std::max(settings.fogEnd - settings.fogStart, 0.001f)));
    }
    if (variant & kShadows) {
      program->set("uShadowMatrix", shadowMatrix);
      program->set("uShadowMap", 0);
      program->set("uShadowTexels", float(shadowSize));
    }
    return *program;
  };
  if (shadowSize) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes wind outward in a left-handed world, which the screen shows clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // A software rasteriser starts on the commands it has once they are flushed, while this thread
  // shades and sorts the vertices of what comes next; a flush every few thousand triangles keeps
  // both at work instead of one waiting for the other.
  size_t unflushed = 0;
  auto drawBatches = [&](const std::vector<Batch>& batches, size_t flushEvery) {
    for (const Batch& b : batches) {
      if (b.placed.empty()) continue;
      if (b.mesh->doubleSided()) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      ShaderProgram& meshProgram = meshProgramFor(b);
      meshProgram.set("uTwoSided", b.mesh->doubleSided() ? 1 : 0);
      b.mesh->drawInstances(meshInstances_, b.first, b.placed.size(), b.partial ? &b.part : nullptr);
      ++stats_.drawCalls;
      unflushed += (b.partial ? b.part.indexCount / 3 : b.mesh->triangleCount()) * b.placed.size();
      if (unflushed >= flushEvery) {
        glFlush();
        unflushed = 0;
      }
    }
  };
  drawBatches(opaque_, kTrianglesPerFlush);
  if (sky) drawSky(viewProj, zenith, horizon);
  // The opaque world is filled in while the see-through pass and the interface are drawn.
  glFlush();

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!blobs_.empty()) {
    blobProgram_.use();
    blobProgram_.set("uViewProj", viewProj);
    drawBlobs();
  }
  drawBatches(transparent_, SIZE_MAX);
  if (shadowSize) glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  drawSprites(engine, viewProj, cameraPosition, right, up, textures);
  drawTrails(engine, viewProj);
  drawParticles(engine, viewProj, right, up);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

GpuMesh* SceneRenderer::waterTile(const glm::mat4& piece, float waveHeight, GpuMesh* whole) {
  std::array<float, 17> key;
  std::memcpy(key.data(), &piece[0][0], 16 * sizeof(float));
  key[16] = waveHeight;
  // Answers hold while the ground stays; a plane that keeps moving would fill the table.
  if (waterTiles_.size() > 4096) waterTiles_.clear();
  auto [at, added] = waterTiles_.try_emplace(key, whole);
  if (!added) return at->second;
  constexpr int n = MeshLibrary::kWaterCells;
  std::vector<bool> keep(size_t(n) * size_t(n));
  bool all = true, none = true;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
      float top = -std::numeric_limits<float>::infinity();
      for (int corner = 0; corner < 4; ++corner) {
        const glm::vec3 p(piece * glm::vec4(float(x + corner % 2) / float(n) - 0.5f, 0.0f,
                                            float(z + corner / 2) / float(n) - 0.5f, 1.0f));
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
        top = std::max(top, p.y);
      }
      // The waves' crests reach the wave height above the plane, never more.
      const bool shows = !ground_.covers(lo, hi, top + waveHeight + 0.01f);
      keep[size_t(z * n + x)] = shows;
      all = all && shows;
      none = none && !shows;
    }
  at->second = all ? whole : none ? nullptr : meshes_.waterCells(keep);
  return at->second;
}

glm::mat4 SceneRenderer::drawShadowMap(int size, const glm::mat4& sunViewProj) {
  // Clip space to the map's texture space.
  const glm::mat4 toTexture(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                            glm::vec4(0.5f, 0.5f, 0.5f, 1));
  casterInstances_.clear();
  casterCounts_.clear();
  for (Batch& b : casters_) {
    b.first = casterInstances_.size();
    casterCounts_.push_back(b.placed.size());
    for (const Placed& p : b.placed) casterInstances_.push_back(p.instance);
  }
  // The map drawn last frame still holds while the sun's box and every caster in it are where they
  // were: a still scene (or one whose movers are all out of the sun's box) pays nothing for it.
  const bool unchanged = size == shadowSize_ && sunViewProj == drawnSunViewProj_ && casterCounts_ == drawnCounts_ &&
                         casterInstances_.size() == drawnCasters_.size() &&
                         (casterInstances_.empty() ||  // memcmp must not see the null data of empty lists
                          std::memcmp(casterInstances_.data(), drawnCasters_.data(),
                                      casterInstances_.size() * sizeof(MeshInstance)) == 0);
  if (unchanged) {
    ++stats_.shadowMapsKept;
    return toTexture * sunViewProj;
  }
  drawnSunViewProj_ = sunViewProj;
  drawnCounts_ = casterCounts_;
  drawnCasters_ = casterInstances_;

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  if (size != shadowSize_) {
    releaseShadowMap();
    shadowSize_ = size;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Read by texel fetches, which need a complete texture: one level, no filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Casters stay off the edge texels, which a point outside the map reads: outside, all is in the sun.
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, size - 2, size - 2);
  if (!casterInstances_.empty()) {
    upload(shadowInstances_, shadowInstanceCapacity_, casterInstances_);
    shadowProgram_.use();
    shadowProgram_.set("uViewProj", sunViewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces: models are not all closed, and the back faces keep lit fronts clear of acne.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (const Batch& b : casters_) {
      if (b.placed.empty()) continue;
      b.mesh->drawInstances(shadowInstances_, b.first, b.placed.size());
      ++stats_.drawCalls;
      stats_.shadowCasters += int(b.placed.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  return toTexture * sunViewProj;
}

void SceneRenderer::releaseShadowMap() {
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  shadowFramebuffer_ = shadowTexture_ = 0;
  shadowSize_ = 0;
}

void SceneRenderer::drawSky(const glm::mat4& viewProj, const glm::vec3& zenith, const glm::vec3& horizon) {
  // Only when some corner of the view looks above the horizon: from the usual high camera the ground
  // fills the screen and the clear colour is all that shows behind the far fog.
  const glm::mat4 inverse = glm::inverse(viewProj);
  bool visible = false;
  for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
    const glm::vec4 a = inverse * glm::vec4(corner, -1, 1), b = inverse * glm::vec4(corner, 1, 1);
    visible = visible || (glm::vec3(b) / b.w - glm::vec3(a) / a.w).y > 0;
  }
  if (!visible) return;
  skyProgram_.use();
  skyProgram_.set("uInverseViewProj", inverse);
  skyProgram_.set("uZenith", zenith);
  skyProgram_.set("uHorizon", horizon);
  // At the far plane, behind everything drawn, and only where nothing was.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(spriteVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats_.drawCalls;
}

void SceneRenderer::drawBlobs() {
  // The blobs lie almost in the plane of the ground; a negative offset pulls their depth towards
  // the camera so that they pass the test without flickering.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  upload(blobInstances_, blobCapacity_, blobs_);
  glBindVertexArray(blobVao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(blobs_.size()));
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats_.drawCalls;
}

void SceneRenderer::particleBillboards(Engine& engine, std::vector<Billboard>& out) {
  out.clear();
  for (ParticleSystem* system : engine.findObjectsOfType<ParticleSystem>()) {
    if (!system->enabled()) continue;
    // The system fades its particles' colours itself.
    for (const Particle& p : system->particles()) out.push_back({{p.position, p.size}, rgba(p.color)});
  }
}

void SceneRenderer::drawParticles(Engine& engine, const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up) {
  particleBillboards(engine, billboards_);
  stats_.particles = int(billboards_.size());
  if (billboards_.empty()) return;
  particleProgram_.use();
  particleProgram_.set("uViewProj", viewProj);
  particleProgram_.set("uRight", right);
  particleProgram_.set("uUp", up);
  upload(particleInstances_, particleCapacity_, billboards_);
  glBindVertexArray(particleVao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(billboards_.size()));
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void SceneRenderer::drawTrails(Engine& engine, const glm::mat4& viewProj) {
  trailVertices_.clear();
  for (SwingTrail* trail : engine.findObjectsOfType<SwingTrail>()) {
    if (!trail->enabled()) continue;
    trail->edges(edges_);
    const glm::vec3 rgb(trail->color.r, trail->color.g, trail->color.b);
    // Each pair of neighbouring edges makes one quad, so 5 edges give 4 quads and 24 vertices;
    // none or a single edge draws nothing. Both ends carry their own alpha, which blends along the
    // ribbon.
    for (size_t i = 1; i < edges_.size(); ++i) {
      const SwingTrail::Edge& a = edges_[i - 1];
      const SwingTrail::Edge& b = edges_[i];
      const TrailVertex quad[] = {{a.inner, glm::vec4(rgb, a.alpha)}, {a.outer, glm::vec4(rgb, a.alpha)},
                                  {b.outer, glm::vec4(rgb, b.alpha)}, {b.inner, glm::vec4(rgb, b.alpha)}};
      for (int k : {0, 1, 2, 0, 2, 3}) trailVertices_.push_back(quad[k]);
    }
  }
  if (trailVertices_.empty()) return;
  trailProgram_.use();
  trailProgram_.set("uViewProj", viewProj);
  upload(trailBuffer_, trailCapacity_, trailVertices_);
  glBindVertexArray(trailVao_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(trailVertices_.size()));
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void SceneRenderer::drawSprites(Engine& engine, const glm::mat4& viewProj, const glm::vec3& cameraPosition,
                                const glm::vec3& right, const glm::vec3& up, TextureCache& textures) {
  struct Item {
    const SpriteRenderer* renderer;
    GLuint texture;
    float distance;
  };
  std::vector<Item> items;
  for (SpriteRenderer* s : engine.findObjectsOfType<SpriteRenderer>()) {
    if (!s->enabled() || s->color.a <= 0.001f) continue;
    const GLuint texture = textures.texture(textures.sprite(s->spritePath));
    if (texture) items.push_back({s, texture, glm::distance(s->transform().position(), cameraPosition)});
  }
  if (items.empty()) return;
  // Back to front; the sorting order breaks ties.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (std::abs(a.distance - b.distance) > 1e-3f) return a.distance > b.distance;
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
  spriteProgram_.use();
  spriteProgram_.set("uViewProj", viewProj);
  spriteProgram_.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(spriteVao_);
  for (const Item& item : items) {
    const SpriteRenderer& s = *item.renderer;
    const Transform& t = s.transform();
    const glm::vec3 scale = t.lossyScale();
    // A billboard takes the camera's axes, other sprites their own. Corners reach 0.5 each way, so
    // the axis length is the full width: size 2 at scale 1.5 spans 3 units.
    const glm::vec3 axisX = (s.billboard ? right : t.right()) * s.size.x * scale.x;
    const glm::vec3 axisY = (s.billboard ? up : t.up()) * s.size.y * scale.y;
    spriteProgram_.set("uOrigin", t.position());
    spriteProgram_.set("uAxisX", axisX);
    spriteProgram_.set("uAxisY", axisY);
    spriteProgram_.set("uFlip", glm::vec2(s.flipX ? -1.0f : 1.0f, s.flipY ? -1.0f : 1.0f));
    spriteProgram_.set("uColor", rgba(s.color));
    glBindTexture(GL_TEXTURE_2D, item.texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
}

}  // namespace dw
