/*
 * Forwards the champion's requests to the sound manager, the daily run, the UI manager and the
 * game-over panel. The sound manager comes from its own global instance, the others from
 * references held by the PlayManager passed in. Each target is looked up again at the moment of
 * the call and nothing is cached here, so one that appears or goes away mid-run needs no extra
 * handling. Apart from GemColor the calls return nothing, so a caller cannot tell a skipped
 * request from a delivered one.
 */
#include "core/ChampionLinks.h"

#include "audio/SoundManager.h"
#include "core/DailyRun.h"
#include "core/PlayManager.h"
#include "ui/GameOverPanel.h"
#include "ui/UIManager.h"

namespace tw::champion_links {

void PlaySound(const std::string& name) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(name);
}

void RecordMove(PlayManager& pm, Node from, Node to, MoveType moveType, float duration) {
    if (DailyRun* daily = pm.dailyRun.Get()) daily->RecordMove(from, to, moveType, duration);
}

void UpdateCoin(PlayManager& pm, const std::string& text, bool withAnimation) {
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateCoin(text, withAnimation);
}

void UpdateGem(PlayManager& pm, const std::string& text, bool withAnimation) {
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateGem(text, withAnimation);
}

void UpdateHpUI(PlayManager& pm, bool withAnimation) {
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateHpUI(withAnimation);
}

void UpdateScoreUI(PlayManager& pm, int score) {
    if (UIManager* ui = pm.uiManager.Get()) ui->UpdateScoreUI(score);
}

void MessageAtTarget(PlayManager& pm, GameObject& target, const std::string& message, const glm::vec3& localOffset,
                     const Color& fontColor, const Color& outlineColor) {
    if (UIManager* ui = pm.uiManager.Get())
        ui->MakeCanvasMessageHud(target, message, localOffset, fontColor, outlineColor);
}

void MessageAtPosition(PlayManager& pm, const glm::vec3& position, const std::string& message,
                       const glm::vec3& localOffset, const Color& fontColor, const Color& outlineColor) {
    if (UIManager* ui = pm.uiManager.Get())
        ui->MakeCanvasMessageHud(position, message, localOffset, fontColor, outlineColor);
}

Color GemColor(PlayManager& pm) {
    if (UIManager* ui = pm.uiManager.Get()) return ui->color_gem;
    // The caller needs a colour even with no HUD, so this one call has a fallback, a light blue of
    // bytes 89, 217, 255.
    return Color::FromBytes(0x59, 0xD9, 0xFF);
}

void CaptureDeathCamera(PlayManager& pm) {
    if (GameOverPanel* panel = pm.gameOverPanel.Get()) panel->CaptureDeathCamera();
}

}  // namespace tw::champion_links
