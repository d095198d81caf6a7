// Pick-ups on their blocks: placement and heading, and the food's one-time choice of model.
#include <set>

#include "path/FoodItemComponent.h"
#include "path/ItemComponent.h"
#include "path/TrapFixture.h"
#include "platform/random/Random.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

using ItemTest = HazardScene;

TEST_F(ItemTest, AnItemSitsOnItsContainerTurnedToItsBlocksHeading) {
    GameObject* container = app.CreateObject("objectContainer");
    container->transform.localPosition = {4.5f, 0.0f, -1.5f};
    auto* item = app.CreateObject("coin", container)->AddComponent<ItemComponent>();
    // Off-centre and at half size on purpose, so the checks below show that InitItemComponent
    // resets both position and scale.
    item->transform().localPosition = {0.2f, 0.5f, 0.0f};
    item->transform().localScale = glm::vec3(0.5f);

    // Yaw grows in quarter turns from up: right is 90, down 180, left 270. Starting with left
    // makes the first pass need a real turn, and ending with down leaves the 180 that the last
    // check expects.
    const std::pair<Direction, float> headings[] = {
        {Direction::left, 270.0f}, {Direction::up, 0.0f}, {Direction::right, 90.0f}, {Direction::down, 180.0f}};
    for (auto [heading, yaw] : headings) {
        item->InitItemComponent(Node(4, -2), heading);
        EXPECT_EQ(item->origin, Node(4, -2));
        EXPECT_EQ(item->direction, heading);
        EXPECT_EQ(item->transform().position(), glm::vec3(4.5f, 0.0f, -1.5f));
        EXPECT_EQ(item->transform().localScale, glm::vec3(1.0f));
        EXPECT_LT(AngleBetween(item->transform().rotation(), Euler(0.0f, yaw, 0.0f)), 0.01f) << ToString(heading);
    }
    // No heading keeps the last one.
    item->SetItemPositionAndDirection(Node(0, 0), Direction::random);
    EXPECT_LT(AngleBetween(item->transform().rotation(), Euler(0.0f, 180.0f, 0.0f)), 0.01f);
}

class FoodTest : public HazardScene {
protected:
    void SetUp() override {
        HazardScene::SetUp();
        for (const char* name : {"apple", "meat", "cheese"}) {
            GameObject* model = app.CreateTemplate(name);
            model->transform.localPosition = {1.0f, 1.0f, 1.0f};  // a model's own offset is not kept
            models.push_back(model);
        }
        GameObject* object = app.CreateObject("food");
        spot = app.CreateObject("body", object);
        spot->transform.localPosition = {0.0f, 0.2f, 0.0f};
        food = object->AddComponent<FoodItemComponent>();
        food->renderPosition = spot;
        for (GameObject* m : models) food->foods.emplace_back(m);
    }
    // Names of the models under the render position.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < spot->childCount(); ++i) names.push_back(spot->GetChild(i)->name);
        return names;
    }

    std::vector<GameObject*> models;
    GameObject* spot = nullptr;
    FoodItemComponent* food = nullptr;
};

TEST_F(FoodTest, ItPicksOneModelOnceAndKeepsIt) {
    EXPECT_FALSE(food->isRendered);
    // The method is called by its name as a string, so renaming it without keeping this name would
    // break the call.
    EXPECT_TRUE(food->Call("InitFoodRender"));  // as its animation asks
    EXPECT_TRUE(food->isRendered);
    const std::vector<std::string> first = Shown();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(spot->GetChild(0)->transform.localPosition, glm::vec3(0.0f));

    // The flag is set by now, so a second request must neither add a model nor swap the one shown.
    food->InitFoodRender();
    EXPECT_EQ(Shown(), first);
}

TEST_F(FoodTest, EveryModelOfTheListCanBeDrawn) {
    std::set<std::string> seen;
    // Each pass needs a fresh copy, since a food picks only once. The original is never rendered
    // in this test, so its copies start without a model. The fixed seeds give the same picks
    // whenever the test runs.
    for (int i = 0; i < 60; ++i) {
        Random::Seed(static_cast<std::uint64_t>(i));
        GameObject* copy = app.Instantiate(food->gameObject());
        auto* other = copy->GetComponent<FoodItemComponent>();
        other->InitFoodRender();
        // This has to be the copy's own body: in one shared with the original the models would
        // pile up, and the count would reach 2 on the second pass.
        const GameObject* where = other->renderPosition.Get();
        ASSERT_EQ(where->childCount(), 1u);
        seen.insert(where->GetChild(0)->name);
        app.DestroyImmediate(copy);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"apple", "meat", "cheese"}));
}

TEST_F(FoodTest, AnEmptyListDrawsNothing) {
    // Clears the food's list but not the templates. The flag must still be set although no model
    // is placed, so an empty list counts as a choice already made.
    food->foods.clear();
    food->InitFoodRender();
    EXPECT_TRUE(food->isRendered);
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace tw::test
