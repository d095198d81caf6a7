// tw-demo: the renderer's demo scene in a window, or headless, driven by a script.
//   tw-demo [--headless | --offscreen] [--script FILE] [--size WxH] [--assets DIR] [--no-vsync] [--glsl-es] [--one-shader] [--figure MODEL]
// Exit codes: 0 done, 1 bad arguments or script, 2 a screenshot failed, 3 no window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoScene.h"
#include "DemoScript.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Renderer.h"
#include "platform/render/OffscreenHost.h"
#include "platform/sdl/WindowedHost.h"

namespace {

// Defaults give an interactive run in a 540 by 960 window. An empty script selects RunInteractive
// and an empty figure leaves the scene's model alone. ParseArguments sets offscreen only together
// with headless, so code that tells the two apart has to test offscreen first.
struct Arguments {
    bool headless = false;
    bool offscreen = false;
    bool vsync = true;
    bool esShaders = false;
    bool oneShader = false;  // the scene through its one shader with every feature
    std::string script;
    std::string assets;
    std::string figure;
    int width = 540, height = 960;
};

// Fills a in place, so after a false return it may be partly changed; main then prints the usage
// and exits with 1. A repeated option overwrites the earlier value, and an unknown one fails the
// whole parse.
bool ParseArguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. Whatever follows
        // is taken as it stands: "--script --headless" names a script called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") a.headless = true;
        else if (arg == "--offscreen") a.headless = a.offscreen = true;
        else if (arg == "--no-vsync") a.vsync = false;
        else if (arg == "--glsl-es") a.esShaders = true;
        else if (arg == "--one-shader") a.oneShader = true;
        else if (arg == "--script") { if (!value(a.script)) return false; }
        else if (arg == "--assets") { if (!value(a.assets)) return false; }
        else if (arg == "--figure") { if (!value(a.figure)) return false; }
        else if (arg == "--size") {
            // Both numbers must convert: "640x480" gives 2, while "640" gives 1 and is refused, as
            // is a side under 16.
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) != 2 || a.width < 16 || a.height < 16)
                return false;
        } else return false;
    }
    return true;
}

// Writes the picture of the frame just drawn; with the null renderer, the main camera's.
bool Screenshot(tw::Host& host, const std::string& file) {
    if (tw::CurrentRenderer().DrawsPixels()) return host.SaveScreenshot(file);
    tw::Camera* camera = tw::Camera::main();
    // Having no main camera counts as a failed screenshot, which ends the script with exit code 2.
    if (!camera) return false;
    return tw::WritePng(file, tw::CurrentRenderer().ReadCameraPixels(*camera));
}

// Events are pumped before the step so that the step can act on them. The result of PumpEvents is
// dropped, so unlike RunInteractive a script does not end on it.
void Frame(tw::App& app, tw::Host& host, float dt) {
    host.PumpEvents();
    app.Step(dt);
    host.Present();
}

// Returns the process's exit code. The first screenshot or picture that fails stops the script,
// and later commands are not run.
int RunScript(tw::App& app, tw::Host& host, const std::vector<tw::demo::Command>& commands) {
    using Kind = tw::demo::Command::Kind;
    for (const tw::demo::Command& c : commands) {
        switch (c.kind) {
            case Kind::frames:
                // The step is fixed, not measured: 60 frames advance the app by one second however
                // long they take to draw.
                for (int i = 0; i < c.frames; ++i) Frame(app, host, 1.0f / 60.0f);
                break;
            case Kind::screenshot:
                if (!Screenshot(host, c.file)) {
                    std::fprintf(stderr, "tw-demo: screenshot %s failed\n", c.file.c_str());
                    return 2;
                }
                std::printf("{\"screenshot\":\"%s\"}\n", c.file.c_str());
                break;
            case Kind::click:
                // Down in one frame, up in the next, as a tap.
                app.input().QueuePointerDown(c.point);
                Frame(app, host, 1.0f / 60.0f);
                app.input().QueuePointerUp(c.point);
                Frame(app, host, 1.0f / 60.0f);
                break;
            case Kind::picture: {
                tw::Camera* camera = nullptr;
                // The loop does not stop at a match, so of several cameras on objects with the
                // same name the last one found is used. No frame is stepped here, so the picture
                // shows the state the previous command left.
                for (tw::Camera* candidate : app.FindObjectsOfType<tw::Camera>(true))
                    if (candidate->gameObject().name == c.camera) camera = candidate;
                if (!camera || !tw::WritePng(c.file, tw::CurrentRenderer().ReadCameraPixels(*camera))) {
                    std::fprintf(stderr, "tw-demo: picture of %s failed\n", c.camera.c_str());
                    return 2;
                }
                std::printf("{\"picture\":\"%s\"}\n", c.file.c_str());
                break;
            }
            case Kind::shadows:
                // A scene without a sun makes this command do nothing; it is not an error.
                if (tw::Light* sun = tw::Light::Sun()) sun->shadows = c.on;
                break;
            case Kind::quit: return 0;
        }
    }
    return 0;
}

