#include "platform/render/WidgetRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <vector>

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/WorldText.h"
#include "platform/log/Log.h"
#include "platform/render/SdlSubsystems.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dw {

namespace {

// Large enough that big titles stay sharp; smaller sizes are scaled down from it.
constexpr float kFontPixels = 40.0f;

ImU32 toImColor(const Color& c) {
  auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

/// Screen pixels (y up) to ImGui's (y down).
ImVec2 flip(glm::vec2 p, float height) { return {p.x, height - p.y}; }

/// Lines of a text, broken at '\n' and, when wrapping, at the width.
std::vector<std::string> layoutLines(ImFont* font, float size, const std::string& text, float wrapWidth) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string paragraph;
  while (std::getline(in, paragraph)) {
    if (wrapWidth <= 0) {
      lines.push_back(paragraph);
      continue;
    }
    const char* begin = paragraph.c_str();
    const char* end = begin + paragraph.size();
    do {
      const char* cut = font->CalcWordWrapPositionA(size / font->FontSize, begin, end, wrapWidth);
      if (cut == begin) cut = begin + 1;  // a word wider than the box still advances
      lines.emplace_back(begin, cut);
      begin = cut;
      while (begin < end && *begin == ' ') ++begin;
    } while (begin < end);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

/// Draws lines inside a box (ImGui coordinates) at the alignment's fractions.
void drawLines(ImDrawList& list, ImFont* font, float size, ImU32 color, const std::vector<std::string>& lines,
               ImVec2 boxMin, ImVec2 boxMax, float fx, float fy) {
  const float lineHeight = size;
  const float total = lineHeight * float(lines.size());
  float y = boxMin.y + (boxMax.y - boxMin.y - total) * fy;
  for (const std::string& line : lines) {
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
    const float x = boxMin.x + (boxMax.x - boxMin.x - width) * fx;
    list.AddText(font, size, {x, y}, color, line.c_str());
    y += lineHeight;
  }
}

}  // namespace

std::unique_ptr<ImFontAtlas> rasteriseWidgetFonts() {
  auto fonts = std::make_unique<ImFontAtlas>();
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ImFont* font = nullptr;
  if (std::filesystem::is_regular_file(dejaVu)) font = fonts->AddFontFromFileTTF(dejaVu.c_str(), kFontPixels);
  if (!font) {
    logWarning("Widgets: no font at " + dejaVu.string() +
               " (scripts/install-deps installs it); texts use ImGui's small bitmap font");
    fonts->AddFontDefault();
  }
  // A font's size is known once the atlas is built; before that it reads 0 and the widgets' scale
  // would be infinite, leaving every ImGui window empty.
  fonts->Build();
  return fonts;
}

WidgetRenderer::WidgetRenderer(SDL_Window* window, void* glContext, std::unique_ptr<ImFontAtlas> fonts)
    : fonts_(std::move(fonts)), font_(fonts_->Fonts[0]) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(fonts_.get());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.FontGlobalScale = 18.0f / font_->FontSize;
  ImGui::StyleColorsDark();
  {
    auto lock = lockSdlSubsystems();  // it sets SDL hints
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  }
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

WidgetRenderer::~WidgetRenderer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool WidgetRenderer::processEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_MOUSEMOTION:
      mouse_ = {float(event.motion.x), float(event.motion.y)};
      mouseSeen_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = {float(event.button.x), float(event.button.y)};
      mouseSeen_ = true;
      mouseHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
      // A press and release within one frame still counts as held for that frame, or the click is lost.
      mousePressedSinceFrame_ |= mouseHeld_;
      break;
    default: break;
  }
  return ImGui::GetIO().WantCaptureMouse;
}

void WidgetRenderer::beginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (mouseSeen_) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = {mouse_.x, mouse_.y};
    io.MouseDown[0] = mouseHeld_ || mousePressedSinceFrame_;
  }
  mousePressedSinceFrame_ = false;
  ImGui::NewFrame();
}

