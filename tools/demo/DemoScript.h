#pragma once
// The demo's own little script, one command a line ('#' starts a comment):
//   frames N           step and draw N frames of 1/60 s
//   screenshot FILE    write the last drawn frame as a PNG
//   shadows on|off     switch the sun's shadows
//   click X Y          tap the screen at pixel X, Y (origin bottom left): two frames
//   picture FILE NAME  draw the camera on the object NAME (the rest of the line) once and
//                      write its picture, as the game's death and share pictures are made
//   quit               stop here
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace tw::demo {

struct Command {
    enum class Kind { frames, screenshot, shadows, click, picture, quit };
    Kind kind = Kind::frames;
    int frames = 0;
    std::string file;
    std::string camera;  // picture: the camera's object
    bool on = false;
    glm::vec2 point{0.0f};
    int line = 0;
};

// The commands, or none with error naming the line and the problem.
std::optional<std::vector<Command>> ParseScript(std::string_view text, std::string& error);

}  // namespace tw::demo
