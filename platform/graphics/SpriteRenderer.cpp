/*
 * Lists the sprite's fields under their data names and registers the component; values are not
 * checked here, so code that reads them must handle the full range.
 */
#include "platform/graphics/SpriteRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace dw {

void SpriteRenderer::reflect(TypeBuilder& t) {
  t.field("spritePath", &SpriteRenderer::spritePath)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("billboard", &SpriteRenderer::billboard)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

DW_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace dw
