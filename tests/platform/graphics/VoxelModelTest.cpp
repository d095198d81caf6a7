#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "platform/graphics/VoxelModel.h"

namespace tw {
namespace {

VoxelModel ParseOk(const std::string& text) {
    std::string error;
    auto model = VoxelModel::Parse(text, "test.vox", error);
    EXPECT_TRUE(model.has_value()) << error;
    return model.value_or(VoxelModel{});
}

std::size_t FaceCount(const Mesh& m) { return m.indices.size() / 6; }

TEST(VoxelModelTest, HiddenFacesAreCulled) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t faces;
    };
    const std::string palette = "color a #FF0000\ncolor b #00FF00\n";
    const Case cases[] = {
        {"lone voxel", "layer\na\n", 6},
        {"two side by side", "layer\naa\n", 10},
        {"two of different colours still touch", "layer\nab\n", 10},
        {"one on top of another", "layer\na\nlayer\na\n", 10},
        {"gap between two", "layer\na.a\n", 12},
        {"solid 3x3x3", "layer 3\naaa\naaa\naaa\n", 54},
        // The empty middle is sealed in, but the faces around it are still emitted:
        // the mesher does not flood-fill, it only looks at direct neighbours.
        {"hollow 3x3x3", "layer\naaa\naaa\naaa\nlayer\naaa\na.a\naaa\nlayer\naaa\naaa\naaa\n", 60},
        {"L shape", "layer\naa\na.\n", 14},
    };
    for (const Case& c : cases) {
        const VoxelModel model = ParseOk(palette + c.text);
        const Mesh mesh = model.BuildMesh();
        EXPECT_EQ(FaceCount(mesh), c.faces) << c.name;
        // The mesh is kept while the model is drawn: its arrays hold the faces and no more.
        EXPECT_EQ(mesh.positions.size(), c.faces * 4) << c.name;
        EXPECT_EQ(mesh.positions.capacity(), mesh.positions.size()) << c.name;
        EXPECT_EQ(mesh.normals.capacity(), mesh.positions.size()) << c.name;
        EXPECT_EQ(mesh.colors.capacity(), mesh.positions.size()) << c.name;
        EXPECT_EQ(mesh.indices.capacity(), mesh.indices.size()) << c.name;
    }
}

TEST(VoxelModelTest, SeeThroughNeighbourOfAnotherColourKeepsTheFace) {
    const VoxelModel model = ParseOk("color a #FF0000\ncolor g #00FF0080\nlayer\nag\ngg\n");
    // The glass voxels hide each other's shared faces; the red one stays visible behind glass,
    // and glass faces against the opaque voxel are hidden.
    // a: 6 faces (none hidden: its neighbours are see-through). Glass: 3 voxels with 6 faces
    // each minus 2 faces shared between glass pairs x2, minus 2 against the opaque voxel.
    EXPECT_EQ(FaceCount(model.BuildMesh()), 6u + (18u - 4u - 2u));
}

TEST(VoxelModelTest, RowsRunBackToFrontAndLayersBottomUp) {
    const VoxelModel model = ParseOk("voxel 1\ncolor a #FF0000\ncolor b #0000FF\nlayer\na.\n..\nlayer\n..\n.b\n");
    EXPECT_EQ(model.width, 2);
    EXPECT_EQ(model.depth, 2);
    EXPECT_EQ(model.height, 2);
    EXPECT_EQ(model.At(0, 0, 0), 1);  // first row: the back
    EXPECT_EQ(model.At(1, 1, 1), 2);  // second layer, last row: the front, up one
    EXPECT_EQ(model.At(5, 0, 0), 0);
    EXPECT_EQ(model.FilledCount(), 2);

    const Mesh mesh = model.BuildMesh();
    // The red voxel sits back-left-bottom: x in [-1, 0], z in [-1, 0], y in [0, 1].
    bool redAtBack = false, blueInFront = false;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        if (mesh.colors[i].r > 0.5f) redAtBack = redAtBack || (p.z <= 0.0f && p.x <= 0.0f && p.y <= 1.0f);
        if (mesh.colors[i].b > 0.5f) {
            EXPECT_GE(p.z, 0.0f);
            blueInFront = true;
        }
    }
    EXPECT_TRUE(redAtBack);
    EXPECT_TRUE(blueInFront);
}

