#pragma once
// ScreenBuilder: the one way the game builds its screens in code. Every element is one call:
// where it sits in its parent (a Place), what it shows (a sprite, a text by locale key) and,
// for controls, what it does. Texts are locale keys: the label shows the key's text in the
// current language and follows language changes (a LocalizedText writing through a
// TextWrapper); numbers and names that code writes go through Plain().
//
//   game::ScreenBuilder ui(engine.scene(), engine.assets());
//   engine::RectTransform& canvas = ui.Canvas("Interface");         // 1080 x 1920, events
//   engine::RectTransform& menu = ui.Column(canvas, "Menu", Place::Bottom({0, 120}, {900, 600}),
//                                           {.spacing = 24});
//   ui.Label(menu, "Title", Place::Tall(120), "level", TextStyle::Title(90));
//   ui.Button(menu, "Play", Place::Tall(160), "play", ButtonStyle::Green(), [&] { app.Go(); });
//   ui.Toggle(menu, "Sound", Place::Tall(96), "sound", true, [](bool on) { ... });
//
// Units are canvas units of the 1080 x 1920 reference (the canvas scales to the window).
// Sprites are asset names ("UI/Panel"); a sprite with nine-slice borders is drawn sliced.
// Decoration (panels, icons, labels) takes no touches unless asked: only controls do, so
// a finger on a picture still steers the runner.

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"
#include "game/services/SFX.h"

namespace engine {
class AssetDb;
class Button;
class Component;
class Image;
class InputField;
class RectTransform;
class Scene;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class TextWrapper;
class UIMenuBase;

// Where an element sits in its parent's rectangle. Pinned places put the element's pivot on
// the same point of the parent (Place::TopLeft pins the top-left corners together), so
// `position` is the offset from that point; stretched places follow the parent's size.
struct Place {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{0.0f, 0.0f};
  // The plain size on a pinned axis; on a stretched axis what is added to the parent's span
  // (negative: smaller than the parent).
  engine::Vector2 size{0.0f, 0.0f};
  // In a Column or Row: the preferred size along it and the share of the spare room taken
  // (-1: not set). Any of them set gives the element a LayoutElement.
  float preferredWidth = -1.0f, preferredHeight = -1.0f;
  float flexibleWidth = -1.0f, flexibleHeight = -1.0f;

  // Pinned to `anchor` (fractions of the parent: (0, 0) bottom-left, (1, 1) top-right).
  static Place At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
  static Place TopLeft(engine::Vector2 position, engine::Vector2 size) {
    return At({0, 1}, position, size);
  }
  static Place Top(engine::Vector2 position, engine::Vector2 size) {
    return At({0.5f, 1}, position, size);
  }
  static Place TopRight(engine::Vector2 position, engine::Vector2 size) {
    return At({1, 1}, position, size);
  }
  static Place Left(engine::Vector2 position, engine::Vector2 size) {
    return At({0, 0.5f}, position, size);
  }
  static Place Center(engine::Vector2 position, engine::Vector2 size) {
    return At({0.5f, 0.5f}, position, size);
  }
  static Place Right(engine::Vector2 position, engine::Vector2 size) {
    return At({1, 0.5f}, position, size);
  }
  static Place BottomLeft(engine::Vector2 position, engine::Vector2 size) {
    return At({0, 0}, position, size);
  }
  static Place Bottom(engine::Vector2 position, engine::Vector2 size) {
    return At({0.5f, 0}, position, size);
  }
  static Place BottomRight(engine::Vector2 position, engine::Vector2 size) {
    return At({1, 0}, position, size);
  }
  // Over the whole parent, `left`, `bottom`, `right` and `top` in from its edges.
  static Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Across the top (bottom) of the parent, `y` from that edge, `height` tall, `inset` in from
  // both sides.
  static Place TopBar(float y, float height, float inset = 0);
  static Place BottomBar(float y, float height, float inset = 0);
  // An entry of a Column: `height` tall, as wide as the column.
  static Place Tall(float height);
  // An entry of a Row: `width` wide (or its content's width), and `flexible` shares of the
  // row's spare room.
  static Place Wide(float width, float flexible = -1.0f);
  static Place Share(float flexible) { return Wide(-1.0f, flexible); }

  Place& WithPivot(engine::Vector2 value) {
    pivot = value;
    return *this;
  }
};

// What a text element says. A plain string is a locale key (the rule on every screen);
// Plain() marks a text made by code: a number, a name.
struct Words {
  Words(const char* localeKey) : text(localeKey) {}
  Words(std::string localeKey) : text(std::move(localeKey)) {}
  std::string text;
  bool isKey = true;
};
inline Words Plain(std::string text) {
  Words w(std::move(text));
  w.isKey = false;
  return w;
}

struct TextStyle {
  int size = 48;
  engine::Color color = engine::Color::white;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool bold = true;
  float outline = 0.0f;  // canvas units; 0: none
  engine::Color outlineColor{0.08f, 0.10f, 0.25f, 0.9f};
  engine::Vector2 shadow{0.0f, 0.0f};
  engine::Color shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
  // Shrinks the text (down to half its size) to fit its rectangle: room for long languages.
  bool fit = false;

