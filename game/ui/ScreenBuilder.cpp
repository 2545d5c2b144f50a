/*
 * Builds the game's screens in code, out of engine UI components. A Place says where an element
 * sits, Node turns it into an object with a RectTransform, and the other builders add pictures,
 * texts and controls on top of Node. Canvas makes the root the rest hangs from. Pictures and
 * labels let taps through, and each control switches raycasting on for the one image that should
 * catch them. The click sound is looked up once, in the constructor, and copied into the
 * listeners.
 */
#include "game/ui/ScreenBuilder.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/services/LocalizedText.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIMenuAnimations.h"
#include "game/ui/UIMenuBase.h"
#include "game/ui/UIPressBounce.h"

namespace game {

using engine::Vector2;

// One point serves as both anchors and the pivot, so the element lines up with the same point of
// its parent: with anchor {1, 1} and position {-20, -20} its upper-right corner sits 20 in from
// the parent's.
Place Place::At(Vector2 anchor, Vector2 position, Vector2 size) {
  Place p;
  p.anchorMin = p.anchorMax = p.pivot = anchor;
  p.position = position;
  p.size = size;
  return p;
}

// With the anchors at opposite corners, size is the difference from the parent's size, hence
// negative for insets. Fill(10, 14, 10, 0) gives size {-20, -14} and position {0, 7}: in a 300 x
// 100 parent the element is 280 x 86 and reaches from 14 above the bottom to the top edge. Halving
// the differences presumes a pivot in the middle, which is left to Place's default here.
Place Place::Fill(float left, float bottom, float right, float top) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  // Offsets: (left, bottom) from the lower-left corner, (right, top) in from the upper-right.
  p.size = {-(left + right), -(bottom + top)};
  p.position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return p;
}

// y counts downwards from the parent's top edge, hence the sign change. TopBar(20, 100, 30) in a
// parent 1080 wide gives a bar 1020 wide and 100 high whose top lies 20 below that edge.
Place Place::TopBar(float y, float height, float inset) {
  Place p;
  p.anchorMin = {0, 1};
  p.anchorMax = {1, 1};
  p.pivot = {0.5f, 1};
  p.position = {0, -y};
  p.size = {-2.0f * inset, height};
  return p;
}

// The mirror of TopBar: the pivot is on the bottom edge and y counts upwards, so it keeps its
// sign.
Place Place::BottomBar(float y, float height, float inset) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 0};
  p.pivot = {0.5f, 0};
  p.position = {0, y};
  p.size = {-2.0f * inset, height};
  return p;
}

// For entries of a Column or Row: only the preferred height is filled in, which makes Node add a
// LayoutElement for the layout group to read.
Place Place::Tall(float height) {
  Place p;
  p.preferredHeight = height;
  return p;
}

Place Place::Wide(float width, float flexible) {
  Place p;
  p.preferredWidth = width;
  p.flexibleWidth = flexible;
  return p;
}

TextStyle TextStyle::Title(int size) {
  TextStyle s;
  s.size = size;
  // The outline grows in steps with the font size: 60 gets 4, 90 gets 7 and 200 gets 12. The
  // larger threshold has to be tested first, as 200 also satisfies the second test.
  s.outline = size >= 200 ? 12.0f : size >= 90 ? 7.0f : 4.0f;
  return s;
}

TextStyle TextStyle::Ink(int size, engine::TextAnchor alignment) {
  TextStyle s;
  s.size = size;
  s.color = palette::kInk;
  s.alignment = alignment;
  s.bold = false;
  return s;
}

ScreenBuilder::ScreenBuilder(engine::Scene& scene, engine::AssetDb& assets)
    : scene_(scene), assets_(assets) {
  // Every control clicks: the game's "click" sound on the effects group of its mixer.
  clickSound_.clip = assets.Find<engine::AudioClip>("click");
  // Without the mixer the sound simply keeps the group it was constructed with.
  if (auto* mixer = assets.Find<engine::AudioMixer>("GameMixer")) {
    clickSound_.group = mixer->FindGroup("SFX");
  }
}

