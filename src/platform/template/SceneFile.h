#pragma once
// Scene files: the objects of a scene as JSON text, in the same shape as templates.
//
//     { "objects": [ { "name": "Managers", "components": [...] },
//                    { "template": "block_dirt", "name": "first", "position": [0, 0, 2] } ] }
//
// An entry with "template" is a copy of that template with the entry's keys laid over it.
// References may also name objects of the scene from its roots: "/Managers/sound:SoundManager".
// Objects wake only after the whole file is built and every reference is set.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class GameObject;

// Builds the asset file's objects into the active scene, with the running app's template
// library for "template" entries and "@name" references. Returns the root objects built.
std::vector<GameObject*> BuildSceneFromFile(const std::string& relativePath);
std::vector<GameObject*> BuildSceneFromText(const std::string& label, std::string_view text);

}  // namespace tw
