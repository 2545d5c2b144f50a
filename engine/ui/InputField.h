#pragma once
// InputField: a one-line text field. A tap focuses it (the caret goes where the finger
// was); while focused it takes the typed characters, Backspace, Delete, the arrow keys, Home
// and End. Return ends the edit, the back key ends it restoring the text it had (with
// restoreOriginalTextOnEscape), and so does focusing anything else; onEndEdit is raised
// once per edit, with the whole text. characterLimit counts characters (code points), not
// bytes. The text shows in `textComponent` (a Text child) and `placeholder` shows while the
// field is empty.
//
//   auto& name = go.AddComponent<engine::InputField>();
//   name.textComponent = &label;
//   name.characterLimit = 16;
//   name.onEndEdit.AddListener([](const std::string& s) { app.SetPlayerName(s); });
//
// onKeyboardRequested tells the platform when to show (true) or hide the phone's on-screen
// keyboard.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  char32_t asteriskChar = U'*';
  bool restoreOriginalTextOnEscape = true;
  Color caretColor{0.2f, 0.2f, 0.25f, 1.0f};
  float caretWidth = 4.0f;       // canvas units
  float caretBlinkRate = 0.85f;  // blinks per second (0: steady)

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;  // Return (after onEndEdit)

  static inline Event<bool> onKeyboardRequested;

  const std::string& text() const { return text_; }
  // Cut to characterLimit and filtered by contentType; onValueChanged when it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Caret position in characters.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  bool capturesArrowKeys() const override { return focused_; }

  // Whether `c` may be typed into this field (contentType rules), given the text so far.
  bool Accepts(char32_t c, const std::u32string& current, int at) const;

  void OnPointerClick(PointerEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Reflect(Fields<InputField>& f);

 private:
  void Apply(std::u32string value, bool notify);
  void EndEdit(bool cancelled, bool submitted);
  void Refresh();
  std::string DisplayText() const;

  std::string text_;
  std::string original_;
  int caret_ = 0;
  bool focused_ = false;
  double blinkStart_ = 0.0;
  double repeatAt_[4] = {0.0, 0.0, 0.0, 0.0};  // Backspace, Delete, Left, Right
  Ref<Graphic> caretGraphic_;
};

// The caret of an InputField: a thin bar drawn over the field's text (made by the field).
class InputCaret : public Graphic {
 public:
  Rect bar;  // local rectangle of the bar (the text's local space)

  static void Reflect(Fields<InputCaret>& f);

 protected:
  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  bool GeometryChanged() override;

 private:
  Rect built_;
};

}  // namespace engine
