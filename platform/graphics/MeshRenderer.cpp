#include "platform/graphics/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/graphics/Model.h"
#include "platform/log/Log.h"

namespace dw {

void MeshRenderer::reflect(TypeBuilder& t) {
  t.field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("center", &MeshRenderer::center)
      .field("color", &MeshRenderer::color)
      .field("secondColor", &MeshRenderer::secondColor)
      .field("useSecondColor", &MeshRenderer::useSecondColor)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .field("heights", &MeshRenderer::heights)
      .field("heightColumns", &MeshRenderer::heightColumns)
      .field("heightmap", &MeshRenderer::heightmap)
      .field("vertices", &MeshRenderer::vertices)
      .field("indices", &MeshRenderer::indices)
      .field("colors", &MeshRenderer::colors)
      .field("model", &MeshRenderer::model)
      .field("waveHeight", &MeshRenderer::waveHeight)
      .field("blendShapes", &MeshRenderer::blendShapes);
}

void MeshRenderer::awake() {
  if (heightmap) {
    heights = heightmap.heights();
    heightColumns = heightmap.columns;
    colors = heightmap.colors();
  }
  if (const std::string error = dataError(); !error.empty())
    logError("MeshRenderer on '" + gameObject().path() + "': " + error + "; nothing is drawn");
}

// When two blend shapes share a name the first one wins; the later one can be reached by index
// only.
int MeshRenderer::blendShapeIndex(const std::string& name) const {
  for (size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == name) return int(i);
  return -1;
}

bool MeshRenderer::setBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) return false;
  blendShapes[size_t(index)].weight = weight;
  return true;
}

bool MeshRenderer::setBlendShapeWeight(const std::string& name, float weight) {
  // An unknown name arrives as -1, which the index overload's range check turns away.
  return setBlendShapeWeight(blendShapeIndex(name), weight);
}

float MeshRenderer::getBlendShapeWeight(int index) const {
  return index < 0 || index >= blendShapeCount() ? 0.0f : blendShapes[size_t(index)].weight;
}

float MeshRenderer::getBlendShapeWeight(const std::string& name) const {
  return getBlendShapeWeight(blendShapeIndex(name));
}

// Size (1, 3, 2) gives radius 0.5 and height 3. With size.y at 0.5 the height is raised to 1,
// leaving a plain sphere.
float MeshRenderer::capsuleRadius() const { return 0.5f * std::min(size.x, size.z); }
float MeshRenderer::capsuleHeight() const { return std::max(size.y, 2.0f * capsuleRadius()); }

glm::mat4 MeshRenderer::shapeMatrix() const {
  glm::vec3 scale(1.0f), offset(0.0f);
  for (const BlendShape& b : blendShapes) {
    // Weights are not clamped here. Weight 50 with scale.y 0.2 gives a y factor of 0.6; across
    // several blend shapes the scales multiply while the offsets add up.
    const float t = b.weight / 100.0f;
    scale *= glm::mix(glm::vec3(1.0f), b.scale, t);
    offset += b.offset * t;
  }
  // A capsule's size is already spent on its radius and height, so applying it here would count it
  // twice and squash the caps.
  if (shape != MeshShape::Capsule) scale *= size;
  // The scale acts first and the translation second, so center and the offsets are not stretched
  // by size.
  return glm::scale(glm::translate(glm::mat4(1.0f), center + offset), scale);
}

glm::mat4 MeshRenderer::worldMatrix() const { return transform().localToWorldMatrix() * shapeMatrix(); }

std::string MeshRenderer::dataError() const {
  if (shape == MeshShape::Heightfield) {
    if (heightColumns < 2) return "a heightfield needs heightColumns of at least 2";
    // The column check above must come first, as it keeps this remainder from dividing by zero.
    // With 3 columns, 6 or 9 heights pass, while 3 (a single row) and 7 are refused.
    if (heights.size() < size_t(2 * heightColumns) || heights.size() % size_t(heightColumns) != 0)
      return "a heightfield needs whole rows of " + std::to_string(heightColumns) + " heights and at least two rows, got " +
             std::to_string(heights.size()) + " heights";
    if (!colors.empty() && colors.size() != heights.size())
      return "a heightfield's colors need one colour per height: " + std::to_string(colors.size()) + " colours for " +
             std::to_string(heights.size()) + " heights";
  }
  if (shape == MeshShape::Triangles) return trianglesProblem(vertices, indices, colors, "a triangle mesh");
  if (shape == MeshShape::Model) {
    if (!model) return "a model shape needs a model";
    if (std::string problem = model->dataError(); !problem.empty()) return "model '" + model.path + "': " + problem;
  }
  return "";
}

