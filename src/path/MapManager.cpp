/*
 * Reads Tiled JSON files into sections and tile properties and hands them out by name, campaign
 * position or length. Init does the loading: the file lists first, then the tile sets, the
 * campaign, the finish, the unit sections and the corners. A section is parsed by
 * GetMapContentFromText and then tested by CheckSection, and a failure in either ends as a log
 * line and an empty optional. The look-ups only read what Init stored, except
 * GetMapContentByUnitLength, which uses up shuffled queues and refills them.
 */
#include "path/MapManager.h"

#include <filesystem>
#include <set>
#include <type_traits>

#include "path/PathTypes.h"
#include "path/TiledMap.h"
#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/DevLog.h"
#include "platform/random/Utils.h"

namespace tw {

// An unknown name returns false and leaves `out` as it was.
bool ReadJsonEnum(std::string_view name, Orientation& out) {
    if (name == "orthogonal") out = Orientation::orthogonal;
    else if (name == "isometric") out = Orientation::isometric;
    else if (name == "staggered") out = Orientation::staggered;
    else return false;
    return true;
}

bool ReadJsonEnum(std::string_view name, LayerType& out) {
    if (name == "tilelayer") out = LayerType::tilelayer;
    else if (name == "objectgroup") out = LayerType::objectgroup;
    else return false;
    return true;
}

namespace {

// 3 rows of 24 pixels make 72, the y of an object whose bottom edge lies on the map's bottom.
constexpr int kMapHeightPixels = MapContent::kRows * MapManager::kTileSize;
// Far wider than any section; keeps a corrupt width from sizing the grid.
constexpr std::int64_t kMaxColumns = 3000;

// Returns false in every case, so a bool check can return the call itself. `problem` may be null
// when the caller does not want the reason.
bool Fail(std::string* problem, std::string message) {
    if (problem) *problem = std::move(message);
    return false;
}

// The number comes straight from a file, so only the terrains named here pass. A cell of 0, which
// means no tile, is let through by FillTerrain before it asks.
bool IsTerrainId(std::int32_t id) {
    switch (static_cast<TerrainGid>(id)) {
        case TerrainGid::empty:
        case TerrainGid::dirt:
        case TerrainGid::water:
        case TerrainGid::ice:
        case TerrainGid::magma:
        case TerrainGid::turn:
        case TerrainGid::finish: return true;
        default: return false;
    }
}

// Relies on ToString giving empty text for an id that its enum does not name.
bool IsObjectId(std::int32_t gid) {
    return !ToString(static_cast<ItemGid>(gid)).empty() || !ToString(static_cast<TrapGid>(gid)).empty() ||
           !ToString(static_cast<EnemyGid>(gid)).empty();
}

std::string AssetPath(const std::string& textAsset) {
    return (std::filesystem::path(App::Current().assetPath()) / textAsset).string();
}

// The text of an asset; none, after the log line, when it cannot be read.
std::optional<std::string> ReadAssetText(const std::string& textAsset) {
    std::string text;
    std::string problem;
    if (!json_detail::ReadTextFile(AssetPath(textAsset), text, problem)) {
        Log(textAsset + ": " + problem);
        return std::nullopt;
    }
    return text;
}

// Turns the layer's single top-down list into rows counted from the bottom. In a map 6 columns
// wide, tile 0 goes to terrains[2][0], and tile 10 (row 1 from the top, column 4) goes to
// terrains[1][4].
bool FillTerrain(const Layer& layer, const TiledMap& map, MapContent::Terrains& terrains, std::string* problem) {
    // GetMapContentFromText has already refused widths that are not whole units, so this rounding
    // changes nothing there and `columns` is at least 3.
    const std::int64_t columns = static_cast<std::int64_t>(map.width) / MapContent::kUnitColumns * MapContent::kUnitColumns;
    const std::int64_t expected = columns * MapContent::kRows;
    // Must come before the loop: with more tiles than expected, the row index computed below would
    // fall under 0.
    if (static_cast<std::int64_t>(layer.data.size()) != expected)
        return Fail(problem, "the \"terrain\" layer has " + std::to_string(layer.data.size()) + " tiles, not the " +
                                 std::to_string(expected) + " of 3 rows of " + std::to_string(columns));
    for (std::size_t n = 0; n < layer.data.size(); ++n) {
        const std::int32_t id = layer.data[n];
        const auto column = static_cast<std::size_t>(static_cast<std::int64_t>(n) % columns);
        const auto rowFromTop = static_cast<int>(static_cast<std::int64_t>(n) / columns);
        if (id != 0 && !IsTerrainId(id))
            return Fail(problem, "tile id " + std::to_string(id) + " in the \"terrain\" layer at column " +
                                     std::to_string(column) + ", row " + std::to_string(rowFromTop) +
                                     " from the top is no terrain");
        terrains[static_cast<std::size_t>(MapContent::kRows - 1 - rowFromTop)][column] = id;
    }
    return true;
}

// Files the objects by cell, with the row counted from the bottom like the terrain. The same map
// may be passed for several layers; what is already in it stays.
bool FillObjects(const Layer& layer, std::int64_t columns, std::map<Node, TiledObject, NodeLess>& objects,
                 std::string* problem) {
    const std::int64_t widthPixels = columns * MapManager::kTileSize;
    for (const TiledObject& object : layer.objects) {
        // A tile object's y is its bottom edge: inside the map it is above 0 and at most the height.
        if (object.x < 0 || object.x >= widthPixels || object.y <= 0 || object.y > kMapHeightPixels)
            return Fail(problem, "object " + std::to_string(object.id) + " at (" + std::to_string(object.x) + ", " +
                                     std::to_string(object.y) + ") lies outside the map");
        // y = 72 gives (72 - 72) / 24 = row 0, the bottom row, and y = 24 gives 48 / 24 = row 2,
        // the top one. x = 48 gives column 2. The range test above keeps the result within the
        // grid.
        const Node key((kMapHeightPixels - object.y) / MapManager::kTileSize, object.x / MapManager::kTileSize);
        objects.emplace(key, object);  // the first object of a cell wins
    }
    return true;
}

}  // namespace

// --- loading ---------------------------------------------------------------------------

void MapManager::OnSingletonAwake() { Init(); }

// Fills the file lists from the manifest, but only when all of them are empty: one list set by the
// scene is enough to keep the manifest out. If the manifest cannot be read or parsed, the lists
// stay empty.
void MapManager::ReadManifest() {
    bool sceneSetNone = true;
    // Strings and vectors both have empty(), so one visitor serves every field that
    // MapFiles::Fields passes to it.
    auto none = [&sceneSetNone](std::string_view, const auto& files) { sceneSetNone = sceneSetNone && files.empty(); };
    Fields(none);
    if (!sceneSetNone || manifest.empty()) return;
    const std::optional<std::string> text = ReadAssetText(manifest);
    if (!text) return;
    // Parsed into a separate object, so a manifest that fails halfway leaves this object's own
    // lists untouched.
    MapFiles listed;
    std::string problem;
    if (!ReadJson(*text, listed, &problem)) {
        Log(manifest + ": " + problem);
        return;
    }
    // The list names its files from its own folder.
    const std::filesystem::path folder = std::filesystem::path(manifest).parent_path();
    // An entry "campaign/01_dirt.json" in "maps/maps.json" becomes "maps/campaign/01_dirt.json".
    // An empty entry stays empty, because Init and LoadCorner take empty as "no such file"; joined
    // with the folder it would look like a path.
    auto under = [&folder](std::string& file) {
        if (!file.empty()) file = (folder / file).string();
    };
    auto rebase = [&under](std::string_view, auto& files) {
        // The fields are of two kinds, a single string or a vector of strings, and the branch has
        // to be chosen at compile time because only the vector can be walked as a list of files.
        if constexpr (std::is_same_v<std::decay_t<decltype(files)>, std::string>) {
            under(files);
        } else {
            for (std::string& f : files) under(f);
        }
    };
    listed.Fields(rebase);
    // Assigns only the MapFiles base; the manifest name and the loaded sections of this object are
    // not touched.
    static_cast<MapFiles&>(*this) = std::move(listed);
}

// The order matters. The file lists must be complete before anything is loaded from them, and the
// campaign enters the name dictionary before the unit sections, so on a shared name the campaign's
// section stays and the unit section is left out. The finish and the corners are kept out of that
// dictionary.
void MapManager::Init() {
    ReadManifest();
    FileTilesets();

    campaignMapContent = GetMapContents(campaign, SectionExit::forward);
    mapContentDictionary.clear();
    for (const MapContent& section : campaignMapContent) mapContentDictionary.emplace(section.fileName, section);

    finishMapContent.reset();
    if (!finish.empty()) finishMapContent = GetMapContentFromTextAsset(finish, SectionExit::forward);

    mapContentList.clear();
    const std::pair<std::int32_t, const std::vector<std::string>*> units[] = {
        {2, &unit_2}, {3, &unit_3}, {4, &unit_4}, {5, &unit_5}};
    for (const auto& [length, assets] : units) {
        // Creates the entry even when no file is listed, so a known length may have an empty list;
        // GetMapContentByUnitLength tests for both cases.
        std::vector<MapContent>& list = mapContentList[length];
        for (const std::string& asset : *assets) {
            std::optional<MapContent> section = GetMapContentFromTextAsset(asset, SectionExit::forward);
            if (!section) continue;
            // A section is drawn by its length, so one filed under the wrong list would give the
            // caller a longer or shorter path than it asked for.
            if (section->unitLength != length) {
                Log(asset + ": " + std::to_string(section->unitLength) + " units long, listed with the " +
                    std::to_string(length) + "-unit sections");
                continue;
            }
            // The dictionary takes a copy first and its answer decides whether the section is kept
            // at all; only then is the original moved into the list.
            if (!mapContentDictionary.emplace(section->fileName, *section).second) {
                Log(asset + ": a second section named " + section->fileName + " is left out");
                continue;
            }
            list.push_back(std::move(*section));
        }
    }

    mapContentQueue.clear();
    // The list stays as the full stock of its length, while the queue holds a copy in the same
    // shuffled order that is used up section by section.
    for (auto& [length, list] : mapContentList) {
        Utils::Shuffle(list);
        mapContentQueue[length] = std::deque<MapContent>(list.begin(), list.end());
    }

    // The second argument is the exit each corner is checked against. A corner that fails the
    // check stays empty.
    verticalCornerMapContent = LoadCorner(verticalCorner, SectionExit::right);
    horizontalCornerMapContent = LoadCorner(horizontalCorner, SectionExit::left);
    decreaseCornerMapContent = LoadCorner(decreaseCorner, SectionExit::right);
    increaseCornerMapContent = LoadCorner(increaseCorner, SectionExit::left);
}

// Files a tile set's properties under global ids, the set's firstgid plus the tile's local number:
// firstgid 101 and local 4 give 105. A set is taken whole or not at all.
void MapManager::FileTilesets() {
    tilesetList.clear();
    tilesetDictionary.clear();
    tileObjectDictionary.clear();
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        const std::optional<std::string> text = ReadAssetText(tilesets[i]);
        if (!text) continue;
        std::string problem;
        std::optional<Tileset> tileset = ReadTileset(*text, &problem);
        if (tileset) {
            for (const auto& [local, property] : tileset->tileproperties) {
                const std::int64_t gid = static_cast<std::int64_t>(tileset->firstgid) + local;
                // The sum is made in 64 bits, and the range test stands before the cast, so a huge
                // firstgid cannot wrap around onto another tile's id.
                if (!std::in_range<std::int32_t>(gid) || tileObjectDictionary.count(static_cast<std::int32_t>(gid))) {
                    problem = "tile id " + std::to_string(gid) + " is already filed by another tile set";
                    tileset.reset();
                    break;
                }
            }
        }
        if (!tileset) {
            Log(tilesets[i] + ": " + problem);
            continue;
        }
        // A second pass, run only after every id of the set has been found free, so a refused set
        // leaves no entries behind.
        for (const auto& [local, property] : tileset->tileproperties)
            tileObjectDictionary.emplace(tileset->firstgid + local, property);
        tilesetList.push_back(*tileset);
        // The key is the position in `tilesets`, so a file left out leaves a gap here, while
        // tilesetList closes up.
        tilesetDictionary.emplace(static_cast<std::int32_t>(i), *tileset);
    }
}

