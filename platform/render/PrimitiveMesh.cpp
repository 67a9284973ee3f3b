#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Around-the-axis segments per detail level; llvmpipe shades vertices on one thread, so even the
// finest stays low-poly.
constexpr int kSegments[kDetailLevels] = {12, 9, 6};

std::uint32_t add(MeshData& m, glm::vec3 p, glm::vec3 n, float top, glm::vec3 tint = glm::vec3(1.0f)) {
  m.vertices.push_back({p, n, top, tint});
  return std::uint32_t(m.vertices.size() - 1);
}

// Takes the corners in order around the edge, in either direction, and splits along a-c. Crossed
// corners would give overlapping triangles.
void quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Generators only need to get the triangles right; this turns each one outward, judged by its
// vertices' normals, so no generator has to think about winding.
void orientOutward(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Swapping two corners reverses the winding. A zero-area triangle gives a dot product of 0 and
    // stays as it is.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// Each face gets its own four vertices, 24 in all, because a shared corner could carry only one
// normal and the edges would shade round.
MeshData box() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      // u only has to be perpendicular to n, and v follows from both: for the +y face n is (0, 1,
      // 0), u is (1, 0, 0) and v is (0, 0, -1).
      const glm::vec3 u = axis == 0 ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
      const glm::vec3 v = glm::cross(n, u);
      const float top = axis == 1 && sign > 0 ? 1.0f : 0.0f;
      const glm::vec3 c = n * 0.5f;
      const auto i0 = add(m, c - u * 0.5f - v * 0.5f, n, top);
      const auto i1 = add(m, c + u * 0.5f - v * 0.5f, n, top);
      const auto i2 = add(m, c + u * 0.5f + v * 0.5f, n, top);
      const auto i3 = add(m, c - u * 0.5f + v * 0.5f, n, top);
      quad(m, i0, i1, i2, i3);
    }
  return m;
}

/// Rings of a surface of revolution joined into quads; each ring is (radius, y, normal y, normal xz).
struct Ring {
  float radius, y, normalY, normalXZ;
};
// Appends to whatever `m` already holds, hence the `first` offset. A ring's two normal parts must
// not both be 0, or normalize divides by zero.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const std::uint32_t first = std::uint32_t(m.vertices.size());
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * float(s) / float(segments);
      const glm::vec3 dir(std::cos(a), 0, std::sin(a));
      add(m, dir * r.radius + glm::vec3(0, r.y, 0), glm::normalize(dir * r.normalXZ + glm::vec3(0, r.normalY, 0)),
          r.y > 0 ? 1.0f : 0.0f);
    }
  // Each ring repeats its first point at the seam, so 12 segments make rows of 13 and ring 1
  // starts at first + 13.
  const std::uint32_t row = std::uint32_t(segments) + 1;
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
      const std::uint32_t a = first + i * row + s;
      quad(m, a, a + 1, a + row + 1, a + row);
    }
}

// The rim is duplicated rather than shared with the side, so the cap keeps its flat normal and the
// edge stays sharp.
void disc(MeshData& m, float y, float radius, float normalY, float top, int segments) {
  const auto centre = add(m, {0, y, 0}, {0, normalY, 0}, top);
  const std::uint32_t first = std::uint32_t(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * float(s) / float(segments);
    add(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, normalY, 0}, top);
  }
  for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
}

/// A sphere of `radius` whose upper half is raised by `lift` and lower half lowered by it.
MeshData roundedLathe(float radius, float lift, int segments) {
  // Coarser outlines need fewer latitude rings: a third as many per half as there are segments.
  const int halfRings = std::max(2, segments / 3);
  std::vector<Ring> rings;
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i <= halfRings; ++i) {
      // The angle runs from the top pole to the equator in the first half and on to the bottom
      // pole in the second. The equator is therefore emitted twice, and the strip between the two
      // copies is a capsule's straight wall; with no lift it has no area.
      const float phi = kPi * 0.5f * float(half * halfRings + i) / float(halfRings);
      const float y = std::cos(phi) * radius;
      rings.push_back({std::sin(phi) * radius, y + (half == 0 ? lift : -lift), std::cos(phi), std::sin(phi)});
    }
  MeshData m;
  lathe(m, rings, segments);
  return m;
}

