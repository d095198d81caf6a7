#pragma once
// The desktop's advert network: the game's own house adverts, played by the play scene's
// HouseAdvertPanel. Every zone has one ready while the panel is there and idle.
#include "platform/services/Advertising.h"

namespace tw {

class HouseAdverts final : public AdvertBackend {
public:
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& zone) const override;
    void Show(const std::string& zone, std::function<void(AdvertResult)> done) override;
    bool IsShowing() const override;

    bool testMode() const { return testMode_; }

private:
    bool testMode_ = true;
};

}  // namespace tw
