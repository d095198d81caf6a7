/*
 * Formats a grid cell's two coordinates as text with fmt.
 */
#include "core/Node.h"

#include <fmt/format.h>

namespace tw {

std::string Node::ToString() const { return fmt::format("({},{})", x, y); }

}  // namespace tw
