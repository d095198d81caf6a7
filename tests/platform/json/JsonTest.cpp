/*
 * Checks how JSON text is read into plain structs, and what is reported when the text does not fit
 * them. Each struct lists its members in a Fields template that hands a visitor the JSON name
 * together with a reference to the member, so ReadJson can walk nested structs, lists, maps and
 * optionals from that one list. The first tests read valid text and compare the result, the next
 * ones feed mismatched or malformed text and compare the error string. The last group goes through
 * ReadJsonFile with real files in a temporary folder, where the path is put in front of the same
 * messages.
 */
#include "platform/json/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

enum class LayerKind : std::uint8_t { tilelayer, objectgroup };

// Turns the JSON spelling into a value and leaves out untouched when it returns false. Such a
// refusal shows up in the tests below as an error like: layers[0].type: unknown name "imagelayer".
bool ReadJsonEnum(std::string_view name, LayerKind& out) {
    if (name == "tilelayer") out = LayerKind::tilelayer;
    else if (name == "objectgroup") out = LayerKind::objectgroup;
    else return false;
    return true;
}

struct Property {
    std::string objectId;
    float value = 0;
    bool isDead = false;
    // The visitor takes each member by reference, so the same call can both identify and fill it.
    // A member left out here would never be read from JSON.
    template <class V> void Fields(V& v) { v("objectId", objectId); v("value", value); v("isDead", isDead); }
};

struct Object {
    int id = 0;
    int x = 0, y = 0;
    Property properties;
    template <class V> void Fields(V& v) { v("id", id); v("x", x); v("y", y); v("properties", properties); }
};

// The defaults of name, width and visible differ from empty, zero and false, so a test can tell a
// kept default from a value that was merely cleared.
struct Layer {
    std::string name = "unnamed";
    int width = -1;
    bool visible = true;
    LayerKind type = LayerKind::tilelayer;
    std::vector<int> data;
    std::vector<Object> objects;
    template <class V> void Fields(V& v) {
        v("name", name); v("width", width); v("visible", visible); v("type", type);
        v("data", data); v("objects", objects);
    }
};

struct Map {
    int width = 0;
    double version = 0;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    std::vector<Layer> layers;
    std::optional<std::string> title;
    // Starts out filled, unlike title, so an absent member (stays 1) and an explicit null (becomes
    // empty) give different results.
    std::optional<int> nextobjectid = 1;
    std::map<int, Property> tileproperties;
    std::map<std::string, std::vector<std::string>> tags;
    std::vector<std::vector<int>> grid;
    template <class V> void Fields(V& v) {
        v("width", width); v("version", version); v("big", big); v("small", small); v("layers", layers);
        v("title", title); v("nextobjectid", nextobjectid); v("tileproperties", tileproperties);
        v("tags", tags); v("grid", grid);
    }
};

// Besides plain values, the text holds an "orientation" member that Map does not list, so a
// successful read also shows that unknown members are skipped. The key "-3" covers negative
// integer keys, and "b" and the middle grid row cover empty lists.
constexpr const char* kMap = R"({
  "width": 9, "version": 1.2, "big": 9007199254740993, "small": 200, "orientation": "orthogonal",
  "layers": [
    {"name": "terrain", "width": 9, "type": "tilelayer", "data": [1, 2, 3]},
    {"name": "object", "type": "objectgroup", "visible": false, "objects": [
      {"id": 4, "x": 48, "y": 72.0, "properties": {"objectId": "coin", "value": 5, "isDead": true}},
      {"id": 5}
    ]}
  ],
  "title": "first",
  "tileproperties": {"0": {"objectId": "thorn"}, "-3": {"value": 0.5}},
  "tags": {"a": ["x", "y"], "b": []},
  "grid": [[1, 2], [], [3]]
})";

