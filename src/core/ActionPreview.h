#pragma once
// A small icon that shows a heading: forward, left, right, or the default look for none.
#include <string>

#include "core/RunTypes.h"
#include "platform/scene/Component.h"

namespace tw {

class Image;

class ActionPreview final : public ComponentT<ActionPreview> {
public:
    Ref<Image> image_icon;
    std::string sprite_left;
    std::string sprite_right;
    std::string sprite_forward;
    std::string sprite_default;

    void InitActionPreview();
    // down and other headings leave the icon as it is.
    void SetActionPreview(Direction direction);
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
