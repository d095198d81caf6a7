/*
 * Reads textures' sprite lists once and finds sprites in them by name. RegisterSprite fills two
 * static maps under the texture's name, one with the sprites and one with their names at the same
 * indices; GetSprite searches the names and returns the sprite at the matching index.
 * InitSpriteManager registers whatever _textureMap lists, so that list has to be filled before it
 * runs. GetSprite loads nothing itself, so a texture must be registered before its sprites are
 * asked for.
 */
#include "path/SpriteManager.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"

namespace tw {

std::map<std::string, std::vector<Sprite>> SpriteManager::_sprites;
std::map<std::string, std::vector<std::string>> SpriteManager::_names;
std::vector<std::string> SpriteManager::_textureMap;

namespace {

// Every sprite cut from "texture/<name>": the sheet's list when it has one, else the whole
// image as one sprite; none when there is no such texture.
std::vector<Sprite> LoadSheet(const std::string& textureName) {
    namespace fs = std::filesystem;
    std::vector<Sprite> sprites;
    App* app = App::TryCurrent();
    if (!app) return sprites;
    const fs::path assets(app->assetPath());
    const std::string image = "texture/" + textureName + ".png";
    const fs::path sheet = assets / ("texture/" + textureName + ".json");
    std::error_code ec;
    // A sheet takes precedence over the plain image: when it exists but is malformed, the result
    // is empty and the whole image is not used instead.
    if (fs::is_regular_file(sheet, ec)) {
        std::ifstream in(sheet, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object
        // and so ends in the log line below.
        const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        const auto list = doc.is_object() ? doc.find("sprites") : doc.end();
        if (list == doc.end() || !list->is_array()) {
            Log("texture/" + textureName + ".json: expected {\"sprites\": [...]}");
            return sprites;
        }
        for (const auto& s : *list) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
            Sprite sprite{s["name"].get<std::string>(), image};
            // Without a four-element rect the size stays zero, which stands for the whole image.
            if (const auto r = s.find("rect"); r != s.end() && r->is_array() && r->size() == 4) {
                sprite.x = (*r)[0].get<int>();
                sprite.y = (*r)[1].get<int>();
                sprite.width = (*r)[2].get<int>();
                sprite.height = (*r)[3].get<int>();
            }
            sprites.push_back(std::move(sprite));
        }
    } else if (fs::is_regular_file(assets / image, ec)) {
        sprites.push_back(Sprite{textureName, image});
    }
    return sprites;
}

}  // namespace

void SpriteManager::InitSpriteManager() {
    for (const std::string& name : _textureMap) RegisterSprite(name);
}

void SpriteManager::RegisterSprite(const std::string& textureName) {
    // An empty result is kept too, so a texture is looked up on disk only the first time.
    if (!_sprites.count(textureName)) _sprites[textureName] = LoadSheet(textureName);
    const std::vector<Sprite>& sprites = _sprites[textureName];
    if (!_names.count(textureName)) _names[textureName] = std::vector<std::string>(sprites.size());
    std::vector<std::string>& names = _names[textureName];
    names.resize(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) names[i] = sprites[i].name;
}

Sprite SpriteManager::GetSprite(const std::string& spriteName) const {
    if (showSpriteName) Log(spriteName);
    // "menu_coin" looks in texture "menu"; a name without an underscore is its own texture name,
    // as for a texture without a sheet.
    const std::string texture = spriteName.substr(0, spriteName.find('_'));
    const auto names = _names.find(texture);
    const auto sprites = _sprites.find(texture);
    if (names == _names.end() || sprites == _sprites.end()) return {};
    // If a sheet repeats a name, the first entry wins.
    for (std::size_t i = 0; i < names->second.size() && i < sprites->second.size(); ++i)
        if (names->second[i] == spriteName) return sprites->second[i];
    return {};
}

}  // namespace tw