void WidgetRenderer::endFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void WidgetRenderer::drawWorldTexts(Engine& engine, glm::vec2 screen, TextureCache& textures) {
  Camera* camera = Camera::main(engine);
  if (!camera || screen.y <= 0) return;
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  // Pixels per world unit at one unit in front of the camera.
  const float focal = screen.y / (2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
  for (WorldText* t : engine.findObjectsOfType<WorldText>()) {
    if (!t->enabled() || t->text.empty() || t->color.a <= 0.001f) continue;
    const glm::vec3 at = camera->worldToScreenPoint(t->transform().position(), screen);
    if (at.z < camera->nearClip) continue;
    const float size = t->size * t->transform().lossyScale().y * focal / at.z;
    if (size < 2.0f) continue;
    const auto lines = layoutLines(font_, size, t->text, 0);
    const float fx = t->alignment == TextAlignment::Left ? 0.0f : t->alignment == TextAlignment::Center ? 0.5f : 1.0f;
    const ImVec2 anchor = flip(glm::vec2(at), screen.y);
    // A dark rim keeps the text readable over pale sand and bright sky alike.
    const float rim = std::max(1.0f, size / 16.0f);
    const ImU32 rimColor = toImColor(Color{0, 0, 0, t->color.a * 0.85f});
    for (const ImVec2 d : {ImVec2(-rim, 0), ImVec2(rim, 0), ImVec2(0, -rim), ImVec2(0, rim)}) {
      const ImVec2 p(anchor.x + d.x, anchor.y + d.y);
      drawLines(list, font_, size, rimColor, lines, p, p, fx, 0.5f);
    }
    drawLines(list, font_, size, toImColor(t->color), lines, anchor, anchor, fx, 0.5f);
  }
  // The letters of generated icons shown as world sprites, which the world pass draws as shapes only.
  for (SpriteRenderer* s : engine.findObjectsOfType<SpriteRenderer>()) {
    if (!s->enabled() || s->color.a <= 0.001f) continue;
    const std::shared_ptr<const Sprite> sprite = textures.sprite(s->spritePath);
    if (!sprite || !sprite->icon || sprite->icon->glyph.empty()) continue;
    const glm::vec3 at = camera->worldToScreenPoint(s->transform().position(), screen);
    if (at.z < camera->nearClip) continue;
    const GeneratedIcon& icon = *sprite->icon;
    const float size = s->size.y * s->transform().lossyScale().y * focal / at.z * icon.glyphScale;
    if (size < 4.0f) continue;
    const ImVec2 anchor = flip(glm::vec2(at), screen.y);
    drawLines(list, font_, size, toImColor(icon.glyphColor.withAlpha(icon.glyphColor.a * s->color.a)), {icon.glyph},
              anchor, anchor, 0.5f, 0.5f);
  }
}

void WidgetRenderer::drawWidgets(const UiSystem& ui, glm::vec2 screen, TextureCache& textures) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  for (const UiDrawItem& item : ui.drawList()) {
    if (!item.onScreen || item.color.a <= 0.001f) continue;
    if (item.clipped) {
      // Under a mask: ImGui's clip rectangle (y down) cuts the widget to the mask's rectangle.
      const Rect& clip = item.clipRect;
      if (clip.width() <= 0 || clip.height() <= 0) continue;
      list.PushClipRect(flip({clip.min.x, clip.max.y}, screen.y), flip({clip.max.x, clip.min.y}, screen.y), true);
    }
    if (item.image) drawImage(list, item, screen.y, textures);
    else if (item.text) drawText(list, item, screen.y);
    if (item.clipped) list.PopClipRect();
  }
}

