/*
 * Follows objects through the two steps that come before drawing. CollectRenderScene turns the
 * app's active renderers into a flat list of items, and BuildCameraDrawList picks from that list,
 * for one camera, the indexes to draw and their order. Quad particles take a side path, since they
 * become items only once a camera is known. The material and mesh libraries are not part of the
 * App, so the fixture empties them around each test. The last test asks NullRenderer for pictures,
 * which show the camera's background and no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderScene.h"
#include "platform/graphics/Renderer.h"

namespace tw {
namespace {

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMaterials();
        ClearMeshes();
    }
    void TearDown() override {
        ClearMaterials();
        ClearMeshes();
    }

    Camera& MakeCamera(glm::vec3 position, glm::vec3 euler) {
        GameObject* o = app.CreateObject("camera");
        o->transform.localPosition = position;
        o->transform.SetLocalEulerAngles(euler);
        return *o->AddComponent<Camera>();
    }
    // An empty material name leaves the renderer without names, so it shows the default material.
    // The reference lets a test change the layer, mesh or tint before the scene is collected.
    MeshRenderer& MakeBlock(const std::string& name, glm::vec3 position, const std::string& material = "") {
        GameObject* o = app.CreateObject(name);
        o->transform.localPosition = position;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "cube";
        if (!material.empty()) r->materials = {material};
        return *r;
    }
    // Items keep the order of the objects, whose names the test lists in objectNames.
    std::vector<std::string> Names(const std::vector<std::uint32_t>& order) const {
        std::vector<std::string> names;
        // The numbers are indexes into the scene's items. They match objectNames only while each
        // object gives exactly one item and the names are listed in the order the objects were
        // made; at() throws on an index past the names.
        for (std::uint32_t i : order) names.push_back(objectNames.at(i));
        return names;
    }
    App app;
    std::vector<std::string> objectNames;
    const glm::ivec2 screen{540, 960};
};

TEST_F(RenderSceneTest, TransparentThingsGoFarToNearAlongTheViewAxis) {
    // A tilted orthographic camera high above and to the side: the block nearest to the
    // camera's position is not the one nearest along its forward axis.
    Camera& cam = MakeCamera({0, 0, 0}, {45, 45, 0});
    cam.orthographicSize = 10;
    // Backing off 25 units along the view puts the origin in the middle of the picture at a depth
    // of 25, and the size of 10 keeps all the spots in view.
    cam.transform().localPosition = -25.0f * cam.transform().forward();  // looking at the origin
    GetMaterial("water")->transparent = true;
    const glm::vec3 forward = cam.transform().forward();
    const glm::vec3 eye = cam.transform().position();
    // (-3, 0, 3) lies off to the side, as deep as the origin: nearer along the view axis than
    // (0.3, 0, 0.3) but farther from the camera's position.
    const glm::vec3 spots[] = {{0, 0, 0}, {0.3f, 0, 0.3f}, {-3, 0, 3}, {2, -1, 0}, {1, 0, -2}};
    // Forward is about (0.5, -0.71, 0.5), so the depths relative to the origin are 0 for w0, 0.3
    // for w1, 0 for w2, 1.71 for w3 and -0.5 for w4. Far to near, that is w3, w1, then w0 and w2
    // as equals, then w4.
    for (int i = 0; i < 5; ++i) {
        objectNames.push_back("w" + std::to_string(i));
        MakeBlock(objectNames.back(), spots[i], "water");
    }
    objectNames.push_back("ground");
    MakeBlock("ground", {0, -2, 0});
    const RenderScene scene = CollectRenderScene(app);
    const CameraDrawList list = BuildCameraDrawList(scene.items, cam, screen);
    EXPECT_EQ(Names(list.opaque), std::vector<std::string>{"ground"});
    ASSERT_EQ(list.transparent.size(), 5u);
    for (std::size_t k = 1; k < list.transparent.size(); ++k) {
        const float before = glm::dot(scene.items[list.transparent[k - 1]].Center() - eye, forward);
        const float after = glm::dot(scene.items[list.transparent[k]].Center() - eye, forward);
        // Equal depths are allowed, because w0 and w2 are equally deep.
        EXPECT_GE(before, after);
    }
    // The order by plain distance to the camera would differ for these spots.
    std::vector<std::uint32_t> byDistance = list.transparent;
    // By distance w2 is about 25.36 away and w1 about 25.30, so they change places. The sort is
    // stable and starts from the list's own order, so ties cannot cause a difference.
    std::stable_sort(byDistance.begin(), byDistance.end(), [&](std::uint32_t a, std::uint32_t b) {
        return glm::distance(scene.items[a].Center(), eye) > glm::distance(scene.items[b].Center(), eye);
    });
    EXPECT_NE(byDistance, list.transparent);
}

TEST_F(RenderSceneTest, OpaqueItemsSharingMeshAndMaterialAreNeighbours) {
    Camera& cam = MakeCamera({0, 10, -10}, {45, 0, 0});
    // The materials alternate in the order of creation, which would make five runs if the list
    // kept that order.
    const char* materials[] = {"a", "b", "a", "b", "a"};
    for (int i = 0; i < 5; ++i) {
        objectNames.push_back("c" + std::to_string(i));
        MakeBlock(objectNames.back(), {static_cast<float>(i - 2), 0, 0}, materials[i]);
    }
    const RenderScene scene = CollectRenderScene(app);
    const CameraDrawList list = BuildCameraDrawList(scene.items, cam, screen);
    ASSERT_EQ(list.opaque.size(), 5u);
    // Each material forms one run.
    int runs = 1;
    for (std::size_t k = 1; k < list.opaque.size(); ++k)
        runs += scene.items[list.opaque[k]].material != scene.items[list.opaque[k - 1]].material;
    EXPECT_EQ(runs, 2);
}

TEST_F(RenderSceneTest, CamerasSeeOnlyTheirLayersAndWhatIsInView) {
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    // Half the view is 2 high and 2 * 540 / 960 = 1.125 wide, so a block at x = 50 is far outside.
    // The one at z = -20 is behind the camera at -10.
    cam.orthographicSize = 2;
    // The mask has one bit for each layer, and a renderer starts on layer 0.
    cam.cullingMask = 1 << 0;
    objectNames = {"seen", "other layer", "off screen", "behind"};
    MakeBlock("seen", {0, 0, 0});
    MakeBlock("other layer", {0, 0, 0}).layer = 3;
    MakeBlock("off screen", {50, 0, 0});
    MakeBlock("behind", {0, 0, -20});
    const RenderScene scene = CollectRenderScene(app);
    EXPECT_EQ(Names(BuildCameraDrawList(scene.items, cam, screen).opaque), std::vector<std::string>{"seen"});
    // The scene is not collected again: the mask is applied when the draw list is built, so one
    // scene serves cameras with different masks.
    cam.cullingMask = 1 << 3;
    EXPECT_EQ(Names(BuildCameraDrawList(scene.items, cam, screen).opaque), std::vector<std::string>{"other layer"});
}

TEST_F(RenderSceneTest, OnlyActiveEnabledRenderersWithAMeshAreCollected) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    MakeBlock("a", {0, 0, 0});
    MakeBlock("inactive", {0, 0, 0}).gameObject().SetActive(false);
    MakeBlock("disabled", {0, 0, 0}).SetEnabled(false);
    MakeBlock("no mesh", {0, 0, 0}).mesh = "";
    // Cleared before the unknown name is set, so the report found below comes from what follows,
    // not from earlier setup.
    app.log().Clear();
    MakeBlock("unknown mesh", {0, 0, 0}).mesh = "teapot";
    GameObject* parent = app.CreateObject("parent");
    parent->transform.localPosition = {0, 5, 0};
    GameObject* child = app.CreateObject("child", parent);
    child->transform.localPosition = {1, 0, 0};
    child->AddComponent<MeshRenderer>()->mesh = "cube";
    const RenderScene scene = CollectRenderScene(app);
    // "a" and "child" remain. The parent has no renderer and gives no item, so the child is item
    // 1.
    ASSERT_EQ(scene.items.size(), 2u);
    // The child is drawn where its parent puts it.
    EXPECT_NEAR(scene.items[1].Center().x, 1.0f, 1e-5f);
    EXPECT_NEAR(scene.items[1].Center().y, 5.0f, 1e-5f);
    const std::vector<std::string> lines = app.log().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "mesh not found: teapot"), lines.end());
}

TEST_F(RenderSceneTest, EverySubmeshTakesItsMaterialSlot) {
    // The built-in cube is shared by its users, so the parts are set on a copy.
    auto mesh = std::make_shared<Mesh>(*CubeMesh());
    mesh->name = "two-part";
    // One face takes the first 6 indices, and the other five faces take the 30 that start at 6.
    mesh->submeshes = {{0, 6}, {6, 30}};
    AddMesh("two-part", mesh);
    MeshRenderer& r = MakeBlock("block", {0, 0, 0});
    r.mesh = "two-part";
    r.materials = {"top"};  // one material serves both parts
    RenderScene scene = CollectRenderScene(app);
    ASSERT_EQ(scene.items.size(), 2u);
    EXPECT_EQ(scene.items[0].material, scene.items[1].material);
    // Slot 1 lies past the single name, so setting it also lengthens the list of names, as checked
    // below.
    r.SetSharedMaterial(GetMaterial("side"), 1);
    // Items hold the materials found when they were collected, so the change needs a new scene to
    // show.
    scene = CollectRenderScene(app);
    EXPECT_EQ(scene.items[0].material->name, "top");
    EXPECT_EQ(scene.items[1].material->name, "side");
    EXPECT_EQ(r.materials, (std::vector<std::string>{"top", "side"}));
    ClearMeshes();
}

TEST_F(RenderSceneTest, SharedMaterialChangesReachEveryRendererButTintIsOwn) {
    MeshRenderer& a = MakeBlock("a", {0, 0, 0}, "bright");
    MeshRenderer& b = MakeBlock("b", {1, 0, 0}, "bright");
    // Changed after both renderers took the name: they point to one material object and hold no
    // copies, so both items show green.
    GetMaterial("bright")->color = {0, 1, 0, 1};
    a.color = {1, 0, 0, 1};
    const RenderScene scene = CollectRenderScene(app);
    EXPECT_EQ(scene.items[0].material->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(scene.items[1].material->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(scene.items[0].tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(scene.items[1].tint, Color::White());
    (void)b;
    // A material made in code, set on a renderer, stays that very material.
    auto flash = std::make_shared<Material>();
    flash->useVertexColors = false;
    a.SetSharedMaterial(flash);
    EXPECT_EQ(a.GetSharedMaterial(), flash);
}

TEST_F(RenderSceneTest, RenderersFollowALibraryNameToItsNewMaterial) {
    MeshRenderer& r = MakeBlock("a", {0, 0, 0}, "theme block");
    // Looks the name up once before the library changes, so a renderer that simply kept its first
    // answer would fail the check below.
    const MaterialPtr before = r.GetSharedMaterial();
    auto replacement = std::make_shared<Material>();
    replacement->name = "theme block";
    replacement->color = {0, 0, 1, 1};
    AddMaterial(replacement);
    EXPECT_EQ(r.GetSharedMaterial(), replacement);
    // After the library is emptied, a name is a new white material again...
    ClearMaterials();
    EXPECT_NE(r.GetSharedMaterial(), replacement);
    EXPECT_EQ(r.GetSharedMaterial()->color, Color::White());
    // ...but a material set in code and never filed stays with its renderer.
    auto own = std::make_shared<Material>();
    own->name = "own";
    // Set without AddMaterial, so the library does not know this material and emptying it has
    // nothing to take away.
    r.SetSharedMaterial(own);
    ClearMaterials();
    EXPECT_EQ(r.GetSharedMaterial(), own);
    EXPECT_NE(before, replacement);
}

TEST_F(RenderSceneTest, QuadParticlesFaceTheCamera) {
    Camera& cam = MakeCamera({0, 10, -10}, {45, 20, 0});
    auto* e = app.CreateObject("fx")->AddComponent<ParticleSystem>();
    // With no play on awake, the three particles from Emit are all there is; with no speed, they
    // have no motion of their own.
    e->playOnAwake = false;
    e->startSpeed = 0;
    e->startSize = 0.5f;
    e->Emit(3);
    const RenderScene scene = CollectRenderScene(app);
    ASSERT_EQ(scene.quadEffects.size(), 1u);
    std::vector<RenderItem> items;
    // Which way a quad must turn depends on the camera, so the scene lists the effect itself and
    // the items are made for one camera at a time.
    AppendQuadParticles(*scene.quadEffects[0], cam, items);
    ASSERT_EQ(items.size(), 3u);
    for (const RenderItem& item : items) {
        EXPECT_TRUE(item.transparent);
        // The quad's front (-z) turned to face the camera: against the camera's forward.
        const glm::vec3 facing = glm::normalize(glm::vec3(item.model * glm::vec4(0, 0, -1, 0)));
        EXPECT_NEAR(glm::dot(facing, cam.transform().forward()), -1.0f, 1e-4f);
        // The first column is the quad's x axis after scaling, so its length is the particle's
        // size of 0.5.
        EXPECT_NEAR(glm::length(glm::vec3(item.model[0])), 0.5f, 1e-4f);
    }
}

TEST(NullRendererTest, CameraPictureIsItsBackgroundAtItsSize) {
    App app;
    app.input().SetScreenSize(300, 200);
    auto* cam = app.CreateObject("camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::FromBytes(10, 200, 30);
    NullRenderer renderer;
    Picture screenPicture = renderer.ReadCameraPixels(*cam);
    EXPECT_EQ(screenPicture.width, 300);
    EXPECT_EQ(screenPicture.height, 200);
    EXPECT_EQ(screenPicture.channels, 3);
    // The last pixel of the last row shows that the fill reaches the far corner.
    EXPECT_EQ(screenPicture.At(299, 199), Color::FromBytes(10, 200, 30));

    cam->targetTexture = "deathTexture";
    cam->targetWidth = cam->targetHeight = 1024;
    const Picture rt = renderer.ReadCameraPixels(*cam);
    // The texture's own size replaces the 300 x 200 screen.
    EXPECT_EQ(rt.width, 1024);
    EXPECT_EQ(rt.height, 1024);
    EXPECT_EQ(rt.pixels.size(), 1024u * 1024u * 3u);
    EXPECT_EQ(rt.At(0, 0), Color::FromBytes(10, 200, 30));

    EXPECT_TRUE(renderer.ReadScreenPixels().empty());  // nothing presented yet
    // A screen picture exists only after a frame has been rendered; reading a camera above did not
    // make one.
    renderer.RenderFrame(app, {300, 200}, {});
    EXPECT_EQ(renderer.ReadScreenPixels().width, 300);
    EXPECT_FALSE(CurrentRenderer().DrawsPixels());
}

}  // namespace
}  // namespace tw
