#pragma once
// The registry of object templates: champions and their previews by id, items, enemies and
// traps by their tile id, and the blocks of the current champion's theme by terrain. The
// lists are scene data; InitPrefabManager files them into the dictionaries, and
// InitBlockPrefab swaps the block set when the champion's theme changes.
#include <map>
#include <string>
#include <vector>

#include "path/BlockComponent.h"
#include "path/ItemComponent.h"
#include "path/PathTypes.h"
#include "path/TrapComponent.h"
#include "platform/app/Singleton.h"

namespace tw {

class TemplateLibrary;

class PrefabManager final : public Singleton<PrefabManager> {
public:
    // Champion, preview and enemy templates are their root objects, keyed by the championId
    // of their ChampionComponent / ChampionPreview and the enemyGid of their EnemyComponent.
    std::vector<Ref<GameObject>> champions;
    std::map<std::string, Ref<GameObject>> championDictionary;
    std::vector<Ref<GameObject>> championPreviews;
    std::map<std::string, Ref<GameObject>> championPreviewDictionary;
    std::vector<Ref<ItemComponent>> items;
    std::map<ItemGid, Ref<ItemComponent>> itemDictionary;
    std::vector<Ref<GameObject>> enemies;
    std::map<EnemyGid, Ref<GameObject>> enemyDictionary;
    std::vector<Ref<TrapComponent>> traps;
    std::map<TrapGid, Ref<TrapComponent>> trapDictionary;
    std::vector<Ref<BlockComponent>> blocks;
    std::map<TerrainGid, Ref<BlockComponent>> blockDictionary;

    void InitPrefabManager();
    // The block set of the last played champion's theme ("kobble"'s when that champion is
    // not in the catalogue).
    void InitBlockPrefab();

    // The template filed under the key; null, with a log line, when there is none.
    GameObject* GetChampionPrefab(const std::string& championId) const;
    GameObject* GetChampionPreviewPrefab(const std::string& championId) const;
    BlockComponent* GetBlockPrefab(TerrainGid terrainGid) const;
    TrapComponent* GetTrapPrefab(TrapGid trapGid) const;
    ItemComponent* GetItemPrefab(ItemGid itemGid) const;
    GameObject* GetEnemyPrefab(EnemyGid enemyGid) const;

    // Fills the champion, preview, item, enemy and trap lists with every template of the
    // library that carries the matching component, in the library's name order.
    void CollectTemplates(const TemplateLibrary& library);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
