// The section loader: the Tiled model read by member name, terrain and objects filed by
// cell, the dealing queues, the look-ups, and every kind of unusable file left out with
// one log line naming it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "data/DataTestSupport.h"
#include "path/MapManager.h"
#include "path/SectionLayer.h"
#include "platform/app/App.h"

namespace tw::test {
namespace {

using nlohmann::json;

// A section file: rows from the top, one character a cell ('=' dirt, 'o' hole, '.' none),
// and objects as (gid, x, y) pixels.
json MapJson(const std::vector<std::string>& rows, const std::vector<std::array<int, 3>>& objects = {}) {
    // Cells are written row after row from the top, the order Tiled stores them in. 'F' becomes
    // 16, the finish terrain, and any character not listed becomes 0.
    json data = json::array();
    for (const std::string& row : rows)
        for (char c : row) data.push_back(c == '=' ? 3 : c == 'o' ? 1 : c == 'F' ? 16 : 0);
    json list = json::array();
    int id = 1;
    for (const auto& [gid, x, y] : objects)
        list.push_back({{"id", id++}, {"gid", gid}, {"x", x}, {"y", y}, {"width", 24}, {"height", 24},
                        {"name", ""}, {"rotation", 0}});
    // The width is taken from the first row alone, so rows of unequal length give data that does
    // not fill the declared size.
    return {{"width", rows.empty() ? 0 : static_cast<int>(rows[0].size())},
            {"height", static_cast<int>(rows.size())},
            {"tilewidth", 24},
            {"tileheight", 24},
            {"version", 1},
            {"tiledversion", "1.1.5"},  // members the model does not list are ignored
            {"orientation", "orthogonal"},
            {"layers",
             {{{"name", "terrain"}, {"type", "tilelayer"}, {"data", data}, {"opacity", 1}, {"x", 0}},
              {{"name", "object"}, {"type", "objectgroup"}, {"objects", list}, {"draworder", "topdown"}}}},
            {"tilesets", {{{"firstgid", 1}, {"source", "t.json"}}}}};
}

// The map is turned into text and parsed again, so these tests take the same way in as a file's
// contents. An empty optional means refusal, and problem may be left null when the reason is of no
// interest.
std::optional<MapContent> Load(const json& map, std::string* problem = nullptr) {
    return MapManager::GetMapContentFromText(map.dump(), "s", problem);
}

// Nine columns at three to a unit make 3 units. The rows are flipped on loading: the last string
// here becomes terrains[0], and the first becomes terrains[2].
TEST(MapContentTest, NineWideIsThreeUnitsWithTheBottomRowFirst) {
    const auto section = Load(MapJson({"=........", "o........", "========="}));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->unitLength, 3);
    EXPECT_EQ(section->fileName, "s");
    for (const auto& row : section->terrains) EXPECT_EQ(row.size(), 9u);
    EXPECT_EQ(section->terrains[0], std::vector<std::int32_t>(9, 3));
    EXPECT_EQ(section->terrains[1][0], 1);
    EXPECT_EQ(section->terrains[2][0], 3);
    EXPECT_EQ(section->terrains[2][1], 0);
}

TEST(MapContentTest, ObjectsAreFiledByRowFromTheBottomAndColumnFirstOneKept) {
    // The map is 72 pixels high and an object's y is its lower edge. (48, 72) gives row (72 - 72)
    // / 24 = 0 and column 48 / 24 = 2. (0, 24) gives row (72 - 24) / 24 = 2 and column 0. (50, 70)
    // rounds down to row 0, column 2 as well, so it meets a cell already taken.
    const auto section = Load(MapJson({"===", "===", "==="}, {{33, 48, 72}, {36, 0, 24}, {34, 50, 70}}));
    ASSERT_TRUE(section);
    ASSERT_EQ(section->objects.size(), 2u);
    ASSERT_TRUE(section->ObjectAt(Node(0, 2)));
    EXPECT_EQ(section->ObjectAt(Node(0, 2))->gid, 33) << "the second object on the cell is not filed";
    ASSERT_TRUE(section->ObjectAt(Node(2, 0)));
    EXPECT_EQ(section->ObjectAt(Node(2, 0))->gid, 36);
    // The index counts in half tiles of 12 pixels, ten to a row: 0 + 2 * 10 - 10 = 10 for this
    // object.
    EXPECT_EQ(section->ObjectAt(Node(2, 0))->index(), 0 / 12 + (24 / 12) * 10 - 10);
}

TEST(MapContentTest, UnusableTextsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    // Each broken map starts as a valid one and has a single thing changed, so the reason reported
    // can only come from that change.
    json noTerrain = MapJson({"===", "===", "==="});
    noTerrain["layers"][0]["name"] = "ground";
    json shortData = MapJson({"===", "===", "==="});
    // Taking out one tile leaves 8 where 3 rows of 3 need 9.
    shortData["layers"][0]["data"].erase(0);
    json wrongType = MapJson({"===", "===", "==="});
    wrongType["width"] = "three";
    json unknownTile = MapJson({"===", "===", "==="});
    unknownTile["layers"][0]["data"][4] = 99;
    // For objects on this 72 by 72 map, x = 72 is the first column past the right edge, y = 80
    // lies under the bottom and y = 0 is a whole tile above the top row. x = -10 matters because
    // integer division would round it to column 0. The huge width is a multiple of three, so a
    // check for whole units alone would pass it, while three rows of it overflow a 32-bit int.
    const Case cases[] = {
        {"not JSON", "{\"width\": 3,", "invalid JSON"},
        {"no terrain layer", noTerrain.dump(), "no layer named \"terrain\""},
        {"two rows", MapJson({"===", "==="}).dump(), "not 3"},
        {"four rows", MapJson({"===", "===", "===", "==="}).dump(), "not 3"},
        {"width not in units", MapJson({"====", "====", "===="}).dump(), "units"},
        {"data that does not fill the rows", shortData.dump(), "3 rows of 3"},
        {"a member of the wrong type", wrongType.dump(), "width"},
        {"an unknown terrain id", unknownTile.dump(), "tile id 99"},
        {"an object left of the map", MapJson({"===", "===", "==="}, {{33, -10, 72}}).dump(), "outside"},
        {"an object right of the map", MapJson({"===", "===", "==="}, {{33, 72, 72}}).dump(), "outside"},
        {"an object below the map", MapJson({"===", "===", "==="}, {{33, 0, 80}}).dump(), "outside"},
        {"an object above the map", MapJson({"===", "===", "==="}, {{33, 0, 0}}).dump(), "outside"},
        {"a huge width", [] { json j = MapJson({"===", "===", "==="}); j["width"] = 2147483646; return j.dump(); }(), "wide"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(MapManager::GetMapContentFromText(c.text, "s", &problem)) << c.what;
        // The reason is matched as a fragment, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
}

TEST(SectionPathTest, ShapesThatAreNotOnePathAreRefused) {
    struct Case {
        std::vector<std::string> rows;
        SectionExit exit;
        bool walks;
    };
    // Rows are listed from the top, so the last string is the bottom row. A path starts in the
    // first column, at whichever row it likes: the right-hand corner starts in the top row and
    // runs down. A left exit leaves through the top row, a right exit through the bottom one and a
    // forward exit through the last column. The final case fills the first column only and so
    // never reaches the last.
    const Case cases[] = {
        {{"...", "...", "==="}, SectionExit::forward, true},
        {{"..=", "..=", "==="}, SectionExit::left, true},
        {{"==.", ".=.", ".=."}, SectionExit::right, true},
        {{"...", "===", "==="}, SectionExit::forward, false},   // side by side
        {{"...", "=.=", "=.="}, SectionExit::forward, false},   // two pieces
        {{"...", ".==", ".=="}, SectionExit::forward, false},   // no start in the first column
        {{"...", "==.", "==="}, SectionExit::forward, false},   // a loop
        {{"...", "...", "==."}, SectionExit::forward, false},   // ends short of the last column
        {{"...", "...", "==="}, SectionExit::left, false},      // a corner must leave by its top row
        {{"=..", "=..", "=.."}, SectionExit::forward, false},
    };
    for (const Case& c : cases) {
        const auto section = Load(MapJson(c.rows));
        // Every shape here has to load, since loading checks the file and CheckSection the path; a
        // refusal below is then about the shape alone.
        ASSERT_TRUE(section);
        std::string problem;
        EXPECT_EQ(MapManager::CheckSection(*section, c.exit, &problem), c.walks) << c.rows[0] << "/" << c.rows[1]
                                                                                << "/" << c.rows[2] << ": " << problem;
    }
}

TEST(SectionPathTest, ObjectsOffThePathOrOfUnknownKindsAreRefused) {
    std::string problem;
    // The object lies inside the map, in the top left cell, so it loads; it is refused later
    // because only the bottom row has blocks.
    auto off = Load(MapJson({"...", "...", "==="}, {{33, 0, 24}}));
    ASSERT_TRUE(off);
    EXPECT_FALSE(MapManager::CheckSection(*off, SectionExit::forward, &problem));
    EXPECT_NE(problem.find("no block"), std::string::npos) << problem;
    // This one does stand on the path, at row 0 and column 0, but its gid 3 is a terrain id and
    // not that of something to place on a block.
    auto unknown = Load(MapJson({"...", "...", "==="}, {{3, 0, 72}}));
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(MapManager::CheckSection(*unknown, SectionExit::forward, &problem));
    EXPECT_NE(problem.find("no item, trap or enemy"), std::string::npos) << problem;
}

TEST(SectionLayerTest, BlocksFollowInWalkingOrderWithBendsTurnedToTheHeading) {
    const auto corner = Load(MapJson({"..=", "..=", "==="}));
    ASSERT_TRUE(corner);
    SectionLayer layer(nullptr);
    // The lead-in puts one block at (0, 0), so the section starts at (1, 0). Its own five blocks,
    // three along the bottom and two up, bring the total to 6.
    layer.LayLeadIn(1);
    ASSERT_TRUE(layer.Lay(*corner, SectionExit::left));
    const auto& blocks = layer.blocks();
    ASSERT_EQ(blocks.size(), 6u);
    const Node cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    // A bend already carries the heading it leaves by: the block at (3, 0) is entered going right
    // but is filed as up. The heading is therefore that of the step to the next block, not of the
    // step that led here.
    const Direction headings[] = {Direction::right, Direction::right, Direction::right,
                                  Direction::up,    Direction::up,    Direction::up};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].origin, cells[i]) << i;
        EXPECT_EQ(blocks[i].direction, headings[i]) << i;
    }
    EXPECT_EQ(blocks[3].pathDirection, PathDirection::turnleft);
    EXPECT_EQ(blocks[4].pathDirection, PathDirection::straight);
    // The next section is laid heading up, its first column after the corner's last block.
    const auto straight = Load(MapJson({"...", "...", "==="}));
    ASSERT_TRUE(layer.Lay(*straight, SectionExit::forward));
    // Heading up, the columns of the section advance the second coordinate: its three blocks take
    // (3, 3), (3, 4) and (3, 5), the first one right after (3, 2).
    EXPECT_EQ(layer.blocks()[6].origin, Node(3, 3));
    EXPECT_EQ(layer.blocks()[8].origin, Node(3, 5));
    EXPECT_EQ(layer.heading(), Direction::up);
}

