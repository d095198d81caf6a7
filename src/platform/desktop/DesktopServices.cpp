/*
 * Implements the desktop's link opening and picture sharing and plugs both into the App's
 * services. A link is checked first and then handed to a launcher, which by default forks twice
 * and learns through a pipe whether the program started. A share finds the pictures folder from
 * the environment and the user-dirs file, copies the picture there under a free name, and reports
 * the outcome as a ShareResult. InstallDesktopServices ties these together, and the callbacks it
 * is given live on inside the share service.
 */
#include "platform/desktop/DesktopServices.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace fs = std::filesystem;

// --- launching ----------------------------------------------------------------

bool LaunchDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    // Everything the child needs is ready before fork: it only calls exec and _exit.
    std::vector<std::string> copies = argv;
    // These pointers lead into the strings of copies, so copies must not change or go away before
    // exec. The null at the end is how execvp finds the end of the list.
    std::vector<char*> args;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);

    // The pipe tells whether exec worked: it closes on success, carries errno on failure.
    int report[2];
    // Close-on-exec is what signals success: a working exec closes the last write end, and the
    // parent then reads end of file.
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // A session of its own keeps the program away from the game's terminal and the signals
        // sent from there.
        setsid();
        // A second fork leaves the program to init, so the game never has to reap it.
        const pid_t grandchild = fork();
        // Both the middle process and a failed fork come through here. Only the failure writes to
        // the pipe, so the parent does not take it for a start.
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int e = errno;
                (void)!write(report[1], &e, sizeof e);
            }
            // _exit skips the exit handlers and the stdio buffers inherited from the game, which
            // would otherwise run or be flushed a second time.
            _exit(0);
        }
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        execvp(args[0], args.data());
        const int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    // The parent has to drop its own write end before reading, or the read below would never see
    // end of file.
    close(report[1]);
    int status = 0;
    // This wait is short, since the middle process exits right after its fork. It also keeps that
    // process from staying behind as a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    // Blocks until the grandchild has either replaced itself through exec or sent its errno.
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // Nothing read means the pipe closed without an error report. An errno or a failed read both
    // count as not started, and the errno value goes no further.
    return got == 0;
}

// --- links --------------------------------------------------------------------

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    for (const char c : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall under the
        // 0x20 limit. The cast lets such bytes pass.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    for (const std::string_view scheme : {"http://", "https://", "mailto:"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

bool OpenUrl(const std::string& url) { return OpenUrl(url, LaunchDetached); }

bool OpenUrl(const std::string& url, const Launcher& launch) {
    if (!IsOpenableUrl(url)) {
        Log("OpenURL: refused " + url);
        return false;
    }
    // The link travels as one argument, so characters like & or ; in it have no special meaning at
    // this step.
    if (launch({"xdg-open", url})) return true;
    Log("OpenURL: could not start xdg-open for " + url);
    return false;
}

// --- the pictures folder --------------------------------------------------------

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path.
std::optional<fs::path> ReadPicturesEntry(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    // The loop runs on after a match, so the last usable entry wins. A file that cannot be opened
    // gives no lines and so no entry.
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const std::string_view key = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after any indentation, which also leaves out lines
        // commented with #.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the character after it kept as it is, so \" becomes a
            // plain quote.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        if (unescaped.rfind("$HOME", 0) == 0) {
            const std::string rest = unescaped.substr(5);
            // Refuses names that merely begin with $HOME, such as "$HOMEWORK/x".
            if (!rest.empty() && rest[0] != '/') continue;
            // "$HOME/" alone means the folder is switched off.
            if (rest.find_first_not_of('/') == std::string::npos) continue;
            // The leading slash has to go, because joining an absolute path would replace home.
            // "$HOME/Art" with home /home/u gives /home/u/Art.
            found = fs::path(home) / rest.substr(1);
        } else if (!unescaped.empty() && unescaped[0] == '/') {
            found = fs::path(unescaped);
        }
    }
    return found;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

fs::path PicturesFolder(const std::string& home, const std::string& configHome) {
    // Without a home, the temp folder stands in for it everywhere below, including for $HOME
    // inside the user-dirs file.
    const std::string base = home.empty() ? fs::temp_directory_path().string() : home;
    const fs::path config = configHome.empty() ? fs::path(base) / ".config" : fs::path(configHome);
    if (auto entry = ReadPicturesEntry(config / "user-dirs.dirs", base)) return *entry;
    return fs::path(base) / "Pictures";
}

fs::path PicturesFolder() { return PicturesFolder(Env("HOME"), Env("XDG_CONFIG_HOME")); }

// --- sharing --------------------------------------------------------------------

namespace {

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The format yields 15 characters and a terminator, well within the buffer.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

ShareResult Failed(std::string why) {
    ShareResult r;
    r.notice = "Could not save the picture: " + why;
    return r;
}

}  // namespace

ShareResult ShareImage(const std::string& file, const std::string& subject, const std::string& text,
                       const ClipboardFn& clipboard, const fs::path& picturesFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Failed("there is no picture yet");
    const fs::path folder = picturesFolder / "Tumblewalk";
    fs::create_directories(folder, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) return Failed("cannot make " + folder.string());
    const fs::path source(file);
    const std::string stem = source.stem().string() + "-" + Timestamp();
    // copy_file refuses to overwrite, so two shares in the same second never collide.
    for (int n = 1; n <= 1000; ++n) {
        // The first try has no number: shot.png becomes shot-<time>.png, then shot-<time>-2.png,
        // and so on up to -1000.
        const fs::path target = folder / (stem + (n > 1 ? "-" + std::to_string(n) : "") + source.extension().string());
        ec.clear();
        if (!fs::copy_file(source, target, fs::copy_options::none, ec)) {
            // Only a name already in use moves on to the next number. Any other error, such as a
            // full disk, would just repeat, so it ends the share.
            if (ec == std::errc::file_exists || fs::exists(target)) continue;
            return Failed(ec.message());
        }
        Log("share: " + subject + " | " + text);
        if (clipboard) clipboard(target.string());
        ShareResult r;
        r.ok = true;
        r.saved = target;
        r.notice = "Picture saved to " + target.string() + " (path copied)";
        return r;
    }
    return Failed("too many pictures with the same name");
}

ShareResult ShareImage(const std::string& file, const std::string& subject, const std::string& text,
                       const ClipboardFn& clipboard) {
    // The folder is looked up again for each share, so an edited user-dirs file counts from the
    // next picture on.
    return ShareImage(file, subject, text, clipboard, PicturesFolder());
}

void InstallDesktopServices(App& app, ClipboardFn clipboard, std::function<void(std::string)> notice) {
    app.services().openUrl = [](const std::string& url) { return OpenUrl(url); };
    // The callbacks are moved into the lambda, so whatever they refer to must stay alive as long
    // as this service can be called. The notice is passed on after failures as well as successes.
    app.services().share = [clipboard = std::move(clipboard), notice = std::move(notice)](
                               const std::string& file, const std::string& subject, const std::string& text) {
        const ShareResult r = ShareImage(file, subject, text, clipboard);
        Log(r.notice);
        if (notice) notice(r.notice);
        return r.ok;
    };
}

}  // namespace tw
