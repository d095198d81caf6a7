// Template and scene files: a damaged or hostile file builds what it can and reports the
// rest, never crashing the game that loads it.
#include <string>

#include "FuzzSupport.h"
#include "core/ChampionSetup.h"
#include "core/GameSetup.h"
#include "path/PathSetup.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/app/App.h"
#include "platform/graphics/GraphicsComponents.h"
#include "platform/template/TemplateLibrary.h"
#include "platform/ui/UiComponents.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tw::RegisterAnimationComponentTypes();
    tw::RegisterGraphicsComponentTypes();
    tw::RegisterUiComponentTypes();
    tw::RegisterPathComponentTypes();
    tw::RegisterChampionComponentTypes();
    tw::RegisterGameComponentTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(tw::fuzz::Text(data, size));
    tw::AppConfig config;
    config.dataDir = tw::fuzz::FreshFolder("template").string();
    config.assetDir = TW_SOURCE_ASSETS;
    tw::App app(config);
    tw::TemplateLibrary library(app);
    library.LoadText("templates/fuzz.json", text);
    for (const std::string& name : library.Names()) library.Instantiate(name);
    library.BuildSceneFromText("scenes/fuzz.json", text);
    app.Step(1.0f / 60.0f);
    return 0;
}
