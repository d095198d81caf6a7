/*
 * Tells straight sections from corners by fixed 32-bit numbers.
 */
#pragma once
#include <cstdint>

namespace tw {

enum class SectionType : std::int32_t { straight = 0, corner = 1 };

}  // namespace tw
