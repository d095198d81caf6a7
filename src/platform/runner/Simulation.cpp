/*
 * Keeps one Simulation for the process, built on first use. A reset assigns the defaults into that
 * same object, so references handed out earlier stay valid.
 */
#include "platform/runner/Simulation.h"

namespace tw {

namespace {
Simulation& Storage() {
    static Simulation simulation;
    return simulation;
}
}  // namespace

Simulation& CurrentSimulation() { return Storage(); }
void ResetSimulation() { Storage() = Simulation{}; }

const char* ToString(AdvertResult result) {
    switch (result) {
        case AdvertResult::finished: return "finished";
        case AdvertResult::skipped: return "skipped";
        case AdvertResult::failed: return "failed";
    }
    return "finished";
}

}  // namespace tw
