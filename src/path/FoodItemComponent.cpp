/*
 * Gives a food item its look by copying one randomly chosen template beneath it, at most once
 * while isRendered stays set.
 */
#include "path/FoodItemComponent.h"

#include "platform/app/App.h"
#include "platform/random/Random.h"

namespace tw {

void FoodItemComponent::InitFoodRender() {
    if (isRendered) return;
    // Set before the checks below, so an empty list or an unset model also counts as done and is
    // not tried again.
    isRendered = true;
    if (foods.empty()) return;  // nothing to draw from
    const int pick = Random::Range(0, static_cast<int>(foods.size()));
    const GameObject* model = foods[static_cast<std::size_t>(pick)].Get();
    if (!model) return;
    GameObject* parent = renderPosition ? renderPosition.Get() : &gameObject();
    GameObject* copy = App::Current().Instantiate(*model, parent);
    // Cancels any offset stored in the template; its rotation and scale are left alone.
    copy->transform.localPosition = glm::vec3(0.0f);
}

void FoodItemComponent::VisitFields(FieldVisitor& v) {
    v.Field("renderPosition", renderPosition);
    v.List("foods", foods);
    v.Field("isRendered", isRendered);
}

bool FoodItemComponent::Call(std::string_view operation) {
    if (operation == "InitFoodRender") InitFoodRender();
    else return false;
    return true;
}

}  // namespace tw
