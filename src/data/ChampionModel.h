/*
 * A plain record: it holds one champion's texts, numbers and flags and checks none of them, so
 * whoever fills it answers for sensible values.
 */
#pragma once
// One row of the champion catalogue.
#include <cstdint>
#include <string>
#include <utility>

namespace tw {

struct ChampionModel {
    std::string championId;
    std::string category;
    std::string theme;
    std::string name;
    std::string description;
    std::int32_t startingHp = 0;
    std::int32_t maxHp = 0;
    // The default 0 lies below veryslow = 1, and since this is a plain integer nothing here
    // rejects it. By the walk formula 3 gives 0.18 seconds.
    std::int32_t speed = 0;  // a ChampionSpeed value
    std::int32_t step = 0;   // how many actions may wait in the queue
    bool isGachable = false;
    bool isBuyable = false;
    bool isHidden = false;
    bool isInApp = false;
    std::int32_t order = 0;
    bool use = false;
    std::int32_t price = 0;  // in gems

    ChampionModel() = default;
    // Neighbouring arguments share a type, so a swapped pair still compiles; pass them in field
    // order.
    ChampionModel(std::string championId_, std::string category_, std::string theme_,
                  std::string name_, std::string description_, std::int32_t startingHp_,
                  std::int32_t maxHp_, std::int32_t speed_, std::int32_t step_, bool isGachable_,
                  bool isBuyable_, bool isHidden_, bool isInApp_, std::int32_t order_, bool use_,
                  std::int32_t price_)
        : championId(std::move(championId_)), category(std::move(category_)),
          theme(std::move(theme_)), name(std::move(name_)), description(std::move(description_)),
          startingHp(startingHp_), maxHp(maxHp_), speed(speed_), step(step_),
          isGachable(isGachable_), isBuyable(isBuyable_), isHidden(isHidden_), isInApp(isInApp_),
          order(order_), use(use_), price(price_) {}
};

}  // namespace tw
