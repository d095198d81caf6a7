#pragma once
// One query patch: a single SQL statement to run once on the player database.
#include <cstdint>
#include <string>
#include <utility>

namespace tw {

struct DBPatch {
    std::int32_t patchId = 0;
    std::string query;

    DBPatch(std::int32_t patchId_, std::string query_) : patchId(patchId_), query(std::move(query_)) {}
};

}  // namespace tw
