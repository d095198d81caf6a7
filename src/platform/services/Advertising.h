#pragma once
// The rewarded-video advert network as the game sees it. The running app owns one; the
// desktop game installs its house advert, the scenario runner a scripted one, and an app
// with neither has no adverts at all.
#include <functional>
#include <string>

namespace tw {

// As the network reports them: failed = 0, skipped = 1, finished = 2.
enum class AdvertResult { failed = 0, skipped = 1, finished = 2 };
const char* ToString(AdvertResult result);

class AdvertBackend {
public:
    virtual ~AdvertBackend() = default;

    // Whether this device can show adverts at all.
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // An empty zone names the network's default zone.
    virtual bool IsReady(const std::string& zone) const = 0;
    // Shows the zone's advert; done is called once, on the main thread, when it has ended.
    virtual void Show(const std::string& zone, std::function<void(AdvertResult)> done) = 0;
    virtual bool IsShowing() const = 0;
};

// No advert network: nothing is ever ready.
class NoAdverts final : public AdvertBackend {
public:
    bool IsSupported() const override { return false; }
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&, std::function<void(AdvertResult)> done) override {
        if (done) done(AdvertResult::failed);
    }
    bool IsShowing() const override { return false; }
};

}  // namespace tw