std::optional<Tileset> MapManager::ReadTileset(std::string_view text, std::string* problem) {
    Tileset tileset;
    if (!ReadJson(text, tileset, problem)) return std::nullopt;
    return tileset;
}

// Keeps the order of the asset list. Names are compared within this one list, and the first
// section of a name wins.
std::vector<MapContent> MapManager::GetMapContents(const std::vector<std::string>& textAssets, SectionExit exit) {
    std::vector<MapContent> sections;
    std::set<std::string> names;
    for (const std::string& asset : textAssets) {
        std::optional<MapContent> section = GetMapContentFromTextAsset(asset, exit);
        if (!section) continue;
        if (!names.insert(section->fileName).second) {
            Log(asset + ": a second section named " + section->fileName + " is left out");
            continue;
        }
        sections.push_back(std::move(*section));
    }
    return sections;
}

// Both stages write their reason into the same `problem`, so whichever fails, one log line covers
// it. The section is named after the file, not after anything inside it.
std::optional<MapContent> MapManager::GetMapContentFromTextAsset(const std::string& textAsset, SectionExit exit) {
    const std::optional<std::string> text = ReadAssetText(textAsset);
    if (!text) return std::nullopt;
    std::string problem;
    std::optional<MapContent> section = GetMapContentFromText(*text, FileNameOf(textAsset), &problem);
    if (section && !CheckSection(*section, exit, &problem)) section.reset();
    if (!section) Log(textAsset + ": " + problem);
    return section;
}

