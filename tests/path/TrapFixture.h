#pragma once
// A play scene for the hazards: the champion's bare scene (run controller, hand-laid path,
// HUD labels, the sound mixer) plus traps made in code and the sounds asked of the mixer
// with their volume and pitch.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ChampionFixture.h"
#include "path/TrapComponent.h"

namespace tw::test {

struct SoundAsk {
    std::string name;
    float volume = 0.0f;
    float pitch = 0.0f;
};

class HazardScene : public ChampionScene {
protected:
    // Every sound asked of the mixer since the last call.
    std::vector<SoundAsk> SoundAsks() {
        std::vector<SoundAsk> asks;
        const auto text = app.DumpField("sounds");
        if (!text) return asks;
        for (const auto& e : nlohmann::json::parse(*text))
            asks.push_back({e.at("name").get<std::string>(), e.at("volume").get<float>(), e.at("pitch").get<float>()});
        return asks;
    }

    // The texts of the floating labels alive now.
    std::vector<std::string> LabelTexts() {
        std::vector<std::string> texts;
        for (CanvasHud* hud : Labels()) texts.push_back(hud->text ? hud->text->text : "");
        return texts;
    }

    // A trap of a kind on a cell, placed as the generator places one (registered by cell).
    TrapComponent* MakeTrap(TrapType type, Node origin, Direction facing, int attack = 1) {
        GameObject* object = app.CreateObject(std::string(ToString(type)));
        auto* trap = object->AddComponent<TrapComponent>();
        trap->trapType = type;
        trap->attack = attack;
        trap->sfxName = std::string(ToString(type));
        trap->animator = object->AddComponent<Animator>();
        trap->InitTrapComponent(origin, facing);
        path->AddTrapComponent(trap);
        return trap;
    }

    // Puts the champion on a cell, healthy and not invincible, without moving it.
    void StandOn(Node cell) {
        champion->origin = cell;
        champion->SetChampionPosition(cell);
        champion->isInvincible = false;
        champion->currentHp = champion->maxHp;
    }
};

}  // namespace tw::test