  // Bold white with a dark outline: over the 3D scene.
  static TextStyle Title(int size);
  // Dark ink on the light panels.
  static TextStyle Ink(int size, engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft);
  TextStyle& Align(engine::TextAnchor value) {
    alignment = value;
    return *this;
  }
  TextStyle& Regular() {
    bold = false;
    return *this;
  }
  TextStyle& Bold() {
    bold = true;
    return *this;
  }
  TextStyle& NoOutline() {
    outline = 0.0f;
    return *this;
  }
  TextStyle& Fit() {
    fit = true;
    return *this;
  }
};

struct ButtonStyle {
  engine::Color color{0.25f, 0.78f, 0.35f};
  int textSize = 58;
  const char* sprite = "UI/Button";
  static ButtonStyle Green() { return {}; }
  static ButtonStyle Blue() { return {{0.22f, 0.52f, 0.98f}}; }
  static ButtonStyle Orange() { return {{0.98f, 0.45f, 0.18f}}; }
};

struct StackStyle {
  float spacing = 0.0f;
  engine::RectOffset padding{};
  // Children keep their preferred sizes along the stack instead of sharing all of it.
  bool expand = false;
};

// The palette of the screens (ART.md: bright, friendly, dark ink and outlines).
namespace palette {
inline const engine::Color kInk(0.13f, 0.16f, 0.28f);
inline const engine::Color kOutline(0.08f, 0.10f, 0.25f, 0.9f);
inline const engine::Color kShade(0.05f, 0.08f, 0.2f, 0.5f);
inline const engine::Color kPanel(1.0f, 1.0f, 1.0f, 0.94f);
inline const engine::Color kOrange(0.98f, 0.45f, 0.18f);
inline const engine::Color kGreen(0.25f, 0.78f, 0.35f);
inline const engine::Color kBlue(0.22f, 0.52f, 0.98f);
inline const engine::Color kGold(1.0f, 0.78f, 0.2f);
}  // namespace palette

class ScreenBuilder {
 public:
  ScreenBuilder(engine::Scene& scene, engine::AssetDb& assets);

  // A screen-overlay canvas with the whole of 1080 x 1920 fitted into the window, and the
  // scene's event system on it unless one exists.
  engine::RectTransform& Canvas(const std::string& name, int sortingOrder = 0);

  // A bare rectangle.
  engine::RectTransform& Node(engine::Component& parent, const std::string& name,
                              const Place& place);
  // A rectangle showing a sprite (nothing but colour when the sprite is not found).
  engine::Image& Panel(engine::Component& parent, const std::string& name, const Place& place,
                       const std::string& sprite, const engine::Color& color);
  // The same sprite drawn on an existing element.
  engine::Image& Picture(engine::Component& on, const std::string& sprite,
                         const engine::Color& color);
  // A text. Its TextWrapper is what code writes to (counters, ranks).
  TextWrapper& Label(engine::Component& parent, const std::string& name, const Place& place,
                     const Words& words, const TextStyle& style);
  // A text on an existing element.
  TextWrapper& LabelOn(engine::Component& on, const Words& words, const TextStyle& style);

  // A rounded button with a label; onClick runs on a tap, on Return or the gamepad's A
  // while selected.
  engine::Button& Button(engine::Component& parent, const std::string& name, const Place& place,
                         const Words& label, const ButtonStyle& style,
                         std::function<void()> onClick);
  // A round button with an icon.
  engine::Button& IconButton(engine::Component& parent, const std::string& name, const Place& place,
                             const std::string& icon, const engine::Color& color,
                             std::function<void()> onClick);
  // A check box with a label; the whole row takes the tap. onChange gets the new value.
  engine::Toggle& Toggle(engine::Component& parent, const std::string& name, const Place& place,
                         const Words& label, bool on, std::function<void(bool)> onChange);
  // A one-line text field; `characterLimit` characters at most (0: none). onEndEdit gets the
  // whole text when an edit ends.
  engine::InputField& TextField(engine::Component& parent, const std::string& name,
                                const Place& place, const Words& placeholder, int characterLimit,
                                std::function<void(const std::string&)> onEndEdit);

  // Children laid out top to bottom (Column) or left to right (Row), in creation order.
  engine::RectTransform& Column(engine::Component& parent, const std::string& name,
                                const Place& place, const StackStyle& style = {});
  engine::RectTransform& Row(engine::Component& parent, const std::string& name, const Place& place,
                             const StackStyle& style = {});

  // A screen: a UIMenuBase subclass on its own node with a CanvasGroup and, when `animated`,
  // the shared show / hide animator (UIMenuAnimations.h). Build its content under it; the
  // UIMenusController on the root registers it. It starts switched off (nothing to animate
  // away at start-up): the first Show() brings it in.
  template <class Menu>
  Menu& Screen(engine::Component& parent, const std::string& name, const Place& place,
               bool animated = true) {
    engine::GameObject& go = ScreenNode(parent, name, place);
    Menu& menu = go.template AddComponent<Menu>();
    if (animated) Animate(menu);
    go.SetActive(false);
    return menu;
  }

  engine::Sprite* SpriteNamed(const std::string& name) const;
  engine::Scene& scene() const { return scene_; }

 private:
  engine::GameObject& ScreenNode(engine::Component& parent, const std::string& name,
                                 const Place& place);
  void Animate(UIMenuBase& menu);
  void ClickSound(engine::Button& button) const;

  engine::Scene& scene_;
  engine::AssetDb& assets_;
  SFX clickSound_;
};

}  // namespace game
