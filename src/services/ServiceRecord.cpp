/*
 * Collects advert and service calls in two JSON arrays shared through Store(). The Record
 * functions append, and the dump providers hand out an array as text and empty it, so each dump
 * holds what came since the last one.
 */
#include "services/ServiceRecord.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"

namespace tw {

namespace {
using nlohmann::json;

struct Records {
    json adverts = json::array();
    json calls = json::array();
};

Records& Store() {
    static Records records;
    return records;
}

std::string Take(json& list) {
    std::string text = list.dump();
    list = json::array();
    return text;
}
}  // namespace

void RecordAdvert(const std::string& zone, bool shown, const char* result) {
    // A null result is stored as JSON null, so the key is present in every entry.
    Store().adverts.push_back({{"zone", zone}, {"shown", shown}, {"result", result ? json(result) : json()}});
}

void RecordServiceCall(std::string callJson) { Store().calls.push_back(json::parse(callJson, nullptr, false)); }

void RegisterServiceDumps(App& app) {
    // The store outlives an app, so registering starts it afresh and a new app does not dump its
    // predecessor's calls.
    Store() = Records{};
    app.SetDumpProvider("adverts", [] { return Take(Store().adverts); });
    app.SetDumpProvider("service", [] { return Take(Store().calls); });
}

}  // namespace tw
