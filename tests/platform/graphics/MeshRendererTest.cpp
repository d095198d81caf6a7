#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"

namespace tw {
namespace {

// Copies of a renderer (a template's instances, a pool's spares) keep what the original shows,
// and setting a material in code on a copy changes that copy alone.
class MeshRendererCopyTest : public ::testing::Test {
protected:
    void SetUp() override { ClearMaterials(); }
    void TearDown() override { ClearMaterials(); }

    static MaterialPtr Named(const std::string& name) {
        auto m = std::make_shared<Material>();
        m->name = name;
        return m;
    }
    // The original's own copy, as an instance of its template gets it.
    static std::unique_ptr<MeshRenderer> CopyOf(const MeshRenderer& original) {
        return std::unique_ptr<MeshRenderer>(static_cast<MeshRenderer*>(original.Clone().release()));
    }
    static std::vector<std::string> Shown(const MeshRenderer& r) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < r.MaterialCount(); ++i) names.push_back(r.GetSharedMaterial(i)->name);
        return names;
    }
    App app;
};

TEST_F(MeshRendererCopyTest, ACopySetInCodeChangesItsSlotAloneAndKeepsItThroughALibraryChange) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::size_t slot;                  // set in code on the copy
        std::vector<std::string> shown;    // by the copy afterwards
        std::vector<std::string> written;  // the copy's names afterwards
    };
    const std::string white = DefaultMaterial()->name;
    const std::vector<Case> cases = {
        {"no names: one slot, taken by the code's material", {}, 0, {"glow_material_set_in_code"},
         {"glow_material_set_in_code"}},
        {"one name", {"ground"}, 0, {"glow_material_set_in_code"}, {"glow_material_set_in_code"}},
        {"the second of two", {"ground", "hole"}, 1, {"ground", "glow_material_set_in_code"},
         {"ground", "glow_material_set_in_code"}},
        {"a slot past the names repeats the last", {"ground"}, 2,
         {"ground", "ground", "glow_material_set_in_code"}, {"ground", "ground", "glow_material_set_in_code"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddMaterial(Named("ground"));
        AddMaterial(Named("hole"));
        auto* original = app.CreateObject("block")->AddComponent<MeshRenderer>();
        original->materials = c.names;
        const std::vector<std::string> before = Shown(*original);

        const auto copy = CopyOf(*original);
        EXPECT_EQ(copy->materials, c.names);
        EXPECT_EQ(Shown(*copy), before) << "a copy shows what its original shows";

        const MaterialPtr glow = Named("glow_material_set_in_code");
        copy->SetSharedMaterial(glow, c.slot);
        EXPECT_EQ(Shown(*copy), c.shown);
        EXPECT_EQ(copy->materials, c.written);
        EXPECT_EQ(copy->GetSharedMaterial(c.slot), glow);
        EXPECT_EQ(original->materials, c.names) << "the original is untouched";
        EXPECT_EQ(Shown(*original), before);

        // The library's names come to mean new objects: the names are looked up again, the
        // material set in code stays.
        const MaterialPtr ground = Named("ground");
        AddMaterial(ground);
        EXPECT_EQ(copy->GetSharedMaterial(c.slot), glow);
        if (c.slot > 0) {
            EXPECT_EQ(copy->GetSharedMaterial(0), ground);
        }
        ClearMaterials();
    }
}

TEST_F(MeshRendererCopyTest, ACopyOfARendererWithAMaterialSetInCodeKeepsIt) {
    AddMaterial(Named("ground"));
    auto* original = app.CreateObject("block")->AddComponent<MeshRenderer>();
    original->materials = {"ground", "ground"};
    const MaterialPtr glow = Named("glow");
    original->SetSharedMaterial(glow, 1);

    const auto copy = CopyOf(*original);
    const MaterialPtr ground = Named("ground");
    AddMaterial(ground);
    EXPECT_EQ(copy->GetSharedMaterial(0), ground) << "a named slot follows the library";
    EXPECT_EQ(copy->GetSharedMaterial(1), glow) << "the slot set in code stays as it was set";
}

}  // namespace
}  // namespace tw
