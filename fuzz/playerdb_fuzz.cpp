// Opening a damaged player database: whatever bytes "player.db" holds, start-up either uses
// the file or sets it aside for a fresh copy, and the wallet reads and writes afterwards.
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "data/DBManager.h"
#include "platform/app/App.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string shippedGame = ReadAll(std::filesystem::path(TW_FUZZ_DB_DIR) / "tumblewalk.db");
    const std::filesystem::path dir = tw::fuzz::FreshFolder("playerdb");
    tw::fuzz::WriteBytes(dir / "player.db", tw::fuzz::Text(data, size));
    tw::fuzz::WriteBytes(dir / "tumblewalk.db", shippedGame);
    tw::AppConfig config;
    config.dataDir = dir.string();
    config.assetDir = TW_FUZZ_DB_DIR;
    tw::App app(config);
    auto* db = app.CreateObject("DBManager")->AddComponent<tw::DBManager>();
    db->RecoverUnreadablePlayerDB();
    db->CopyQueryPatchToPlayerDB();
    db->ExcuteQueryPatchFromPlayerDB();
    db->OpenDatabases();
    if (!db->IsReady()) return 0;
    const int coin = db->GetPlayerCoin();
    db->SetPlayerCoin(coin + 1);
    if (db->GetPlayerCoin() != coin + 1 && coin != -1) std::abort();  // a write that opened reads back
    (void)db->GetPlayerGem();
    return 0;
}
