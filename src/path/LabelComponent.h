#pragma once
// A text marker standing on the path, placed like a trap of kind `label`. Its text is set in
// its template; it has no behaviour of its own.
#include "path/TrapComponent.h"
#include "platform/ui/Graphic.h"

namespace tw {

class LabelComponent : public ComponentT<LabelComponent, TrapComponent> {
public:
    LabelComponent() {
        trapGid = TrapGid::label;
        trapType = TrapType::label;
    }

    Ref<Text> text;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