void WidgetRenderer::drawImage(ImDrawList& list, const UiDrawItem& item, float height, TextureCache& textures) {
  const Image& image = *item.image;
  const std::shared_ptr<const Sprite>& sprite = image.sprite.asset;
  const GLuint texture = textures.texture(sprite);
  const ImU32 color = toImColor(item.color);
  const auto& c = item.screenCorners;  // bottom-left, top-left, top-right, bottom-right
  const glm::vec2 ex = c[3] - c[0], ey = c[1] - c[0];
  const float exx = std::max(glm::dot(ex, ex), 1e-6f), eyy = std::max(glm::dot(ey, ey), 1e-6f);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  // A point given in the image's unit square (x right, y up) to a vertex.
  auto vertex = [&](glm::vec2 local) {
    const glm::vec2 p = c[0] + ex * local.x + ey * local.y;
    return std::make_pair(flip(p, height), texture ? ImVec2(local.x, 1.0f - local.y) : white);
  };
  std::vector<glm::vec2> fan;  // centre first, then the rim
  if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
    const float fill = image.visibleFill();
    if (fill <= 0) return;
    constexpr float kPi = std::numbers::pi_v<float>;
    // Origins bottom, right, top, left as angles in the y-up square.
    constexpr float kOrigins[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
    const float start = kOrigins[std::clamp(image.fillOrigin, 0, 3)];
    const float sweep = 2 * kPi * fill * (image.fillClockwise ? -1.0f : 1.0f);
    const int steps = std::max(2, int(std::ceil(64 * fill)));
    fan.push_back({0.5f, 0.5f});
    for (int i = 0; i <= steps; ++i) {
      const float a = start + sweep * float(i) / float(steps);
      const glm::vec2 d(std::cos(a), std::sin(a));
      fan.push_back(glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y))));
    }
  } else {
    // Horizontal and vertical fills come as the visible corners; find them in the unit square.
    for (const glm::vec2& p : item.fillScreenCorners)
      fan.push_back({glm::dot(p - c[0], ex) / exx, glm::dot(p - c[0], ey) / eyy});
  }
  if (texture) list.PushTextureID(ImTextureID(intptr_t(texture)));
  const int triangles = int(fan.size()) - 2;
  list.PrimReserve(triangles * 3, int(fan.size()));
  const ImDrawIdx base = ImDrawIdx(list._VtxCurrentIdx);
  for (const glm::vec2& p : fan) {
    const auto [pos, uv] = vertex(p);
    list.PrimWriteVtx(pos, uv, color);
  }
  for (int t = 0; t < triangles; ++t) {
    // A quad is the fan around its first corner; a radial fill fans around the centre.
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(ImDrawIdx(base + t + 1));
    list.PrimWriteIdx(ImDrawIdx(base + t + 2));
  }
  if (texture) list.PopTextureID();

  if (sprite && sprite->icon && !sprite->icon->glyph.empty()) {
    const GeneratedIcon& icon = *sprite->icon;
    const float size = std::sqrt(eyy) * icon.glyphScale;
    const ImVec2 a = flip(c[1], height), b = flip(c[3], height);
    drawLines(list, font_, size, toImColor(icon.glyphColor.withAlpha(icon.glyphColor.a * item.color.a)), {icon.glyph},
              ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)), ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)), 0.5f, 0.5f);
  }
}

void WidgetRenderer::drawText(ImDrawList& list, const UiDrawItem& item, float height) {
  const Text& text = *item.text;
  if (text.text.empty()) return;
  const auto& c = item.screenCorners;
  const ImVec2 topLeft = flip(c[1], height), bottomRight = flip(c[3], height);
  const float size = text.fontSize * item.pixelsPerUnit;
  if (size < 1.0f) return;
  const float width = bottomRight.x - topLeft.x;
  const auto lines = layoutLines(font_, size, text.text, text.wrap ? width : 0);
  const float fx = horizontalFraction(text.alignment), fy = verticalFraction(text.alignment);
  if (text.outlineColor.a > 0.001f) {
    // The rim fades with the text: item.color carries the text's alpha times its canvas groups'.
    const float rim = std::max(1.0f, size / 16.0f);
    const ImU32 rimColor = toImColor(text.outlineColor.withAlpha(text.outlineColor.a * item.color.a));
    for (const ImVec2 d : {ImVec2(-rim, 0), ImVec2(rim, 0), ImVec2(0, -rim), ImVec2(0, rim)})
      drawLines(list, font_, size, rimColor, lines, ImVec2(topLeft.x + d.x, topLeft.y + d.y),
                ImVec2(bottomRight.x + d.x, bottomRight.y + d.y), fx, fy);
  }
  drawLines(list, font_, size, toImColor(item.color), lines, topLeft, bottomRight, fx, fy);
}

}  // namespace dw
