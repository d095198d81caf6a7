#pragma once
// The look of a food item: one model picked at random from `foods` and placed under
// renderPosition. The pick is made once; a food item re-used from the pool keeps its model.
// The food templates' idle animation asks for it as the item first appears.
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

class FoodItemComponent : public ComponentT<FoodItemComponent> {
public:
    Ref<GameObject> renderPosition;   // the model goes here, at local zero
    std::vector<Ref<GameObject>> foods;  // model templates to choose from
    bool isRendered = false;

    void InitFoodRender();

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;
};

}  // namespace tw