// An empty path means no corner is set and passes without a log line.
std::optional<MapContent> MapManager::LoadCorner(const std::string& textAsset, SectionExit exit) {
    if (textAsset.empty()) return std::nullopt;
    return GetMapContentFromTextAsset(textAsset, exit);
}

// Checks the form of the map only: size, terrain ids and object positions. Whether the terrain
// forms a path and the objects have known ids is left to CheckSection.
std::optional<MapContent> MapManager::GetMapContentFromText(std::string_view text, const std::string& name,
                                                            std::string* problem) {
    TiledMap map;
    if (!ReadJson(text, map, problem)) return std::nullopt;
    if (map.height != MapContent::kRows) {
        Fail(problem, "the map is " + std::to_string(map.height) + " tiles high, not 3");
        return std::nullopt;
    }
    // The limits are tested before the grid is sized from the width. A width of 6 makes 2 units; 7
    // is refused.
    if (map.width < MapContent::kUnitColumns || map.width > kMaxColumns || map.width % MapContent::kUnitColumns != 0) {
        Fail(problem, "the map is " + std::to_string(map.width) + " tiles wide, not a whole number of 3-tile units");
        return std::nullopt;
    }
    const std::int32_t unitLength = map.width / MapContent::kUnitColumns;
    const std::int64_t columns = static_cast<std::int64_t>(unitLength) * MapContent::kUnitColumns;

    MapContent::Terrains terrains;
    // Makes each row full width before FillTerrain writes into it by index.
    for (auto& row : terrains) row.assign(static_cast<std::size_t>(columns), 0);
    std::map<Node, TiledObject, NodeLess> objects;
    bool hasTerrain = false;
    // Layers are told apart by name alone and other names are skipped. There must be exactly one
    // "terrain" layer, but "object" layers may repeat: their objects merge, and the earlier layer
    // wins a shared cell.
    for (const Layer& layer : map.layers) {
        if (layer.name == "terrain") {
            if (hasTerrain) {
                Fail(problem, "two layers are named \"terrain\"");
                return std::nullopt;
            }
            hasTerrain = true;
            if (!FillTerrain(layer, map, terrains, problem)) return std::nullopt;
        } else if (layer.name == "object") {
            if (!FillObjects(layer, columns, objects, problem)) return std::nullopt;
        }
    }
    if (!hasTerrain) {
        Fail(problem, "there is no layer named \"terrain\"");
        return std::nullopt;
    }
    return MapContent(unitLength, name, std::move(terrains), std::move(objects));
}

