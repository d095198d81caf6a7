/*
 * Runs the desktop window for an app. Open builds SDL video, the window, the OpenGL context, the
 * renderer and the pads in that order, and Impl's destructor takes them down in reverse.
 * PumpEvents turns SDL events into queued input and focus changes, and Present draws the app and
 * swaps the buffers. Both rely on the drawable size held in Impl, which scales pointer positions
 * as well as the picture. The first picture shown triggers the rest of the renderer's start-up,
 * and a failure there makes the next PumpEvents return false.
 */
#include "platform/sdl/WindowedHost.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/log/DevLog.h"
#include "platform/sdl/SdlPads.h"

namespace tw {

struct WindowedHost::Impl {
    App* app = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::function<void(UiDrawList&, glm::vec2)> overlay;
    UiDrawList ui;  // kept from frame to frame, so that it keeps its storage
    glm::ivec2 drawable{0};
    std::optional<SDL_FingerID> finger;  // the touch that drives the pointer
    bool fullscreen = false;
    WindowPlace windowed;  // the last place out of full screen
    std::unique_ptr<SdlPads> pads;
    long framesShown = 0;
    std::string failure;  // the renderer's start-up, finished after the first picture, failed

    // The order matters: OpenGL objects can be released only while their context exists, and the
    // context goes before its window. The last step gives back the video subsystem started by
    // Open, and runs only if a window or context was made.
    ~Impl() {
        pads.reset();
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Does nothing when either our flag or SDL's says full screen, so the screen-filling size
    // never replaces the windowed one. A window of 800 by 600 that goes full screen keeps 800 by
    // 600 here to return to.
    void NoteWindowedPlace() {
        if (fullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    }

    void UpdateScreenSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // Kept at 1 or more, so later code never gets an empty picture size.
        drawable = {std::max(1, w), std::max(1, h)};
        app->input().SetScreenSize(drawable.x, drawable.y);
    }

    // Window points (origin top left) to drawable pixels (origin bottom left).
    glm::vec2 FromWindow(int x, int y) const {
        // The two sizes differ on high-density screens. With a window of 540 by 960 and a drawable
        // of 1080 by 1920 both scales are 2, so the point (100, 60) becomes (200, 1800).
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        const float sx = static_cast<float>(drawable.x) / static_cast<float>(std::max(1, w));
        const float sy = static_cast<float>(drawable.y) / static_cast<float>(std::max(1, h));
        return {static_cast<float>(x) * sx, static_cast<float>(h - y) * sy};
    }
    // SDL gives touches as fractions of the window, from the top left. In a drawable of 1080 by
    // 1920, (0.25, 0.1) becomes (270, 1728).
    glm::vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(drawable.x), (1.0f - y) * static_cast<float>(drawable.y)};
    }
};

namespace {

// The compiled-in video drivers that put a window on a screen, comma-separated in SDL's order
// of preference: every one but the offscreen and dummy ones. Wayland only where a compositor
// can be, its socket being in XDG_RUNTIME_DIR (else its library prints an error of its own).
std::string RealVideoDrivers() {
    const bool waylandPossible = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandPossible) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list.empty() ? "none" : list;  // an empty list would let SDL try them all
}

// Needs SDL's video subsystem running. A display whose bounds cannot be read is left out; if none
// remain, OntoAScreen leaves the position alone and only raises a size that is too small.
std::vector<ScreenArea> Screens() {
    std::vector<ScreenArea> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
}

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::left;
        case SDLK_RIGHT: return Key::right;
        case SDLK_UP: return Key::up;
        case SDLK_DOWN: return Key::down;
        case SDLK_p: return Key::p;
        case SDLK_ESCAPE: return Key::escape;
        case SDLK_AC_BACK: return Key::escape;  // the phone's back key
        case SDLK_F11: return Key::f11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::enter;
        case SDLK_BACKSPACE: return Key::backspace;
        case SDLK_SPACE: return Key::space;
        case SDLK_BACKQUOTE: return Key::backquote;
        default: break;
    }
    // SDL's letter codes are the lower-case letters, in order; p has a place of its own.
    if (code >= SDLK_a && code <= SDLK_z && code != SDLK_p) {
        // Letters after p move down by one to close its gap: o gives 14, q gives 16 - 1 = 15 and z
        // gives 24. This relies on Key listing the other letters in order from Key::a without p.
        const int index = static_cast<int>(code - SDLK_a) - (code > SDLK_p ? 1 : 0);
        return static_cast<Key>(static_cast<int>(Key::a) + index);
    }
    return std::nullopt;
}

}  // namespace

