/*
 * Adds the text link after the fields the trap base lists.
 */
#include "path/LabelComponent.h"

namespace tw {

void LabelComponent::VisitFields(FieldVisitor& v) {
    TrapComponent::VisitFields(v);
    v.Field("text", text);
}

}  // namespace tw
