/*
 * Checks triangle data for model assets and for meshes given inline through one shared function,
 * which returns the first problem it finds or an empty string.
 */
#include "platform/graphics/Model.h"

namespace dw {

void Model::reflect(TypeBuilder& t) {
  t.field("vertices", &Model::vertices).field("indices", &Model::indices).field("colors", &Model::colors);
}

std::string trianglesProblem(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                             const std::vector<Color>& colors, const std::string& what) {
  // No indices at all passes this test and the next, so an empty mesh counts as valid.
  if (indices.size() % 3 != 0) return what + " needs three indices per triangle, got " + std::to_string(indices.size());
  // Once this loop passes, callers can use the indices on vertices without checking them again.
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || size_t(indices[i]) >= vertices.size())
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", outside the " +
             std::to_string(vertices.size()) + " vertices";
  if (!colors.empty() && colors.size() != vertices.size())
    return what + "'s colors need one colour per vertex: " + std::to_string(colors.size()) + " colours for " +
           std::to_string(vertices.size()) + " vertices";
  return "";
}

std::string Model::dataError() const { return trianglesProblem(vertices, indices, colors, "a model"); }

}  // namespace dw