void ScreenBuilder::ClickSound(engine::Button& button) const {
  if (!clickSound_.IsSet()) return;
  // The listener owns a copy of the sound, so it does not depend on this builder still existing
  // when the button is pressed.
  button.onClick.AddListener([sound = clickSound_] { sound.Play(nullptr); });
}

engine::Sprite* ScreenBuilder::SpriteNamed(const std::string& name) const {
  return assets_.Find<engine::Sprite>(name);
}

engine::RectTransform& ScreenBuilder::Canvas(const std::string& name, int sortingOrder) {
  engine::GameObject& root = scene_.CreateGameObject(name);
  auto& rt = root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
  // 1080 x 1920 fitted whole into any window: a landscape or fullscreen window keeps every
  // element's size and gains room at the sides.
  root.AddComponent<engine::CanvasScaler>().screenMatchMode =
      engine::CanvasScaler::ScreenMatchMode::Expand;
  // One event system serves the scene, so a second canvas does not bring its own.
  if (scene_.FindObjectOfType<engine::EventSystem>(true) == nullptr) {
    root.AddComponent<engine::EventSystem>();
  }
  return rt;
}

engine::RectTransform& ScreenBuilder::Node(engine::Component& parent, const std::string& name,
                                           const Place& place) {
  engine::GameObject& go = scene_.CreateGameObject(name, &parent.transform());
  auto& rt = go.AddComponent<engine::RectTransform>();
  rt.SetAnchors(place.anchorMin, place.anchorMax);
  rt.SetPivot(place.pivot);
  rt.SetAnchoredPosition(place.position);
  rt.SetSizeDelta(place.size);
  // A negative value means "not set", while 0 is a real request. Elements with none of the four
  // set get no LayoutElement; once one is set, the unset ones are passed on negative.
  if (place.preferredWidth >= 0 || place.preferredHeight >= 0 || place.flexibleWidth >= 0 ||
      place.flexibleHeight >= 0) {
    auto& e = go.AddComponent<engine::LayoutElement>();
    e.preferredWidth = place.preferredWidth;
    e.preferredHeight = place.preferredHeight;
    e.flexibleWidth = place.flexibleWidth;
    e.flexibleHeight = place.flexibleHeight;
  }
  return rt;
}

engine::Image& ScreenBuilder::Picture(engine::Component& on, const std::string& sprite,
                                      const engine::Color& color) {
  auto& image = on.gameObject().AddComponent<engine::Image>();
  image.sprite = SpriteNamed(sprite);
  image.color = color;
  // Decoration must not swallow taps meant for the control beneath it. Callers that build a
  // tappable face switch this back on.
  image.raycastTarget = false;
  // A sprite with a border is drawn sliced, so its corners keep their shape when the panel is
  // stretched. The null test comes first because a name that is not found leaves no sprite to ask.
  if (image.sprite && image.sprite->border != engine::Vector4(0.0f)) {
    image.type = engine::Image::Type::Sliced;
  }
  return image;
}

engine::Image& ScreenBuilder::Panel(engine::Component& parent, const std::string& name,
                                    const Place& place, const std::string& sprite,
                                    const engine::Color& color) {
  return Picture(Node(parent, name, place), sprite, color);
}

TextWrapper& ScreenBuilder::LabelOn(engine::Component& on, const Words& words,
                                    const TextStyle& style) {
  engine::GameObject& go = on.gameObject();
  // The Text has to exist before the TextWrapper is added: the wrapper collects the texts on its
  // object only once, at creation or at its first write, and would miss one added later.
  auto& t = go.AddComponent<engine::Text>();
  t.fontSize = style.size;
  t.color = style.color;
  t.alignment = style.alignment;
  t.fontStyle = style.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  t.outlineWidth = style.outline;
  t.outlineColor = style.outlineColor;
  t.shadowDistance = style.shadow;
  t.shadowColor = style.shadowColor;
  t.raycastTarget = false;
  if (style.fit) {
    t.resizeTextForBestFit = true;
    t.resizeTextMaxSize = style.size;
    // Integer halving: a size of 46 may shrink to 23, and the authored size stays the upper limit.
    t.resizeTextMinSize = style.size / 2;
  }
  auto& wrapper = go.AddComponent<TextWrapper>();
  // A key is left for LocalizedText to resolve and write through the wrapper; plain words are
  // written straight away.
  if (words.isKey) {
    go.AddComponent<LocalizedText>().key = words.text;
  } else {
    wrapper.SetText(words.text);
  }
  return wrapper;
}

