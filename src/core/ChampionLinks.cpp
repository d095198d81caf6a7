#include "core/ChampionLinks.h"

#include "core/PlayManager.h"

// The HUD, the mixer and the panels are built alongside the run core; until a piece exists
// in the tree its calls are skipped here and nowhere else.
#if __has_include("ui/UIManager.h")
#include "ui/UIManager.h"
#define TW_CHAMPION_HAS_HUD 1
#endif
#if __has_include("audio/SoundManager.h")
#include "audio/SoundManager.h"
#define TW_CHAMPION_HAS_SOUND 1
#endif
#if __has_include("ui/GameOverPanel.h")
#include "ui/GameOverPanel.h"
#define TW_CHAMPION_HAS_GAMEOVER 1
#endif

namespace tw::champion_links {

void PlaySound([[maybe_unused]] const std::string& name) {
#ifdef TW_CHAMPION_HAS_SOUND
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(name);
#endif
}

void UpdateCoin([[maybe_unused]] PlayManager& pm, [[maybe_unused]] const std::string& text,
                [[maybe_unused]] bool withAnimation) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateCoin(text, withAnimation);
#endif
}

void UpdateGem([[maybe_unused]] PlayManager& pm, [[maybe_unused]] const std::string& text,
               [[maybe_unused]] bool withAnimation) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateGem(text, withAnimation);
#endif
}

void UpdateHpUI([[maybe_unused]] PlayManager& pm, [[maybe_unused]] bool withAnimation) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateHpUI(withAnimation);
#endif
}

void UpdateScoreUI([[maybe_unused]] PlayManager& pm, [[maybe_unused]] int score) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateScoreUI(score);
#endif
}

void MessageAtTarget([[maybe_unused]] PlayManager& pm, [[maybe_unused]] GameObject& target,
                     [[maybe_unused]] const std::string& message, [[maybe_unused]] const glm::vec3& localOffset,
                     [[maybe_unused]] const Color& fontColor, [[maybe_unused]] const Color& outlineColor) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) ui->MakeCanvasMessageHud(target, message, localOffset, fontColor, outlineColor);
#endif
}

void MessageAtPosition([[maybe_unused]] PlayManager& pm, [[maybe_unused]] const glm::vec3& position,
                       [[maybe_unused]] const std::string& message, [[maybe_unused]] const glm::vec3& localOffset,
                       [[maybe_unused]] const Color& fontColor, [[maybe_unused]] const Color& outlineColor) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get())
        ui->MakeCanvasMessageHud(position, message, localOffset, fontColor, outlineColor);
#endif
}

Color GemColor([[maybe_unused]] PlayManager& pm) {
#ifdef TW_CHAMPION_HAS_HUD
    if (UIManager* ui = pm.uiManager.Get()) return ui->color_gem;
#endif
    return Color::FromBytes(0x4F, 0xC3, 0xF7);
}

void CaptureDeathCamera([[maybe_unused]] PlayManager& pm) {
#ifdef TW_CHAMPION_HAS_GAMEOVER
    if (GameOverPanel* panel = pm.gameOverPanel.Get()) panel->CaptureDeathCamera();
#endif
}

}  // namespace tw::champion_links
