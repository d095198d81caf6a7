/*
 * Checks how component types are registered under a name, created from that name and recognised
 * again. The first two tests fill a registry of their own, so they do not depend on what else is
 * registered, while the third uses the global one after the test components have been added to it.
 * The last loads templates from JSON to show where a derived type may stand in for its base and
 * where the exact type is required.
 */
#include "platform/template/ComponentRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/template/TemplateFixture.h"

namespace tw {
namespace {

using ::testing::IsEmpty;
using test::Gadget;
using test::Sprinter;

// Never registered, so looking it up by object has to work without an entry.
class Unlisted : public ComponentT<Unlisted> {};

TEST(ComponentRegistryTest, CreatesFreshDefaultComponentsByName) {
    ComponentRegistry registry;
    // The factory runs anew for each Create, which is why the two components below are different
    // objects.
    registry.Register("Gadget", typeid(Gadget), [] { return std::make_unique<Gadget>(); }, nullptr);
    std::unique_ptr<Component> a = registry.Create("Gadget");
    std::unique_ptr<Component> b = registry.Create("Gadget");
    ASSERT_NE(dynamic_cast<Gadget*>(a.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(registry.Create("gadget"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(registry.Create("Nope"), nullptr);
    EXPECT_TRUE(registry.Has("Gadget"));
    EXPECT_FALSE(registry.Has("Nope"));
}

TEST(ComponentRegistryTest, NamesAreSortedAndRegisteringAgainReplacesTheType) {
    ComponentRegistry registry;
    registry.Register("Zed", typeid(Gadget), [] { return std::make_unique<Gadget>(); }, nullptr);
    registry.Register("Alpha", typeid(test::Marker), [] { return std::make_unique<test::Marker>(); }, nullptr);
    // Registering a name again replaces both the factory and the recorded type, and the name is
    // still listed once. The checks below look at each of these separately.
    registry.Register("Zed", typeid(test::Plain), [] { return std::make_unique<test::Plain>(); }, nullptr);
    EXPECT_EQ(registry.Names(), (std::vector<std::string>{"Alpha", "Zed"}));
    EXPECT_NE(dynamic_cast<test::Plain*>(registry.Create("Zed").get()), nullptr);
    EXPECT_EQ(registry.TypeOf("Zed"), std::type_index(typeid(test::Plain)));
    EXPECT_EQ(registry.TypeOf("Nope"), std::nullopt);
}

TEST(ComponentRegistryTest, NamesAndTypeTestsFollowRegistration) {
    test::RegisterTestComponents();
    const ComponentRegistry& registry = ComponentRegistry::Global();
    Sprinter sprinter;
    Unlisted unlisted;
    EXPECT_EQ(registry.NameOf(sprinter), "Sprinter");
    EXPECT_EQ(registry.NameOf(unlisted), "Unlisted") << "falls back to the class name";
    // Matches wants the exact type, while IsA also accepts a base: a Sprinter is a Gadget but does
    // not match "Gadget", and a plain Gadget is no Sprinter.
    EXPECT_TRUE(registry.Matches(sprinter, "Sprinter"));
    EXPECT_FALSE(registry.Matches(sprinter, "Gadget"));
    EXPECT_TRUE(registry.IsA(sprinter, "Gadget"));
    EXPECT_FALSE(registry.IsA(Gadget{}, "Sprinter"));
    EXPECT_TRUE(registry.Matches(unlisted, "Unlisted"));
    const std::vector<std::string> names = ComponentTypeNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "Sprinter"), names.end());
    EXPECT_NE(dynamic_cast<Sprinter*>(CreateComponent("Sprinter").get()), nullptr);
}

using DerivedTypesTest = test::TemplateFixture;

TEST_F(DerivedTypesTest, ReferencesByTypeReachDerivedComponentsButOverridesPairExactTypes) {
    // The runner has only a Sprinter, which derives from Gadget. The Gadget entry in "fast"
    // therefore pairs with nothing inherited and adds a second component, whereas "@runner:Gadget"
    // is a search by type and accepts the Sprinter.
    library->LoadText("t.json", R"({"templates": [
        {"name": "runner", "components": [{"type": "Sprinter", "fields": {"count": 2, "stride": 3}}]},
        {"name": "fast", "base": "runner", "components": [{"type": "Gadget", "fields": {"count": 9}}]},
        {"name": "pointer", "components": [{"type": "Sprinter", "fields": {"pacer": "@runner:Gadget"}}]}
    ]})");
    EXPECT_THAT(LogLines(), IsEmpty());
    GameObject* fast = library->Get("fast");
    ASSERT_EQ(fast->components().size(), 2u) << "a Gadget entry does not override the Sprinter";
    // The static casts are unchecked and rely on the order: the inherited Sprinter first, then the
    // added Gadget. The assertion on the size keeps the indices in range.
    EXPECT_EQ(static_cast<Sprinter*>(fast->components()[0].get())->count, 2);
    EXPECT_EQ(static_cast<Gadget*>(fast->components()[1].get())->count, 9);
    EXPECT_EQ(Get<Sprinter>(library->Get("pointer"))->pacer.Get(), Get<Sprinter>(library->Get("runner")));
}

}  // namespace
}  // namespace tw
