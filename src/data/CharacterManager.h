#pragma once
// The fixed table of characters and their base values, filled at start-up.
#include <map>
#include <string>

#include "data/CharacterModel.h"
#include "platform/app/Singleton.h"

namespace tw {

class CharacterManager final : public Singleton<CharacterManager> {
public:
    std::map<std::string, CharacterModel> characterDictionary;

    void InitCharacterManager();
};

}  // namespace tw
