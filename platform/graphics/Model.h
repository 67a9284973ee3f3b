#pragma once
// Low-poly models as data: "Models/PalmCrown" is assets/Resources/Models/PalmCrown.json, holding
// {"vertices": [[x, y, z], ...], "indices": [...], "colors": ["#rrggbb", ...]}, one colour per vertex.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Resources.h"
#include "platform/core/Color.h"

namespace dw {

/// What is wrong with triangle data (three indices each, colours none or one per vertex), or "";
/// `what` names the data in the message ("a model").
std::string trianglesProblem(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                             const std::vector<Color>& colors, const std::string& what);

/// Flat-shaded triangles in shape space (three indices each), coloured per vertex; a MeshRenderer
/// with shape Model draws one, scaled by its size and tinted by its colour.
struct Model : Asset {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  std::vector<Color> colors;

  static void reflect(TypeBuilder& t);
  /// "" when the model can be drawn, else what is wrong with it.
  std::string dataError() const;
};

}  // namespace dw
