/*
 * Edits one line of text: selection or a tap focuses the field, OnUpdateSelected applies the
 * frame's characters and keys, and EndEdit closes the edit. text_ is UTF-8 while caret_ counts
 * code points, so edits are made on a decoded copy that Apply filters, encodes and stores. Refresh
 * pushes the state to the text, the placeholder and the caret graphic; LateUpdate calls it too,
 * which drives the blink.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
// Held editing keys repeat after this delay, at this interval (seconds of real time).
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatInterval = 0.05f;

// A key press this frame, or a repeat of a held key. `next` is the real time of the next
// repeat of that key.
bool Pressed(KeyCode key, double& next) {
  const double now = Time::realtimeAsDouble();
  if (Input::GetKeyDown(key)) {
    next = now + kRepeatDelay;
    return true;
  }
  if (!Input::GetKey(key) || now < next) return false;
  // Counted from now and not from the time that was due, so a slow frame gives one repeat instead
  // of a burst. A key pressed at 10.00 s repeats from 10.45 and then from 10.50.
  next = now + kRepeatInterval;
  return true;
}
}  // namespace

void InputField::Reflect(Fields<InputField>& f) {
  f.Inherit<Selectable>();
  f("text", &InputField::text_);
  f("textComponent", &InputField::textComponent);
  f("placeholder", &InputField::placeholder);
  f("characterLimit", &InputField::characterLimit);
  f("contentType", &InputField::contentType);
  f("restoreOriginalTextOnEscape", &InputField::restoreOriginalTextOnEscape);
  f("caretColor", &InputField::caretColor);
  f("caretWidth", &InputField::caretWidth);
  f("caretBlinkRate", &InputField::caretBlinkRate);
}

// `at` is where `c` would go; `current` does not hold it yet. A minus is taken once and only at
// index 0, a decimal point once at any place.
bool InputField::Accepts(char32_t c, const std::u32string& current, int at) const {
  if (c < 0x20 || c == 0x7F) return false;  // one line, no control characters
  const bool digit = c >= U'0' && c <= U'9';
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::IntegerNumber:
      return digit || (c == U'-' && at == 0 && current.find(U'-') == std::u32string::npos);
    case ContentType::DecimalNumber:
      return digit || (c == U'-' && at == 0 && current.find(U'-') == std::u32string::npos) ||
             (c == U'.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric:
      return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  }
  return true;
}

// Filters from the start, testing each character against those kept so far, so dropped ones do not
// use up the limit: an integer field with limit 3 turns 1a234 into 123. Typing 5 in front of -3
// makes 5-3, and the minus, no longer first, is dropped to give 53.
void InputField::Apply(std::u32string value, bool notify) {
  std::u32string kept;
  for (char32_t c : value) {
    if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
    if (Accepts(c, kept, static_cast<int>(kept.size()))) kept.push_back(c);
  }
  std::string encoded = Utf8::Encode(kept);
  caret_ = std::clamp(caret_, 0, static_cast<int>(kept.size()));
  // Unchanged text raises nothing, so a listener that sets the same text again does not loop. The
  // caret is clamped above even then.
  if (encoded == text_) return;
  text_ = std::move(encoded);
  Refresh();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) { Apply(Utf8::Decode(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Apply(Utf8::Decode(value), false); }

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(Utf8::Length(text_)));
  blinkStart_ = Time::realtimeAsDouble();
}

void InputField::ActivateInputField() {
  // A call during an edit must not reach the lines below: it would replace original_, the text
  // Escape restores.
  if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
  focused_ = true;
  original_ = text_;
  caret_ = static_cast<int>(Utf8::Length(text_));
  blinkStart_ = Time::realtimeAsDouble();
  onKeyboardRequested.Invoke(true);
  Refresh();
}

void InputField::DeactivateInputField() { EndEdit(false, false); }

void InputField::EndEdit(bool cancelled, bool submitted) {
  if (!focused_) return;
  // Cleared before the events, so a listener that deselects or disables the field comes back to
  // the test above and onEndEdit is not raised twice. Restoring may raise onValueChanged first.
  focused_ = false;
  if (cancelled && restoreOriginalTextOnEscape) Apply(Utf8::Decode(original_), true);
  onKeyboardRequested.Invoke(false);
  Refresh();
  onEndEdit.Invoke(text_);
  if (submitted) onSubmit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  EndEdit(false, false);
  Selectable::OnDeselect(e);
}

void InputField::OnSubmit(BaseEventData& /*e*/) {
  // Return on a selected field that is not being edited starts editing.
  if (!focused_) ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (!IsInteractable()) return;
  // Activation puts the caret at the end, and the tap then moves it. In a field already focused,
  // the tap just moves the caret.
  if (!focused_) ActivateInputField();
  Text* t = textComponent.Get();
  if (t == nullptr || !focused_) return;
  // The caret goes to the character nearest the tap.
  const Vector3 local = t->transform().InverseTransformPoint(Vector3(e.position, 0.0f));
  SetCaretPosition(t->UpdateLayout().CharIndexAt(Vector2(local)));
  Refresh();
}

