#pragma once
// Reading animation controllers from JSON (the format is described in
// assets/animation/README.md). Bad input never stops the game: the loaders below log one
// line naming the file and the problem and hand back an empty controller, which an
// Animator simply does not play.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorController.h"

namespace tw {

// Parses controller text. On a problem returns null and, when error is given, sets it to
// "<source>: <where>: <what>", e.g. "block.json: states[1].clip: no clip named \"fal\"".
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text, std::string_view source,
                                                                  std::string* error = nullptr);

// Parses controller text; on a problem logs the error and returns an empty controller.
std::shared_ptr<const AnimatorController> AnimatorControllerFromText(std::string_view text,
                                                                     std::string_view source = "inline controller");

// The controller in a file of the running app's asset folder (e.g. "animation/block.json").
// Each file is parsed once and then shared; it is read again only when it changes on disk.
// A file that is missing or bad logs one line (once, not at every use) and yields an empty
// controller. Never null.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& assetRelativePath);

// Reads every controller file (*.json) under a folder of the asset folder (e.g. "animation")
// into the cache above, so that the first object of a kind that appears in play does not
// stall its frame with a parse. Bad files log as they would at first use. Returns how many
// files were read.
std::size_t PreloadAnimatorControllers(const std::string& assetRelativeFolder);

// Forgets every cached controller (tools that edit the files, tests).
void ClearAnimatorControllerCache();

}  // namespace tw
