/*
 * Places the children of a layout group in a grid, a column or a row by writing their anchors,
 * position and size. Arrange is the way in: it skips the work when nothing it depends on has
 * changed, else it runs the LayOut of the concrete group and records the result. ArrangeNow first
 * arranges the groups above, from the outermost canvas down, to learn the group's own size. The
 * child list and the chain of parents are kept in memo_ until the hierarchy generation changes.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tw {

void ArrangeChildrenOf(const GameObject& object, glm::vec2 rectSize) {
    // The first live, enabled group among the components does the work; a second one on the same
    // object is ignored.
    for (const auto& c : object.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* group = ComponentAs<LayoutGroup>(c.get())) {
            group->Arrange(rectSize);
            return;
        }
    }
}

namespace {

template <class T>
bool SameBytes(const T& a, const T& b) {
    // Compares bits rather than values: a NaN matches itself here, so it does not force a new
    // layout on each call, while 0 and -0 count as different. T must have no padding bytes.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void LayoutGroup::Arrange(glm::vec2 rectSize) {
    // Must come first: AsLastPlaced compares memo_.settings and RememberPlaced copies it.
    KeySettings(memo_.settings);
    if (AsLastPlaced(rectSize)) return;
    LayOut(rectSize);
    RememberPlaced(rectSize);
}

// Whether arranging again would write what the last arrangement wrote: the same size,
// settings and children, each child's rectangle still as it was left (laying out reads
// nothing else, and what it writes it reads back the same).
bool LayoutGroup::AsLastPlaced(glm::vec2 rectSize) {
    if (!memo_.placedValid || !SameBytes(rectSize, memo_.placedFor) || memo_.settings != memo_.placedSettings) return false;
    const std::vector<RectTransform*>& children = LayoutChildren();
    if (children.size() != memo_.placed.size()) return false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RectTransform& rt = *children[i];
        const Placed& p = memo_.placed[i];
        // The stored pointer is compared but never followed, so an entry may outlive its child.
        if (p.rect != &rt || !SameBytes(rt.anchorMin, p.anchorMin) || !SameBytes(rt.anchorMax, p.anchorMax) ||
            !SameBytes(rt.pivot, p.pivot) || !SameBytes(rt.anchoredPosition, p.anchoredPosition) ||
            !SameBytes(rt.sizeDelta, p.sizeDelta))
            return false;
    }
    return true;
}

void LayoutGroup::RememberPlaced(glm::vec2 rectSize) {
    // Read back after LayOut has written the children, so a later change from outside shows up as
    // a difference.
    memo_.placed.clear();
    for (const RectTransform* rt : LayoutChildren())
        memo_.placed.push_back({rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta});
    memo_.placedSettings = memo_.settings;
    memo_.placedFor = rectSize;
    memo_.placedValid = true;
}

bool LayoutGroup::FindChain() {
    const std::uint64_t generation = GameObject::hierarchyGeneration();
    // A failed search is kept too: with no canvas above, the answer stays false until the
    // hierarchy changes.
    if (memo_.chainFound == generation) return memo_.chainCanvas != nullptr;
    memo_.chainFound = generation;
    memo_.chain.clear();
    memo_.chainGroups.clear();
    memo_.chainCanvas = nullptr;
    const GameObject* rootObject = nullptr;  // the outermost canvas above the group
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            rootObject = o;
            memo_.chainCanvas = c;
        }
    if (!rootObject) return false;
    // Notes, for each object from the group up to just below the canvas object, the layout groups
    // on its parent. Disabled ones go in as well, as ArrangeNow tests enabled() when it uses them.
    // A group on the canvas object itself gets an empty chain.
    for (const GameObject* o = &gameObject(); o != rootObject; o = o->parent()) {
        ChainStep step{o, o->GetComponent<RectTransform>(), memo_.chainGroups.size(), 0};
        for (const auto& c : o->parent()->components())
            if (c->IsAlive())
                if (auto* group = ComponentAs<LayoutGroup>(c.get())) memo_.chainGroups.push_back(group);
        step.groupsEnd = memo_.chainGroups.size();
        memo_.chain.push_back(step);
    }
    // Puts the outermost step first, as ArrangeNow needs it. The index ranges still hold, since
    // chainGroups itself is not reversed.
    std::reverse(memo_.chain.begin(), memo_.chain.end());
    return true;
}

// As NodeOf would find the group's rectangle (each parent on the way down arranged first),
// through the chain kept since the hierarchy last changed.
void LayoutGroup::ArrangeNow() {
    if (!HasOwner() || !FindChain()) return;
    UiNode node = memo_.chainCanvas->RootNode(CurrentScreenSize());
    for (const ChainStep& step : memo_.chain) {
        for (std::size_t i = step.groupsBegin; i < step.groupsEnd; ++i)
            if (LayoutGroup* group = memo_.chainGroups[i]; group->enabled()) {
                group->Arrange(node.size);
                break;
            }
        node = ChildNode(node, *step.object, step.rect);
    }
    Arrange(node.size);
}

void LayoutGroup::VisitLayoutFields(FieldVisitor& v) {
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Enum("childAlignment", childAlignment, TextAnchorNames());
}

// Children come in sibling order, which is the order they are placed in. The reference is to the
// memo itself, refilled by the first call after the hierarchy changes.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    // Which children are alive, active and have a rectangle moves with the hierarchy only.
    if (memo_.childrenFound == GameObject::hierarchyGeneration()) return memo_.children;
    memo_.children.clear();
    memo_.childrenFound = GameObject::hierarchyGeneration();
    if (!HasOwner()) return memo_.children;
    const GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        const GameObject* child = self.GetChild(i);
        if (!child->IsAlive() || !child->activeSelf()) continue;
        if (RectTransform* rt = child->GetComponent<RectTransform>()) memo_.children.push_back(rt);
    }
    return memo_.children;
}

// topLeft counts x to the right and y down from the parent's top-left corner, while
// anchoredPosition counts y up, hence the minus sign. With both anchors on that corner, sizeDelta
// is the size itself. A child of 100 by 40 with its pivot at 0.5, 0.5 placed at 10, 20 gets the
// position 60, -40.
void LayoutGroup::Place(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) {
    child.anchorMin = child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    child.anchoredPosition = {topLeft.x + child.pivot.x * size.x, -(topLeft.y + (1.0f - child.pivot.y) * size.y)};
}

// The anchors' share of the parent plus sizeDelta: stretched from 0 to 1 over 200 with a sizeDelta
// of -20 gives 180. After Place the anchors coincide and sizeDelta is 180, so a second layout
// reads the same size.
glm::vec2 LayoutGroup::CurrentSize(const RectTransform& child, glm::vec2 parentSize) {
    return (child.anchorMax - child.anchorMin) * parentSize + child.sizeDelta;
}

// Reads the anchor as a cell of a 3 by 3 grid, row by row, so it relies on the enum's order: 5
// gives 1.0 across and 0.5 down, the right edge at mid height.
glm::vec2 LayoutGroup::AlignmentFactors() const {
    const int i = static_cast<int>(childAlignment);
    return {0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)};
}

// --- grid ---------------------------------------------------------------------

const std::vector<std::string_view>& GridCornerNames() {
    static const std::vector<std::string_view> names{"upperLeft", "upperRight", "lowerLeft", "lowerRight"};
    return names;
}

const std::vector<std::string_view>& GridAxisNames() {
    static const std::vector<std::string_view> names{"horizontal", "vertical"};
    return names;
}

const std::vector<std::string_view>& GridConstraintNames() {
    static const std::vector<std::string_view> names{"flexible", "fixedColumnCount", "fixedRowCount"};
    return names;
}

namespace {
// Rounds up: 7 over 3 gives 3, and 0 over 3 gives 0, which CellCounts raises to 1.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

glm::ivec2 GridLayoutGroup::CellCounts(int children, glm::vec2 rectSize) const {
    const int n = std::max(children, 0);
    int cols = 1, rows = 1;
    switch (constraint) {
        case GridConstraint::fixedColumnCount:
            cols = std::max(constraintCount, 1);
            rows = std::max(CeilDiv(n, cols), 1);
            break;
        case GridConstraint::fixedRowCount:
            rows = std::max(constraintCount, 1);
            cols = std::max(CeilDiv(n, rows), 1);
            break;
        case GridConstraint::flexible: {
            const float width = rectSize.x - static_cast<float>(paddingLeft + paddingRight);
            const float step = cellSize.x + spacing.x;
            // N cells have N - 1 gaps, so one spacing is added to the width before dividing: 320
            // wide with cells of 100 and spacing 10 gives 330 / 110, three columns. The 0.001
            // keeps rounding from losing a column that just fits.
            cols = step > 0.0f ? std::max(static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)), 1) : 1;
            rows = std::max(CeilDiv(n, cols), 1);
            break;
        }
    }
    return {cols, rows};
}

void GridLayoutGroup::LayOut(glm::vec2 rectSize) {
    const std::vector<RectTransform*>& children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    // Also keeps the clamps below valid, as their upper bound would be 0 with no children.
    if (n == 0) return;
    const glm::ivec2 counts = CellCounts(n, rectSize);
    const bool byRows = startAxis == GridAxis::horizontal;
    const int perLine = byRows ? counts.x : counts.y;
    // The cells in use: a short list does not fill the constrained count.
    const int usedX = byRows ? std::clamp(counts.x, 1, n) : std::clamp(counts.x, 1, CeilDiv(n, counts.y));
    const int usedY = byRows ? std::clamp(counts.y, 1, CeilDiv(n, counts.x)) : std::clamp(counts.y, 1, n);

    const glm::vec2 content{rectSize.x - static_cast<float>(paddingLeft + paddingRight),
                            rectSize.y - static_cast<float>(paddingTop + paddingBottom)};
    const glm::vec2 required{static_cast<float>(usedX) * cellSize.x + static_cast<float>(usedX - 1) * spacing.x,
                             static_cast<float>(usedY) * cellSize.y + static_cast<float>(usedY - 1) * spacing.y};
    const glm::vec2 align = AlignmentFactors();
    // The alignment shares out the free space; when the cells need more than the content, it is
    // negative and a centred grid sticks out equally on both sides.
    const glm::vec2 start = glm::vec2(static_cast<float>(paddingLeft), static_cast<float>(paddingTop)) +
                            (content - required) * align;
    const bool fromRight = startCorner == GridCorner::upperRight || startCorner == GridCorner::lowerRight;
    const bool fromBottom = startCorner == GridCorner::lowerLeft || startCorner == GridCorner::lowerRight;

    for (int i = 0; i < n; ++i) {
        int x = byRows ? i % perLine : i / perLine;
        int y = byRows ? i / perLine : i % perLine;
        // Mirrors within the cells in use. With five children in three columns, filled by rows
        // from the right, the last two land in columns 2 and 1.
        if (fromRight) x = usedX - 1 - x;
        if (fromBottom) y = usedY - 1 - y;
        const glm::vec2 at = start + glm::vec2(static_cast<float>(x), static_cast<float>(y)) * (cellSize + spacing);
        Place(*children[static_cast<std::size_t>(i)], at, cellSize);
    }
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    VisitLayoutFields(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Enum("startCorner", startCorner, GridCornerNames());
    v.Enum("startAxis", startAxis, GridAxisNames());
    v.Enum("constraint", constraint, GridConstraintNames());
    v.Field("constraintCount", constraintCount);
}

// --- vertical and horizontal ---------------------------------------------------

void LinearLayoutGroup::LayOut(glm::vec2 rectSize) {
    const std::vector<RectTransform*>& children = LayoutChildren();
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;  // axis along which the children follow each other
    const int cross = 1 - main;
    const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    const float n = static_cast<float>(children.size());

    // Top-down coordinates: x to the right, y downwards from the top-left corner.
    const glm::vec2 padStart{static_cast<float>(paddingLeft), static_cast<float>(paddingTop)};
    const glm::vec2 content{rectSize.x - static_cast<float>(paddingLeft + paddingRight),
                            rectSize.y - static_cast<float>(paddingTop + paddingBottom)};

    // Sizes are gathered before the first Place, because the starting point depends on their
    // total. The member's storage is reused from one layout to the next.
    std::vector<glm::vec2>& sizes = sizes_;
    sizes.clear();
    float total = spacing * (n - 1.0f);
    for (const RectTransform* child : children) {
        glm::vec2 s = CurrentSize(*child, rectSize);
        // Gaps come off before the equal split: 320 with spacing 10 and three children gives 100
        // to each. The maximum stops gaps wider than the content from making sizes negative.
        if (controlMain) s[main] = std::max(0.0f, (content[main] - spacing * (n - 1.0f)) / n);
        if (controlCross) s[cross] = content[cross];
        total += s[main];
        sizes.push_back(s);
    }

    const glm::vec2 align = AlignmentFactors();
    // Children of 50 and 70 with spacing 10 take 130; centred in 200, the first starts 35 past the
    // padding and the second 95 past it.
    float cursor = padStart[main] + (content[main] - total) * align[main];
    for (std::size_t i = 0; i < children.size(); ++i) {
        glm::vec2 at;
        at[main] = cursor;
        at[cross] = padStart[cross] + (content[cross] - sizes[i][cross]) * align[cross];
        Place(*children[i], at, sizes[i]);
        cursor += sizes[i][main] + spacing;
    }
}

void LinearLayoutGroup::VisitLinearFields(FieldVisitor& v) {
    VisitLayoutFields(v);
    v.Field("spacing", spacing);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
}

}  // namespace tw