TEST(JsonReadTest, FillsNestedModelsAndLists) {
    Map map;
    std::string error;
    ASSERT_TRUE(ReadJson(kMap, map, &error)) << error;
    EXPECT_EQ(map.width, 9);
    EXPECT_DOUBLE_EQ(map.version, 1.2);
    // This is 2^53 + 1, which a double cannot hold: a detour through double would give
    // 9007199254740992 and fail here.
    EXPECT_EQ(map.big, 9007199254740993);
    EXPECT_EQ(map.small, 200);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].name, "terrain");
    EXPECT_EQ(map.layers[0].data, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.layers[0].type, LayerKind::tilelayer);
    EXPECT_EQ(map.layers[1].type, LayerKind::objectgroup);
    EXPECT_FALSE(map.layers[1].visible);
    ASSERT_EQ(map.layers[1].objects.size(), 2u);
    const Object& coin = map.layers[1].objects[0];
    EXPECT_EQ(coin.x, 48);
    // Written as 72.0 in the text: a fraction of zero still counts as a whole number, while 9.5 is
    // refused further down.
    EXPECT_EQ(coin.y, 72);
    EXPECT_EQ(coin.properties.objectId, "coin");
    EXPECT_EQ(coin.properties.value, 5.0f);
    EXPECT_TRUE(coin.properties.isDead);
    EXPECT_EQ(map.title, "first");
    ASSERT_EQ(map.tileproperties.size(), 2u);
    EXPECT_EQ(map.tileproperties.at(0).objectId, "thorn");
    EXPECT_EQ(map.tileproperties.at(-3).value, 0.5f);
    EXPECT_EQ(map.tags.at("a"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(map.tags.at("b").empty());
    EXPECT_EQ(map.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
}

TEST(JsonReadTest, MissingMembersKeepTheirDefaults) {
    Map map;
    // Set before the read to show that an absent member keeps what the object already holds, not
    // the 0 a fresh Map starts with. List elements are new objects, so theirs fall back to the
    // defaults of Layer and Object.
    map.width = 42;
    ASSERT_TRUE(ReadJson(R"({"layers": [{}, {"objects": [{}]}]})", map, nullptr));
    EXPECT_EQ(map.width, 42);
    EXPECT_FALSE(map.title.has_value());
    EXPECT_EQ(map.nextobjectid, 1);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].name, "unnamed");
    EXPECT_EQ(map.layers[0].width, -1);
    EXPECT_TRUE(map.layers[0].visible);
    EXPECT_EQ(map.layers[1].objects[0].properties.objectId, "");
}

TEST(JsonReadTest, PresentListsReplaceTheDefaultOnes) {
    Layer layer;
    // Four old elements against one new: appending would leave five, and overwriting in place
    // would leave 1, 9, 9, 9.
    layer.data = {9, 9, 9, 9};
    ASSERT_TRUE(ReadJson(R"({"data": [1]})", layer, nullptr));
    EXPECT_EQ(layer.data, std::vector<int>{1});
}

TEST(JsonReadTest, NullEmptiesAnOptional) {
    Map map;
    ASSERT_TRUE(ReadJson(R"({"title": null, "nextobjectid": null})", map, nullptr));
    EXPECT_FALSE(map.title.has_value());
    EXPECT_FALSE(map.nextobjectid.has_value());
}

// The target need not be a struct with Fields; a list can be the root as well.
TEST(JsonReadTest, ReadsIntoAListAtTheTopLevel) {
    std::vector<Object> objects;
    ASSERT_TRUE(ReadJson(R"([{"id": 1}, {"id": 2}])", objects, nullptr));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1].id, 2);
}

