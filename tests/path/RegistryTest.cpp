/*
 * Runs one set of checks against the block, trap and item registries of NewPathManager, each of
 * which holds a component in both a list and a cell map. A traits struct turns the differently
 * named calls into the same SetCell, Add, Get, Remove and List, and the typed suite runs every
 * test once per struct. Tests make a component with its cell already set, add it, then compare
 * lookups, list contents and log lines. List and map can disagree after duplicates, so both are
 * looked at.
 */
#include <gtest/gtest.h>

#include "path/PathFixture.h"

namespace tw::test {
namespace {

// The three registries behave alike; each traits type says how to reach one of them.
struct BlockRegistry {
    using T = BlockComponent;
    static constexpr const char* noun = "block";
    // Kept whole for an exact comparison with the logged line, since the block text does not
    // follow the noun pattern that the list messages share.
    static constexpr const char* alreadyInDictionary = "there is already blockin dictionary, fix logic";
    // A block keeps its cell inside blockData, while traps and items hold origin themselves.
    static void SetCell(T& t, Node n) { t.blockData.origin = n; }
    static void Add(NewPathManager& p, T* t) { p.AddBlockComponent(t); }
    static T* Get(NewPathManager& p, Node n) { return p.GetBlockComponent(n); }
    static bool Remove(NewPathManager& p, T* t) { return p.RemoveBlockComponent(t); }
    static const std::vector<Ref<T>>& List(NewPathManager& p) { return p.blockComponents; }
};
struct TrapRegistry {
    using T = TrapComponent;
    static constexpr const char* noun = "trap";
    static constexpr const char* alreadyInDictionary = "there is already trap in dictionary, fix logic";
    static void SetCell(T& t, Node n) { t.origin = n; }
    static void Add(NewPathManager& p, T* t) { p.AddTrapComponent(t); }
    static T* Get(NewPathManager& p, Node n) { return p.GetTrapComponent(n); }
    static bool Remove(NewPathManager& p, T* t) { return p.RemoveTrapComponent(t); }
    static const std::vector<Ref<T>>& List(NewPathManager& p) { return p.trapComponents; }
};
struct ItemRegistry {
    using T = ItemComponent;
    static constexpr const char* noun = "item";
    static constexpr const char* alreadyInDictionary = "there is already item in dictionary, fix logic";
    static void SetCell(T& t, Node n) { t.origin = n; }
    static void Add(NewPathManager& p, T* t) { p.AddItemComponent(t); }
    static T* Get(NewPathManager& p, Node n) { return p.GetItemComponent(n); }
    static bool Remove(NewPathManager& p, T* t) { return p.RemoveItemComponent(t); }
    static const std::vector<Ref<T>>& List(NewPathManager& p) { return p.itemComponents; }
};

template <class R>
class RegistryTest : public PathFixture {
protected:
    using T = typename R::T;
    // Sets the cell but registers nothing. Add receives no cell of its own, so the component must
    // carry it beforehand.
    T* Make(Node cell) {
        T* t = app.CreateObject(R::noun)->template AddComponent<T>();
        R::SetCell(*t, cell);
        return t;
    }
};

using Registries = ::testing::Types<BlockRegistry, TrapRegistry, ItemRegistry>;
TYPED_TEST_SUITE(RegistryTest, Registries);

TYPED_TEST(RegistryTest, LookupOfAnEmptyCellFindsNothing) {
    NewPathManager& p = *this->path;
    auto* a = this->Make(Node(2, 5));
    TypeParam::Add(p, a);
    EXPECT_EQ(TypeParam::Get(p, Node(2, 5)), a);
    // The first coordinate picks the inner map and the second the entry in it: column 2 exists but
    // holds only 5, while column 3 has no map at all.
    EXPECT_EQ(TypeParam::Get(p, Node(2, 4)), nullptr) << "inner map present, cell missing";
    EXPECT_EQ(TypeParam::Get(p, Node(3, 5)), nullptr) << "no inner map";
    EXPECT_EQ(TypeParam::Get(p, Node(-2, -5)), nullptr);
    EXPECT_TRUE(this->app.log().TakeNew().empty()) << "a lookup miss is not an error";
}

TYPED_TEST(RegistryTest, RemovingTwiceLogsBothMissesAndFails) {
    NewPathManager& p = *this->path;
    auto* a = this->Make(Node(-3, 1));
    TypeParam::Add(p, a);
    this->app.log().TakeNew();
    EXPECT_TRUE(TypeParam::Remove(p, a));
    EXPECT_TRUE(this->app.log().TakeNew().empty());
    EXPECT_EQ(TypeParam::Get(p, Node(-3, 1)), nullptr);
    EXPECT_TRUE(TypeParam::List(p).empty());

    // A miss in the list does not stop the map lookup: both are logged, list first, and the result
    // is false.
    EXPECT_FALSE(TypeParam::Remove(p, a));
    const std::string noun = TypeParam::noun;
    EXPECT_EQ(this->app.log().TakeNew(),
              (std::vector<std::string>{"there is no " + noun + " in list, fix logic: (-3,1)",
                                        "there is no " + noun + " in dictionary, fix logic: (-3,1)"}));
}

TYPED_TEST(RegistryTest, DuplicatesAreLoggedAndTheFirstKeepsTheCell) {
    NewPathManager& p = *this->path;
    auto* a = this->Make(Node(4, 4));
    auto* b = this->Make(Node(4, 4));
    TypeParam::Add(p, a);
    TypeParam::Add(p, a);
    const std::string noun = TypeParam::noun;
    EXPECT_EQ(this->app.log().TakeNew(), (std::vector<std::string>{"there is already " + noun + " in list, fix logic",
                                                                    TypeParam::alreadyInDictionary}));
    ASSERT_EQ(TypeParam::List(p).size(), 1u);

    // A second object on an occupied cell joins the list but stays out of the map.
    TypeParam::Add(p, b);
    // Only the map complains, because b itself was not in the list yet.
    EXPECT_EQ(this->app.log().TakeNew(), std::vector<std::string>{TypeParam::alreadyInDictionary});
    EXPECT_EQ(TypeParam::List(p).size(), 2u);
    EXPECT_EQ(TypeParam::Get(p, Node(4, 4)), a);

    // Removing the second clears the cell, whoever stood in it.
    EXPECT_TRUE(TypeParam::Remove(p, b));
    EXPECT_EQ(TypeParam::Get(p, Node(4, 4)), nullptr);
    ASSERT_EQ(TypeParam::List(p).size(), 1u);
    EXPECT_EQ(TypeParam::List(p)[0].Get(), a);
    // The object a is still listed but its cell went with b, so the list half succeeds silently,
    // the map half misses, and that one miss is enough for false.
    EXPECT_FALSE(TypeParam::Remove(p, a));
    EXPECT_EQ(this->app.log().TakeNew(),
              std::vector<std::string>{"there is no " + noun + " in dictionary, fix logic: (4,4)"});
}

// A run adds cells ahead and clears them behind, turning now and then: the cells and
// columns cleared earlier are filled again elsewhere, and every lookup stays right.
TYPED_TEST(RegistryTest, CellsClearedBehindServeTheCellsAhead) {
    NewPathManager& p = *this->path;
    std::vector<Node> cells;
    // All 40 cells differ, yet columns come back: (4,0) from step 4 is removed at step 7, leaving
    // column 4 empty until step 8 adds (4,-8).
    for (int i = 0; i < 40; ++i) cells.push_back(i % 10 < 5 ? Node(i, i / 10) : Node(i / 2, -i));
    std::vector<typename TestFixture::T*> standing;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* t = this->Make(cells[i]);
        TypeParam::Add(p, t);
        standing.push_back(t);
        if (standing.size() > 3) {  // the oldest falls
            EXPECT_TRUE(TypeParam::Remove(p, standing.front()));
            standing.erase(standing.begin());
        }
        for (std::size_t j = 0; j <= i; ++j) {
            // At most three stand after a step. At step 10 those are cells 8 to 10: 8 + 3 > 10
            // holds, 7 + 3 > 10 does not, and cell 8 maps to index 8 + 3 - 1 - 10 = 0. Adding
            // before subtracting keeps the unsigned values from wrapping.
            const bool stands = j + standing.size() > i;
            EXPECT_EQ(TypeParam::Get(p, cells[j]), stands ? standing[j + standing.size() - 1 - i] : nullptr)
                << "step " << i << ", cell " << cells[j].ToString();
        }
    }
    EXPECT_TRUE(this->app.log().TakeNew().empty());
}

}  // namespace
}  // namespace tw::test
