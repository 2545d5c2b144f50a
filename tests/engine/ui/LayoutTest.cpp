// Layout groups and size fitters: where children land and how big, against hand-computed
// rectangles (canvas at 1:1, so world rectangles are canvas units from the bottom-left).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Compares the rectangles that layout groups and size fitters produce with sums worked out by
// hand. A test sets up a group on a container, adds children with the helpers below, and then
// calls Step, which is when layout runs; positions and sizes are read after that. SetUp's canvas
// is 1080 x 1920 at scale 1, so expected numbers need no conversion. Rows are stacked downwards
// while y grows upwards, which is why vertical expectations subtract from the container's height.
class LayoutTest : public sbtest::UiTest {
 protected:
  // The base set-up goes first: it registers the component types and fixes the screen size that
  // the canvas is then built against.
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = &MakeCanvas();
  }
  // A container pinned to the canvas's bottom-left corner (its world rect is its local one).
  RectTransform& Container(Vector2 size) {
    return Element("container", *canvas_, {0, 0}, {0, 0}, {0, 0}, size, {0, 0});
  }
  // Returned in creation order, which is also the order the groups place them in. Numbering
  // restarts at child0 on each call. `size` matters only where a group doesn't control the
  // children's size.
  std::vector<RectTransform*> Children(RectTransform& parent, int n, Vector2 size = {50, 40}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(&Box("child" + std::to_string(i), parent, {0, 0}, size));
    }
    return out;
  }
  // Callers pass -1 for a dimension they have no wish for; the tests then expect the group alone
  // to decide it.
  engine::LayoutElement& Sizes(RectTransform& rt, float prefW, float prefH, float flexW = -1,
                               float flexH = -1) {
    auto& e = rt.gameObject().AddComponent<engine::LayoutElement>();
    e.preferredWidth = prefW;
    e.preferredHeight = prefH;
    e.flexibleWidth = flexW;
    e.flexibleHeight = flexH;
    return e;
  }
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(LayoutTest, AVerticalGroupStacksChildrenFromTheTopWithPaddingAndSpacing) {
  RectTransform& box = Container({400, 1000});
  auto& group = box.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  // In the order left, right, top, bottom: the inner width is 400 - 10 - 20 = 370 and the first
  // child's top is at 970.
  group.padding = {10, 20, 30, 0};
  group.spacing = 5;
  // Keeps the rows at their preferred heights, so the 610 spare units stay empty below the last
  // one.
  group.childForceExpandHeight = false;
  auto kids = Children(box, 3);
  Sizes(*kids[0], 100, 100);
  Sizes(*kids[1], 100, 200);
  Sizes(*kids[2], 100, 50);
  Step();
  // Widths fill the inner width (control + force expand); heights are the preferred ones.
  ExpectRect(kids[0]->worldRect(), 10, 1000 - 30 - 100, 370, 100);
  ExpectRect(kids[1]->worldRect(), 10, 1000 - 30 - 100 - 5 - 200, 370, 200);
  ExpectRect(kids[2]->worldRect(), 10, 1000 - 30 - 305 - 5 - 50, 370, 50);
  // Axis 1 is the vertical one. Padding and both gaps count, 390 in all, and the container's own
  // height of 1000 plays no part.
  EXPECT_FLOAT_EQ(group.preferredSize(1), 30 + 100 + 5 + 200 + 5 + 50);
}

TEST_F(LayoutTest, AHorizontalGroupSharesSpareWidthByFlexibleSize) {
  RectTransform& box = Container({1000, 100});
  auto& group = box.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group.childForceExpandWidth = false;
  group.spacing = 20;
  auto kids = Children(box, 3);
  // A quarter of the spare 420 is 105, so this child becomes 205 wide. The next gets 315 and ends
  // at 515; the last, with flexible size 0, stays at 240.
  Sizes(*kids[0], 100, -1, 1);
  Sizes(*kids[1], 200, -1, 3);
  Sizes(*kids[2], 240, -1, 0);
  Step();
  // Spare: 1000 - (100 + 200 + 240 + 40) = 420, split 1 : 3.
  ExpectRect(kids[0]->worldRect(), 0, 0, 205, 100);
  ExpectRect(kids[1]->worldRect(), 225, 0, 515, 100);
  ExpectRect(kids[2]->worldRect(), 760, 0, 240, 100);
}

