/*
 * Fills the character table from rows written in the code, keyed by characterId; clearing first
 * lets a repeated call start afresh.
 */
#include "data/CharacterManager.h"

namespace tw {

void CharacterManager::InitCharacterManager() {
    characterDictionary.clear();
    const CharacterModel rows[] = {
        {"kobble", "Kobble", 100, 10, "empty", "kobble"},
        {"babarian", "Babarian", 100, 10, "empty", "babarian"},
        {"amazon", "Amazon", 100, 10, "empty", "amazon"},
        {"sorceress", "Sorceress", 100, 10, "empty", "sorceress"},
        {"necromancer", "Necromancer", 100, 10, "empty", "necromancer"},
        {"paladin", "Paladin", 100, 10, "empty", "paladin"},
    };
    // emplace keeps the first row of a repeated characterId and silently drops later ones.
    for (const CharacterModel& row : rows) characterDictionary.emplace(row.characterId, row);
}

}  // namespace tw
