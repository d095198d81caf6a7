#pragma once
// Example controllers in the shipped file format, one per kind of contract the game has
// with its animation data: names of triggers, flags and the operations events call.
namespace tw::examples {

// A path block: idle until "shivering", then "collapse" drops the body and calls
// OnCollapseEnd at the end of the fall.
inline constexpr const char* kBlock = R"({
  "clips": {
    "idle":      {"length": 1, "loop": true},
    "shivering": {"length": 0.2, "loop": true, "tracks": [
                   {"target": "body", "property": "rotation.z", "keys": [[0, 0], [0.05, 4], [0.15, -4], [0.2, 0]]}]},
    "collapse":  {"length": 1, "events": [{"time": 1, "call": "OnCollapseEnd"}], "tracks": [
                   {"target": "body", "property": "position.y", "keys": [[0, 0], [1, -10]]},
                   {"target": "body", "property": "rotation.z", "keys": [[0, 0], [1, 0]]}]}
  },
  "states": [
    {"name": "idle", "clip": "idle", "transitions": [{"to": "shivering", "trigger": "shivering"}]},
    {"name": "shivering", "clip": "shivering"},
    {"name": "collapse", "clip": "collapse", "transitions": [{"to": "collapsed", "exitTime": 1}]},
    {"name": "collapsed"}
  ],
  "anyState": [{"to": "collapse", "trigger": "collapse"}]
})";

// A magma block: glows and cools in a loop, telling its component when it turns hot or cold.
inline constexpr const char* kMagma = R"({
  "states": [{"name": "cycle", "clip": {"length": 2, "loop": true,
    "events": [{"time": 0, "call": "OnHot"}, {"time": 1.2, "call": "OnCold"}],
    "tracks": [{"target": "body", "property": "MeshRenderer.color",
                "keys": [[0, "#FF4000"], [1.2, "#FF4000"], [1.6, "#402020"], [2, "#FF4000"]]}]}}]
})";

// The pause panel's countdown: plays on unscaled time while the game is frozen, calls OnCount
// at each of its three counts and OnCountEnd at the end, then hides again.
inline constexpr const char* kPauseCountdown = R"({
  "unscaled": true,
  "clips": {
    "count": {"length": 3, "events": [
      {"time": 0, "call": "OnCount"}, {"time": 1, "call": "OnCount"}, {"time": 2, "call": "OnCount"},
      {"time": 3, "call": "OnCountEnd"}],
      "tracks": [{"target": "number", "property": "scale", "keys": [[0, [2, 2, 2]], [0.3, [1, 1, 1]], [1, [2, 2, 2]], [1.3, [1, 1, 1]], [2, [2, 2, 2]], [2.3, [1, 1, 1]]]}]}
  },
  "states": [
    {"name": "hidden"},
    {"name": "count", "clip": "count", "transitions": [{"to": "hidden", "exitTime": 1}]}
  ],
  "anyState": [{"to": "count", "trigger": "countdown", "toSelf": true}]
})";

// A panel that fades in on "fadein", calls OnFadeInEnd when fully shown, and fades out on "fadeout".
inline constexpr const char* kFadePanel = R"({
  "clips": {
    "fadein":  {"length": 0.5, "events": [{"time": 0.5, "call": "OnFadeInEnd"}],
                "tracks": [{"property": "CanvasGroup.alpha", "keys": [[0, 0], [0.5, 1]]},
                           {"property": "active", "keys": [[0, true]]}]},
    "fadeout": {"length": 0.5, "tracks": [{"property": "CanvasGroup.alpha", "keys": [[0, 1], [0.5, 0]]}]}
  },
  "states": [
    {"name": "hidden"},
    {"name": "fadein", "clip": "fadein", "transitions": [{"to": "shown", "exitTime": 1}]},
    {"name": "shown", "transitions": [{"to": "fadeout", "trigger": "fadeout"}]},
    {"name": "fadeout", "clip": "fadeout", "transitions": [{"to": "hidden", "exitTime": 1}]}
  ],
  "anyState": [{"to": "fadein", "trigger": "fadein"}]
})";

// The champion: a hop on "step", a higher one on "jump", back to idle after either; "isDead"
// holds it down.
inline constexpr const char* kChampion = R"({
  "parameters": {"isDead": false},
  "clips": {
    "idle": {"length": 1.5, "loop": true},
    "step": {"length": 0.25, "tracks": [{"target": "model", "property": "position.y", "keys": [[0, 0], [0.125, 0.4], [0.25, 0]]}]},
    "jump": {"length": 0.4, "tracks": [{"target": "model", "property": "position.y", "keys": [[0, 0], [0.2, 1.2], [0.4, 0]]}]},
    "dead": {"length": 0.5}
  },
  "states": [
    {"name": "idle", "clip": "idle"},
    {"name": "step", "clip": "step", "transitions": [{"to": "idle", "exitTime": 1}]},
    {"name": "jump", "clip": "jump", "transitions": [{"to": "idle", "exitTime": 1}]},
    {"name": "dead", "clip": "dead", "transitions": [{"to": "idle", "when": {"isDead": false}}]}
  ],
  "anyState": [
    {"to": "dead", "when": {"isDead": true}},
    {"to": "step", "trigger": "step", "when": {"isDead": false}, "toSelf": true},
    {"to": "jump", "trigger": "jump", "when": {"isDead": false}, "toSelf": true}
  ]
})";

}  // namespace tw::examples