// The path is walked first, then each object needs a known id and a cell with terrain under it.
// The first failure ends the check, so `problem` holds one reason.
bool MapManager::CheckSection(const MapContent& section, SectionExit exit, std::string* problem) {
    if (!SectionPath::Walk(section, exit, problem)) return false;
    for (const auto& [cell, object] : section.objects) {
        const std::string where = "object " + std::to_string(object.id) + " (column " + std::to_string(cell.y) +
                                  ", row " + std::to_string(cell.x) + ")";
        if (!IsObjectId(object.gid))
            return Fail(problem, where + " has tile id " + std::to_string(object.gid) + ", no item, trap or enemy");
        if (section.TerrainAt(cell.x, cell.y) == 0) return Fail(problem, where + " stands on no block");
    }
    return true;
}

// Drops only the last extension: "maps/a.b.json" gives "a.b".
std::string MapManager::FileNameOf(std::string_view textAsset) {
    return std::filesystem::path(std::string(textAsset)).stem().string();
}

// --- look-ups --------------------------------------------------------------------------

const MapContent* MapManager::GetMapContentByFileName(const std::string& fileName) const {
    const auto it = mapContentDictionary.find(fileName);
    if (it != mapContentDictionary.end()) return &it->second;
    Log("mapContentDictionary do not have key: " + fileName);
    return nullptr;
}

