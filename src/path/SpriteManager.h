#pragma once
// A small cache of menu sprites cut from textures of the built-in assets. A texture
// "texture/<name>.png" may come with "texture/<name>.json" that cuts it into named
// sprites ({"sprites": [{"name": "menu_coin", "rect": [x, y, w, h]}]}); without it the
// whole texture is one sprite named after it.
#include <map>
#include <string>
#include <vector>

#include "platform/app/Singleton.h"

namespace tw {

struct Sprite {
    std::string name;
    std::string texture;    // asset path of the image
    int x = 0, y = 0;       // pixel rectangle in the image; a zero size is the whole image
    int width = 0, height = 0;
};

class SpriteManager final : public Singleton<SpriteManager> {
public:
    bool showSpriteName = false;  // log every requested sprite name

    static std::map<std::string, std::vector<Sprite>> _sprites;      // by texture name
    static std::map<std::string, std::vector<std::string>> _names;   // same order as _sprites
    static std::vector<std::string> _textureMap;                     // registered at start-up

    void InitSpriteManager();
    void RegisterSprite(const std::string& textureName);
    // The sprite of that name from the texture named by the part before its first
    // underscore; an empty sprite when it is not registered.
    Sprite GetSprite(const std::string& spriteName) const;

    void VisitFields(FieldVisitor& v) override { v.Field("showSpriteName", showSpriteName); }
};

}  // namespace tw
