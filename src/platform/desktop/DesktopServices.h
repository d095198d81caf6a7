#pragma once
// The desktop side of opening links and sharing a picture. Links open with the desktop's
// handler (xdg-open), started directly, never through a shell. Sharing on a desktop means
// keeping a copy of the picture in the user's pictures folder and putting its path on the
// clipboard, since there is no share sheet to hand it to.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class App;

// Starts a program (argv[0] looked up on PATH) with the given arguments, detached from
// the game; true when it started. No shell sees the arguments.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
bool LaunchDetached(const std::vector<std::string>& argv);

// Only web and mail links may leave the game: "http://...", "https://...", "mailto:...",
// with something after the scheme and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);
// Opens an openable link with xdg-open through `launch`; anything else is refused with a
// log line.
bool OpenUrl(const std::string& url);
bool OpenUrl(const std::string& url, const Launcher& launch);

// The user's pictures folder: XDG_PICTURES_DIR from <configHome>/user-dirs.dirs, else
// <home>/Pictures. An empty configHome means <home>/.config.
std::filesystem::path PicturesFolder(const std::string& home, const std::string& configHome);
// The same from $HOME and $XDG_CONFIG_HOME.
std::filesystem::path PicturesFolder();

struct ShareResult {
    bool ok = false;
    std::filesystem::path saved;  // where the copy went
    std::string notice;           // one short line for the player
};
using ClipboardFn = std::function<void(std::string)>;

// Copies `file` to <picturesFolder>/Tumblewalk/ under a name no other picture there has,
// puts the copy's path on the clipboard and says where it is. The subject and text have
// no place on a desktop and only go to the log.
ShareResult ShareImage(const std::string& file, const std::string& subject, const std::string& text,
                       const ClipboardFn& clipboard, const std::filesystem::path& picturesFolder);
ShareResult ShareImage(const std::string& file, const std::string& subject, const std::string& text,
                       const ClipboardFn& clipboard);

// Fills app.services().openUrl and .share with the desktop versions. The clipboard comes
// from the window backend; `notice` (optional) shows the share's notice to the player,
// which is always written to the log as well.
void InstallDesktopServices(App& app, ClipboardFn clipboard, std::function<void(std::string)> notice = {});

}  // namespace tw