// Works on a decoded copy and moves caret_ along with it. Apply stores the copy after the keys are
// handled, so the frame's typing and deleting share one onValueChanged.
void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  e.Use();
  std::u32string t = Utf8::Decode(text_);
  bool changed = false, moved = false;
  for (char32_t c : Utf8::Decode(Input::inputString())) {
    if (characterLimit > 0 && static_cast<int>(t.size()) >= characterLimit) break;
    // Also keeps control characters in the input string, such as backspace or return, out of the
    // text.
    if (!Accepts(c, t, caret_)) continue;
    t.insert(t.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  if (Pressed(KeyCode::Backspace, repeatAt_[0]) && caret_ > 0) {
    t.erase(t.begin() + (caret_ - 1));
    --caret_;
    changed = true;
  }
  if (Pressed(KeyCode::Delete, repeatAt_[1]) && caret_ < static_cast<int>(t.size())) {
    t.erase(t.begin() + caret_);
    changed = true;
  }
  if (Pressed(KeyCode::LeftArrow, repeatAt_[2]) && caret_ > 0) {
    --caret_;
    moved = true;
  }
  if (Pressed(KeyCode::RightArrow, repeatAt_[3]) && caret_ < static_cast<int>(t.size())) {
    ++caret_;
    moved = true;
  }
  if (Input::GetKeyDown(KeyCode::Home)) {
    caret_ = 0;
    moved = true;
  }
  if (Input::GetKeyDown(KeyCode::End)) {
    caret_ = static_cast<int>(t.size());
    moved = true;
  }
  if (changed) Apply(std::move(t), true);
  // Arrow keys do not go through Apply, and Apply refreshes with the old blink start, so both
  // cases need a refresh here.
  if (changed || moved) {
    blinkStart_ = Time::realtimeAsDouble();
    Refresh();
  }
  // Tested after Apply, so characters typed in the same frame as Return are part of the submitted
  // text.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::JoystickButtonA)) {
    EndEdit(false, true);
  } else if (Input::GetKeyDown(KeyCode::Escape)) {
    EndEdit(true, false);
  }
}

// One asterisk per code point keeps caret indices equal in the shown and the real text.
std::string InputField::DisplayText() const {
  if (contentType != ContentType::Password) return text_;
  std::string stars;
  for (std::size_t i = 0, n = Utf8::Length(text_); i < n; ++i) Utf8::Append(stars, asteriskChar);
  return stars;
}

void InputField::Start() {
  Text* t = textComponent.Get();
  if (t == nullptr) {
    Refresh();
    return;
  }
  // A clone of a live field brings its caret along: reuse it.
  for (Transform* child : t->transform().children()) {
    if (auto* c = child->gameObject().GetComponent<InputCaret>()) caretGraphic_ = c;
  }
  if (!caretGraphic_) {
    GameObject& go = gameObject().scene().CreateGameObject("Caret", &t->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.Stretch();
    // The same pivot puts the caret's origin on the text's: their local spaces coincide.
    if (const RectTransform* textRect = t->rectTransform()) rt.SetPivot(textRect->pivot());
    auto& caret = go.AddComponent<InputCaret>();
    caret.raycastTarget = false;
    caretGraphic_ = &caret;
  }
  Refresh();
}

void InputField::OnDisable() {
  EndEdit(false, false);
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Refresh();
}

void InputField::Refresh() {
  Text* t = textComponent.Get();
  if (t != nullptr) t->SetText(DisplayText());
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
  auto* caret = dynamic_cast<InputCaret*>(caretGraphic_.Get());
  if (caret == nullptr || t == nullptr) return;
  bool show = focused_;
  if (show && caretBlinkRate > 0.0f) {
    // At 0.85 blinks per second the period is about 1.18 s, and the caret shows for the first 0.59
    // s of it.
    const double period = 1.0 / caretBlinkRate;
    show = std::fmod(Time::realtimeAsDouble() - blinkStart_, period) < period * 0.5;
  }
  caret->color = show ? caretColor : Color(caretColor.r, caretColor.g, caretColor.b, 0.0f);
  if (!focused_) return;
  const TextLayout& layout = t->UpdateLayout();
  int line = 0;
  const Vector2 at = layout.CaretPosition(caret_, &line);
  float top = at.y, height = static_cast<float>(t->fontSize);
  if (line >= 0 && line < static_cast<int>(layout.lines.size())) {
    const TextLine& l = layout.lines[static_cast<std::size_t>(line)];
    top = l.top;
    height = l.height;
  }
  // y grows upwards, so the bar starts at the line's top less its height. It is centred on the
  // caret: at.x 50 and width 4 span 48 to 52.
  caret->bar = {at.x - caretWidth * 0.5f, top - height, caretWidth, height};
}

void InputCaret::Reflect(Fields<InputCaret>& f) { f.Inherit<Graphic>(); }

void InputCaret::OnPopulateMesh(UiMesh& mesh, const Rect& /*rect*/, float /*pixelScale*/) {
  if (bar.width > 0.0f && bar.height > 0.0f) {
    mesh.AddQuad(nullptr, bar, {0.0f, 0.0f, 1.0f, 1.0f}, Color::white);
  }
}

// `bar` is a plain field written by Refresh, so this comparison is what notices a moved caret.
bool InputCaret::GeometryChanged() {
  const bool same = bar.x == built_.x && bar.y == built_.y && bar.width == built_.width &&
                    bar.height == built_.height;
  built_ = bar;
  return !same;
}

}  // namespace engine
