#pragma once
// The hand-made path sections drawn in the Tiled editor: the campaign in play order, the
// finish, the sections of two to five units for mixing, the four corners and the tile sets
// whose tiles carry the objects' properties. Everything is read once, when the loader's
// object is created, from the files that maps/maps.json lists (assets/maps/README.md says
// how sections are drawn and how they are laid on the path).
//
// A file that cannot be used (not JSON, no "terrain" layer, terrain that does not fit 3
// rows, a repeated name or tile id, an object outside the map or off the path, terrain
// cells that are not one path) writes one log line naming the file and the problem and is
// left out; the game goes on with the rest.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "path/MapContent.h"
#include "path/SectionPath.h"
#include "path/TileProperty.h"
#include "path/Tileset.h"
#include "platform/app/Singleton.h"

namespace tw {

// The files the sections and tile sets come from: text assets, paths under the asset folder
// ("maps/campaign/01_dirt.json"); maps/maps.json lists them the same way, under maps/.
struct MapFiles {
    std::vector<std::string> campaign;
    std::string finish;
    std::vector<std::string> unit_2;
    std::vector<std::string> unit_3;
    std::vector<std::string> unit_4;
    std::vector<std::string> unit_5;
    std::vector<std::string> tilesets;
    std::string verticalCorner;
    std::string horizontalCorner;
    std::string decreaseCorner;
    std::string increaseCorner;

    template <class V>
    void Fields(V& v) {
        v("campaign", campaign);
        v("finish", finish);
        v("unit_2", unit_2);
        v("unit_3", unit_3);
        v("unit_4", unit_4);
        v("unit_5", unit_5);
        v("tilesets", tilesets);
        v("verticalCorner", verticalCorner);
        v("horizontalCorner", horizontalCorner);
        v("decreaseCorner", decreaseCorner);
        v("increaseCorner", increaseCorner);
    }
};

// A section's file name is its asset's name without folder and extension.
class MapManager final : public Singleton<MapManager>, public MapFiles {
public:
    static constexpr int kTileSize = 24;
    static constexpr int kMinUnitLength = 2;
    static constexpr int kMaxUnitLength = 5;

    std::vector<MapContent> campaignMapContent;
    std::map<std::string, MapContent> mapContentDictionary;
    std::optional<MapContent> finishMapContent;
    std::vector<Tileset> tilesetList;
    std::map<std::int32_t, Tileset> tilesetDictionary;
    std::map<std::int32_t, TileProperty> tileObjectDictionary;
    std::map<std::int32_t, std::vector<MapContent>> mapContentList;
    std::map<std::int32_t, std::deque<MapContent>> mapContentQueue;
    std::optional<MapContent> verticalCornerMapContent;
    std::optional<MapContent> horizontalCornerMapContent;
    std::optional<MapContent> decreaseCornerMapContent;
    std::optional<MapContent> increaseCornerMapContent;
    // The list of files the asset lists above are read from when the scene sets none.
    std::string manifest = "maps/maps.json";

    void Init();
    std::vector<MapContent> GetMapContents(const std::vector<std::string>& textAssets, SectionExit exit);
    std::optional<MapContent> GetMapContentFromTextAsset(const std::string& textAsset, SectionExit exit);
    // A section from its file text; none (the reason in `problem`) when the text is no
    // usable Tiled map: invalid JSON, no "terrain" layer, terrain that does not fill 3 rows
    // of a width in whole units, an unknown terrain id, an object outside the map.
    static std::optional<MapContent> GetMapContentFromText(std::string_view text, const std::string& name,
                                                           std::string* problem);
    // Null, after the log line, when no section has that name.
    const MapContent* GetMapContentByFileName(const std::string& fileName) const;
    const MapContent* GetMapContentBySectionIndex(std::int32_t sectionIndex) const;
    // The next section of that length from its queue, refilled in a fresh order after
    // each full pass; none when there is no section of that length.
    std::optional<MapContent> GetMapContentByUnitLength(std::int32_t unitLength);
    const TileProperty* GetObjectPropertyByGid(std::int32_t gid) const;

    // The properties of a placed object: its own when it sets any, else its tile's.
    TileProperty PropertiesOf(const TiledObject& object) const;
    // The section the test mode plays: a loaded section by name, or a file (a path, or a
    // name under maps/); none, after one log line, when there is none to be had.
    std::optional<MapContent> LoadTestSection(const std::string& mapFile) const;
    // The name a text asset's section gets: "maps/unit_3/bridge.json" -> "bridge".
    static std::string FileNameOf(std::string_view textAsset);
    // Reads a tile set file's text; none, with the reason, when it is not one.
    static std::optional<Tileset> ReadTileset(std::string_view text, std::string* problem);
    // Whether a loaded section can be laid with the given exit: one path, objects on it,
    // and object tiles that are items, traps or enemies.
    static bool CheckSection(const MapContent& section, SectionExit exit, std::string* problem);

protected:
    void OnSingletonAwake() override;

private:
    void ReadManifest();
    void FileTilesets();
    std::optional<MapContent> LoadCorner(const std::string& textAsset, SectionExit exit);
};

}  // namespace tw
