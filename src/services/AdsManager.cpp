#include "services/AdsManager.h"

#include <nlohmann/json.hpp>

#include "data/PlayerManager.h"
#include "platform/log/DevLog.h"
#include "platform/time/Time.h"
#include "services/ServiceRecord.h"

namespace tw {

bool LogAdvertResult(std::string_view callback, AdvertResult result) {
    const char* text = result == AdvertResult::finished ? "ad finished" : ToString(result);
    Log(std::string(callback) + " : " + text);
    return result == AdvertResult::finished;
}

void AdsManager::InitAdsManager() {
    Log("AdsManager.InitAdsManager()");
    gameId = androidGameId;
    Log("Advertisement Manager Init");
    initialized_ = true;  // the stand-in service is supported everywhere
}

namespace {
// An empty zone name asks the service's default zone.
std::string ServiceZone(const std::string& zone) { return zone.empty() ? CurrentSimulation().defaultZone : zone; }
}  // namespace

bool AdsManager::ZoneReady(const std::string& zone) const {
    return initialized_ && CurrentSimulation().IsReady(ServiceZone(zone));
}

bool AdsManager::IsReady() const { return ZoneReady(""); }

bool AdsManager::IsAdvertisementReady(const std::string& zone) {
    Log("AdsManager.IsAdvertisementReady(" + zone + ")");
    return ZoneReady(zone);
}

void AdsManager::ShowAd(ShowOptions showOptions, std::string zone) {
    Log("AdsManager.ShowAd(" + zone + ")");
    const int n = PlayerManager::Instance() ? PlayerManager::Instance()->AddToStatistic("adsCount", 1) : 0;
    Log("adsCount: " + std::to_string(n));
    const std::string asked = ServiceZone(zone);
    if (!ZoneReady(zone)) {
        Log("Ad is not ready(" + zone + ")");
        RecordAdvert(asked, false, nullptr);
        return;
    }
    Log("Ad is ready(" + zone + ")");
    StartSequence(ShowHelper(std::move(showOptions), asked));
}

// The advert plays over the game on unscaled time; its result arrives when it closes.
Sequence AdsManager::ShowHelper(ShowOptions showOptions, std::string zone) {
    const AdvertResult result = CurrentSimulation().advertResult;
    RecordAdvert(zone, true, ToString(result));
    showing_ = true;
    co_await WaitForSecondsRealtime(CurrentSimulation().advertLength);
    showing_ = false;
    if (showOptions.resultCallback) showOptions.resultCallback(result);
}

Sequence AdsManager::WaitForAd() {
    const float remembered = Time::timeScale();
    Time::SetTimeScale(0.0f);
    while (showing_) co_await NextFrame();
    Time::SetTimeScale(remembered);
}

void AdsManager::VisitFields(FieldVisitor& v) {
    v.Field("androidGameId", androidGameId);
    v.Field("iOSGameId", iOSGameId);
    v.Field("gameId", gameId);
    v.Field("enableTestMode", enableTestMode);
}

}  // namespace tw
