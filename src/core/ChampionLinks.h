#pragma once
// The few calls the champion makes into the HUD, the sound mixer and the game-over panel,
// gathered in one place so the champion's rules read plainly and a piece the scene does not
// have (a test with no HUD, a run with no mixer) is simply skipped.
#include <string>

#include <glm/vec3.hpp>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "platform/scene/Color.h"

namespace tw {

class PlayManager;
class GameObject;

namespace champion_links {

// One-argument play at the mixer's current volume.
void PlaySound(const std::string& name);

// HUD (through the run controller's uiManager).
void UpdateCoin(PlayManager& pm, const std::string& text, bool withAnimation);
void UpdateGem(PlayManager& pm, const std::string& text, bool withAnimation);
void UpdateHpUI(PlayManager& pm, bool withAnimation);
// The big score with the default colours (white text, black outline).
void UpdateScoreUI(PlayManager& pm, int score);
void MessageAtTarget(PlayManager& pm, GameObject& target, const std::string& message, const glm::vec3& localOffset,
                     const Color& fontColor, const Color& outlineColor);
void MessageAtPosition(PlayManager& pm, const glm::vec3& position, const std::string& message,
                       const glm::vec3& localOffset, const Color& fontColor, const Color& outlineColor);
// The HUD's colour of gem labels.
Color GemColor(PlayManager& pm);

// A move of the run's champion, for the daily run's record.
void RecordMove(PlayManager& pm, Node from, Node to, MoveType moveType, float duration);

// The death screenshot of the game-over panel.
void CaptureDeathCamera(PlayManager& pm);

}  // namespace champion_links
}  // namespace tw
