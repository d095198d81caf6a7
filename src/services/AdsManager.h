#pragma once
// The game's adapter over rewarded video adverts: it talks to the running app's advert
// backend (on desktop, the game's own house advert). The game clock stands still while an
// advert shows. The player can switch adverts off in the settings; then none is ever ready.
#include <functional>
#include <string>
#include <string_view>

#include "platform/app/Singleton.h"
#include "platform/services/Advertising.h"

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
    bool isShowing() const;

    void VisitFields(FieldVisitor& v) override;

private:
    bool ZoneReady(const std::string& zone) const;
    Sequence WaitForAd();
    bool initialized_ = false;
};

}  // namespace tw
