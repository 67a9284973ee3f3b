#pragma once
// Draws widgets and world texts through Dear ImGui's draw lists and fonts, and hosts the ImGui
// frame that the pause menu and overlays add windows to.

#include <memory>
#include <string>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;
struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace dw {

class Engine;
class TextureCache;
class UiSystem;
struct UiDrawItem;

/// The widgets' letters rasterised into an atlas. It needs neither GL nor an ImGui context, so it
/// can be made on any thread while the window opens.
std::unique_ptr<ImFontAtlas> rasteriseWidgetFonts();

/// The ImGui side of the renderer; one per window, with the window's GL context current. `fonts`
/// comes from rasteriseWidgetFonts().
class WidgetRenderer {
public:
  WidgetRenderer(SDL_Window* window, void* glContext, std::unique_ptr<ImFontAtlas> fonts);
  ~WidgetRenderer();
  WidgetRenderer(const WidgetRenderer&) = delete;
  WidgetRenderer& operator=(const WidgetRenderer&) = delete;

  /// Lets ImGui see an event; true when one of its windows wants the mouse.
  bool processEvent(const SDL_Event& event);
  void beginFrame();
  /// Every active world text, outlined, and the letters of world sprites that are generated icons,
  /// projected through the main camera, behind the widgets.
  void drawWorldTexts(Engine& engine, glm::vec2 screen, TextureCache& textures);
  /// The UI system's draw list, in order.
  void drawWidgets(const UiSystem& ui, glm::vec2 screen, TextureCache& textures);
  /// Renders what the frame collected into the current framebuffer.
  void endFrame();

private:
  void drawImage(ImDrawList& list, const UiDrawItem& item, float height, TextureCache& textures);
  void drawText(ImDrawList& list, const UiDrawItem& item, float height);
  std::unique_ptr<ImFontAtlas> fonts_;
  ImFont* font_ = nullptr;
  /// The mouse as its events told it, in window units. ImGui's SDL backend asks SDL for the mouse
  /// state instead, which events pushed by tests and input scripts never change.
  glm::vec2 mouse_{-1.0e6f};
  bool mouseSeen_ = false, mouseHeld_ = false, mousePressedSinceFrame_ = false;
};

}  // namespace dw
