#include "platform/desktop/Desktop.h"

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/desktop/AudioMixer.h"
#include "platform/desktop/DisplayOptions.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/Pipeline.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/UiPainter.h"
#include "platform/desktop/Window.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/net/OpenUrl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiElements.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <thread>

namespace platform::desktop {
namespace {

constexpr float kLongestStep = 0.1f;     // seconds; a stall (a drag of the window) is not replayed
constexpr float kHintFade = 0.6f;        // seconds the controls hint takes to fade out
constexpr float kFootstepVolume = 0.35f; // under the music: heard, not noticed
const char* const kFootstepClip = "sounds/footstep.sound.json";

using Clock = std::chrono::steady_clock;

// The OpenGL side of the ImGui back ends, paired so that shutdown follows start-up.
struct ImGuiBackends {
    ImGuiBackends(SDL_Window* window, void* context) {
        ImGui_ImplSDL2_InitForOpenGL(window, context);
        ImGui_ImplOpenGL3_Init("#version 330 core");
    }
    ~ImGuiBackends() {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGuiBackends(const ImGuiBackends&) = delete;
    ImGuiBackends& operator=(const ImGuiBackends&) = delete;
};

// ImGui's OpenGL back end uploads the font atlas as RGBA, 8 MB for three sizes of two faces. Its
// glyphs are white with their coverage in alpha, so one channel holds them: the same texture is
// given a single channel, read back as white with that alpha. Call after the back end has made
// the texture and before the atlas's CPU copies are cleared.
void shrinkFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!pixels || !io.Fonts->TexID) return;
    glBindTexture(GL_TEXTURE_2D,
                  static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID)));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

} // namespace

