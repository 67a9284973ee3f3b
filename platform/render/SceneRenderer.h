#pragma once
// Draws the world as the main camera sees it: the sky, meshes (one instanced draw per mesh and detail level), the
// sun's shadows, particles, swing trails and sprite billboards, lit by the directional light and the scene's render
// settings. The sun's shadows come from a shadow map round where the camera looks (blobs under small things when
// the scene turns the map off).

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <GL/glcorearb.h>
#include <glm/glm.hpp>

#include "platform/graphics/SwingTrail.h"
#include "platform/render/GroundCover.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ShaderProgram.h"

namespace dw {

class Engine;
class MeshRenderer;
class TextureCache;

/// What the last frame drew, for the frame-time overlay and tests.
struct SceneDrawStats {
  int meshInstances = 0;
  int culled = 0;
  int drawCalls = 0;
  int particles = 0;
  /// Instances drawn into the shadow map.
  int shadowCasters = 0;
  /// 1 when the shadow map of the frame before was kept, since nothing in it had moved.
  int shadowMapsKept = 0;
};

/// The world pass. Needs a current GL 3.3 core context for its whole life.
class SceneRenderer {
public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears to the camera's background (or the sky) and draws the world into a viewport of `size`.
  void render(Engine& engine, glm::ivec2 size, TextureCache& textures);
  const SceneDrawStats& stats() const { return stats_; }

  /// Particle instance: position and size, then colour.
  struct Billboard {
    glm::vec4 positionSize;
    glm::vec4 color;
  };
  /// Replaces `out` with the instances of every enabled particle system's particles, as drawn.
  static void particleBillboards(Engine& engine, std::vector<Billboard>& out);

private:
  /// An instance with its view depth, for ordering.
  struct Placed {
    float depth;
    MeshInstance instance;
  };
  struct Batch {
    GpuMesh* mesh;
    /// Drawn with the program that reads the shadow map.
    bool receivesShadows;
    /// Drawn with the program that moves the vertices in waves (water).
    bool waves;
    std::vector<Placed> placed;
    /// The smallest depth + radius among the instances: the batch is drawn by it, nearest first.
    float reach;
    /// Where the instances start in this frame's instance buffer.
    size_t first;
    /// Drawn in part: only the run of triangles `part` (the rest is out of view).
    bool partial = false;
    MeshSection part{};
  };
  /// Blob shadow instance: centre and radius, then strength.
  struct Blob {
    glm::vec4 centreRadius;
    float alpha;
  };
  void drawBlobs();
  /// The mesh to draw a water tile placed by `piece` with, leaving out the cells under the ground:
  /// `whole` when all show, null when none does.
  GpuMesh* waterTile(const glm::mat4& piece, float waveHeight, GpuMesh* whole);
  /// Draws every shadow caster near the view into the shadow map; returns world to shadow-map texture space.
  glm::mat4 drawShadowMap(int size, const glm::mat4& sunViewProj);
  void releaseShadowMap();
  void drawSky(const glm::mat4& viewProj, const glm::vec3& zenith, const glm::vec3& horizon);
  void drawParticles(Engine& engine, const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up);
  /// Every enabled swing trail's ribbon, one draw for all of them.
  void drawTrails(Engine& engine, const glm::mat4& viewProj);
  void drawSprites(Engine& engine, const glm::mat4& viewProj, const glm::vec3& cameraPosition, const glm::vec3& right,
                   const glm::vec3& up, TextureCache& textures);

  MeshLibrary meshes_;
  /// This frame's drawn mesh renderers with their meshes and world matrices.
  struct Drawn {
    MeshRenderer* renderer;
    GpuMesh* mesh;
    glm::mat4 model;
  };
  std::vector<Drawn> drawn_;
  GroundCover ground_;
  /// Water tiles by placement and wave height: the mesh each is drawn with (see waterTile).
  std::map<std::array<float, 17>, GpuMesh*> waterTiles_;
  /// The mesh program's variants by fog (1), shadows (2), faceted (4) and waves (8), built when first
  /// used, and the frame each last had its uniforms set.
  std::unique_ptr<ShaderProgram> meshPrograms_[16];
  unsigned programFrames_[16] = {};
  unsigned frame_ = 0;
  ShaderProgram shadowProgram_, skyProgram_, blobProgram_, particleProgram_, spriteProgram_, trailProgram_;
  GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  /// This frame's shadow casters, by mesh, and where their instances start in shadowInstances_.
  std::vector<Batch> casters_;
  std::vector<MeshInstance> casterInstances_;
  std::vector<size_t> casterCounts_;
  /// What the shadow map holds: the sun's box, the casters per batch and their instances.
  glm::mat4 drawnSunViewProj_{0.0f};
  std::vector<size_t> drawnCounts_;
  std::vector<MeshInstance> drawnCasters_;
  GLuint shadowInstances_ = 0;
  size_t shadowInstanceCapacity_ = 0;
  GLuint quadBuffer_ = 0, blobVao_ = 0, blobInstances_ = 0, particleVao_ = 0, particleInstances_ = 0, spriteVao_ = 0;
  GLuint meshInstances_ = 0;
  size_t meshInstanceCapacity_ = 0, blobCapacity_ = 0, particleCapacity_ = 0;
  std::vector<Batch> opaque_, transparent_;
  /// The runs of a large mesh in view, while one is placed.
  std::vector<MeshSection> runs_;
  std::vector<MeshInstance> frameInstances_;
  std::vector<Blob> blobs_;
  std::vector<Billboard> billboards_;
  struct TrailVertex {
    glm::vec3 position;
    glm::vec4 color;
  };
  GLuint trailVao_ = 0, trailBuffer_ = 0;
  size_t trailCapacity_ = 0;
  std::vector<TrailVertex> trailVertices_;
  std::vector<SwingTrail::Edge> edges_;
  SceneDrawStats stats_;
};

}  // namespace dw
