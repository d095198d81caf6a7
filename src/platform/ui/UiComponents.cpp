/*
 * Makes the UI component types known by name and sets up the objects the UI needs in an app.
 * InstallUi registers the names first, then provides an event system, then installs the log
 * console.
 */
#include "platform/ui/UiComponents.h"

#include "platform/app/App.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

namespace tw {

// Text that creates components refers to these strings, so changing one breaks the templates that
// use it, and a new UI component needs its own line here to be created by name.
void RegisterUiComponentTypes() {
    RegisterComponentType<RectTransform>("RectTransform");
    RegisterComponentType<Canvas>("Canvas");
    RegisterComponentType<CanvasScaler>("CanvasScaler");
    RegisterComponentType<CanvasGroup>("CanvasGroup");
    RegisterComponentType<RectMask2D>("RectMask2D");
    RegisterComponentType<Image>("Image");
    RegisterComponentType<Text>("Text");
    RegisterComponentType<Outline>("Outline");
    RegisterComponentType<Button>("Button");
    RegisterComponentType<Slider>("Slider");
    RegisterComponentType<InputField>("InputField");
    RegisterComponentType<GridLayoutGroup>("GridLayoutGroup");
    RegisterComponentType<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponentType<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponentType<ScrollRect>("ScrollRect");
    RegisterComponentType<EventSystem>("EventSystem");
    RegisterComponentType<LogConsole>("LogConsole");
}

void InstallUi(App& app) {
    RegisterUiComponentTypes();
    // An event system that already exists is kept, so the app does not get a second one from here.
    if (!EventSystem::Instance()) {
        GameObject* object = app.CreateObject("EventSystem");
        object->AddComponent<EventSystem>();
    }
    InstallLogConsole(app);
}

}  // namespace tw
