/*
 * Turns an advert result into a fixed lowercase word.
 */
#include "platform/services/Advertising.h"

namespace tw {

const char* ToString(AdvertResult result) {
    switch (result) {
        case AdvertResult::failed: return "failed";
        case AdvertResult::skipped: return "skipped";
        case AdvertResult::finished: return "finished";
    }
    // Reached only by a value outside the enumerators, such as a cast 3.
    return "failed";
}

}  // namespace tw