TEST_F(LayoutTest, WithoutControlTheGroupOnlyPlacesAndAlignsChildren) {
  RectTransform& box = Container({600, 300});
  auto& group = box.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group.childControlWidth = group.childControlHeight = false;
  group.childForceExpandWidth = group.childForceExpandHeight = false;
  group.childAlignment = engine::TextAnchor::MiddleCenter;
  group.spacing = 10;
  auto kids = Children(box, 2, {100, 60});
  // This child sits in the same container but must be left out of the sum: counted, it would make
  // the row 250 wide and move the start from 195 to 175.
  auto& ignored = *Children(box, 1, {30, 30})[0];
  ignored.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  ignored.SetAnchoredPosition({7, 7});
  Step();
  // 210 wide in all, centred: starts at 195; heights kept and centred.
  ExpectRect(kids[0]->worldRect(), 195, 120, 100, 60);
  ExpectRect(kids[1]->worldRect(), 305, 120, 100, 60);
  EXPECT_EQ(ignored.anchoredPosition(), Vector2(7, 7));
}

TEST_F(LayoutTest, AGridFillsRowsOfFixedColumnsFromItsStartCorner) {
  RectTransform& box = Container({500, 500});
  auto& grid = box.gameObject().AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {100, 80};
  grid.spacing = {10, 20};
  grid.padding = {5, 0, 15, 0};
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  // Five cells in three columns leave the second row partly filled. The children's own 50 x 40
  // gives way to the cell size.
  auto kids = Children(box, 5);
  Step();
  const float top = 500 - 15;
  ExpectRect(kids[0]->worldRect(), 5, top - 80, 100, 80);
  // Columns repeat every 110 units (cell plus gap) and rows every 100, so index 2 starts two
  // columns in.
  ExpectRect(kids[2]->worldRect(), 5 + 220, top - 80, 100, 80);
  ExpectRect(kids[3]->worldRect(), 5, top - 180, 100, 80);  // second row
  ExpectRect(kids[4]->worldRect(), 115, top - 180, 100, 80);
  EXPECT_FLOAT_EQ(grid.preferredSize(1), 15 + 80 + 20 + 80);

  // Changed after a layout has already run: the next Step has to pick it up. The block is 320 wide
  // and stays at the left padding, so its last column starts at 225, not at the container's right
  // edge.
  grid.startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  Step();
  // Mirrored: the first cell at the right end of the (three-wide) block.
  ExpectRect(kids[0]->worldRect(), 5 + 220, top - 80, 100, 80);
}

TEST_F(LayoutTest, AContentSizeFitterGrowsAListWithItsRows) {
  // Stretched across the canvas and hung from its top edge. With the pivot at the top, a change of
  // height moves only the bottom edge.
  RectTransform& list = Element("list", *canvas_, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto& group = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  group.spacing = 10;
  group.childForceExpandHeight = false;
  list.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  auto kids = Children(list, 4);
  for (RectTransform* k : kids) Sizes(*k, -1, 150);
  Step();
  EXPECT_FLOAT_EQ(list.rect().height, 4 * 150 + 3 * 10);
  kids[3]->gameObject().SetActive(false);  // hidden rows take no room
  Step();
  EXPECT_FLOAT_EQ(list.rect().height, 3 * 150 + 2 * 10);
  // The last visible row ends where the list does, 470 below the canvas top, so the list shrank
  // upwards from its bottom.
  ExpectRect(kids[2]->worldRect(), 0, 1920 - 470, 1080, 150);
}

TEST_F(LayoutTest, AWrappedTextInAListTakesTheHeightOfItsLines) {
  RectTransform& box = Container({300, 2000});
  auto& group = box.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  group.childForceExpandHeight = false;
  RectTransform& row = Box("row", box, {0, 0}, {10, 10});
  auto& text = row.gameObject().AddComponent<engine::Text>();
  text.fontSize = 40;
  text.SetText("one two three four five six seven eight");
  Step();
  const float lineHeight = text.activeFont().lineHeight() * 40;
  // The expected line count comes from the generator at the row's final width of 300, so the test
  // doesn't depend on the font's exact glyph widths.
  const auto lines =
      engine::TextGenerator::Layout(text.text(), text.settings(), {0, 0, 300, 0}).lines.size();
  // With a single line the height check would say nothing about wrapping.
  ASSERT_GT(lines, 1u);
  EXPECT_NEAR(row.rect().width, 300, 1e-3f);
  EXPECT_NEAR(row.rect().height, lineHeight * static_cast<float>(lines), 1e-2f);
}

}  // namespace
