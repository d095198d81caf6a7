/*
 * Plays a short timed advert for the game itself and reports once how it ended. Play stores the
 * caller's callback, fills the overlay with an unowned champion or the gacha machine, and starts
 * PlayHelper, which counts elapsed_ up to length on unscaled time. An advert ends by running out,
 * by Skip, by a sequence that fails to start or by the component's destruction, and all four go
 * through End. isShowing guards Skip, Update and OnDestroy, so they do nothing once End has run.
 */
#include "ui/HouseAdvertPanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/InputManager.h"
#include "data/GameManager.h"
#include "data/RepositoryManager.h"
#include "path/PrefabManager.h"
#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/WidgetHelpers.h"

namespace tw {

namespace {

// The champions a player could still get, in catalogue order.
std::vector<ChampionModel> ChampionsNotOwned() {
    std::vector<ChampionModel> found;
    const RepositoryManager* repository = RepositoryManager::Instance();
    if (!repository) return found;
    for (const auto& [id, row] : repository->championDictionary)
        if (row.use && !row.isHidden && !repository->GetPlayerChampionData(id)) found.push_back(row);
    // Ties in order fall back to championId, which gives one fixed sequence; ShowChampion picks by
    // index, so a shifting order would repeat some champions and pass over others.
    std::sort(found.begin(), found.end(), [](const ChampionModel& a, const ChampionModel& b) {
        return a.order != b.order ? a.order < b.order : a.championId < b.championId;
    });
    return found;
}

// What a player does to get the champion.
std::string HowToGet(const ChampionModel& row) {
    // A champion that is both gachable and buyable is advertised as a draw, since this test comes
    // first.
    if (row.isGachable) return fmt::format("Draw it from the gacha machine for {} coins!", GameManager::gachaPrice);
    if (row.isBuyable) return fmt::format("Yours for {} gems in the champion shop.", row.price);
    return "Keep running to earn it!";
}

// The model the champion's own template draws.
std::string ChampionMesh(const std::string& championId) {
    if (const PrefabManager* prefabs = PrefabManager::Instance())
        if (const GameObject* prefab = prefabs->GetChampionPrefab(championId))
            if (const auto* renderer = prefab->GetComponentInChildren<MeshRenderer>(true)) return renderer->mesh;
    // Fallback when there is no manager, template or renderer: the id itself names the file, so it
    // must match the model's file name.
    return "models/champions/" + championId + ".vox";
}

}  // namespace

void HouseAdvertPanel::Awake() {
    OnClick(button_skip, this, [](HouseAdvertPanel& p) { p.Skip(); });
    Show(panel_overlay, false);
    Show(stage, false);
}

void HouseAdvertPanel::Play(std::string advertZone, std::function<void(AdvertResult)> done) {
    zone = std::move(advertZone);
    done_ = std::move(done);
    isShowing = true;
    elapsed_ = 0.0f;
    // They take turns: a champion first, then the gacha machine.
    if (advertCount++ % 2 != 0 || !ShowChampion()) ShowGacha();
    Show(panel_overlay, true);
    if (button_skip) button_skip->gameObject().SetActive(false);
    playing_ = StartSequence(PlayHelper());
    // A sequence that does not start would never reach End, so the failure is reported here, and
    // done runs before Play returns.
    if (!playing_) End(AdvertResult::failed);
}

bool HouseAdvertPanel::ShowChampion() {
    const std::vector<ChampionModel> candidates = ChampionsNotOwned();
    if (candidates.empty()) return false;
    // Play has already raised advertCount, and every second turn is the machine's, so halving
    // steps one champion at a time: the first advert has count 1 and index 0, the third has count
    // 3 and index 1. With three candidates the seventh gives 7 / 2 = 3, and 3 % 3 wraps to the
    // first.
    const ChampionModel& row = candidates[static_cast<std::size_t>(advertCount / 2) % candidates.size()];
    SetText(text_title, "Meet " + row.name + "!");
    SetText(text_body, fmt::format("{}\n<size=30><color=#8A7F99>{} hearts  ·  speed {}</color></size>\n{}",
                                   row.description, row.maxHp, row.speed, HowToGet(row)));
    if (image_picture) {
        image_picture->sprite = sprite_champion;
        // White clears the tint a previous ShowGacha left on the shared picture.
        image_picture->color = Color::White();
    }
    if (stage_model) {
        stage_model->mesh = ChampionMesh(row.championId);
        // Each showing starts from the same pose, whatever turn Update left behind.
        stage_model->transform().localRotation = Euler({0.0f, 200.0f, 0.0f});
    }
    Show(stage, true);
    return true;
}

void HouseAdvertPanel::ShowGacha() {
    SetText(text_title, "The Gacha Machine");
    SetText(text_body, fmt::format("One turn, {} coins, one champion.\nA new face joins your roster, ready to run!",
                                   GameManager::gachaPrice));
    if (image_picture) {
        image_picture->sprite = sprite_gacha;
        image_picture->color = color_gacha;
    }
    Show(stage, false);
}

// On unscaled time, so it plays while the game clock stands still.
Sequence HouseAdvertPanel::PlayHelper() {
    while (elapsed_ < length) {
        // Rounds up, so five seconds left reads 5; the small subtraction keeps a float excess from
        // showing one too many, as 3.00001 left gives 3 and not 4.
        SetText(text_countdown, std::to_string(static_cast<int>(std::ceil(length - elapsed_ - 1e-4f))));
        if (progress_fill) progress_fill->anchorMax.x = std::clamp(elapsed_ / length, 0.0f, 1.0f);
        if (button_skip && elapsed_ >= skipAfter) button_skip->gameObject().SetActive(true);
        co_await NextFrame();
        elapsed_ += Time::unscaledDeltaTime();
    }
    End(AdvertResult::finished);
}

void HouseAdvertPanel::Skip() {
    if (!isShowing || elapsed_ < skipAfter) return;
    // Stopped first, so PlayHelper cannot go on to report the same advert as finished.
    StopSequence(playing_);
    End(AdvertResult::skipped);
}

// The stage's champion turns slowly, and the overlay takes the back key while it shows.
void HouseAdvertPanel::Update() {
    if (!isShowing) return;
    InputManager::TakeBackPress();
    if (stage_model && stage && stage->activeSelf())
        stage_model->transform().localRotation =
            stage_model->transform().localRotation * Euler({0.0f, stageTurnSpeed * Time::unscaledDeltaTime(), 0.0f});
}

void HouseAdvertPanel::End(AdvertResult result) {
    isShowing = false;
    Show(panel_overlay, false);
    Show(stage, false);
    // The state is reset and the callback moved to a local before it runs, so it may call Play at
    // once and store a new done_ without replacing the function being executed.
    if (auto done = std::move(done_)) done(result);
}

// A scene that goes while an advert shows ends it unwatched.
void HouseAdvertPanel::OnDestroy() {
    if (isShowing) End(AdvertResult::failed);
}

void HouseAdvertPanel::VisitFields(FieldVisitor& v) {
    v.Field("length", length);
    v.Field("skipAfter", skipAfter);
    v.Field("isShowing", isShowing);
    v.Field("zone", zone);
    v.Field("advertCount", advertCount);
    v.Field("panel_overlay", panel_overlay);
    v.Field("text_countdown", text_countdown);
    v.Field("text_title", text_title);
    v.Field("text_body", text_body);
    v.Field("image_picture", image_picture);
    v.Field("sprite_champion", sprite_champion);
    v.Field("sprite_gacha", sprite_gacha);
    v.Field("color_gacha", color_gacha);
    v.Field("progress_fill", progress_fill);
    v.Field("button_skip", button_skip);
    v.Field("stage", stage);
    v.Field("stage_model", stage_model);
    v.Field("stageTurnSpeed", stageTurnSpeed);
}

}  // namespace tw