// Steps by the real time since the previous pass, so speed follows the clock rather than the frame
// count as in RunScript.
int RunInteractive(tw::App& app, tw::Host& host) {
    auto last = std::chrono::steady_clock::now();
    while (host.PumpEvents() && !app.quitRequested()) {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        app.Step(dt);
        // Read after the step; the loop's condition is tested only on the next pass, so this frame
        // is still presented.
        if (app.input().GetKeyDown(tw::Key::escape)) app.Quit();
        host.Present();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: tw-demo [--headless | --offscreen] [--script FILE] [--size WxH] [--assets DIR] [--no-vsync] [--glsl-es] [--one-shader] [--figure MODEL]\n");
        return 1;
    }
    std::vector<tw::demo::Command> commands;
    // The script is read and parsed in full before the app or a host exists, so a mistake on its
    // last line exits with 1 before any frame runs.
    if (!args.script.empty()) {
        std::ifstream in(args.script);
        if (!in) {
            std::fprintf(stderr, "tw-demo: %s cannot be read\n", args.script.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = tw::demo::ParseScript(text.str(), error);
        if (!parsed) {
            std::fprintf(stderr, "tw-demo: %s: %s\n", args.script.c_str(), error.c_str());
            return 1;
        }
        commands = std::move(*parsed);
    }

    tw::AppConfig config;
    // A constant seed gives each run the same starting point, which keeps scripted pictures
    // comparable.
    config.seed = 1;
    config.headless = args.headless;
    config.assetDir = args.assets;
    config.firstScene = tw::demo::kSceneName;
    tw::App app(config);
    app.log().SetEcho(true);
    // The scene is registered, and the figure chosen, before LoadScene below asks for the scene by
    // name.
    tw::demo::RegisterDemoScene(app);
    if (!args.figure.empty()) tw::demo::SetFigureModel(args.figure);

    std::unique_ptr<tw::Host> host;
    if (args.offscreen) {
        std::string error;
        tw::GlRenderer::Options options;
        options.esShaders = args.esShaders;
        // The option is inverted: --one-shader turns the variants off.
        options.shaderVariants = !args.oneShader;
        host = tw::OffscreenHost::Open(app, {args.width, args.height}, options, error);
        if (!host) {
            std::fprintf(stderr, "tw-demo: %s\n", error.c_str());
            return 3;
        }
    } else if (args.headless) {
        // This host takes no size, so --size has no effect here; the input is given the host's own
        // size instead.
        host = std::make_unique<tw::HeadlessHost>();
        const glm::ivec2 size = host->ScreenSize();
        app.input().SetScreenSize(size.x, size.y);
    } else {
        tw::WindowedHost::Options options;
        options.width = args.width;
        options.height = args.height;
        // A script turns vsync off even without --no-vsync, since its frames have a fixed step and
        // need not wait for the display.
        options.vsync = args.vsync && args.script.empty();
        options.renderer.esShaders = args.esShaders;
        options.renderer.shaderVariants = !args.oneShader;
        std::string error;
        auto window = tw::WindowedHost::Open(app, options, error);
        if (!window) {
            std::fprintf(stderr, "tw-demo: %s\n", error.c_str());
            return 3;
        }
        host = std::move(window);
    }
    app.LoadScene(tw::demo::kSceneName);
    // The choice rests on the script's path, not on the commands: a script holding only comments
    // runs nothing and returns 0 instead of turning interactive.
    const int result = args.script.empty() ? RunInteractive(app, *host) : RunScript(app, *host, commands);
    // The host is released while the app it was opened with still exists, and only after the run
    // that uses it has given its result.
    host.reset();
    return result;
}
