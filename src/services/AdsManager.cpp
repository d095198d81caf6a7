/*
 * Shows one advert at a time through the app's advert backend and stops game time while it is up.
 * Nothing is ready until InitAdsManager has found a supported backend, and ZoneReady is the one
 * test behind IsReady, IsAdvertisementReady and ShowAd. ShowAd passes the result callback to the
 * backend and starts WaitForAd, which holds the time scale.
 */
#include "services/AdsManager.h"

#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/time/Time.h"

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
    AdvertBackend& service = App::Current().adverts();
    if (!service.IsSupported()) return;
    service.Initialize(gameId, enableTestMode);
    initialized_ = true;
}

// One advert at a time: while one shows, no other is ready.
bool AdsManager::ZoneReady(const std::string& zone) const {
    if (!initialized_ || !GameManager::GetAdvertsActive()) return false;
    const AdvertBackend& service = App::Current().adverts();
    return !service.IsShowing() && service.IsReady(zone);
}

bool AdsManager::IsReady() const { return ZoneReady(""); }

bool AdsManager::isShowing() const { return App::Current().adverts().IsShowing(); }

bool AdsManager::IsAdvertisementReady(const std::string& zone) {
    Log("AdsManager.IsAdvertisementReady(" + zone + ")");
    return ZoneReady(zone);
}

void AdsManager::ShowAd(ShowOptions showOptions, std::string zone) {
    Log("AdsManager.ShowAd(" + zone + ")");
    // Requests are counted before the readiness test, so one that shows no advert counts too.
    const int n = PlayerManager::Instance() ? PlayerManager::Instance()->AddToStatistic("adsCount", 1) : 0;
    Log("adsCount: " + std::to_string(n));
    // An empty zone stays empty: the backend reads it as its default zone.
    App& app = App::Current();
    const bool ready = ZoneReady(zone);
    if (app.listeners().advertRequest) app.listeners().advertRequest(zone, ready);
    // On this path the result callback is not called, so the caller hears of no result.
    if (!ready) {
        Log("Ad is not ready(" + zone + ")");
        return;
    }
    Log("Ad is ready(" + zone + ")");
    app.adverts().Show(zone, std::move(showOptions.resultCallback));
    // Started after Show, because the wait ends as soon as no advert is showing.
    StartSequence(WaitForAd());
}

Sequence AdsManager::WaitForAd() {
    // The scale found here comes back afterwards, so a game already paused at 0 stays paused. The
    // wait goes by frames, as game time stands still.
    const float remembered = Time::timeScale();
    Time::SetTimeScale(0.0f);
    while (isShowing()) co_await NextFrame();
    Time::SetTimeScale(remembered);
}

void AdsManager::VisitFields(FieldVisitor& v) {
    v.Field("androidGameId", androidGameId);
    v.Field("iOSGameId", iOSGameId);
    v.Field("gameId", gameId);
    v.Field("enableTestMode", enableTestMode);
}

}  // namespace tw