TEST(VoxelModelTest, AnchorsAndSize) {
    const VoxelModel bottom = ParseOk("voxel 0.25\ncolor a #FFFFFF\nlayer 4\naa\naa\n");
    const Mesh m = bottom.BuildMesh();
    EXPECT_FLOAT_EQ(m.boundsMin.y, 0.0f);
    EXPECT_FLOAT_EQ(m.boundsMax.y, 1.0f);
    EXPECT_FLOAT_EQ(m.boundsMin.x, -0.25f);
    EXPECT_FLOAT_EQ(m.boundsMax.z, 0.25f);

    const VoxelModel centred = ParseOk("voxel 0.25\nanchor center\ncolor a #FFFFFF\nlayer 4\naa\naa\n");
    const Mesh c = centred.BuildMesh();
    EXPECT_FLOAT_EQ(c.boundsMin.y, -0.5f);
    EXPECT_FLOAT_EQ(c.boundsMax.y, 0.5f);
}

TEST(VoxelModelTest, LoneVoxelKeepsItsExactColourAndOutwardNormals) {
    const Mesh m = ParseOk("color a #336699\nlayer\na\n").BuildMesh();
    ASSERT_EQ(m.positions.size(), 24u);
    for (const Color& c : m.colors) EXPECT_EQ(c, Color::FromBytes(0x33, 0x66, 0x99));
    // Every triangle winds counter-clockwise around its outward normal.
    const glm::vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const glm::vec3 n = m.normals[m.indices[t]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
        EXPECT_GT(glm::dot(a - centre, n), 0.0f);  // the face lies on the side its normal points to
    }
}

TEST(VoxelModelTest, CreasesAreShadedDarker) {
    // The floor voxel next to a wall gets darker top corners along the wall.
    const Mesh m = ParseOk("voxel 1\ncolor a #FFFFFF\nlayer\naa\nlayer\n.a\n").BuildMesh();
    float darkest = 1.0f;
    for (std::size_t i = 0; i < m.positions.size(); ++i)
        if (m.normals[i].y > 0.5f && m.positions[i].y < 1.5f) darkest = std::min(darkest, m.colors[i].r);
    EXPECT_LT(darkest, 1.0f);
}

TEST(VoxelModelTest, BadTextNamesTheLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"color a #FF0000\nlayer\naQ\n", "test.vox:3: unknown colour 'Q'"},
        {"color a #FF0000\nlayer\n", "test.vox: the layers hold no voxels"},
        {"color a #FF0000\n", "test.vox: no layers"},
        {"colour a #FF0000\nlayer\na\n", "test.vox:1: unknown line: colour a #FF0000"},
        {"color aa #FF0000\nlayer\na\n", "test.vox:1: a colour key is one character other than '.', ' ' and '#'"},
        {"color a #GG0000\nlayer\na\n", "test.vox:1: not a colour: #GG0000"},
        {"voxel -1\ncolor a red\nlayer\na\n", "test.vox:1: voxel size must be above 0"},
        {"anchor top\nlayer\n", "test.vox:1: anchor must be bottom or center, not top"},
        {"color a red\nlayer x\na\n", "test.vox:2: layer count is not a number: x"},
        {"color a red\nlayer 0\na\n", "test.vox:2: layer count out of range: 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(VoxelModel::Parse(c.text, "test.vox", error).has_value()) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

TEST(VoxelModelTest, CommentsBlanksAndCrLfAreIgnored) {
    const VoxelModel m = ParseOk("# a figure\r\n\r\nvoxel 0.5   # half a unit\r\ncolor a #FF0000  # red\r\nlayer\r\n a\r\n");
    EXPECT_FLOAT_EQ(m.voxelSize, 0.5f);
    EXPECT_EQ(m.At(1, 0, 0), 1);  // the leading blank keeps its column
    EXPECT_EQ(m.At(0, 0, 0), 0);
}

TEST(VoxelModelTest, MissingFileIsReported) {
    std::string error;
    EXPECT_FALSE(VoxelModel::Load("/nonexistent/figure.vox", error).has_value());
    EXPECT_EQ(error, "/nonexistent/figure.vox: cannot be read");
}

}  // namespace
}  // namespace tw
