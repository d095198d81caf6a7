#pragma once
// The splash object of the start-up scene: marks the first launch, scales the start-up
// canvas for the stored UI size and, when the start-up sequence says so, moves on to the
// play scene after a short pause (and never before the champion repository has loaded).
#include "data/UISizeType.h"
#include "platform/app/App.h"
#include "platform/ui/Canvas.h"

namespace tw {

class SplashManager final : public ComponentT<SplashManager> {
public:
    static constexpr float kPlaySceneDelay = 1.0f;  // seconds of game time
    static constexpr const char* kPlayScene = "play";

    Ref<CanvasScaler> canvas;  // the start-up scene's canvas
    float canvasheight = 1136.0f;
    float canvaswidth_phone = 790.0f;
    float canvaswidth_tablet = 963.0f;

    void VisitFields(FieldVisitor& v) override {
        v.Field("canvas", canvas);
        v.Field("canvasheight", canvasheight);
        v.Field("canvaswidth_phone", canvaswidth_phone);
        v.Field("canvaswidth_tablet", canvaswidth_tablet);
    }
    bool Call(std::string_view operation) override;

    void Start() override;
    void FirstRun();
    void SetUISize(UISizeType uiSizeType);
    // Loads the play scene one second later.
    void LoadPlayScene();
    // Loads the play scene now, or as soon as the repository has loaded.
    void LoadPlaySceneHelper();

private:
    Sequence LoadWhenRepositoryLoaded();
};

}  // namespace tw