WindowedHost::WindowedHost() : impl_(std::make_unique<Impl>()) {}

WindowedHost::~WindowedHost() {
    // Runs before impl_ is destroyed, so the current renderer never points at a deleted one. A
    // different renderer installed since is left in place.
    if (impl_->renderer && &CurrentRenderer() == impl_->renderer.get()) SetCurrentRenderer(nullptr);
    if (impl_->window) SDL_StopTextInput();
}

std::unique_ptr<WindowedHost> WindowedHost::Open(App& app, const Options& options, std::string& error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<WindowedHost> {
        error = why;
        Log(why);
        return nullptr;
    };
    // Touch drives the pointer itself; no mouse events made up from touches, or the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only a driver that shows a window: SDL would otherwise fall back to drawing offscreen,
    // an invisible game that never ends. SDL_VIDEODRIVER, when set, still names any driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, RealVideoDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display found (") + SDL_GetError() + ")");

    // From here on an early return destroys host, and Impl's destructor undoes whatever has been
    // built so far.
    std::unique_ptr<WindowedHost> host(new WindowedHost());
    Impl& impl = *host->impl_;
    impl.app = &app;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own pictures
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, options.fullscreen};
    // Reads the screens, so it has to come after the video subsystem has started.
    if (options.place) place = OntoAScreen(*options.place, Screens());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl.window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!impl.window) {
        // With neither window nor context, Impl's destructor does not stop the subsystem, so it is
        // done here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(std::string("the window cannot be opened: ") + SDL_GetError());
    }
    impl.fullscreen = place.fullscreen;
    impl.windowed = place;
    impl.windowed.fullscreen = false;
    // For a window not in full screen, this replaces the requested place, which may be only the
    // centring constants, with the one it really got. In full screen it changes nothing, and the
    // requested place stays as the one to go back to.
    impl.NoteWindowedPlace();
    impl.context = SDL_GL_CreateContext(impl.window);
    if (!impl.context) return fail(std::string("OpenGL 3.3 core is not available on this display: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl.window, impl.context);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    std::string why;
    // The splash needs only the UI's shaders: the scene's are built after it is shown.
    GlRenderer::Options rendererOptions = options.renderer;
    rendererOptions.sceneShadersLater = true;
    impl.renderer = GlRenderer::Create(rendererOptions, why);
    if (!impl.renderer) return fail("the renderer cannot start: " + why);
    SetCurrentRenderer(impl.renderer.get());
    impl.UpdateScreenSize();
    impl.pads = std::make_unique<SdlPads>(app.input());
    SDL_StartTextInput();
    return host;
}

bool WindowedHost::PumpEvents() {
    Impl& impl = *impl_;
    // Set by Present when the renderer could not finish starting; returning false tells the caller
    // to stop.
    if (!impl.failure.empty()) return false;
    Input& input = impl.app->input();
    bool open = true;
    SDL_Event e;
    // The queue is drained even after a request to close, so input that arrived in the same batch
    // is still passed on.
    while (SDL_PollEvent(&e)) {
        // Pads come first; an event they claim never reaches the switch below.
        if (impl.pads && impl.pads->Handle(e)) continue;
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    impl.UpdateScreenSize();
                    impl.NoteWindowedPlace();
                } else if (e.window.event == SDL_WINDOWEVENT_MOVED)
                    impl.NoteWindowedPlace();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    impl.app->SetFocus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    impl.app->SetFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    open = false;
                break;
            case SDL_KEYDOWN: {
                const std::optional<Key> key = KeyOf(e.key.keysym.sym);
                if (!key) break;
                // Held keys repeat only where text editing wants it.
                if (e.key.repeat && *key != Key::backspace) break;
                // The key is also queued for the app after the switch.
                if (*key == Key::f11 && !e.key.repeat) ToggleFullscreen();
                input.QueueKeyDown(*key);
                break;
            }
            case SDL_KEYUP:
                if (const std::optional<Key> key = KeyOf(e.key.keysym.sym)) input.QueueKeyUp(*key);
                break;
            // Typed characters arrive apart from key presses, so one letter can queue both a key
            // and its text.
            case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.QueuePointerDown(impl.FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.QueuePointerUp(impl.FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) input.QueuePointerMove(impl.FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // Only the first finger down becomes the pointer. If a second one lands it is
                // ignored, and it does not take over when the first lifts; the next new touch
                // does. With no finger held, the comparisons below are false.
                if (!impl.finger) {
                    impl.finger = e.tfinger.fingerId;
                    input.QueuePointerDown(impl.FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (impl.finger == e.tfinger.fingerId) input.QueuePointerMove(impl.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (impl.finger == e.tfinger.fingerId) {
                    input.QueuePointerUp(impl.FromTouch(e.tfinger.x, e.tfinger.y));
                    impl.finger.reset();
                }
                break;
            default: break;
        }
    }
    return open;
}

void WindowedHost::Present() {
    Impl& impl = *impl_;
    // The previous picture stays up for the one frame whose scene has not run yet.
    if (impl.app->sceneLoadedThisFrame()) return;
    const glm::vec2 screen(impl.drawable);
    UiDrawList& ui = impl.ui;
    CollectUiDrawList(screen, ui);
    if (impl.overlay) impl.overlay(ui, screen);
    impl.renderer->RenderFrame(*impl.app, impl.drawable, ui);
    impl.renderer->CopyFrameTo(0, impl.drawable);
    SDL_GL_SwapWindow(impl.window);
    // Counts only pictures really swapped in, so a frame skipped above does not start this step.
    // It runs after the swap, which lets the player see the first picture while the remaining
    // shaders are built.
    if (++impl.framesShown == 1) {
        std::string why;
        if (!impl.renderer->FinishStartup(why)) {
            impl.failure = "the renderer cannot start: " + why;
            Log(impl.failure);
        }
    }
}

std::string WindowedHost::failure() const { return impl_->failure; }

long WindowedHost::framesShown() const { return impl_->framesShown; }

bool WindowedHost::SaveScreenshot(const std::string& pngPath) {
    const Picture picture = impl_->renderer->ReadScreenPixels();
    // An empty picture ends here without writing a file; otherwise the result is that of WritePng.
    if (picture.empty()) {
        Log("screenshot: no frame drawn yet for " + pngPath);
        return false;
    }
    return WritePng(pngPath, picture);
}

// In drawable pixels, the unit of the queued pointer positions, not in window points.
glm::ivec2 WindowedHost::ScreenSize() const { return impl_->drawable; }

void WindowedHost::ToggleFullscreen() {
    Impl& impl = *impl_;
    // Noted before the flag flips, as this is the last moment the windowed bounds can be read. On
    // the way back the call does nothing, because the flag is still set.
    impl.NoteWindowedPlace();
    impl.fullscreen = !impl.fullscreen;
    SDL_SetWindowFullscreen(impl.window, impl.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Done at once, so the new size does not wait for SDL's resize event.
    impl.UpdateScreenSize();
}

// Pairs the windowed bounds with the present full screen state. Passed back as Options::place, it
// reopens in full screen with the old window still remembered.
WindowPlace WindowedHost::Place() const {
    impl_->NoteWindowedPlace();
    WindowPlace place = impl_->windowed;
    place.fullscreen = impl_->fullscreen;
    return place;
}

GlRenderer& WindowedHost::renderer() { return *impl_->renderer; }

void WindowedHost::SetUiOverlay(std::function<void(UiDrawList&, glm::vec2)> overlay) { impl_->overlay = std::move(overlay); }

}  // namespace tw
