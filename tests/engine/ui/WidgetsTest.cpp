// Controls driven by touches and keys as a player would: toggles and toggle groups, text
// fields with their limit and end-of-edit event, and the colour states of a button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;

// Drives toggles, text fields and a button through queued input and checks both their state and
// the events they raise. The helpers build a control on the shared canvas; after a first Step,
// tests push input with Tap, Type or Press, which run the frames that handle it. Listeners record
// events in vectors, so a missing or doubled event shows up as well as a wrong value. The screen
// is 1080 x 1920, so (540, 960) hits a control at the canvas centre. A field takes typing only
// while focused, so a tap comes first.
class WidgetsTest : public sbtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    canvas_ = &MakeCanvas();
  }

  // The listener keeps the `events` pointer itself, so the vector must live as long as the toggle
  // can raise its event. Toggles are 120 wide: placed 200 apart they don't overlap, and a tap
  // meets just one.
  engine::Toggle& MakeToggle(const std::string& name, Vector2 position,
                             std::vector<bool>* events = nullptr) {
    engine::RectTransform& rt = Box(name, *canvas_, position, {120, 120});
    rt.gameObject().AddComponent<engine::Image>();
    auto& t = rt.gameObject().AddComponent<engine::Toggle>();
    if (events != nullptr)
      t.onValueChanged.AddListener([events](bool on) { events->push_back(on); });
    return t;
  }

  engine::InputField& MakeField(Vector2 position) {
    engine::RectTransform& rt = Box("field", *canvas_, position, {600, 120});
    rt.gameObject().AddComponent<engine::Image>();
    auto& field = rt.gameObject().AddComponent<engine::InputField>();
    // Stretched over the field with margins of 20 at the sides and 10 above and below, 560 x 100
    // in all.
    engine::RectTransform& label = Element("label", rt, {0, 0}, {1, 1}, {0, 0}, {-40, -20});
    auto& text = label.gameObject().AddComponent<engine::Text>();
    // Keeps the label out of hit tests, so a tap on the text reaches the field's image behind it.
    text.raycastTarget = false;
    field.textComponent = &text;
    // Shared: a field still being edited when the scene closes ends its edit after the
    // fixture's members are gone.
    field.onEndEdit.AddListener([edits = endEdits_](const std::string& s) { edits->push_back(s); });
    return field;
  }

  // The string goes in as one event and is handled in one frame, so a limit or filter has to work
  // within it.
  void Type(const std::string& utf8) {
    engine::Input::Push(InputEvent::Typed(utf8));
    Step();
  }
  // Down and up get a frame each, so one call is one complete key stroke.
  void Press(KeyCode key) {
    engine::Input::Push(InputEvent::Key(key, true));
    Step();
    engine::Input::Push(InputEvent::Key(key, false));
    Step();
  }

  engine::Canvas* canvas_ = nullptr;
  // Created with the fixture, so it exists before MakeField copies the pointer into a listener.
  std::shared_ptr<std::vector<std::string>> endEdits_ =
      std::make_shared<std::vector<std::string>>();
};

TEST_F(WidgetsTest, ATapFlipsAToggleAndRaisesItsEventOnce) {
  std::vector<bool> events;
  engine::Toggle& t = MakeToggle("sound", {0, 0}, &events);
  Step();
  Tap({540, 960});
  EXPECT_TRUE(t.isOn());
  Tap({540, 960});
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  // Set by code: an event only when the value changes, none without notify.
  t.SetIsOn(false);
  // The toggle is off at this point, so the call before changes nothing. This one does switch it
  // on, yet the count must stay at two.
  t.SetIsOnWithoutNotify(true);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(t.isOn());
}

TEST_F(WidgetsTest, AToggleGroupKeepsOneOnAndEachToggleReportsOnce) {
  std::vector<bool> a, b, c;
  engine::Toggle& ta = MakeToggle("a", {-200, 0}, &a);
  engine::Toggle& tb = MakeToggle("b", {0, 0}, &b);
  engine::Toggle& tc = MakeToggle("c", {200, 0}, &c);
  auto& group = canvas_->gameObject().AddComponent<engine::ToggleGroup>();
  for (engine::Toggle* t : {&ta, &tb, &tc}) t->SetGroup(&group);
  Step();
  // Nothing was on: the group turned its first toggle on.
  EXPECT_TRUE(ta.isOn());
  EXPECT_EQ(a, (std::vector<bool>{true}));

  Tap({540, 960});  // b
  // One tap changes two toggles: b goes on and the group switches a off, each reporting its own
  // change once.
  EXPECT_FALSE(ta.isOn());
  EXPECT_TRUE(tb.isOn());
  EXPECT_EQ(a, (std::vector<bool>{true, false}));
  EXPECT_EQ(b, (std::vector<bool>{true}));

  Tap({540, 960});  // b again: the group must keep one on, nothing happens
  EXPECT_TRUE(tb.isOn());
  EXPECT_EQ(b.size(), 1u);

  group.allowSwitchOff = true;
  Tap({540, 960});
  EXPECT_FALSE(tb.isOn());
  EXPECT_EQ(b, (std::vector<bool>{true, false}));
  // Its state never changed, so the group's work on the others must not reach its listener.
  EXPECT_TRUE(c.empty());
  EXPECT_TRUE(group.ActiveToggles().empty());
}

