// What a running app keeps for its subsystems goes with it: the next app starts clean.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/pool/ObjectPool.h"

namespace tw {
namespace {

TEST(AppState, AFreshAppHasNoMaterialsOrPoolsLeftFromTheLastOne) {
    {
        App first;
        auto material = std::make_shared<Material>();
        material->name = "left_behind";
        AddMaterial(material);
        GameObject* templ = first.CreateTemplate("coin");
        Pool().CreatePool(templ, 3);
        EXPECT_EQ(Pool().CountAllPooled(), 3u);
        ASSERT_NE(FindMaterial("left_behind"), nullptr);
    }
    App second;
    EXPECT_EQ(FindMaterial("left_behind"), nullptr);
    EXPECT_EQ(Pool().CountAllPooled(), 0u);
}

}  // namespace
}  // namespace tw
