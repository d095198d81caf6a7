/*
 * Keeps the templates that the path's objects are made from and finds them by key. The lists are
 * the source: they come from the scene or from CollectTemplates, and File turns each into a
 * dictionary that the getters search through Lookup. InitPrefabManager therefore has to run after
 * the lists are filled and before the first getter call. Blocks differ in that InitBlockPrefab
 * replaces their list from the champion's theme before filing it, and it can be run again on its
 * own.
 */
#include "path/PrefabManager.h"

#include "data/GameManager.h"
#include "data/RepositoryManager.h"
#include "path/BlockComponent.h"
#include "path/ItemComponent.h"
#include "path/Theme.h"
#include "path/TrapComponent.h"
#include "platform/log/DevLog.h"
#include "platform/template/TemplateLibrary.h"

namespace tw {

namespace {

// Stands in when the last played champion has no row in the repository.
constexpr const char* kDefaultChampion = "kobble";

// The component of that class on the object, or null.
Component* ComponentNamed(const GameObject& object, std::string_view typeName) {
    // Matches by type name, so this code needs no header of the classes it asks for. Components
    // that are no longer alive are passed over, and the first live match wins.
    for (const auto& c : object.components())
        if (c->IsAlive() && c->TypeName() == typeName) return c.get();
    return nullptr;
}

// Reads one field of a component of another subsystem by its name.
class KeyReader final : public FieldVisitor {
public:
    explicit KeyReader(std::string_view field) : field_(field) {}
    using FieldVisitor::Field;
    // The visited component offers its fields one by one, and the overload for the field's kind
    // catches the wanted one. The first match is kept. A field of that name but another kind
    // leaves the result empty, which callers treat as having no key.
    void Field(std::string_view name, std::string& value) override {
        if (name == field_ && !text) text = value;
    }
    void Field(std::string_view name, EnumField value) override {
        if (name == field_ && !number) number = value.get();
    }
    std::optional<std::string> text;
    std::optional<int> number;

private:
    // A view, not a copy, so the name passed in must outlive the reader; the callers here pass
    // string literals.
    std::string_view field_;
};

std::optional<std::string> StringKey(const GameObject& object, std::string_view typeName, std::string_view field) {
    Component* c = ComponentNamed(object, typeName);
    if (!c) return std::nullopt;
    KeyReader reader(field);
    c->VisitFields(reader);
    return reader.text;
}

std::optional<int> EnumKey(const GameObject& object, std::string_view typeName, std::string_view field) {
    Component* c = ComponentNamed(object, typeName);
    if (!c) return std::nullopt;
    KeyReader reader(field);
    c->VisitFields(reader);
    return reader.number;
}

// Files every entry under its key, keeping the first of a duplicate key.
template <class Key, class T, class KeyOf, class NameOf>
void File(std::map<Key, Ref<T>>& dictionary, const std::vector<Ref<T>>& list, KeyOf keyOf, NameOf nameOf,
          std::string_view duplicateMessage) {
    // Starting from an empty dictionary makes a repeated run drop templates that have left the
    // list.
    dictionary.clear();
    for (const Ref<T>& entry : list) {
        if (!entry) continue;
        const std::optional<Key> key = keyOf(*entry);
        // An entry without a key, such as an object lacking the expected component, is left out
        // with no log line here.
        if (!key) continue;
        if (dictionary.count(*key)) Log(std::string(duplicateMessage) + std::string(nameOf(*key)));
        else dictionary.emplace(*key, entry);
    }
}

template <class Key, class T, class NameOf>
T* Lookup(const std::map<Key, Ref<T>>& dictionary, const Key& key, NameOf nameOf, std::string_view missingMessage) {
    // Searching with find keeps the dictionary unchanged on a miss, where operator[] would add an
    // empty entry. A filed entry whose reference has become empty counts as missing too, so
    // callers have one null case to handle.
    const auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->second) {
        Log(std::string(missingMessage) + std::string(nameOf(key)));
        return nullptr;
    }
    return it->second.Get();
}

// Serves as nameOf for dictionaries whose key is already its own printable name.
const std::string& Same(const std::string& s) { return s; }

}  // namespace

void PrefabManager::InitPrefabManager() {
    Log("PrefabManager.InitPrefabManager()");
    InitBlockPrefab();
    File(championDictionary, champions,
         [](const GameObject& o) { return StringKey(o, "ChampionComponent", "championId"); }, Same,
         "championDictionary already have key: ");
    File(championPreviewDictionary, championPreviews,
         [](const GameObject& o) { return StringKey(o, "ChampionPreview", "championId"); }, Same,
         "championPreviewDictionary already have key: ");
    File(enemyDictionary, enemies,
         [](const GameObject& o) -> std::optional<EnemyGid> {
             // The number is cast without checking that it is a member of EnemyGid. An unknown
             // value is still filed under that number, but its name in the log is empty.
             const auto v = EnumKey(o, "EnemyComponent", "enemyGid");
             return v ? std::optional<EnemyGid>(static_cast<EnemyGid>(*v)) : std::nullopt;
         },
         [](EnemyGid g) { return ToString(g); }, "enemyDictionry already have key: ");
    // Items and traps carry their key as a plain member, so unlike the named lookups above these
    // always yield one.
    File(itemDictionary, items, [](const ItemComponent& i) { return std::optional<ItemGid>(i.itemGid); },
         [](ItemGid g) { return ToString(g); }, "itemDictionary already have key: ");
    File(trapDictionary, traps, [](const TrapComponent& t) { return std::optional<TrapGid>(t.trapGid); },
         [](TrapGid g) { return ToString(g); }, "trapDictionary already have key: ");
}

