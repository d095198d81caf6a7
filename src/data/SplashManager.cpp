#include "data/SplashManager.h"

#include "data/GameManager.h"
#include "data/Preferences.h"
#include "data/RepositoryManager.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

constexpr const char* kFirstRun = "firstRun";

bool RepositoryLoaded() {
    const RepositoryManager* repository = RepositoryManager::Instance();
    return repository && repository->IsLoaded();
}

}  // namespace

bool SplashManager::Call(std::string_view operation) {
    if (operation == "LoadPlaySceneHelper") {
        LoadPlaySceneHelper();
        return true;
    }
    return false;
}

void SplashManager::Start() {
    if (Prefs().GetInt(kFirstRun, 1) == 1) FirstRun();
    SetUISize(GameManager::GetUISizeType());
}

void SplashManager::FirstRun() {
    Log("SplashManager.FirstRun()");
    PrefStore& store = Prefs();
    store.SetInt(kFirstRun, 0);
    store.Save();
}

void SplashManager::SetUISize(UISizeType uiSizeType) {
    if (!canvas) return;
    switch (uiSizeType) {
        case UISizeType::small: canvas->referenceResolution = {canvaswidth_phone, canvasheight}; break;
        case UISizeType::medium: canvas->referenceResolution = {canvaswidth_tablet, canvasheight}; break;
        default: break;  // large keeps the scene's own settings
    }
}

void SplashManager::LoadPlayScene() { Invoke("LoadPlaySceneHelper", kPlaySceneDelay); }

void SplashManager::LoadPlaySceneHelper() {
    // The run controller reads the catalogue and the panels the wallet as soon as the play
    // scene is built, so the scene waits for the repository rather than trusting the pause.
    if (RepositoryLoaded()) {
        App::Current().LoadScene(kPlayScene);
        return;
    }
    StartSequence(LoadWhenRepositoryLoaded());
}

Sequence SplashManager::LoadWhenRepositoryLoaded() {
    WaitUntil loaded([] { return RepositoryLoaded(); });
    co_await loaded;
    App::Current().LoadScene(kPlayScene);
}

}  // namespace tw