MeshData cylinder(int segments) {
  MeshData m;
  lathe(m, {{0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 0, 1}}, segments);
  for (auto& v : m.vertices) v.top = 0;  // only the top face takes the second colour
  disc(m, 0.5f, 0.5f, 1, 1, segments);
  disc(m, -0.5f, 0.5f, -1, 0, segments);
  return m;
}

MeshData cone(int segments) {
  MeshData m;
  // Slope normal of a cone of radius 0.5 and height 1: (h, r) = (1, 0.5) normalised.
  const float ny = 0.5f / std::sqrt(1.25f), nxz = 1.0f / std::sqrt(1.25f);
  // The tip is a ring of radius 0, so each segment keeps its own slope normal there instead of
  // sharing one.
  lathe(m, {{0.5f, -0.5f, ny, nxz}, {0.0f, 0.5f, ny, nxz}}, segments);
  disc(m, -0.5f, 0.5f, -1, 0, segments);
  return m;
}

MeshData plane() {
  MeshData m;
  const glm::vec3 n(0, 1, 0);
  // The order in which the arguments run is unspecified, but each corner carries its own returned
  // index, so the quad comes out right regardless.
  quad(m, add(m, {-0.5f, 0, -0.5f}, n, 1), add(m, {0.5f, 0, -0.5f}, n, 1), add(m, {0.5f, 0, 0.5f}, n, 1),
       add(m, {-0.5f, 0, 0.5f}, n, 1));
  return m;
}

}  // namespace

// An edge's middle lies radius * (1 - cos(pi / segments)) inside the circle. At 10 px, 6 segments
// stray 1.34 px and 9 stray 0.60, so level 1 is chosen; level 2 serves up to about 5.6 px and
// level 1 up to about 12.4.
int detailLevelFor(float pixelRadius) {
  // The coarsest level whose polygon strays at most ~0.75 px inside the true outline.
  for (int level = kDetailLevels - 1; level > 0; --level)
    if (pixelRadius * (1 - std::cos(kPi / float(kSegments[level]))) <= 0.75f) return level;
  return 0;
}

MeshData buildPrimitive(MeshShape shape, int level) {
  const int segments = kSegments[std::clamp(level, 0, kDetailLevels - 1)];
  MeshData m;
  switch (shape) {
    case MeshShape::Box: m = box(); break;
    case MeshShape::Sphere: m = roundedLathe(0.5f, 0, segments); break;
    case MeshShape::Cylinder: m = cylinder(segments); break;
    case MeshShape::Cone: m = cone(segments); break;
    case MeshShape::Plane: m = plane(); break;
    // Returns directly because buildCapsule has already oriented its triangles.
    case MeshShape::Capsule: return buildCapsule(0.5f, 2.0f, level);
    case MeshShape::Heightfield:
    case MeshShape::Triangles:
    case MeshShape::Model: break;  // built from the renderer's data
  }
  orientOutward(m);
  return m;
}

// `height` includes both caps: height 2 and radius 0.5 lift each half by 0.5, putting the top at y
// = 1. A height below twice the radius gives a plain sphere of that radius.
MeshData buildCapsule(float radius, float height, int level) {
  MeshData m = roundedLathe(radius, std::max(0.0f, height * 0.5f - radius), kSegments[std::clamp(level, 0, kDetailLevels - 1)]);
  orientOutward(m);
  return m;
}

namespace {

// White leaves the colour unchanged, so an empty or short tint list is fine.
glm::vec3 tintAt(const std::vector<Color>& tints, size_t i) {
  if (i >= tints.size()) return glm::vec3(1.0f);
  return {tints[i].r, tints[i].g, tints[i].b};
}

}  // namespace

