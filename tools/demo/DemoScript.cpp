/*
 * Turns a script of one command a line into a list of checked commands, or into one message that
 * names the faulty line. Each line loses its comment, is split into words, and is then checked by
 * the rules of its command. Parsing stops at the first fault, so a caller gets the whole script or
 * nothing.
 */
#include "DemoScript.h"

#include <cctype>
#include <sstream>

namespace tw::demo {

// The error is written only on failure; on success it keeps what it held. An empty text gives an
// empty list, not an error.
std::optional<std::vector<Command>> ParseScript(std::string_view text, std::string& error) {
    std::vector<Command> commands;
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so the numbers match those of an editor.
        ++number;
        // The cut is made at any #, also inside a file's or camera's name.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        Command c;
        c.line = number;
        std::string argument, second, extra;
        words >> argument >> second;
        if (word == "picture") {
            // The camera's name is the rest of the line, blanks and all.
            std::string rest;
            std::getline(words, rest);
            // For "picture a.png Preview Camera" the second word is "Preview" and the rest "
            // Camera", blank included.
            c.camera = second + rest;
            while (!c.camera.empty() && std::isspace(static_cast<unsigned char>(c.camera.back()))) c.camera.pop_back();
            // Emptied so that the check for too many words does not count the camera's name.
            second.clear();
        }
        const bool tooMany = static_cast<bool>(words >> extra) || (word != "click" && !second.empty());
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (word == "frames") {
            c.kind = Command::Kind::frames;
            try {
                std::size_t used = 0;
                c.frames = std::stoi(argument, &used);
                // stoi stops at the first character that is no digit: "5x" gives 5 with one
                // character used, which the length check turns down. A missing or overlong number
                // throws instead.
                if (used != argument.size() || c.frames < 0) return fail("frames needs a count of 0 or more");
            } catch (...) {
                return fail("frames needs a count of 0 or more");
            }
        } else if (word == "screenshot") {
            c.kind = Command::Kind::screenshot;
            if (argument.empty()) return fail("screenshot needs a file");
            c.file = argument;
        } else if (word == "shadows") {
            c.kind = Command::Kind::shadows;
            if (argument != "on" && argument != "off") return fail("shadows takes on or off");
            c.on = argument == "on";
        } else if (word == "click") {
            c.kind = Command::Kind::click;
            try {
                std::size_t usedX = 0, usedY = 0;
                c.point = {std::stof(argument, &usedX), std::stof(second, &usedY)};
                if (usedX != argument.size() || usedY != second.size()) return fail("click needs x and y in pixels");
            } catch (...) {
                return fail("click needs x and y in pixels");
            }
        } else if (word == "picture") {
            c.kind = Command::Kind::picture;
            if (argument.empty() || c.camera.empty()) return fail("picture needs a file and a camera's object");
            c.file = argument;
        } else if (word == "quit") {
            c.kind = Command::Kind::quit;
            if (!argument.empty()) return fail("quit takes nothing");
        } else {
            return fail("unknown command " + word);
        }
        // Tested last, so a command's own message comes first: "frames x y" complains of the
        // count.
        if (tooMany) return fail("too many words");
        commands.push_back(c);
    }
    return commands;
}

}  // namespace tw::demo