TEST_F(WidgetsTest, ATextFieldTakesTypingUpToItsLimitAndEndsTheEditOnce) {
  engine::InputField& field = MakeField({0, 0});
  field.characterLimit = 8;
  std::vector<std::string> changes;
  field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  Step();
  Tap({540, 960});
  ASSERT_TRUE(field.isFocused());
  Type("Zoé");
  // "Zoé" has 3 characters and this adds 6, one over the limit, so the last letter is dropped. The
  // result is 8 characters but 13 bytes; a byte limit would have cut much earlier.
  Type(" Дарья");  // past the limit: cut at 8 characters, not bytes
  EXPECT_EQ(field.text(), "Zoé Дарь");
  // Removes a whole character, two bytes here, and leaves 7, which makes room for the "!" typed
  // below.
  Press(KeyCode::Backspace);
  EXPECT_EQ(field.text(), "Zoé Дар");
  EXPECT_EQ(field.textComponent->text(), "Zoé Дар");
  // Moves the caret to the start, so the next character goes in front instead of at the end.
  Press(KeyCode::Home);
  Type("!");
  EXPECT_EQ(field.text(), "!Zoé Дар");
  EXPECT_EQ(changes.back(), "!Zoé Дар");
  EXPECT_TRUE(endEdits_->empty());

  Press(KeyCode::Return);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(*endEdits_, (std::vector<std::string>{"!Zoé Дар"}));
  // Tapping elsewhere afterwards deselects it without a second end of edit.
  Tap({540, 300});
  // The field covers y 900 to 1020, so the tap at 300 misses it. The edit already ended with
  // Return and must not be reported again.
  EXPECT_EQ(endEdits_->size(), 1u);
  // Typing while not focused changes nothing.
  Type("xyz");
  EXPECT_EQ(field.text(), "!Zoé Дар");
}

TEST_F(WidgetsTest, LeavingAFieldEndsTheEditAndTheBackKeyRestoresTheText) {
  engine::InputField& field = MakeField({0, 0});
  field.SetText("Player");
  Step();
  Tap({540, 960});
  Type("2");
  // Puts back the text from before this edit, dropping the "2". The edit still counts as ended,
  // and the listener gets the restored text.
  Press(KeyCode::Escape);
  EXPECT_EQ(field.text(), "Player");
  EXPECT_EQ(*endEdits_, (std::vector<std::string>{"Player"}));

  Tap({540, 960});
  Press(KeyCode::Backspace);
  Press(KeyCode::Backspace);
  Tap({540, 300});  // a tap elsewhere ends the edit, keeping the text
  EXPECT_FALSE(field.isFocused());
  // One entry for each edit, the second with the two deletions kept: leaving by a tap accepts the
  // text where Escape undoes it.
  EXPECT_EQ(*endEdits_, (std::vector<std::string>{"Player", "Play"}));
}

TEST_F(WidgetsTest, NumberFieldsRefuseOtherCharacters) {
  engine::InputField& field = MakeField({0, 0});
  field.contentType = engine::InputField::ContentType::IntegerNumber;
  // Text set by code is filtered too: the letter goes, and a minus is kept only at the front.
  field.SetText("-12a3-");
  EXPECT_EQ(field.text(), "-123");
  Step();
  Tap({540, 960});
  // Refused characters are dropped one by one, not the whole input: the dot goes, while 4 and 5
  // are appended.
  Type("4.5");
  EXPECT_EQ(field.text(), "-12345");
}

TEST_F(WidgetsTest, AButtonTintsItsGraphicForEachState) {
  engine::RectTransform& rt = Box("button", *canvas_, {0, 0}, {300, 200});
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  // Without a fade the tint reaches its target within one Step; otherwise the checks could read a
  // colour in between.
  button.colors.fadeDuration = 0.0f;
  button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
  button.colors.disabledColor = {1.0f, 1.0f, 1.0f, 0.25f};
  Step();
  EXPECT_EQ(image.tintColor(), engine::Color::white);
  // Pushed by hand because Tap would also release, and the pressed state would be over before it
  // could be read.
  engine::Input::Push(InputEvent::Down(0, {540, 960}));
  Step();
  EXPECT_EQ(image.tintColor(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  engine::Input::Push(InputEvent::Up(0, {540, 960}));
  Step();
  // After the release the button stays selected, so it takes that colour and not simply the normal
  // one.
  EXPECT_EQ(image.tintColor(), button.colors.selectedColor);
  // The button is still selected here, so this also shows that the disabled colour takes
  // precedence.
  button.interactable = false;
  Step();
  EXPECT_EQ(image.tintColor(), engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
}

}  // namespace
