#include "core/GameSetup.h"

#include "platform/app/App.h"

namespace tw {

namespace {
// Loads the play scene on its first frame.
class StartupLoader final : public ComponentT<StartupLoader> {
public:
    void Start() override { App::Current().LoadScene("play"); }
};
}  // namespace

void RegisterGame(App& app) {
    app.RegisterScene("startup", [&app] { app.CreateObject("Startup")->AddComponent<StartupLoader>(); });
    app.RegisterScene("play", [] {});
}

}  // namespace tw
