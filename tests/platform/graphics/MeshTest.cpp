#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/app/App.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class MeshLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMeshes();
        root = fs::temp_directory_path() / ("tw-meshes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* folder : {"a/models", "b/models"}) fs::create_directories(root / folder);
        // The same name, one voxel in one folder and two in the other.
        std::ofstream(root / "a/models/thing.vox") << "color x red\nlayer\nx\n";
        std::ofstream(root / "b/models/thing.vox") << "color x red\nlayer\nx.x\n";
    }
    void TearDown() override {
        ClearMeshes();
        fs::remove_all(root);
    }
    static AppConfig Assets(const fs::path& dir) {
        AppConfig c;
        c.assetDir = dir.string();
        return c;
    }
    static long Count(const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }
    fs::path root;
};

TEST_F(MeshLibraryTest, VoxelModelsComeFromTheRunningAppsAssetFolder) {
    std::size_t facesA = 0, facesB = 0;
    {
        App app(Assets(root / "a"));
        const MeshPtr m = FindMesh("models/thing.vox");
        ASSERT_NE(m, nullptr);
        facesA = m->indices.size() / 6;
        EXPECT_EQ(FindMesh("models/thing.vox"), m);  // read once, then kept
    }
    {
        App app(Assets(root / "b"));
        const MeshPtr m = FindMesh("models/thing.vox");
        ASSERT_NE(m, nullptr);
        facesB = m->indices.size() / 6;
    }
    EXPECT_EQ(facesA, 6u);
    EXPECT_EQ(facesB, 12u);
}

TEST_F(MeshLibraryTest, ACopyOfARendererComesWithItsTemplatesMesh) {
    // The model is read as the first copy is made (a pool filled at set-up), not at a copy's
    // first draw in play: a file changed in between does not show, and copies of copies
    // share the one mesh.
    App app(Assets(root / "a"));
    MeshRenderer templ;
    templ.mesh = "models/thing.vox";
    const std::unique_ptr<Component> copy = templ.Clone();
    std::ofstream(root / "a/models/thing.vox") << "color x red\nlayer\nx.x\n";
    const MeshPtr drawn = static_cast<const MeshRenderer&>(*copy).GetMesh();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->indices.size() / 6, 6u);
    EXPECT_EQ(static_cast<const MeshRenderer&>(*copy->Clone()).GetMesh(), drawn);
    // A name changed on the copy is looked up for the copy alone.
    auto& renamed = static_cast<MeshRenderer&>(*copy);
    renamed.mesh = "cube";
    EXPECT_EQ(renamed.GetMesh(), CubeMesh());
    EXPECT_EQ(templ.GetMesh(), drawn);
}

TEST_F(MeshLibraryTest, MissingAndBrokenMeshesAreReportedOnce) {
    std::ofstream(root / "a/models/broken.vox") << "layer\nQ\n";
    App app(Assets(root / "a"));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(FindMesh("teapot"), nullptr);
        EXPECT_EQ(FindMesh("models/none.vox"), nullptr);
        EXPECT_EQ(FindMesh("models/broken.vox"), nullptr);
    }
    const std::vector<std::string> lines = app.log().Lines();
    EXPECT_EQ(Count(lines, "mesh not found: teapot"), 1);
    EXPECT_EQ(Count(lines, (root / "a/models/none.vox").string() + ": cannot be read"), 1);
    EXPECT_EQ(Count(lines, (root / "a/models/broken.vox").string() + ":2: unknown colour 'Q'"), 1);
}

TEST_F(MeshLibraryTest, AddedMeshesAndBuiltInShapes) {
    App app(Assets(root / "a"));
    auto mine = std::make_shared<Mesh>(*CubeMesh());
    AddMesh("models/thing.vox", mine);  // an added mesh wins over a file of that name
    EXPECT_EQ(FindMesh("models/thing.vox"), mine);
    EXPECT_EQ(FindMesh("cube"), CubeMesh());
    // A copy is a new mesh to the renderer's caches.
    EXPECT_NE(mine->id(), CubeMesh()->id());
    // The built-in shapes are the unit sizes the game's layouts assume.
    EXPECT_EQ(CubeMesh()->boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(CubeMesh()->boundsMax, glm::vec3(0.5f));
    EXPECT_EQ(PlaneMesh()->boundsMax, glm::vec3(5.0f, 0.0f, 5.0f));
    EXPECT_EQ(QuadMesh()->normals.front(), glm::vec3(0, 0, -1));
}

TEST(MeshTest, MovingKeepsTheArraysAndGivesANewIdentity) {
    Mesh built(*CubeMesh());
    const glm::vec3* positions = built.positions.data();
    const std::uint32_t* indices = built.indices.data();
    const std::uint64_t before = built.id();
    Mesh moved(std::move(built));
    // The storage itself is handed over: a voxel model's mesh is not held twice while loading.
    EXPECT_EQ(moved.positions.data(), positions);
    EXPECT_EQ(moved.indices.data(), indices);
    EXPECT_EQ(moved.boundsMax, glm::vec3(0.5f));
    EXPECT_NE(moved.id(), before);

    Mesh target;
    const std::uint64_t revision = target.revision();
    target = std::move(moved);
    EXPECT_EQ(target.positions.data(), positions);
    // Renderers holding the target's old arrays upload the new ones.
    EXPECT_NE(target.revision(), revision);
}

}  // namespace
}  // namespace tw