void PrefabManager::InitBlockPrefab() {
    const RepositoryManager* repository = RepositoryManager::Instance();
    std::optional<ChampionModel> row;
    if (repository) {
        // The row is looked up in two steps, last played champion first and then the default. If
        // both fail, or there is no repository or game manager, theme stays null and the current
        // block list is kept.
        row = repository->GetChampionData(GameManager::GetLastPlayChampion());
        if (!row) row = repository->GetChampionData(kDefaultChampion);
    }
    const GameManager* game = GameManager::Instance();
    const Theme* theme = row && game ? game->GetTheme(row->theme) : nullptr;
    // Without a theme the block set stays as it is.
    if (theme) {
        const TemplateLibrary* library = TemplateLibrary::Current();
        // The old set goes before the new one is read, so blocks of two themes do not mix. Names
        // without a template are skipped, and the order of blockList decides which of two blocks
        // with the same terrain is filed.
        blocks.clear();
        for (const std::string& name : theme->blockList) {
            GameObject* root = library ? library->Get(name) : nullptr;
            BlockComponent* block = root ? root->GetComponent<BlockComponent>() : nullptr;
            if (root && !block) Log("template " + name + " has no BlockComponent");
            if (block) blocks.emplace_back(block);
        }
    }
    // Runs with or without a theme, so a block list set by the scene is filed as well.
    File(blockDictionary, blocks, [](const BlockComponent& b) { return std::optional<TerrainGid>(b.terrainGid); },
         [](TerrainGid g) { return ToString(g); }, "blockDictionary already have key: ");
}

GameObject* PrefabManager::GetChampionPrefab(const std::string& championId) const {
    return Lookup(championDictionary, championId, Same, "championDictionary do not have key: ");
}

GameObject* PrefabManager::GetChampionPreviewPrefab(const std::string& championId) const {
    return Lookup(championPreviewDictionary, championId, Same, "championPreviewDictionary do not have key: ");
}

BlockComponent* PrefabManager::GetBlockPrefab(TerrainGid terrainGid) const {
    return Lookup(blockDictionary, terrainGid, [](TerrainGid g) { return ToString(g); },
                  "blockDictionary do not have key: ");
}

TrapComponent* PrefabManager::GetTrapPrefab(TrapGid trapGid) const {
    return Lookup(trapDictionary, trapGid, [](TrapGid g) { return ToString(g); }, "trapDictionry do not have key: ");
}

ItemComponent* PrefabManager::GetItemPrefab(ItemGid itemGid) const {
    return Lookup(itemDictionary, itemGid, [](ItemGid g) { return ToString(g); }, "itemDictionary do not have key: ");
}

GameObject* PrefabManager::GetEnemyPrefab(EnemyGid enemyGid) const {
    return Lookup(enemyDictionary, enemyGid, [](EnemyGid g) { return ToString(g); }, "enemyDictionary do have key: ");
}

// Fills the lists but leaves the dictionaries alone; InitPrefabManager has to run afterwards for
// the getters to see the result. Clearing first keeps a second call from listing templates twice.
void PrefabManager::CollectTemplates(const TemplateLibrary& library) {
    champions.clear();
    championPreviews.clear();
    items.clear();
    enemies.clear();
    traps.clear();
    for (const std::string& name : library.Names()) {
        GameObject* root = library.Get(name);
        if (!root) continue;
        // The tests are independent, so a root that carries several of these components lands in
        // several lists.
        if (ComponentNamed(*root, "ChampionComponent")) champions.emplace_back(root);
        if (ComponentNamed(*root, "ChampionPreview")) championPreviews.emplace_back(root);
        if (ComponentNamed(*root, "EnemyComponent")) enemies.emplace_back(root);
        if (ItemComponent* item = root->GetComponent<ItemComponent>()) items.emplace_back(item);
        if (TrapComponent* trap = root->GetComponent<TrapComponent>()) traps.emplace_back(trap);
    }
}

// The lists alone are visited, since the dictionaries can be rebuilt from them.
void PrefabManager::VisitFields(FieldVisitor& v) {
    v.List("champions", champions);
    v.List("championPreviews", championPreviews);
    v.List("items", items);
    v.List("enemies", enemies);
    v.List("traps", traps);
    v.List("blocks", blocks);
}

}  // namespace tw
