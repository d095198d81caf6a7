#pragma once
// How large the menus are drawn.
#include <cstdint>
#include <string_view>

namespace tw {

enum class UISizeType : std::int32_t { small = 0, medium = 1, large = 2 };

inline std::string_view ToString(UISizeType size) {
    switch (size) {
        case UISizeType::small: return "small";
        case UISizeType::medium: return "medium";
        case UISizeType::large: return "large";
    }
    return "";
}

}  // namespace tw
