#pragma once
// A champion the player owns. The game always stores exp and costume as 0.
#include <cstdint>
#include <string>
#include <utility>

namespace tw {

struct PlayerChampionModel {
    std::string championId;
    std::int32_t exp = 0;
    std::int32_t costume = 0;

    PlayerChampionModel() = default;
    PlayerChampionModel(std::string championId_, std::int32_t exp_, std::int32_t costume_)
        : championId(std::move(championId_)), exp(exp_), costume(costume_) {}
};

}  // namespace tw
