#include "platform/render/GroundCover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/MeshRenderer.h"

namespace dw {

void GroundCover::begin() { seen_.clear(); }

void GroundCover::add(const MeshRenderer& ground, const GpuMesh* mesh, const glm::mat4& model) {
  // Only pieces laid flat along the world axes, facing up: their cells are boxes in x and z.
  const bool flat = model[0].y == 0 && model[0].z == 0 && model[1].x == 0 && model[1].z == 0 && model[2].x == 0 &&
                    model[2].y == 0 && model[0].x > 0 && model[1].y > 0 && model[2].z > 0;
  if (flat && ground.heightColumns >= 2) seen_.push_back({&ground, mesh, model});
}

bool GroundCover::end() {
  const bool same = seen_.size() == pieces_.size() &&
                    std::equal(seen_.begin(), seen_.end(), pieces_.begin(), [](const Seen& s, const Piece& p) {
                      return s.mesh == p.mesh && s.model == p.model;
                    });
  if (same) return false;
  pieces_.clear();
  highest_ = -std::numeric_limits<float>::infinity();
  for (const Seen& s : seen_) {
    const MeshRenderer& r = *s.renderer;
    Piece p{s.mesh, s.model, {}, {}, {}, r.heightColumns, int(r.heights.size()) / r.heightColumns, {}};
    // The heightfield spans [-0.5, 0.5] in x and z of its shape space (see PrimitiveMesh.h).
    const glm::vec2 origin(s.model[3].x, s.model[3].z), span(s.model[0].x, s.model[2].z);
    p.lo = origin - span * 0.5f;
    p.hi = origin + span * 0.5f;
    p.cell = span / glm::vec2(float(p.columns - 1), float(p.rows - 1));
    p.heights.reserve(size_t(p.columns) * size_t(p.rows));
    for (size_t i = 0; i < size_t(p.columns) * size_t(p.rows); ++i) {
      p.heights.push_back(s.model[3].y + s.model[1].y * r.heights[i]);
      highest_ = std::max(highest_, p.heights.back());
    }
    pieces_.push_back(std::move(p));
  }
  overlapping_ = false;
  for (size_t i = 0; i < pieces_.size(); ++i)
    for (size_t j = i + 1; j < pieces_.size(); ++j) {
      const glm::vec2 lo = glm::max(pieces_[i].lo, pieces_[j].lo), hi = glm::min(pieces_[i].hi, pieces_[j].hi);
      // Neighbours share an edge; sharing more than a sliver is an overlap.
      overlapping_ = overlapping_ || (hi.x - lo.x > 1e-3f && hi.y - lo.y > 1e-3f);
    }
  return true;
}

bool GroundCover::covers(glm::vec2 lo, glm::vec2 hi, float height) const {
  if (overlapping_ || pieces_.empty()) return false;
  double covered = 0;
  for (const Piece& p : pieces_) {
    const glm::vec2 a = glm::max(lo, p.lo), b = glm::min(hi, p.hi);
    if (a.x >= b.x || a.y >= b.y) continue;
    // Between samples the ground is flat triangles, so it stands no lower than the lowest sample
    // of any cell the box touches.
    const glm::ivec2 first = glm::clamp(glm::ivec2(glm::floor((a - p.lo) / p.cell)), glm::ivec2(0),
                                        glm::ivec2(p.columns - 1, p.rows - 1));
    const glm::ivec2 last = glm::clamp(glm::ivec2(glm::ceil((b - p.lo) / p.cell)), glm::ivec2(0),
                                       glm::ivec2(p.columns - 1, p.rows - 1));
    for (int z = first.y; z <= last.y; ++z)
      for (int x = first.x; x <= last.x; ++x)
        if (p.heights[size_t(z) * size_t(p.columns) + size_t(x)] <= height) return false;
    covered += double(b.x - a.x) * double(b.y - a.y);
  }
  return covered >= double(hi.x - lo.x) * double(hi.y - lo.y) * (1.0 - 1e-6);
}

}  // namespace dw