// An index outside the campaign is answered with null and no log line.
const MapContent* MapManager::GetMapContentBySectionIndex(std::int32_t sectionIndex) const {
    if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= campaignMapContent.size()) return nullptr;
    return &campaignMapContent[static_cast<std::size_t>(sectionIndex)];
}

std::optional<MapContent> MapManager::GetMapContentByUnitLength(std::int32_t unitLength) {
    const auto list = mapContentList.find(unitLength);
    if (list == mapContentList.end() || list->second.empty()) return std::nullopt;
    std::deque<MapContent>& queue = mapContentQueue[unitLength];
    // The list is known to hold something here, so after the refill the queue has a front to take.
    if (queue.empty()) {
        Utils::Shuffle(list->second);
        queue.assign(list->second.begin(), list->second.end());
    }
    // Moving is fine because the queue owns its copy; the list still has the section for the next
    // pass.
    MapContent next = std::move(queue.front());
    queue.pop_front();
    return next;
}

const TileProperty* MapManager::GetObjectPropertyByGid(std::int32_t gid) const {
    const auto it = tileObjectDictionary.find(gid);
    return it == tileObjectDictionary.end() ? nullptr : &it->second;
}

// The two sets are not merged: an object with properties of its own takes nothing from its tile,
// even for values it leaves at their defaults.
TileProperty MapManager::PropertiesOf(const TiledObject& object) const {
    if (object.properties) return *object.properties;
    const TileProperty* tile = GetObjectPropertyByGid(object.gid);
    return tile ? *tile : TileProperty{};
}

// Looks among the loaded sections first, so a loaded name wins over a file of the same name. The
// finish and corners are tried one by one because the dictionary does not hold them.
std::optional<MapContent> MapManager::LoadTestSection(const std::string& mapFile) const {
    for (const std::optional<MapContent>* loaded : {&finishMapContent, &verticalCornerMapContent,
                                                    &horizontalCornerMapContent, &decreaseCornerMapContent,
                                                    &increaseCornerMapContent})
        if (*loaded && (*loaded)->fileName == mapFile) return **loaded;
    if (const auto it = mapContentDictionary.find(mapFile); it != mapContentDictionary.end()) return it->second;

    // A file of the designer's: the path as given, else a name under the maps folder.
    std::vector<std::filesystem::path> candidates{mapFile};
    const std::filesystem::path maps = std::filesystem::path(App::Current().assetPath()) / "maps";
    candidates.push_back(maps / mapFile);
    candidates.push_back(maps / (mapFile + ".json"));
    for (const std::filesystem::path& path : candidates) {
        // The error_code form reports a path that cannot be examined as no file instead of
        // throwing.
        std::error_code ec;
        if (mapFile.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
        std::string text;
        std::string problem;
        // The first candidate that exists decides. If it cannot be read or used, the search ends
        // with its problem and later candidates are not tried.
        if (!json_detail::ReadTextFile(path, text, problem)) {
            Log(path.string() + ": " + problem);
            return std::nullopt;
        }
        std::optional<MapContent> section = GetMapContentFromText(text, FileNameOf(path.string()), &problem);
        if (section) {
            // Any edge will do for a test: straight sections and corners of either side.
            for (SectionExit exit : {SectionExit::forward, SectionExit::left, SectionExit::right})
                if (CheckSection(*section, exit, nullptr)) return section;
            // The tries above were silent, so the check runs once more against the forward exit
            // just to obtain a reason for the log.
            CheckSection(*section, SectionExit::forward, &problem);
        }
        Log(path.string() + ": " + problem);
        return std::nullopt;
    }
    Log("test map file not found: " + mapFile);
    return std::nullopt;
}

}  // namespace tw
