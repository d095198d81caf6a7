#pragma once
// Layout groups place their active children's rectangles (children without a RectTransform
// are left alone). A child placed by a group is anchored to the group's top-left corner.
// Groups arrange before anything is drawn or hit-tested and whenever a rectangle under them
// is asked for, so a reordered or newly shown child is in place on the same frame.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class GameObject;
class RectTransform;

class LayoutGroup : public Component {
public:
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Where the children sit when they do not fill the group.
    TextAnchor childAlignment = TextAnchor::upperLeft;

    // Places the children inside a rectangle of this size (canvas units).
    virtual void Arrange(glm::vec2 rectSize) = 0;
    // The same for the group's current rectangle on the running app's screen.
    void ArrangeNow();

    void OnAnimate() override { ArrangeNow(); }

protected:
    void VisitLayoutFields(FieldVisitor& v);
    // The children that take part, in sibling order (a buffer of the group's, good until the
    // next call: layout runs every frame and keeps no allocation).
    const std::vector<RectTransform*>& LayoutChildren() const;
    // Puts a child's rectangle at `topLeft` (down and right of the group's top-left corner,
    // in canvas units, y growing downwards) with this size, whatever the child's pivot.
    static void Place(RectTransform& child, glm::vec2 topLeft, glm::vec2 size);
    // The child's current size inside a parent rectangle of this size.
    static glm::vec2 CurrentSize(const RectTransform& child, glm::vec2 parentSize);
    // 0, 0.5 or 1 across, and down, for childAlignment.
    glm::vec2 AlignmentFactors() const;

    std::vector<glm::vec2> sizes_;  // Arrange's buffer

private:
    mutable std::vector<RectTransform*> children_;
};

enum class GridCorner { upperLeft, upperRight, lowerLeft, lowerRight };
enum class GridAxis { horizontal, vertical };
enum class GridConstraint { flexible, fixedColumnCount, fixedRowCount };
const std::vector<std::string_view>& GridCornerNames();
const std::vector<std::string_view>& GridAxisNames();
const std::vector<std::string_view>& GridConstraintNames();

// Children in equal cells, row by row from the start corner (or column by column).
class GridLayoutGroup : public ComponentT<GridLayoutGroup, LayoutGroup> {
public:
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    GridCorner startCorner = GridCorner::upperLeft;
    GridAxis startAxis = GridAxis::horizontal;
    GridConstraint constraint = GridConstraint::flexible;
    int constraintCount = 2;

    // Columns and rows used for this many children in a rectangle of this size.
    glm::ivec2 CellCounts(int children, glm::vec2 rectSize) const;
    void Arrange(glm::vec2 rectSize) override;
    void VisitFields(FieldVisitor& v) override;
};

// Children one after another, top to bottom (vertical) or left to right (horizontal).
// With childControl on the main axis the children share the length equally; on the cross
// axis they take the full width (or height). Otherwise they keep their own sizes.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void Arrange(glm::vec2 rectSize) override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
    void VisitLinearFields(FieldVisitor& v);

private:
    bool vertical_;
};

class VerticalLayoutGroup : public ComponentT<VerticalLayoutGroup, LinearLayoutGroup> {
public:
    VerticalLayoutGroup() : ComponentT(true) {}
    void VisitFields(FieldVisitor& v) override { VisitLinearFields(v); }
};

class HorizontalLayoutGroup : public ComponentT<HorizontalLayoutGroup, LinearLayoutGroup> {
public:
    HorizontalLayoutGroup() : ComponentT(false) {}
    void VisitFields(FieldVisitor& v) override { VisitLinearFields(v); }
};

// Arranges the object's children when it carries an enabled layout group.
void ArrangeChildrenOf(const GameObject& object, glm::vec2 rectSize);

}  // namespace tw
