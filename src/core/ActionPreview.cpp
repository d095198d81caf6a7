/*
 * Maps a heading to one of the sprite names held as fields and gives it to the icon, if one is
 * set.
 */
#include "core/ActionPreview.h"

#include "platform/ui/Graphic.h"

namespace tw {

void ActionPreview::InitActionPreview() { SetActionPreview(Direction::none); }

void ActionPreview::SetActionPreview(Direction direction) {
    const std::string* sprite = nullptr;
    switch (direction) {
        case Direction::none: sprite = &sprite_default; break;
        case Direction::up: sprite = &sprite_forward; break;
        case Direction::right: sprite = &sprite_right; break;
        case Direction::left: sprite = &sprite_left; break;
        // Leaving here keeps the last sprite shown, and keeps the null pointer from being
        // dereferenced below.
        default: return;
    }
    if (image_icon) image_icon->sprite = *sprite;
}

void ActionPreview::VisitFields(FieldVisitor& v) {
    v.Field("image_icon", image_icon);
    v.Field("sprite_left", sprite_left);
    v.Field("sprite_right", sprite_right);
    v.Field("sprite_forward", sprite_forward);
    v.Field("sprite_default", sprite_default);
}

}  // namespace tw
