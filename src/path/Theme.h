#pragma once
// A visual theme: the calm background colour of the menus, the look of the floating
// background particles, and the block set of the path (one block template per terrain).
// Themes are data files under the asset folder's "themes" (see assets/themes/README.md),
// read once and then fixed for the life of the process.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Color.h"

namespace tw {

class GameManager;

struct Theme {
    std::string themeId;
    Color backgroundColor = Color::White();
    std::vector<std::string> blockList;  // names of block templates
    std::string mesh;                    // mesh of the background particles
    std::string material;                // material of the background particles
    // The line round the champion on this theme's ground: dark on light grounds, light on dark.
    Color championOutline{0.165f, 0.122f, 0.227f, 1.0f};
};

// Reads one theme file. It may also define materials (its block palette), which are added
// to the material library. On a problem returns none and sets error to one line naming the
// source and the problem.
std::optional<Theme> ParseTheme(std::string_view text, std::string_view source, std::string& error);

// Every theme under the running app's asset folder's `folder`, in file-name order. Each
// folder is read once; the themes stay valid for the life of the process. A bad file logs
// one line and is skipped.
const std::vector<const Theme*>& LoadThemes(const std::string& folder = "themes");

// Files every loaded theme with the game manager under its themeId.
void FileThemes(GameManager& gameManager);

}  // namespace tw
