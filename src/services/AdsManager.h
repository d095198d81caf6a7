#pragma once
// The game's adapter over rewarded video adverts. On desktop there is no advert network:
// the stand-in service shows a short "advert" (the game clock stops meanwhile) and reports
// the result the scripted simulation sets, finished by default.
#include <functional>
#include <string>
#include <string_view>

#include "platform/app/Singleton.h"
#include "platform/runner/Simulation.h"

namespace tw {

struct ShowOptions {
    std::function<void(AdvertResult)> resultCallback;
};

// Writes a result callback's log line ("<callback> : failed", ": skipped", ": ad finished");
// true when the advert was watched to the end, the one result that earns the reward.
bool LogAdvertResult(std::string_view callback, AdvertResult result);

class AdsManager final : public Singleton<AdsManager> {
public:
    std::string androidGameId = "1700001";
    std::string iOSGameId = "1700002";
    std::string gameId;
    bool enableTestMode = true;

    void InitAdsManager();
    void ShowAd(ShowOptions showOptions, std::string zone);
    bool IsAdvertisementReady(const std::string& zone);
    // Whether the default zone has an advert ready (the run controller asks this).
    bool IsReady() const;
    bool isShowing() const { return showing_; }

    void VisitFields(FieldVisitor& v) override;

private:
    bool ZoneReady(const std::string& zone) const;
    Sequence ShowHelper(ShowOptions showOptions, std::string zone);
    Sequence WaitForAd();
    bool initialized_ = false;
    bool showing_ = false;
};

}  // namespace tw
