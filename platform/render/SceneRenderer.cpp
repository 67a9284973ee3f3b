/*
 * Draws one frame of the world with OpenGL, from the scene's components to instanced draw calls.
 * render clears the viewport, turns each visible mesh renderer into an instance in a batch per
 * mesh, sorts the batches, copies them into one instance buffer and draws the opaque ones. The
 * see-through passes follow with depth writes off: blob shadows, transparent meshes, sprites,
 * trails and particles, in that order. The draw helpers rely on the blend, depth and cull state
 * that render sets beforehand, and the batch and vertex vectors are members so their storage is
 * reused between frames.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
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
// llvmpipe spends most of a frame in the fragment shader. Fog stays per pixel (FOG defined) since
// big planes have too few vertices to carry it.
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
uniform mat4 uViewProj;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform bool uTwoSided;
out vec4 vColor;
#ifdef FOG
out vec3 vFromCamera;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  // Two-sided meshes are flat-shaded, so the side the camera sees is the same at every corner.
  if (uTwoSided && dot(n, uCameraPosition - world.xyz) < 0.0) n = -n;
  vec4 base = aTop > 0.5 ? iSecond : iColor;
  vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
  vColor = vec4(base.rgb * min(light, vec3(1.25)), base.a);
#ifdef FOG
  vFromCamera = world.xyz - uCameraPosition;
#endif
  gl_Position = uViewProj * world;
})";

// Fog rises linearly from the start distance to the end. With strength 1, start 20 and end 120,
// uFog.z is 0.01, so a pixel 70 units away gets f = 0.5.
const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef FOG
in vec3 vFromCamera;
uniform vec3 uFogColor;
// Strength, start distance and 1 / (end - start).
uniform vec3 uFog;
#endif
out vec4 fragColor;
void main() {
#ifdef FOG
  float f = uFog.x * clamp((length(vFromCamera) - uFog.y) * uFog.z, 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a);
#else
  fragColor = vColor;
#endif
})";

// GLSL wants #version before anything else, so the mesh bodies leave it out and it is put in here,
// with the FOG define after it. One body thus yields both mesh programs.
std::string meshSource(const char* body, bool fog) {
  return std::string("#version 330 core\n") + (fog ? "#define FOG\n" : "") + body;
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

// Compiles the programs, then builds the vertex arrays. The strings from meshSource are
// temporaries that live until their program is constructed, which is long enough since GL copies
// the source.
SceneRenderer::SceneRenderer()
    : meshProgram_(meshSource(kMeshVertex, false).c_str(), meshSource(kMeshFragment, false).c_str()),
      foggedMeshProgram_(meshSource(kMeshVertex, true).c_str(), meshSource(kMeshFragment, true).c_str()),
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
  // Sprites take their placement from uniforms, so the zero stride leaves this placeholder
  // untouched.
  GLuint none = 0;
  spriteVao_ = instancedQuadVao(quadBuffer_, none, {}, 0);
  glGenBuffers(1, &meshInstances_);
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
  const GLuint vaos[] = {blobVao_, particleVao_, spriteVao_, trailVao_};
  glDeleteVertexArrays(4, vaos);
  const GLuint buffers[] = {quadBuffer_, blobInstances_, particleInstances_, meshInstances_, trailBuffer_};
  glDeleteBuffers(5, buffers);
}

void SceneRenderer::render(Engine& engine, glm::ivec2 size, TextureCache& textures) {
  stats_ = {};
  const RenderSettings& settings = engine.service<Lighting>().settings();
  Camera* camera = Camera::main(engine);
  const Color clear = camera && !camera->useSkyColor ? camera->backgroundColor : settings.skyColor;
  glViewport(0, 0, size.x, size.y);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClearDepth(1.0);
  // glClear obeys the depth mask, so with writes off the old depth would stay and hide parts of
  // the new frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The target is cleared even without a camera; a zero height is turned away before the aspect
  // ratio divides by it.
  if (!camera || size.x <= 0 || size.y <= 0) return;

  const glm::mat4 projection = camera->projectionMatrix(float(size.x) / float(size.y));
  const glm::mat4 viewProj = projection * camera->viewMatrix();
  const glm::vec3 cameraPosition = camera->transform().position();
  const glm::vec3 right = camera->transform().right(), up = camera->transform().up();
  const auto planes = frustumPlanes(viewProj);
  const glm::vec4 depthRow = glm::transpose(viewProj)[3];  // clip w: the view depth, or 1 when orthographic
  // Pixels that one unit of height covers at depth 1. With a 90 degree view projection[1][1] is 1,
  // so 1080 rows give 540, and a radius of 2 at depth 10 covers 2 * 540 / 10 = 108 pixels.
  const float pixelsPerUnit = projection[1][1] * float(size.y) * 0.5f;

  const Light* sun = nullptr;
  // The first enabled directional light found is the one used; without it the meshes get ambient
  // light alone and no blob shadows.
  for (Light* light : engine.findObjectsOfType<Light>())
    if (light->enabled() && light->type == LightType::Directional) {
      sun = light;
      break;
    }
  const bool blobShadows = sun && sun->shadows != LightShadows::None;

  // Only the instances are dropped: the batches stay with their storage for the next frame, and
  // drawBatches skips those that remain empty.
  for (auto& b : opaque_) b.placed.clear();
  for (auto& b : transparent_) b.placed.clear();
  blobs_.clear();
  auto batchFor = [](std::vector<Batch>& batches, GpuMesh* mesh) -> Batch& {
    for (auto& b : batches)
      if (b.mesh == mesh) return b;
    batches.push_back({mesh, {}, 0, 0});
    return batches.back();
  };

  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || r->color.a <= 0.001f) continue;
    GpuMesh* mesh = meshes_.meshFor(*r);
    if (!mesh) continue;
    const glm::mat4 model = r->worldMatrix();
    const glm::vec3 centre(model[3]);
    // The longest axis stretches the bounding sphere enough for uneven scales: a radius of 0.5
    // scaled by (1, 3, 1) is tested as 1.5.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = mesh->boundingRadius() * scale;
    // A sphere wholly behind one plane cannot be seen; one straddling a plane is kept.
    if (std::any_of(planes.begin(), planes.end(), [&](const glm::vec4& p) { return glm::dot(glm::vec3(p), centre) + p.w < -radius; })) {
      ++stats_.culled;
      continue;
    }
    const float depth = glm::dot(depthRow, glm::vec4(centre, 1.0f));
    // Once the depth is no more than the radius the camera may be inside the sphere, and the
    // division could blow up or change sign, so the first mesh is kept.
    if (hasDetailLevels(r->shape) && depth > radius)
      mesh = meshes_.meshFor(*r, detailLevelFor(radius * pixelsPerUnit / depth));
    Placed placed{depth, {}};
    MeshInstance& inst = placed.instance;
    inst.model = model;
    inst.color = rgba(r->color);
    inst.secondColor = inst.color;
    if (r->useSecondColor) inst.secondColor = glm::vec4(rgb(r->secondColor), r->color.a);  // one alpha per shape
    // Under uneven scale the model matrix would tilt normals off their surface; the inverse
    // transpose keeps them perpendicular. The shader normalizes the result.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    inst.normal0 = normal[0];
    inst.normal1 = normal[1];
    inst.normal2 = normal[2];
    // A crate at depth 10 with radius 1 reaches 11 and ground at depth 5 with radius 100 reaches
    // 105, so the crate's batch is drawn first. The first instance of a frame overwrites the reach
    // left from the last one.
    Batch& batch = batchFor(r->color.a < 0.999f ? transparent_ : opaque_, mesh);
    // Where the batch's surely-nearest part ends, so ground and sea, large around their centre, go last.
    batch.reach = batch.placed.empty() ? depth + radius : std::min(batch.reach, depth + radius);
    batch.placed.push_back(placed);
    ++stats_.meshInstances;

    if (blobShadows && r->castShadows && r->shape != MeshShape::Plane && r->shape != MeshShape::Heightfield &&
        r->shape != MeshShape::Triangles) {
      const Bounds b = r->bounds();
      const float footprint = std::max(b.size().x, b.size().z);
      // Shapes over 3 units wide get no blob. A footprint of 1 gives a radius of 0.6, a little
      // beyond the shape's edge, and the 0.03 lift keeps the blob off the surface the shape stands
      // on.
      if (footprint <= 3.0f) blobs_.push_back({{b.center().x, b.min.y + 0.03f, b.center().z, footprint * 0.6f}, 0.35f * r->color.a});
    }
  }

  // Opaque shapes front to back so the depth test spares the pixels behind them; see-through ones
  // back to front so they blend over what is behind.
  std::sort(opaque_.begin(), opaque_.end(), [](const Batch& a, const Batch& b) { return a.reach < b.reach; });
  frameInstances_.clear();
  // Orders the instances inside each batch, then appends them to the shared list. After a batch of
  // 3 instances the next one starts at first = 3, the offset that drawBatches passes on.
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

  ShaderProgram& meshProgram = settings.fog ? foggedMeshProgram_ : meshProgram_;
  // Without a sun the direction still has to be non-zero, as normalizing a zero vector gives NaN;
  // the black light colour removes its effect.
  const glm::vec3 lightDirection = sun ? sun->transform().forward() : glm::vec3(0, -1, 0);
  const glm::vec3 lightColor = sun ? rgb(sun->color) * sun->intensity : glm::vec3(0.0f);
  meshProgram.use();
  meshProgram.set("uViewProj", viewProj);
  meshProgram.set("uLightDirection", glm::normalize(lightDirection));
  meshProgram.set("uLightColor", lightColor);
  meshProgram.set("uAmbient", rgb(settings.ambientColor) * settings.ambientIntensity * 0.5f);
  meshProgram.set("uCameraPosition", cameraPosition);
  if (settings.fog) {
    meshProgram.set("uFogColor", rgb(settings.fogColor));
    // The lower bound avoids a division by zero when both distances are equal; the fog then sets
    // in almost at once.
    meshProgram.set("uFog", glm::vec3(1.0f, settings.fogStart, 1.0f / std::max(settings.fogEnd - settings.fogStart, 0.001f)));
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes wind outward in a left-handed world, which the screen shows clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  auto drawBatches = [&](const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
      if (b.placed.empty()) continue;
      // With culling off the back faces are drawn too, and uTwoSided makes the shader turn their
      // normals towards the camera to light them.
      if (b.mesh->doubleSided()) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      meshProgram.set("uTwoSided", b.mesh->doubleSided() ? 1 : 0);
      b.mesh->drawInstances(meshInstances_, b.first, b.placed.size());
      ++stats_.drawCalls;
    }
  };
  drawBatches(opaque_);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces are still tested against the opaque depth but do not write their own, or
  // they would hide what is blended behind them later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!blobs_.empty()) {
    blobProgram_.use();
    blobProgram_.set("uViewProj", viewProj);
    drawBlobs();
  }
  // drawBlobs may have switched programs, and drawBatches sets uTwoSided on the current one. The
  // other uniforms were kept by the program object.
  meshProgram.use();
  drawBatches(transparent_);
  glDisable(GL_CULL_FACE);
  drawSprites(engine, viewProj, cameraPosition, right, up, textures);
  drawTrails(engine, viewProj);
  drawParticles(engine, viewProj, right, up);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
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
