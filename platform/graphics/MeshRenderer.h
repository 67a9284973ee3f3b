#pragma once
// A shape the renderer draws on this object: a primitive, a heightfield or a triangle mesh given in
// data, with colours and blend shapes.
//
// Shape space, before the object's transform (y is up):
//   Box       the cube [-0.5, 0.5]^3, scaled by `size`
//   Sphere    radius 0.5 (an ellipsoid once `size` is not uniform)
//   Cylinder  radius 0.5 in x/z, y in [-0.5, 0.5], scaled by `size`
//   Cone      base of radius 0.5 at y = -0.5, apex at y = 0.5, scaled by `size`
//   Capsule   along y: diameter min(size.x, size.z), total height max(size.y, diameter); never
//             squashed, so its caps stay round
//   Plane     the square [-0.5, 0.5] in x/z at y = 0 facing +y, scaled by size.x and size.z
//   Heightfield `heights` row by row (`heightColumns` samples per row along x, rows along z) over the
//             square [-0.5, 0.5] in x/z; size.x and size.z scale the square, size.y the heights
//   Triangles `vertices` scaled by `size`, three `indices` per triangle
//   Model     the triangles of a model asset (`model`, see Model.h) scaled by `size`
// Heightfields and triangle meshes may colour their points: `colors` holds one colour per height or
// per vertex, which multiplies the main colour. A heightfield may take its heights and colours from a
// `heightmap` instead (an area of a heightmap asset, see Heightmap.h), which fills `heights`,
// `heightColumns` and `colors` when the object wakes. A plane with `waveHeight` above 0 is a water surface:
// finely divided, its vertices rise and fall in moving waves of that height (in world units).
// The result is then offset by `center`, and the blend shapes apply before the object's transform.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Codec.h"
#include "platform/core/Color.h"
#include "platform/assets/Heightmap.h"
#include "platform/assets/Resources.h"
#include "platform/core/Component.h"

namespace dw {

struct Model;

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Cone, Plane, Heightfield, Triangles, Model };
DW_ENUM_NAMES(MeshShape, "Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Heightfield", "Triangles", "Model")

/// A named deformation of the shape. At weight w (0 to 100, as animation data writes it) the shape
/// is scaled about `center` by mix(1, scale, w / 100) and moved by offset * w / 100, in shape space.
/// A net's "spread" shape is scale (1, 0.2, 1): it flattens as the weight rises; "closed" is
/// (0.3, 1.5, 0.3): it gathers into a tall bundle.
struct BlendShape {
  std::string name;
  glm::vec3 scale{1.0f};
  glm::vec3 offset{0.0f};
  float weight = 0;
  static void reflect(TypeBuilder& t) {
    t.field("name", &BlendShape::name).field("scale", &BlendShape::scale).field("offset", &BlendShape::offset)
        .field("weight", &BlendShape::weight);
  }
};

/// Draws a shape with a main colour (and an optional second colour on its top face or detail).
class MeshRenderer : public Component {
public:
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  Color color;
  /// Drawn on the top face (box, cylinder, plane) or the upper half (other shapes) when enabled.
  Color secondColor;
  bool useSecondColor = false;
  bool castShadows = true;
  bool receiveShadows = true;
  std::vector<float> heights;
  int heightColumns = 0;
  HeightmapArea heightmap;
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  std::vector<Color> colors;
  AssetRef<Model> model;
  float waveHeight = 0;
  std::vector<BlendShape> blendShapes;

  static void reflect(TypeBuilder& t);

  /// Takes the heightmap's area, then checks the heightfield or mesh data; logs what is wrong and where.
  void awake() override;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  int blendShapeCount() const { return int(blendShapes.size()); }
  /// The index of a blend shape by name, or -1.
  int blendShapeIndex(const std::string& name) const;
  /// Returns false, changing nothing, when there is no such blend shape.
  bool setBlendShapeWeight(int index, float weight);
  bool setBlendShapeWeight(const std::string& name, float weight);
  /// 0 when there is no such blend shape.
  float getBlendShapeWeight(int index) const;
  float getBlendShapeWeight(const std::string& name) const;

  /// Shape space to object-local space: `center`, the blend shapes and (except for capsules) `size`.
  glm::mat4 shapeMatrix() const;
  /// Shape space to world space.
  glm::mat4 worldMatrix() const;
  /// The world-space box around the drawn shape.
  Bounds bounds() const;
  /// "" when the data can be drawn, else what is wrong with it.
  std::string dataError() const;
  /// Capsule dimensions in shape space (before blend shapes).
  float capsuleRadius() const;
  float capsuleHeight() const;

private:
  Bounds pointBounds(const glm::mat4& m) const;
};

}  // namespace dw