DesktopResult run(Engine& engine, const DesktopConfig& config) {
    DesktopResult result;
    std::string error;
    if (config.fullscreen) {
        DisplayOptions options = displayOptions();
        options.fullscreen = true;
        setDisplayOptions(options);
    }
    auto window =
        Window::open(config.title, config.width, config.height, displayOptions().fullscreen, error);
    if (!window) {
        logError("The game window did not open: " + error);
        result.exitCode = 1;
        return result;
    }
    SceneRenderer renderer;
    if (!renderer.init(error)) {
        logError("The renderer did not start: " + error);
        result.exitCode = 1;
        return result;
    }
    UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    if (!warning.empty()) logWarning(warning);
    const ImGuiBackends backends(window->sdl(), window->glContext());
    InputMapper input(engine, config.bindings);
    AudioMixer audio(engine);
    // A player at a desktop expects "Rate us" and the privacy page to open in the browser.
    engine.service<UrlOpener>().setUseSystemOpener(true);

    // The controls hint names the keys as bound now; remade when the bindings change.
    const auto& bindings = engine.service<InputBindingsService>();
    std::uint64_t hintVersion = 0;
    std::string controlsHint;
    bool running = true;
    bool paused = false; // minimised or in the background: the game's time stands still
    float hint = 1;      // opacity of the controls hint
    int screenWidth = 0, screenHeight = 0; // as the UI kit was last told
    auto last = Clock::now();
    FrameEvents events; // gathered between two steps for the frame hook
    for (int frame = 0; running && (config.frames < 0 || frame < config.frames); ++frame) {
        const auto frameStart = Clock::now();
        int width = 0, height = 0;
        window->drawableSize(width, height);
        if (width >= 1 && height >= 1 && (width != screenWidth || height != screenHeight)) {
            ui::setScreenSize(static_cast<float>(width), static_cast<float>(height));
            screenWidth = width;
            screenHeight = height;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT) {
                const auto w = e.window.event;
                const bool away = w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_FOCUS_LOST;
                const bool back =
                    w == SDL_WINDOWEVENT_RESTORED || w == SDL_WINDOWEVENT_FOCUS_GAINED;
                if ((away && !paused) || (back && paused)) {
                    paused = away;
                    engine.broadcastApplicationFocus(!paused);
                    engine.broadcastApplicationPause(paused);
                    events.focus.push_back(!paused);
                }
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                    DisplayOptions options = displayOptions();
                    options.fullscreen = !options.fullscreen;
                    setDisplayOptions(options);
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F9) ++events.marks;
                if (e.key.keysym.scancode == SDL_SCANCODE_F3)
                    renderer.setNavigationOverlay(!renderer.navigationOverlay());
            }
            input.handle(e, painter);
        }
        if (!running) break;
        if (paused && config.fixedDt <= 0) {
            // Nothing advances in the background; wake for the event that brings the window back.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            --frame;
            continue;
        }

        input.apply();
        const auto now = Clock::now();
        const float wall = std::chrono::duration<float>(now - last).count();
        last = now;
        float dt = config.fixedDt > 0 ? config.fixedDt : std::clamp(wall, 1e-4f, kLongestStep);
        if (config.onFrame) {
            events.frame = frame;
            events.dt = dt;
            config.onFrame(events);
            dt = events.dt;
        }
        events = {};
        engine.step(dt);
        audio.update();

        // The options as they stand now: an options panel may have changed them this step.
        const DisplayOptions options = displayOptions();
        window->setFullscreen(options.fullscreen);
        window->setVsync(options.vsync);
        window->drawableSize(width, height);
        const std::vector<ui::Element> elements = ui::elements();
        // Under a full-screen opaque fader or loading screen the 3D view would not be seen: the
        // window is cleared to its colour, and the painter leaves it and what lies under it out.
        const ScreenCover cover =
            screenCover(elements, static_cast<float>(width), static_cast<float>(height));
        if (cover.index >= 0 || !renderer.render(width, height, Time::deltaTime(), options)) {
            const Color clear = cover.index >= 0 ? cover.color : Color{0.08f, 0.1f, 0.16f, 1};
            glViewport(0, 0, width, height);
            applyPipeline(Pipeline::Opaque);
            glClearColor(clear.r, clear.g, clear.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (renderer.takeFootfalls() > 0) audio.playEffect(kFootstepClip, kFootstepVolume);
        if (Input::getAxisRaw("Horizontal") != 0 || Input::getAxisRaw("Vertical") != 0 ||
            input.hasMoved())
            hint = std::max(0.f, hint - dt / kHintFade);
        const bool inLevel = findGameObjectWithTag("Player") != nullptr;

        ImGui_ImplOpenGL3_NewFrame();
        // The font atlas lives on the GPU from the first frame on, in one channel; its CPU copies
        // (some 10 MB for three sizes of two faces) can go.
        if (frame == 0) {
            shrinkFontTexture();
            ImGui::GetIO().Fonts->ClearTexData();
        }
        ImGui_ImplSDL2_NewFrame();
        painter.begin(width, height, dt);
        painter.paintElements(elements, input.pointerLook());
        painter.paintGuiButtons(input.pointerPosition(), input.pointerDown());
        if (inLevel && bindings.version() != hintVersion) {
            hintVersion = bindings.version();
            controlsHint = platform::controlsHint(bindings.bindings());
        }
        // A paused game shows its panels (pause, options) where the hint would be.
        if (inLevel && Time::timeScale() > 0) painter.paintHint(controlsHint, hint);
        painter.end();
        applyPipeline(Pipeline::Overlay);
        ImGui_ImplOpenGL3_RenderDrawData(painter.drawData());

        for (const ScreenshotRequest& shot : config.screenshots)
            if (shot.frame == frame && !writeScreenshot(shot.file, width, height, error)) {
                logError(error);
                result.exitCode = 1;
            }
        window->swap();
        if (options.frameCap > 0)
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration<double>(1.0 / options.frameCap));
        result.frames.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
        if (engine.quitRequested()) running = false;
    }
    return result;
}

} // namespace platform::desktop