MeshData buildHeightfield(const std::vector<float>& heights, int columns, const std::vector<Color>& tints) {
  MeshData m;
  m.faceted = true;
  if (columns < 2 || heights.size() < size_t(columns) * 2) return m;
  const int rows = int(heights.size()) / columns;
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  const float middle = (*lo + *hi) * 0.5f;
  const float dx = 1.0f / float(columns - 1), dz = 1.0f / float(rows - 1);
  auto h = [&](int x, int z) {
    return heights[size_t(std::clamp(z, 0, rows - 1)) * columns + size_t(std::clamp(x, 0, columns - 1))];
  };
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      const glm::vec3 n = glm::normalize(glm::vec3((h(x - 1, z) - h(x + 1, z)) / (2 * dx), 1.0f,
                                                   (h(x, z - 1) - h(x, z + 1)) / (2 * dz)));
      add(m, {-0.5f + float(x) * dx, h(x, z), -0.5f + float(z) * dz}, n, h(x, z) > middle ? 1.0f : 0.0f,
          tintAt(tints, size_t(z) * size_t(columns) + size_t(x)));
    }
  for (int z = 0; z + 1 < rows; ++z)
    for (int x = 0; x + 1 < columns; ++x) {
      const std::uint32_t a = std::uint32_t(z * columns + x);
      quad(m, a, a + 1, a + 1 + columns, a + columns);
    }
  orientOutward(m);
  // Bands of a few rows: a piece of ground the camera sees the edge of draws only the bands in view.
  constexpr int kRowsPerSection = 4;
  const std::uint32_t indicesPerRow = std::uint32_t(columns - 1) * 6;
  for (int z = 0; z + 1 < rows; z += kRowsPerSection) {
    const int end = std::min(z + kRowsPerSection, rows - 1);
    MeshSection s;
    s.firstIndex = std::uint32_t(z) * indicesPerRow;
    s.indexCount = std::uint32_t(end - z) * indicesPerRow;
    s.min = s.max = m.vertices[size_t(z) * size_t(columns)].position;
    for (size_t v = size_t(z) * size_t(columns); v < size_t(end + 1) * size_t(columns); ++v) {
      s.min = glm::min(s.min, m.vertices[v].position);
      s.max = glm::max(s.max, m.vertices[v].position);
    }
    m.sections.push_back(s);
  }
  return m;
}

MeshData buildTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                        const std::vector<Color>& tints) {
  MeshData m;
  m.doubleSided = true;
  float lo = 0, hi = 0;
  if (!vertices.empty()) {
    lo = hi = vertices[0].y;
    for (const auto& v : vertices) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
  }
  const float middle = (lo + hi) * 0.5f;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const int n = int(vertices.size());
    // A bad index drops just its own triangle; the rest are still built.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    glm::vec3 normal = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // A zero-area triangle has no direction to normalise, so it gets straight up instead of a
    // division by zero.
    normal = glm::length(normal) > 0 ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    for (int k : {a, b, c}) {
      // The size before adding is the index the new vertex will get. Corners are copied per
      // triangle to keep flat normals, so two triangles sharing an edge produce 6 vertices.
      m.indices.push_back(std::uint32_t(m.vertices.size()));
      add(m, vertices[k], normal, vertices[k].y > middle ? 1.0f : 0.0f, tintAt(tints, size_t(k)));
    }
  }
  return m;
}

MeshData buildGrid(int cells, const std::vector<bool>& keep) {
  MeshData m;
  cells = std::max(cells, 1);
  const int n = cells + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      add(m, {float(x) / float(cells) - 0.5f, 0.0f, float(z) / float(cells) - 0.5f}, {0, 1, 0}, 1.0f);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      if (!keep.empty() && !keep[size_t(z * cells + x)]) continue;
      const std::uint32_t a = std::uint32_t(z * n + x);
      quad(m, a, a + 1, a + 1 + std::uint32_t(n), a + std::uint32_t(n));
    }
  orientOutward(m);
  return m;
}

}  // namespace dw
