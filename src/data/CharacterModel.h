#pragma once
// One character of the fixed character table, with its base values.
#include <string>
#include <utility>

namespace tw {

struct CharacterModel {
    std::string characterId;
    std::string name;
    float hp = 0.0f;
    float attack = 0.0f;
    std::string skill;
    std::string prefab;  // object template id

    CharacterModel() = default;
    CharacterModel(std::string characterId_, std::string name_, float hp_, float attack_, std::string skill_,
                   std::string prefab_)
        : characterId(std::move(characterId_)), name(std::move(name_)), hp(hp_), attack(attack_),
          skill(std::move(skill_)), prefab(std::move(prefab_)) {}
};

}  // namespace tw
