// Screen rectangles from anchors, offsets, the local position and scale, and the grid
// layout.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine {
namespace {

// Checks the screen rectangles that widgets compute from their RectTransform, their ancestors and
// the device screen, with y growing upwards from the bottom-left corner. The anchor and grid tests
// are table-driven: a case struct carries the inputs and the expected numbers, and its name
// becomes part of the test's name. Grid children are placed by a separate step, either Reposition
// or a ticked frame, which must come before their rectangles are read.
class UiLayout : public UiFixture {};

// One row of the anchor table. Anchors are fractions of the parent's size and offsets are pixels,
// so a corner is the parent's origin + anchor * parent size + offset.
struct AnchorCase {
  const char* name;
  Vec2 anchor_min, anchor_max, offset_min, offset_max;
  Rect expected;  // inside a parent at (100, 50) of 400 x 200
};

class Anchors : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchors, ComputeTheRectangleInsideTheParent) {
  const AnchorCase& c = GetParam();
  Widget* parent = Make<Widget>("parent", {100, 50, 400, 200});
  GameObject& child = world.CreateObject("child", &parent->transform());
  auto* r = child.AddComponent<RectTransform>();
  r->anchor_min = c.anchor_min;
  r->anchor_max = c.anchor_max;
  r->offset_min = c.offset_min;
  r->offset_max = c.offset_max;
  EXPECT_EQ(child.AddComponent<Widget>()->ScreenRect(), c.expected);
}