TextWrapper& ScreenBuilder::Label(engine::Component& parent, const std::string& name,
                                  const Place& place, const Words& words, const TextStyle& style) {
  return LabelOn(Node(parent, name, place), words, style);
}

// The face image is the button's only tap target; the label over it lets taps through. The
// returned button can take further listeners.
engine::Button& ScreenBuilder::Button(engine::Component& parent, const std::string& name,
                                      const Place& place, const Words& label,
                                      const ButtonStyle& style, std::function<void()> onClick) {
  engine::RectTransform& rt = Node(parent, name, place);
  engine::Image& face = Picture(rt, style.sprite, style.color);
  face.raycastTarget = true;
  auto& b = rt.gameObject().AddComponent<engine::Button>();
  b.targetGraphic = &face;
  b.colors.pressedColor = engine::Color(0.82f, 0.82f, 0.82f);
  rt.gameObject().AddComponent<UIPressBounce>().target = &b;
  // The label sits on the face, above the darker bottom edge.
  TextStyle text;
  text.size = style.textSize;
  text.shadow = {0, -4};
  text.fit = true;
  Label(rt, "Label", Place::Fill(10, 14, 10, 0), label, text);
  ClickSound(b);
  // Calling an empty std::function throws, so a button built without an action gets no second
  // listener.
  if (onClick) b.onClick.AddListener(std::move(onClick));
  return b;
}

engine::Button& ScreenBuilder::IconButton(engine::Component& parent, const std::string& name,
                                          const Place& place, const std::string& icon,
                                          const engine::Color& color,
                                          std::function<void()> onClick) {
  engine::RectTransform& rt = Node(parent, name, place);
  engine::Image& back = Picture(rt, "UI/Circle", color);
  back.raycastTarget = true;
  auto& b = rt.gameObject().AddComponent<engine::Button>();
  b.targetGraphic = &back;
  rt.gameObject().AddComponent<UIPressBounce>().target = &b;
  // Both directions use the shorter side so the margin is even: a 100 x 120 button gets 16 all
  // round, leaving 68 x 88 for the icon. This reads place.size as the real size, so the Place has
  // to be a fixed one and not a stretched one.
  const float inset = 0.16f * std::min(place.size.x, place.size.y);
  Picture(Node(rt, "Icon", Place::Fill(inset, inset, inset, inset)), icon, engine::Color::white);
  ClickSound(b);
  if (onClick) b.onClick.AddListener(std::move(onClick));
  return b;
}

// The box and its check mark show the state, while the toggle itself sits on the row's root
// object.
engine::Toggle& ScreenBuilder::Toggle(engine::Component& parent, const std::string& name,
                                      const Place& place, const Words& label, bool on,
                                      std::function<void(bool)> onChange) {
  engine::RectTransform& rt = Node(parent, name, place);
  engine::RectTransform& box = Node(rt, "Box", Place::Left({0, 0}, {92, 92}));
  engine::Image& boxImage = Picture(box, "UI/PanelSmall", engine::Color(0.88f, 0.91f, 0.97f));
  engine::Image& checkImage =
      Picture(Node(box, "Check", Place::Fill(10, 10, 10, 10)), "UI/Check", palette::kGreen);
  // The label begins at 116, which is the box's 92 plus a gap of 24.
  Label(rt, "Label", Place::Fill(116, 0, 0, 0), label, TextStyle::Ink(46).Fit());
  // The whole row takes the tap, through an invisible backing.
  auto& hit = rt.gameObject().AddComponent<engine::Image>();
  // Zero alpha hides the image but leaves it in place as a raycast target. It is added directly
  // and not through Picture, which would switch raycasting off.
  hit.color = engine::Color(1, 1, 1, 0);
  auto& toggle = rt.gameObject().AddComponent<engine::Toggle>();
  toggle.targetGraphic = &boxImage;
  toggle.graphic = &checkImage;
  // Set silently and before the listeners are added, so building the screen neither clicks nor
  // reports a change.
  toggle.SetIsOnWithoutNotify(on);
  if (clickSound_.IsSet()) {
    toggle.onValueChanged.AddListener([sound = clickSound_](bool) { sound.Play(nullptr); });
  }
  if (onChange) toggle.onValueChanged.AddListener(std::move(onChange));
  return toggle;
}

