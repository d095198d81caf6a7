// The run controller is made here, the one place of the path tests that sees every type it
// refers to.
#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "core/InputManager.h"
#include "core/PlayManager.h"
#include "path/NewPathManager.h"
#include "services/AchievementManager.h"
#include "ui/ChampionPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"

namespace tw::test {

PlayManager* AddRunController(GameObject& object) { return object.AddComponent<PlayManager>(); }

}  // namespace tw::test