// For stretched_with_margins the lower corner is (100 + 10, 50 + 20) = (110, 70) and the upper one
// (500 - 30, 250 - 40) = (470, 210), which leaves 360 x 140. Where both anchors are equal, the
// size comes from the offsets alone: 50 - (-50) = 100 wide for the centred case.
INSTANTIATE_TEST_SUITE_P(
    Ui, Anchors,
    ::testing::Values(
        AnchorCase{"stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        AnchorCase{
            "stretched_with_margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {110, 70, 360, 140}},
        AnchorCase{"centred_fixed_size",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {-50, -25},
                   {50, 25},
                   {250, 125, 100, 50}},
        AnchorCase{"top_right_corner", {1, 1}, {1, 1}, {-80, -30}, {0, 0}, {420, 220, 80, 30}},
        AnchorCase{"bottom_strip", {0, 0}, {1, 0}, {0, 0}, {0, 60}, {100, 50, 400, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayout, RootWidgetsLiveInTheDeviceScreen) {
  GameObject& hud = world.CreateObject("hud");
  hud.AddComponent<RectTransform>()->Stretch();
  auto* w = hud.AddComponent<Widget>();
  EXPECT_EQ(w->ScreenRect(), (Rect{0, 0, 1000, 500}));
  world.Device().screen_width = 1280;
  world.Device().screen_height = 720;
  // No frame is ticked after the resize: the new screen size shows in the rectangle at once.
  EXPECT_EQ(w->ScreenRect(), (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(w->ScreenRect({0, 0, 640, 360}), (Rect{0, 0, 640, 360}));
  // A widget added without a rectangle gets one: centred, of no size.
  EXPECT_NE(world.CreateObject("bare").AddComponent<Label>()->GetComponent<RectTransform>(),
            nullptr);
}

TEST_F(UiLayout, LocalPositionMovesAndScaleShrinksTheWidgetAndItsContent) {
  Widget* panel = Make<Widget>("panel", {0, 0, 200, 100});
  panel->rect().pivot = {0.5f, 0.5f};
  Widget* child = Make<Widget>("child", {20, 10, 40, 20}, &panel->transform());
  panel->transform().SetLocalPosition({300, 0, 0});
  EXPECT_EQ(panel->ScreenRect(), (Rect{300, 0, 200, 100}));
  EXPECT_EQ(child->ScreenRect(), (Rect{320, 10, 40, 20}));
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  // Scaled round the pivot at the centre (400, 50): offsets inside shrink alike.
  EXPECT_EQ(panel->ScreenRect(), (Rect{350, 25, 100, 50}));
  // The child's corner lies (-80, -40) from the pivot at (400, 50); halved, that is (-40, -20),
  // which puts it at (360, 30).
  EXPECT_EQ(child->ScreenRect(), (Rect{360, 30, 20, 10}));
}

TEST_F(UiLayout, ObjectsWithoutARectangleFillTheirParent) {
  Widget* panel = Make<Widget>("panel", {100, 100, 200, 100});
  GameObject& group = world.CreateObject("group", &panel->transform());
  Widget* child = Make<Widget>("child", {0, 0, 50, 50}, &group.transform());
  // The group passes on the panel's rectangle, so the child's (0, 0) is the panel's corner.
  EXPECT_EQ(child->ScreenRect(), (Rect{100, 100, 50, 50}));
}

TEST_F(UiLayout, EffectiveAlphaMultipliesTheAncestors) {
  Widget* panel = Make<Widget>("panel", {0, 0, 10, 10});
  Widget* child = Make<Widget>("child", {0, 0, 10, 10}, &panel->transform());
  panel->alpha = 0.5f;
  child->alpha = 0.5f;
  EXPECT_FLOAT_EQ(child->EffectiveAlpha(), 0.25f);
  child->alpha = 3;  // out of range reads as fully opaque
  EXPECT_FLOAT_EQ(child->EffectiveAlpha(), 0.5f);
}

// `probe` is the zero-based index of the child whose cell is checked. `rows` and `columns` count
// the lines in use, so two children with five allowed per line give 2 columns, not 5.
struct GridCase {
  const char* name;
  int children;
  int max_per_line;
  Grid::Arrangement arrangement;
  int rows, columns;
  int probe;  // this child's cell
  int probe_row, probe_column;
};

class GridLayout : public UiFixture, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayout, PutsChildrenInRowsAndColumns) {
  const GridCase& c = GetParam();
  Grid* grid = Make<Grid>("grid", {0, 0, 600, 400});
  grid->cell_size = {100, 50};
  grid->max_per_line = c.max_per_line;
  grid->arrangement = c.arrangement;
  std::vector<Widget*> items;
  for (int i = 0; i < c.children; ++i)
    items.push_back(Make<Widget>("item" + std::to_string(i), {0, 0, 80, 40}, &grid->transform()));
  grid->Reposition();
  EXPECT_EQ(grid->Rows(), c.rows);
  EXPECT_EQ(grid->Columns(), c.columns);
  // Cells go right and down from the grid's top-left corner (0, 400); each 80 x 40
  // item is centred in its 100 x 50 cell.
  const Rect r = items[c.probe]->ScreenRect();
  // Probe 4 at three per line is in row 1, column 1: x = 100 + (100 - 80) / 2 = 110 and the top is
  // 400 - 50 - (50 - 40) / 2 = 345.
  EXPECT_FLOAT_EQ(r.x, c.probe_column * 100 + 10.0f);
  EXPECT_FLOAT_EQ(r.YMax(), 400 - c.probe_row * 50 - 5.0f);
  EXPECT_FLOAT_EQ(r.width, 80);
  EXPECT_FLOAT_EQ(r.height, 40);
}

using A = Grid::Arrangement;
// A max_per_line of 0 sets no limit, as in one_line. Vertical fills a column before starting the
// next: child 3 at two per column is in column 3 / 2 = 1 and row 3 % 2 = 1.
INSTANTIATE_TEST_SUITE_P(
    Ui, GridLayout,
    ::testing::Values(GridCase{"seven_in_rows_of_three", 7, 3, A::Horizontal, 3, 3, 4, 1, 1},
                      GridCase{"last_of_seven", 7, 3, A::Horizontal, 3, 3, 6, 2, 0},
                      GridCase{"one_line", 4, 0, A::Horizontal, 1, 4, 3, 0, 3},
                      GridCase{"fewer_than_a_line", 2, 5, A::Horizontal, 1, 2, 1, 0, 1},
                      GridCase{"columns_of_two", 5, 2, A::Vertical, 2, 3, 3, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayout, GridSkipsInactiveChildrenAndStretchedOnesFillTheirCell) {
  Grid* grid = Make<Grid>("grid", {0, 0, 600, 400});
  grid->cell_size = {100, 50};
  grid->max_per_line = 2;
  Widget* a = Make<Widget>("a", {0, 0, 10, 10}, &grid->transform());
  Widget* hidden = Make<Widget>("hidden", {0, 0, 10, 10}, &grid->transform());
  GameObject& c = world.CreateObject("c", &grid->transform());
  c.AddComponent<RectTransform>()->Stretch();
  hidden->game_object().SetActive(false);
  grid->Reposition();
  EXPECT_EQ(grid->Columns(), 2);
  EXPECT_EQ(grid->Rows(), 1);
  // a is centred in the first cell, x 0 to 100 and y 350 to 400, hence 45 and 370. The hidden
  // child uses up no cell, so c comes directly after a.
  EXPECT_EQ(a->ScreenRect(), (Rect{45, 370, 10, 10}));
  EXPECT_EQ(ScreenRectOf(c), (Rect{100, 350, 100, 50}));
}

TEST_F(UiLayout, GridLaysOutOnItsFirstFrame) {
  Grid* grid = Make<Grid>("grid", {0, 0, 600, 400});
  grid->max_per_line = 1;
  Make<Widget>("a", {0, 0, 10, 10}, &grid->transform());
  Make<Widget>("b", {0, 0, 10, 10}, &grid->transform());
  // Reposition is not called here: the tick lays the grid out, one child per line.
  world.Tick(0.02f);
  EXPECT_EQ(grid->Rows(), 2);
}

}  // namespace
}  // namespace engine
