/*
 * Adapts the advert interface to the HouseAdvertPanel of the current scene. The panel is looked up
 * again at each call and its isShowing flag is the only playing state, so nothing here goes stale
 * when the scene changes.
 */
#include "services/HouseAdverts.h"

#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "ui/HouseAdvertPanel.h"

namespace tw {

namespace {
HouseAdvertPanel* Panel() { return FindObjectOfType<HouseAdvertPanel>(); }
}  // namespace

void HouseAdverts::Initialize(const std::string& gameId, bool testMode) {
    testMode_ = testMode;
    Log("house adverts for " + gameId + (testMode ? " (test mode)" : ""));
}

bool HouseAdverts::IsReady(const std::string&) const {
    const HouseAdvertPanel* panel = Panel();
    return panel && !panel->isShowing;
}

void HouseAdverts::Show(const std::string& zone, std::function<void(AdvertResult)> done) {
    HouseAdvertPanel* panel = Panel();
    if (!panel || panel->isShowing) {
        // The failure is reported before Show returns, so a caller must be ready for its callback
        // to run inside the call.
        if (done) done(AdvertResult::failed);
        return;
    }
    panel->Play(zone, std::move(done));
}

bool HouseAdverts::IsShowing() const {
    const HouseAdvertPanel* panel = Panel();
    return panel && panel->isShowing;
}

}  // namespace tw
