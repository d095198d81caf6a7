/*
 * Checks where grid, horizontal and vertical groups place their children, by comparing screen
 * rectangles. Every test hangs children under the same 500x400 area, sets up a group and asks for
 * the rectangles, mostly without running a frame, so asking must itself bring the layout up to
 * date. Screen y grows upwards and a rectangle is given by its lower-left corner and size, so
 * expected values count down from the area's top at 900. The last test compares two groups with
 * each other instead of with fixed numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::ExpectRect;
using test::Rect;
using test::StepFrames;

class LayoutGroupTest : public test::UiTest {
protected:
    // A 500x400 area whose top-left corner is at screen (100, 900).
    GameObject* Area() {
        GameObject* o = app.CreateObject("area", canvasObject);
        // Anchored to the canvas's bottom-left corner with the pivot at its own top-left, so the
        // area covers x 100 to 600 and y 500 to 900.
        Rect(o, {500, 400}, {100, 900}, {0, 0}, {0, 1});
        return o;
    }
    std::vector<RectTransform*> Children(GameObject* parent, int n, glm::vec2 size = {50, 50}) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Rect(app.CreateObject("c" + std::to_string(i), parent), size, {0, 0}, {0.5f, 0.5f},
                               {0.2f, 0.7f}));  // an odd pivot must not matter
        return out;
    }
    // Asks for the rectangle on a 790x1136 screen, where canvas units equal pixels. The result is
    // dereferenced unchecked, so pass only a rectangle for which ScreenRect gives one.
    UiRect ScreenOf(RectTransform* rt) { return *rt->ScreenRect({790, 1136}); }
};

TEST_F(LayoutGroupTest, GridFillsRowsFromTheUpperLeft) {
    GameObject* area = Area();
    auto* grid = area->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->paddingLeft = 5;
    grid->paddingTop = 7;
    grid->constraint = GridConstraint::fixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> cells = Children(area, 5);
    Children(area, 1).front()->gameObject().SetActive(false);  // inactive children take no cell

    // The area's corner moved in by the padding: 100 + 5 and 900 - 7. Columns then step by 100 +
    // 10 and rows by 80 + 20.
    const float left = 105, top = 893;
    ExpectRect(ScreenOf(cells[0]), {left, top - 80, 100, 80});
    ExpectRect(ScreenOf(cells[1]), {left + 110, top - 80, 100, 80});
    ExpectRect(ScreenOf(cells[2]), {left + 220, top - 80, 100, 80});
    ExpectRect(ScreenOf(cells[3]), {left, top - 180, 100, 80});
    ExpectRect(ScreenOf(cells[4]), {left + 110, top - 180, 100, 80});
    // Columns first, then rows: five cells in three columns need a second row.
    EXPECT_EQ(grid->CellCounts(5, {500, 400}), glm::ivec2(3, 2));
}

TEST_F(LayoutGroupTest, GridCornersAxesAndCentring) {
    GameObject* area = Area();
    auto* grid = area->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->constraint = GridConstraint::fixedColumnCount;
    grid->constraintCount = 2;
    std::vector<RectTransform*> cells = Children(area, 3);
    // The start corner decides where cell 0 goes inside the block of cells, while the alignment
    // places the block in the area. With upperRight the first cell is therefore at x 100, the
    // right column of a 200 wide block, and not at the area's right edge.
    struct Case {
        GridCorner corner;
        GridAxis axis;
        TextAnchor align;
        std::vector<glm::vec2> topLefts;  // cells 0..2, from the area's top-left, y down
    };
    for (const Case& c : {
             Case{GridCorner::upperRight, GridAxis::horizontal, TextAnchor::upperLeft, {{100, 0}, {0, 0}, {100, 100}}},
             Case{GridCorner::lowerLeft, GridAxis::horizontal, TextAnchor::upperLeft, {{0, 100}, {100, 100}, {0, 0}}},
             // Column by column: two rows needed for three cells in two columns.
             Case{GridCorner::upperLeft, GridAxis::vertical, TextAnchor::upperLeft, {{0, 0}, {0, 100}, {100, 0}}},
             // 200x200 of cells centred in 500x400.
             Case{GridCorner::upperLeft, GridAxis::horizontal, TextAnchor::middleCenter, {{150, 100}, {250, 100}, {150, 200}}},
         }) {
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.align;
        for (std::size_t i = 0; i < cells.size(); ++i)
            ExpectRect(ScreenOf(cells[i]), {100 + c.topLefts[i].x, 900 - c.topLefts[i].y - 100, 100, 100});
    }
}

TEST_F(LayoutGroupTest, FlexibleGridFitsAsManyColumnsAsTheWidthTakes) {
    GameObject* area = Area();
    auto* grid = area->AddComponent<GridLayoutGroup>();
    grid->cellSize = {150, 50};
    grid->spacing = {20, 0};
    EXPECT_EQ(grid->CellCounts(7, {500, 400}), glm::ivec2(3, 3));  // 3*150 + 2*20 = 490
    // At 489 the 490 needed for three columns no longer fit, so there are two, and seven cells
    // take four rows.
    EXPECT_EQ(grid->CellCounts(7, {489, 400}), glm::ivec2(2, 4));
    EXPECT_EQ(grid->CellCounts(7, {100, 400}), glm::ivec2(1, 7));  // never fewer than one
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesTheWidthAndFollowsSiblingOrder) {
    GameObject* area = Area();
    auto* row = area->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 20;
    row->paddingLeft = row->paddingRight = 10;
    row->childControlWidth = row->childControlHeight = true;
    std::vector<RectTransform*> buttons = Children(area, 2);  // jump, step
    // Padding and spacing leave 500 - 10 - 10 - 20 = 460, or 230 for each child. The second starts
    // at 110 + 230 + 20 = 360, and with no vertical padding both take the full height of 400.
    ExpectRect(ScreenOf(buttons[0]), {110, 500, 230, 400});
    ExpectRect(ScreenOf(buttons[1]), {360, 500, 230, 400});

    buttons[0]->gameObject().SetAsLastSibling();  // the control hand swaps them
    ExpectRect(ScreenOf(buttons[1]), {110, 500, 230, 400});
    ExpectRect(ScreenOf(buttons[0]), {360, 500, 230, 400});
}

TEST_F(LayoutGroupTest, VerticalGroupStacksOwnSizesWithAlignment) {
    GameObject* area = Area();
    auto* column = area->AddComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->paddingTop = 20;
    column->childAlignment = TextAnchor::upperCenter;
    std::vector<RectTransform*> rows = Children(area, 2, {200, 60});
    rows[1]->sizeDelta = {100, 30};
    // The first row's top is 900 - 20 = 880, so its bottom is 820; the next starts 10 lower and
    // ends at 780. Each row is centred by its own width: 100 + (500 - 200) / 2 = 250 and 100 +
    // (500 - 100) / 2 = 300.
    ExpectRect(ScreenOf(rows[0]), {250, 820, 200, 60});
    ExpectRect(ScreenOf(rows[1]), {300, 780, 100, 30});

    column->childAlignment = TextAnchor::lowerRight;
    // Aligned to the bottom, the last row rests on y 500 and the first sits above it at 500 + 30 +
    // 10. The top padding no longer shifts them, and both right edges meet x 600.
    ExpectRect(ScreenOf(rows[1]), {500, 500, 100, 30});
    ExpectRect(ScreenOf(rows[0]), {400, 540, 200, 60});
}

// A group that has arranged its children once must still follow every later change of what
// it lays out from: each edit made after a first arrangement ends where the same edit made
// before any arrangement ends, whether the rectangles are asked for or a frame runs.
TEST_F(LayoutGroupTest, ChangesAfterAnArrangementArePlacedAsIfMadeBefore) {
    // Exactly one of column and grid is set, the other stays null.
    struct Setup {
        GameObject* area;
        VerticalLayoutGroup* column;  // one of these two
        GridLayoutGroup* grid;
        std::vector<RectTransform*> rows;
    };
    // The grid flag picks which group is built, so it must be true for every edit that uses s.grid
    // and false for those that use s.column; a mismatch would dereference null.
    struct Case {
        std::string name;
        std::function<void(Setup&)> edit;
        bool grid = false;
    };
    const std::vector<Case> cases{
        {"a child's own size", [](Setup& s) { s.rows[1]->sizeDelta = {120, 45}; }},
        {"a child's pivot", [](Setup& s) { s.rows[0]->pivot = {0.9f, 0.1f}; }},
        {"a child moved by other code", [](Setup& s) { s.rows[2]->anchoredPosition += glm::vec2(33, -12); }},
        {"a child stretched by other code", [](Setup& s) { s.rows[0]->Stretch(); }},
        {"the group's own rectangle", [](Setup& s) { s.area->GetComponent<RectTransform>()->sizeDelta = {300, 250}; }},
        {"a number setting", [](Setup& s) { s.column->spacing = 25; }},
        {"a padding", [](Setup& s) { s.column->paddingTop = 40; }},
        {"a flag setting", [](Setup& s) { s.column->childControlWidth = true; }},
        {"the alignment", [](Setup& s) { s.column->childAlignment = TextAnchor::lowerRight; }},
        {"a child hidden", [](Setup& s) { s.rows[0]->gameObject().SetActive(false); }},
        {"a child reordered", [](Setup& s) { s.rows[0]->gameObject().SetAsLastSibling(); }},
        {"the cell size", [](Setup& s) { s.grid->cellSize = {70, 90}; }, true},
        {"the cell spacing", [](Setup& s) { s.grid->spacing = {5, 15}; }, true},
        {"the start corner", [](Setup& s) { s.grid->startCorner = GridCorner::lowerRight; }, true},
        {"the start axis", [](Setup& s) { s.grid->startAxis = GridAxis::vertical; }, true},
        {"the constraint", [](Setup& s) { s.grid->constraint = GridConstraint::fixedRowCount; }, true},
        {"the constraint count", [](Setup& s) { s.grid->constraintCount = 1; }, true},
        {"a grid padding", [](Setup& s) { s.grid->paddingLeft = 30; }, true},
    };
    // Builds the same area every time, so two setups that got the same edit must end up with
    // identical rectangles although they are different objects.
    const auto build = [&](const std::string& name, bool grid) {
        Setup s{app.CreateObject(name, canvasObject), nullptr, nullptr, {}};
        Rect(s.area, {500, 400}, {100, 900}, {0, 0}, {0, 1});
        if (grid) {
            s.grid = s.area->AddComponent<GridLayoutGroup>();
            s.grid->constraint = GridConstraint::fixedColumnCount;
            s.grid->constraintCount = 2;
        } else {
            s.column = s.area->AddComponent<VerticalLayoutGroup>();
            s.column->spacing = 10;
        }
        s.rows = Children(s.area, 3, {200, 60});
        // A smaller third child makes the rows unequal, so a change of order or alignment shows in
        // the rectangles.
        s.rows[2]->sizeDelta = {80, 30};
        return s;
    };
    for (const Case& c : cases) {
        // Runs each edit twice, because a layout can be refreshed in two ways: by a frame or by
        // asking for a rectangle.
        for (const bool byFrame : {false, true}) {
            SCOPED_TRACE(c.name + (byFrame ? ", by a frame" : ", asked for"));
            Setup before = build("before", c.grid);
            c.edit(before);
            Setup after = build("after", c.grid);
            // Forces the first arrangement before the edit. In the second branch the returned
            // rectangle is not needed; asking for it is what arranges the children.
            if (byFrame)
                StepFrames(app, 1);
            else
                ScreenOf(after.rows[0]);
            c.edit(after);
            if (byFrame) StepFrames(app, 1);
            for (std::size_t i = 0; i < after.rows.size(); ++i) {
                // A hidden child has no place in the layout, so just the remaining ones are
                // compared.
                if (!after.rows[i]->gameObject().activeSelf()) continue;
                ExpectRect(ScreenOf(after.rows[i]), ScreenOf(before.rows[i]));
            }
            app.Destroy(before.area);
            app.Destroy(after.area);
            // Lets the destroyed areas go before the next round builds new ones.
            StepFrames(app, 1);
        }
    }
}

}  // namespace
}  // namespace tw
