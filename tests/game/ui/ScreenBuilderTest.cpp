// The screen builder: places land where their names say at the reference size, labels by key
// speak the current language and follow a change, decoration lets the finger through while
// controls keep it and run their handlers.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/UIUtils.h"
#include "game/services/TextWrapper.h"
#include "tests/game/ui/GameUiFixture.h"

namespace {

using engine::Vector2;
using game::Place;

// Builds nodes, labels and controls through ui() on the fixture's canvas, then reads back their
// rectangles, their texts and whether they keep the finger. Layout is read after a Step. Screen
// coordinates start at the bottom left with y growing upwards, so on the 1080 x 1920 screen a
// centred place lands at (540, 960).
class ScreenBuilderTest : public sbtest::GameUiTest {};

TEST_F(ScreenBuilderTest, PlacesLandWhereTheirNamesSay) {
  struct Case {
    const char* name;
    Place place;
    // x and y are the lower-left corner. For the top-left case the top edge is 1920 - 30 = 1890,
    // and a height of 100 puts y at 1790.
    float x, y, w, h;  // screen rectangle at 1080 x 1920 (one pixel per canvas unit)
  };
  // Fill takes its margins as left, bottom, right, top: 10, 20, 30, 40 leave 1080 - 10 - 30 = 1040
  // by 1920 - 20 - 40 = 1860.
  const Case cases[] = {
      {"top-left corner, inset", Place::TopLeft({40, -30}, {200, 100}), 40, 1790, 200, 100},
      {"top centre", Place::Top({0, -50}, {300, 120}), 390, 1750, 300, 120},
      {"bottom-right corner", Place::BottomRight({-10, 20}, {100, 60}), 970, 20, 100, 60},
      {"centre, moved up", Place::Center({0, 100}, {400, 200}), 340, 960, 400, 200},
      {"right edge, middle", Place::Right({-48, 0}, {250, 250}), 782, 835, 250, 250},
      {"filled with margins", Place::Fill(10, 20, 30, 40), 10, 20, 1040, 1860},
      {"bar across the top", Place::TopBar(48, 120, 48), 48, 1752, 984, 120},
      {"bar across the bottom", Place::BottomBar(48, 560, 48), 48, 48, 984, 560},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine::RectTransform& rt = ui().Node(canvas(), k.name, k.place);
    Step();
    ExpectRect(rt.worldRect(), k.x, k.y, k.w, k.h, 0.01f);
  }
}

TEST_F(ScreenBuilderTest, ColumnsStackTheirEntriesInOrder) {
  // Centred on 540 and 600 wide, the column starts at x = 240. Padding of 10 on both sides gives
  // its entries x = 250 and a width of 580, as Tall sets only their height.
  engine::RectTransform& column = ui().Column(canvas(), "Menu", Place::Center({0, 0}, {600, 500}),
                                              {.spacing = 20, .padding = {10, 10, 10, 10}});
  engine::RectTransform& first = ui().Node(column, "First", Place::Tall(100));
  engine::RectTransform& second = ui().Node(column, "Second", Place::Tall(150));
  Step();
  // The column spans 960 +- 250; its padding puts the first entry 10 under its top.
  ExpectRect(first.worldRect(), 250, 1200 - 100, 580, 100, 0.01f);
  // The first entry's lower edge is at 1100; going down 20 of spacing and 150 of height gives y =
  // 930.
  ExpectRect(second.worldRect(), 250, 1100 - 20 - 150, 580, 150, 0.01f);
}

TEST_F(ScreenBuilderTest, LabelsByKeySpeakTheLanguageAndFollowItPlainTextsStayAsWritten) {
  game::TextWrapper& play =
      ui().Label(canvas(), "Play", Place::Center({0, 0}, {300, 100}), "play", {});
  game::TextWrapper& coins =
      ui().Label(canvas(), "Coins", Place::Center({0, 200}, {300, 100}), game::Plain("1 250"), {});
  Step();
  EXPECT_EQ(play.GetComponent<engine::Text>()->text(), "Play");
  EXPECT_EQ(coins.GetComponent<engine::Text>()->text(), "1 250");
  // No frame runs before the texts are read again, so labels by key have to change within this
  // call.
  localization_->SetLanguage(engine::SystemLanguage::French);
  EXPECT_EQ(play.GetComponent<engine::Text>()->text(), "Jouer");
  EXPECT_EQ(coins.GetComponent<engine::Text>()->text(), "1 250");
}

TEST_F(ScreenBuilderTest, DecorationLetsTheFingerThroughControlsKeepItAndAct) {
  canvas();
  MakeEventSystem();
  ui().Panel(canvas(), "Card", Place::Center({0, 0}, {800, 800}), "UI/Panel", engine::Color::white);
  ui().Label(canvas(), "Title", Place::Center({0, 0}, {800, 200}), "play", {});
  int clicks = 0;
  // Starts equal to the toggle's initial state, so a false at the end shows that the handler ran
  // with the new value.
  bool sound = true;
  ui().Button(canvas(), "Play", Place::Center({0, -600}, {400, 160}), "play",
              game::ButtonStyle::Green(), [&] { ++clicks; });
  engine::Toggle& toggle = ui().Toggle(canvas(), "Sound", Place::Center({0, 600}, {500, 96}),
                                       "sound", true, [&](bool on) { sound = on; });
  Step();
  // The card point lies on both the panel and the title. The button's centre is 960 - 600 = 360.
  // The row spans x from 290 to 790, so 740 is near its right end.
  const Vector2 card(540, 960), button(540, 360), row(540 + 200, 1560);
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(card)) << "a panel and a label are decoration";
  EXPECT_TRUE(game::UIUtils::IsInputBlocked(button));
  Tap(button);
  EXPECT_EQ(clicks, 1);
  Tap(row);
  EXPECT_FALSE(toggle.isOn()) << "the label's end of the row takes the tap too";
  EXPECT_FALSE(sound);
}

TEST_F(ScreenBuilderTest, TextFieldKeepsToItsLimitAndShowsThePlaceholderWhenEmpty) {
  engine::InputField& field =
      ui().TextField(canvas(), "Name", Place::Center({0, 0}, {600, 110}), "player", 16, nullptr);
  Step();
  field.SetText("A name far longer than sixteen");
  // The limit counts spaces too: these are exactly the first 16 characters.
  EXPECT_EQ(field.text(), "A name far longe");
  field.SetText("");
  Step();
  ASSERT_TRUE(field.placeholder);
  EXPECT_TRUE(field.placeholder->gameObject().activeInHierarchy());
  // The cast is unchecked, so it holds only while the builder makes the placeholder an
  // engine::Text.
  EXPECT_EQ(static_cast<engine::Text&>(*field.placeholder).text(), "Player");
}

}  // namespace