engine::InputField& ScreenBuilder::TextField(engine::Component& parent, const std::string& name,
                                             const Place& place, const Words& placeholder,
                                             int characterLimit,
                                             std::function<void(const std::string&)> onEndEdit) {
  engine::RectTransform& rt = Node(parent, name, place);
  engine::Image& back = Picture(rt, "UI/Field", engine::Color(0.91f, 0.93f, 0.98f));
  back.raycastTarget = true;
  auto& input = rt.gameObject().AddComponent<engine::InputField>();
  input.targetGraphic = &back;
  input.characterLimit = characterLimit;
  // Starts empty. The input field is given the Text component itself, not the wrapper around it.
  TextWrapper& text = Label(rt, "Text", Place::Fill(32, 8, 32, 8), Plain(""), TextStyle::Ink(52));
  input.textComponent = text.GetComponent<engine::Text>();
  TextStyle hint = TextStyle::Ink(52);
  hint.color = engine::Color(0.55f, 0.58f, 0.66f);
  // The hint uses the same insets and font size as the typed text, so the two begin at the same
  // place. It is built only if the field has a Text; otherwise no placeholder object is created at
  // all.
  input.placeholder =
      text.GetComponent<engine::Text>() == nullptr
          ? nullptr
          : Label(rt, "Placeholder", Place::Fill(32, 8, 32, 8), placeholder, hint.Fit())
                .GetComponent<engine::Text>();
  if (onEndEdit) input.onEndEdit.AddListener(std::move(onEndEdit));
  return input;
}

// The CanvasGroup sits on the screen's root object, above everything built into the screen, so one
// group covers the whole of it.
engine::GameObject& ScreenBuilder::ScreenNode(engine::Component& parent, const std::string& name,
                                              const Place& place) {
  engine::GameObject& go = Node(parent, name, place).gameObject();
  go.AddComponent<engine::CanvasGroup>();
  return go;
}

void ScreenBuilder::Animate(UIMenuBase& menu) {
  // The animator goes on the menu's own object, so the menu component has to be attached before
  // this is called.
  menu.animator = &AnimatorOn(menu.gameObject(), MenuAnimatorController(assets_));
}

namespace {
// Shared by Column and Row, which differ only in the layout group and in the direction they force
// afterwards. Here style.expand sets both directions.
template <class Group>
engine::RectTransform& Stack(ScreenBuilder& ui, engine::Component& parent, const std::string& name,
                             const Place& place, const StackStyle& style) {
  engine::RectTransform& rt = ui.Node(parent, name, place);
  auto& group = rt.gameObject().AddComponent<Group>();
  group.spacing = style.spacing;
  group.padding = style.padding;
  group.childForceExpandHeight = style.expand;
  group.childForceExpandWidth = style.expand;
  return rt;
}
}  // namespace

// Since the width is forced afterwards, style.expand in effect decides only whether the entries
// also stretch to share the column's height.
engine::RectTransform& ScreenBuilder::Column(engine::Component& parent, const std::string& name,
                                             const Place& place, const StackStyle& style) {
  engine::RectTransform& rt = Stack<engine::VerticalLayoutGroup>(*this, parent, name, place, style);
  // A column's entries span its width.
  rt.gameObject().GetComponent<engine::VerticalLayoutGroup>()->childForceExpandWidth = true;
  return rt;
}

// The counterpart of Column: the height is forced, and style.expand is left to decide about the
// width.
engine::RectTransform& ScreenBuilder::Row(engine::Component& parent, const std::string& name,
                                          const Place& place, const StackStyle& style) {
  engine::RectTransform& rt =
      Stack<engine::HorizontalLayoutGroup>(*this, parent, name, place, style);
  // A row's entries span its height.
  rt.gameObject().GetComponent<engine::HorizontalLayoutGroup>()->childForceExpandHeight = true;
  return rt;
}

}  // namespace game
