#include "platform/ui/UiDraw.h"

namespace tw {

UiDrawList CollectUiDrawList(glm::vec2 /*screenSize*/) { return {}; }

}  // namespace tw
