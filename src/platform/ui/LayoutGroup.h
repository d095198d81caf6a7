#pragma once
// Layout groups place their active children's rectangles (children without a RectTransform
// are left alone). A child placed by a group is anchored to the group's top-left corner.
// Groups arrange before anything is drawn or hit-tested and whenever a rectangle under them
// is asked for, so a reordered or newly shown child is in place on the same frame. A group
// whose size, settings and children are as they were, with the children's rectangles as it
// left them, has nothing to place and skips the work.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class Canvas;
class GameObject;
class RectTransform;

class LayoutGroup : public Component {
public:
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Where the children sit when they do not fill the group.
    TextAnchor childAlignment = TextAnchor::upperLeft;

    // Places the children inside a rectangle of this size (canvas units).
    void Arrange(glm::vec2 rectSize);
    // The same for the group's current rectangle on the running app's screen.
    void ArrangeNow();

    void OnAnimate() override { ArrangeNow(); }

protected:
    // Places the children (Arrange, when something changed).
    virtual void LayOut(glm::vec2 rectSize) = 0;
    // The bytes of every setting LayOut reads (the group's own fields), packed by PackSettings:
    // equal bytes lay out alike. Read on every Arrange, so a visit of the field table (with its
    // enumeration accessors) would cost more than the arrangement it saves.
    static constexpr std::size_t kSettingsBytes = 64;
    using SettingsKey = std::array<std::byte, kSettingsBytes>;
    virtual void KeySettings(SettingsKey& key) const = 0;
    template <class... T>
    void PackSettings(SettingsKey& key, const T&... more) const {
        static_assert(sizeof(int) * 4 + sizeof(TextAnchor) + (sizeof(T) + ... + 0) <= kSettingsBytes);
        key.fill(std::byte{0});
        std::size_t at = 0;
        const auto put = [&key, &at](const auto& value) {
            std::memcpy(key.data() + at, &value, sizeof value);
            at += sizeof value;
        };
        put(paddingLeft);
        put(paddingRight);
        put(paddingTop);
        put(paddingBottom);
        put(childAlignment);
        (put(more), ...);
    }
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

    std::vector<glm::vec2> sizes_;  // LayOut's buffer

private:
    // A child's rectangle as the last arrangement left it.
    struct Placed {
        const RectTransform* rect = nullptr;
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
    };
    bool AsLastPlaced(glm::vec2 rectSize);
    void RememberPlaced(glm::vec2 rectSize);
    // The chain from the root canvas down to this group, found again when the hierarchy
    // generation moves (see ArrangeNow).
    bool FindChain();

    struct ChainStep {
        const GameObject* object = nullptr;
        const RectTransform* rect = nullptr;
        std::size_t groupsBegin = 0, groupsEnd = 0;  // the object's parent's alive groups in chainGroups
    };
    // What the group found and placed last; a copy (a cloned group) finds its own.
    struct Memo {
        std::vector<RectTransform*> children;
        std::uint64_t childrenFound = 0;  // hierarchy generation `children` was found at
        std::vector<Placed> placed;
        SettingsKey placedSettings{}, settings{};
        glm::vec2 placedFor{0.0f};
        bool placedValid = false;
        const Canvas* chainCanvas = nullptr;
        std::vector<ChainStep> chain;  // below the canvas object, down to this group's object
        std::vector<LayoutGroup*> chainGroups;
        std::uint64_t chainFound = 0;

        Memo() = default;
        Memo(const Memo&) {}
        Memo& operator=(const Memo&) {
            childrenFound = chainFound = 0;
            placedValid = false;
            return *this;
        }
    };
    mutable Memo memo_;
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
    void VisitFields(FieldVisitor& v) override;

protected:
    void LayOut(glm::vec2 rectSize) override;
    void KeySettings(SettingsKey& key) const override {
        PackSettings(key, cellSize, spacing, startCorner, startAxis, constraint, constraintCount);
    }
};

// Children one after another, top to bottom (vertical) or left to right (horizontal).
// With childControl on the main axis the children share the length equally; on the cross
// axis they take the full width (or height). Otherwise they keep their own sizes.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;

protected:
    void LayOut(glm::vec2 rectSize) override;
    void KeySettings(SettingsKey& key) const override {
        PackSettings(key, spacing, childControlWidth, childControlHeight, vertical_);
    }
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