TEST(JsonReadTest, WrongTypesNameTheMemberPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths join members with dots, list positions as [2] and map keys as ["4"]. A key that cannot
    // be converted is blamed on the map itself, and a mismatch at the root is called "top level".
    // The range cases depend on the member's type: 3000000000 is above the int limit of
    // 2147483647, 256 is one past a uint8_t, and 1e30 exceeds 64 bits.
    const Case cases[] = {
        {R"({"width": "9"})", "width: expected a number, got a string"},
        {R"({"layers": [{}, {}, {"width": true}]})", "layers[2].width: expected a number, got true or false"},
        {R"({"layers": [{"objects": [{"properties": {"isDead": 1}}]}]})",
         "layers[0].objects[0].properties.isDead: expected true or false, got a number"},
        {R"({"layers": [{"data": [1, "2"]}]})", "layers[0].data[1]: expected a number, got a string"},
        {R"({"layers": {}})", "layers: expected an array, got an object"},
        {R"({"layers": [[]]})", "layers[0]: expected an object, got an array"},
        {R"({"layers": [{"name": null}]})", "layers[0].name: expected a string, got null"},
        {R"({"layers": [{"type": "imagelayer"}]})", "layers[0].type: unknown name \"imagelayer\""},
        {R"({"layers": [{"type": 0}]})", "layers[0].type: expected a name, got a number"},
        {R"({"width": 9.5})", "width: expected a whole number"},
        {R"({"width": 3000000000})", "width: number out of range"},
        {R"({"small": 256})", "small: number out of range"},
        {R"({"small": -1})", "small: number out of range"},
        {R"({"big": 1e30})", "big: number out of range"},
        {R"({"title": 5})", "title: expected a string, got a number"},
        {R"({"tileproperties": {"x": {}}})", "tileproperties: key \"x\" is not a whole number"},
        {R"({"tileproperties": {"4": {"value": "high"}}})",
         "tileproperties[\"4\"].value: expected a number, got a string"},
        {R"({"tags": {"a": ["x", 1]}})", "tags[\"a\"][1]: expected a string, got a number"},
        {R"({"grid": [[1], [2, null]]})", "grid[1][1]: expected a number, got null"},
        {R"([1, 2])", "top level: expected an object, got an array"},
    };
    for (const Case& c : cases) {
        Map map;
        std::string error;
        EXPECT_FALSE(ReadJson(c.json, map, &error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(JsonReadTest, FloatOutOfRangeIsAnError) {
    Property property;
    std::string error;
    // 1e300 is a valid double but far above the float maximum of about 3.4e38, so it must fail
    // instead of turning into infinity.
    EXPECT_FALSE(ReadJson(R"({"value": 1e300})", property, &error));
    EXPECT_EQ(error, "value: number out of range");
}

TEST(JsonReadTest, AFailedReadLeavesTheModelUnchanged) {
    Map map;
    map.width = 3;
    map.layers.resize(1);
    std::string error;
    // The valid width comes before the faulty layer, so a reader that wrote straight into the
    // model would already have left 10 in it.
    EXPECT_FALSE(ReadJson(R"({"width": 10, "layers": [{"width": "x"}]})", map, &error));
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].width, -1);
}

TEST(JsonReadTest, InvalidJsonIsReportedWithItsPlace) {
    const char* cases[] = {"", "{", "{\"width\": }", "{\"width\": 1,}", "[1, 2", "nul", "{\"a\": 1} trailing"};
    for (const char* text : cases) {
        Map map;
        std::string error;
        EXPECT_FALSE(ReadJson(text, map, &error)) << text;
        EXPECT_THAT(error, StartsWith("invalid JSON: ")) << text;
        EXPECT_THAT(error, HasSubstr("line 1")) << text;
    }
}

// Covers both kinds of failure, malformed text and a wrong type, since either one has a message to
// store.
TEST(JsonReadTest, NoErrorStringIsNeeded) {
    Map map;
    EXPECT_FALSE(ReadJson("{", map, nullptr));
    EXPECT_FALSE(ReadJson(R"({"width": "x"})", map, nullptr));
}

// Gives each test its own new folder and removes it with its contents afterwards, so fixed file
// names cannot clash between runs.
class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-json-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, which is why pattern is a modifiable
        // string and is copied to dir_ only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const char* name, const char* text) {
        const std::filesystem::path path = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps the line breaks as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(JsonFileTest, ReadsAFile) {
    Map map;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(Write("1.json", kMap), map, &error)) << error;
    EXPECT_EQ(map.layers.size(), 2u);
}

TEST_F(JsonFileTest, ErrorsNameTheFile) {
    const std::filesystem::path wrongType = Write("wrong.json", R"({"layers": [{"width": []}]})");
    const std::filesystem::path broken = Write("broken.json", "{\n  \"width\": 3,\n  oops\n}");
    struct Case {
        std::filesystem::path path;
        std::string error;
    };
    // Only the start of each message is compared, because the parser's own wording follows
    // "invalid JSON: ".
    const Case cases[] = {
        {wrongType, wrongType.string() + ": layers[0].width: expected a number, got an array"},
        {broken, broken.string() + ": invalid JSON: "},
        {dir_ / "missing.json", (dir_ / "missing.json").string() + ": cannot open (No such file or directory)"},
        {dir_, dir_.string() + ": cannot read a folder"},
    };
    for (const Case& c : cases) {
        Map map;
        std::string error;
        EXPECT_FALSE(ReadJsonFile(c.path, map, &error)) << c.path;
        EXPECT_THAT(error, StartsWith(c.error));
    }
    Map map;
    std::string error;
    ReadJsonFile(broken, map, &error);
    EXPECT_THAT(error, HasSubstr("line 3"));
}

}  // namespace
}  // namespace tw