Bounds MeshRenderer::pointBounds(const glm::mat4& m) const {
  auto world = [&](const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
  Bounds b;
  bool first = true;
  auto add = [&](const glm::vec3& p) {
    const glm::vec3 w = world(p);
    if (first) b = {w, w};
    else b.encapsulate(w);
    first = false;
  };
  switch (shape) {
    case MeshShape::Plane:
      for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) add({x, 0.0f, z});
      break;
    case MeshShape::Heightfield: {
      const size_t rows = heights.size() / size_t(heightColumns);
      for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < size_t(heightColumns); ++c)
          add({float(c) / float(heightColumns - 1) - 0.5f, heights[r * size_t(heightColumns) + c],
               float(r) / float(rows - 1) - 0.5f});
      break;
    }
    case MeshShape::Model:
      for (int i : model->indices) add(model->vertices[size_t(i)]);
      break;
    default:  // Triangles: only the vertices a triangle uses are drawn
      for (int i : indices) add(vertices[size_t(i)]);
      break;
  }
  // An empty index list is valid data but adds no point, so the box shrinks to the shape-space
  // origin.
  if (first) b = {world(glm::vec3(0.0f)), world(glm::vec3(0.0f))};
  return b;
}

Bounds MeshRenderer::bounds() const {
  const glm::mat4 m = worldMatrix();
  const glm::vec3 origin(m[3]);
  if (!dataError().empty()) return {origin, origin};
  // Row i of the linear part says how shape-space x, y and z move world axis i.
  auto row = [&](int i) { return glm::vec3(m[0][i], m[1][i], m[2][i]); };
  auto box = [](const glm::vec3& c, const glm::vec3& half) { return Bounds{c - half, c + half}; };
  glm::vec3 half(0.0f);
  switch (shape) {
    case MeshShape::Box:
      // Adding absolute values picks the corner that reaches furthest along this axis. A box of
      // size (2, 1, 1) turned 45 degrees about y has an x row of about (1.41, 0, 0.71), so half is
      // 1.06.
      for (int i = 0; i < 3; ++i) half[i] = 0.5f * glm::dot(glm::abs(row(i)), glm::vec3(1.0f));
      return box(origin, half);
    case MeshShape::Sphere:
      // The row's length is the furthest a unit sphere reaches along this axis, which stays exact
      // for a stretched or rotated ellipsoid.
      for (int i = 0; i < 3; ++i) half[i] = 0.5f * glm::length(row(i));
      return box(origin, half);
    case MeshShape::Cylinder:
      for (int i = 0; i < 3; ++i) {
        const glm::vec3 r = row(i);
        // The y term is the reach of the axis to an end cap; the root is the reach of the round
        // rim.
        half[i] = 0.5f * std::abs(r.y) + 0.5f * std::sqrt(r.x * r.x + r.z * r.z);
      }
      return box(origin, half);
    case MeshShape::Capsule: {
      // reach is half the straight core, and the surface lies radius away from it. Size (1, 3, 1)
      // gives radius 0.5 and reach 1, so an upright, unscaled capsule extends 1.5 up and down.
      const float radius = capsuleRadius(), reach = 0.5f * capsuleHeight() - radius;
      for (int i = 0; i < 3; ++i) half[i] = reach * std::abs(row(i).y) + radius * glm::length(row(i));
      return box(origin, half);
    }
    case MeshShape::Cone: {
      const glm::vec3 axis(m[1]);
      for (int i = 0; i < 3; ++i) {
        const glm::vec3 r = row(i);
        half[i] = 0.5f * std::sqrt(r.x * r.x + r.z * r.z);
      }
      // Boxes the base disc, then grows the box to take in the apex.
      Bounds b = box(origin - 0.5f * axis, half);
      b.encapsulate(origin + 0.5f * axis);
      return b;
    }
    default:
      return pointBounds(m);
  }
}

DW_REGISTER_COMPONENT(MeshRenderer);

}  // namespace dw