// --- the loader over a folder of files --------------------------------------------------

class MapManagerTest : public ::testing::Test {
protected:
    void Write(const std::string& file, const std::string& text) {
        const auto path = data.path() / "assets" / "maps" / file;
        // File names may carry a folder such as "c/a.json", and a stream does not create missing
        // folders by itself.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader can read it.
        std::ofstream(path) << text;
    }
    void WriteSection(const std::string& file, int units) {
        // One straight path along the bottom row, three columns to a unit: 4 units make 12
        // columns.
        Write(file, MapJson({std::string(units * 3, '.'), std::string(units * 3, '.'), std::string(units * 3, '=')}).dump());
    }
    void WriteTileset(const std::string& file, int firstgid, std::vector<int> locals) {
        json props = json::object();
        // Keys are local tile ids. The gid a map uses is firstgid plus the local id, so 17 and 16
        // make 33.
        for (int k : locals) props[std::to_string(k)] = {{"objectId", "thing" + std::to_string(k)}, {"direction", k}};
        Write(file, json{{"firstgid", firstgid}, {"name", file}, {"tilewidth", 24}, {"tileproperties", props}}.dump());
    }
    MapManager& Boot(const json& manifest) {
        // Maps are read when the component is added below, so a test has to write its files before
        // it calls Boot. The list is written here, last of all.
        Write("maps.json", manifest.dump());
        AppConfig config;
        config.dataDir = data.path().string();
        config.assetDir = (data.path() / "assets").string();
        config.seed = 1;
        app = std::make_unique<App>(config);
        // The App owns the object and its component; the reference handed back is good only as
        // long as this App lives.
        MapManager* maps = app->CreateObject("MapManager")->AddComponent<MapManager>();
        return *maps;
    }
    std::vector<std::string> Log() { return app->log().TakeNew(); }
    // Both fragments have to be in the same line. Looked for separately, a file named in one line
    // and a problem told in another would pass for a match.
    static bool Mentions(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
        for (const std::string& l : lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }

    // Declared before the App so that it is destroyed after it: members go in reverse order, and
    // the folder must outlast the App that uses it.
    TempDir data;
    std::unique_ptr<App> app;
};

TEST_F(MapManagerTest, LoadsEverythingTheListNames) {
    for (const char* f : {"c/a.json", "c/b.json"}) WriteSection(f, 3);
    for (const char* f : {"u/four_a.json", "u/four_b.json", "u/four_c.json"}) WriteSection(f, 4);
    Write("finish.json", MapJson({"......", "......", "=====F"}).dump());
    Write("corner.json", MapJson({".=.", ".=.", "==."}).dump());
    // Local ids 16 and 19 on firstgid 17 give gids 33 and 36; the next tileset adds 49 + 0 = 49.
    WriteTileset("t/objects.json", 17, {16, 19});
    WriteTileset("t/more.json", 49, {0});
    MapManager& maps = Boot({{"campaign", {"c/a.json", "c/b.json"}},
                             {"unit_4", {"u/four_a.json", "u/four_b.json", "u/four_c.json"}},
                             {"finish", "finish.json"},
                             {"increaseCorner", "corner.json"},
                             {"tilesets", {"t/objects.json", "t/more.json"}}});
    // The list above leaves out some keys, such as decreaseCorner, and the log is still empty: an
    // absent key is no problem, it just leaves that content unset.
    EXPECT_TRUE(Log().empty());
    ASSERT_EQ(maps.campaignMapContent.size(), 2u);
    // Indices start at zero, and a section's name is its file name without folder or extension.
    EXPECT_EQ(maps.GetMapContentBySectionIndex(1)->fileName, "b");
    EXPECT_EQ(maps.GetMapContentBySectionIndex(2), nullptr) << "the index at the campaign's count is past its end";
    EXPECT_EQ(maps.GetMapContentBySectionIndex(-1), nullptr);
    EXPECT_EQ(maps.GetMapContentByFileName("four_b")->unitLength, 4);
    EXPECT_EQ(maps.GetMapContentByFileName("nothing"), nullptr);
    // Exactly one line since Boot: the two index look-ups that found nothing stay silent, and only
    // the unknown name is reported.
    EXPECT_EQ(Log(), std::vector<std::string>{"mapContentDictionary do not have key: nothing"});
    ASSERT_TRUE(maps.finishMapContent);
    ASSERT_TRUE(maps.increaseCornerMapContent);
    EXPECT_FALSE(maps.decreaseCornerMapContent);
    ASSERT_NE(maps.GetObjectPropertyByGid(33), nullptr);
    EXPECT_EQ(maps.GetObjectPropertyByGid(33)->objectId, "thing16");
    EXPECT_EQ(maps.GetObjectPropertyByGid(49)->objectId, "thing0");
    // 34 would be local id 17 of the first tileset, which lies in its range but has no properties,
    // so the answer is null and not a neighbour's entry.
    EXPECT_EQ(maps.GetObjectPropertyByGid(34), nullptr);
    // Tilesets are numbered by their place in the list, from zero, and not by their firstgid.
    EXPECT_EQ(maps.tilesetDictionary.at(1).name, "t/more.json");
}

TEST_F(MapManagerTest, DealsEachSectionOfALengthOncePerPass) {
    for (const char* f : {"u/a.json", "u/b.json", "u/c.json", "u/d.json"}) WriteSection(f, 4);
    MapManager& maps = Boot({{"unit_4", {"u/a.json", "u/b.json", "u/c.json", "u/d.json"}}});
    // More than one pass, so that the queue has to refill twice. Four different names in four
    // draws rule out a repeat within a pass; the order of the draws is left open.
    for (int pass = 0; pass < 3; ++pass) {
        std::set<std::string> dealt;
        for (int i = 0; i < 4; ++i) {
            const auto section = maps.GetMapContentByUnitLength(4);
            ASSERT_TRUE(section);
            dealt.insert(section->fileName);
        }
        EXPECT_EQ(dealt.size(), 4u) << "pass " << pass;
    }
    // With nothing to refill from, the call has to come back empty-handed.
    EXPECT_FALSE(maps.GetMapContentByUnitLength(2)) << "no section of that length";
}

TEST_F(MapManagerTest, EachBadFileIsLeftOutWithOneLineAndTheRestLoads) {
    WriteSection("good.json", 3);
    Write("broken.json", "{ not json");
    Write("flat.json", MapJson({"===", "==="}).dump());
    // Erasing the first layer takes the terrain away and leaves only the object layer.
    Write("bare.json", [] { json j = MapJson({"===", "===", "==="}); j["layers"].erase(0); return j.dump(); }());
    Write("outside.json", MapJson({"...", "...", "==="}, {{33, 100, 72}}).dump());
    Write("branch.json", MapJson({"...", "===", "==="}).dump());
    // Names drop the folder, so this clashes with the campaign's "good" although it sits in
    // another folder and under another key. The one loaded first is kept.
    WriteSection("u/good.json", 3);  // a second "good"
    WriteSection("long.json", 5);    // listed with the 3-unit sections
    WriteTileset("t/a.json", 17, {16});
    // 30 + 3 = 33, the same gid as 17 + 16 in the tileset before it, so this one is refused.
    WriteTileset("t/b.json", 30, {3});  // 33 again
    // Valid JSON, but a list where the loader needs an object.
    Write("t/c.json", "[]");
    Write("corner.json", MapJson({"===", "...", "..."}).dump());
    MapManager& maps = Boot({{"campaign", {"good.json", "broken.json", "flat.json", "bare.json", "missing.json"}},
                             {"unit_3", {"outside.json", "branch.json", "u/good.json", "long.json"}},
                             {"tilesets", {"t/a.json", "t/b.json", "t/c.json"}},
                             {"verticalCorner", "corner.json"}});
    // The log is taken once and kept, because both the search and the count below need the same
    // lines.
    const std::vector<std::string> lines = Log();
    for (auto [file, problem] : {std::pair{"broken.json", "invalid JSON"}, {"flat.json", "not 3"},
                                 {"bare.json", "\"terrain\""}, {"missing.json", "cannot open"},
                                 {"outside.json", "outside"}, {"branch.json", "branches"},
                                 {"u/good.json", "second section"}, {"long", "5 units"},
                                 {"t/b.json", "tile id 33"}, {"t/c.json", "expected an object"},
                                 {"corner.json", "bottom row"}})
        EXPECT_TRUE(Mentions(lines, file, problem)) << file << " / " << problem;
    // Eleven problems are looked for above and eleven lines exist, so no bad file is reported
    // twice and no good one is reported at all.
    EXPECT_EQ(lines.size(), 11u);
    ASSERT_EQ(maps.campaignMapContent.size(), 1u);
    EXPECT_EQ(maps.campaignMapContent[0].fileName, "good");
    // All four files listed for 3 units were refused, each for a different reason, so nothing is
    // left to deal.
    EXPECT_TRUE(maps.mapContentList[3].empty());
    EXPECT_EQ(maps.tilesetList.size(), 1u);
    // Only the 33 from the first tileset remains; a refused tileset leaves none of its properties
    // behind.
    EXPECT_EQ(maps.tileObjectDictionary.size(), 1u);
    EXPECT_FALSE(maps.verticalCornerMapContent);
}

TEST(ShippedMapsTest, EverySectionLoadsAndTheSetIsComplete) {
    TempDir data;
    AppConfig config;
    config.dataDir = data.path().string();
    // The shipped assets are read from the source tree, while anything the App writes goes to the
    // temporary data folder.
    config.assetDir = std::string(TW_TEST_SOURCE_DIR) + "/assets";
    App app(config);
    const MapManager* maps = app.CreateObject("MapManager")->AddComponent<MapManager>();
    EXPECT_EQ(app.log().TakeNew(), std::vector<std::string>{});
    EXPECT_GE(maps->campaignMapContent.size(), 8u);
    // campaign holds the names listed and campaignMapContent what was loaded, so equal counts mean
    // that no listed section was dropped.
    EXPECT_EQ(maps->campaignMapContent.size(), maps->campaign.size());
    for (int length = 2; length <= 5; ++length) EXPECT_GE(maps->mapContentList.at(length).size(), 2u) << length;
    for (const auto* corner : {&maps->verticalCornerMapContent, &maps->horizontalCornerMapContent,
                               &maps->decreaseCornerMapContent, &maps->increaseCornerMapContent})
        EXPECT_TRUE(*corner);
    ASSERT_TRUE(maps->finishMapContent);
    // Row 0 is the bottom row, so the finish has to be the last tile of that row.
    EXPECT_EQ(maps->finishMapContent->terrains[0].back(), static_cast<int>(TerrainGid::finish));
    // Every trap kind, the enemy and the terrains appear somewhere in the campaign.
    std::set<std::int32_t> seen;
    for (const MapContent& s : maps->campaignMapContent) {
        // Terrain ids and object gids share one set. They cannot hide each other here, since the
        // objects looked for begin at 33 and the terrains looked for end at 7.
        for (const auto& row : s.terrains) seen.insert(row.begin(), row.end());
        for (const auto& [cell, object] : s.objects) seen.insert(object.gid);
    }
    for (int id : {1, 3, 4, 5, 7, 33, 34, 35, 36, 37, 38, 39, 40, 49}) EXPECT_TRUE(seen.count(id)) << id;
}

}  // namespace
}  // namespace tw::test
