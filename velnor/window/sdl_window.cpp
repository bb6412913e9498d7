// The game window: SDL start-up, window placement, presenting the picture and the caption.
#include "sdl_window.h"

#include "core/errors.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velnor {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw GameError(what + ": " + SDL_GetError());
}

// Room left for the window frame and the desktop's panels when choosing the zoom.
constexpr int kFrameRoom = 64;

// A GPU shows itself as a render node of the kernel. Without one, SDL's usual OpenGL renderer
// runs on a software OpenGL: measured under Xvfb it took 22 % of a core and 87 MB for what
// SDL's own software renderer does with a few per cent and a few megabytes, same pixels (a
// whole zoom, nearest pixel). SDL_RENDER_DRIVER still chooses, for whoever sets it.
Uint32 RendererFlags() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return 0;
    return SDL_RENDERER_SOFTWARE;
}

} // namespace

SdlSession::SdlSession() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot open the game window");
    // SDL falls back to a window nobody can see; unless that was asked for, there is no display.
    std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        SDL_Quit();
        throw GameError("cannot open the game window: no display to show it on (is DISPLAY set?)");
    }
    // Without joystick support the game plays from the keyboard.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

SdlSession::~SdlSession() {
    SDL_Quit();
}

SdlWindow::SdlWindow(const GameWindowPlan& plan, int zoom) : plan_(plan), zoom_(zoom) {
    SDL_Rect screen{0, 0, plan_.screenW, plan_.screenH};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Point size = FittingSize();
    WindowPoint at = WindowPlacement(screen.w, screen.h, size.x, size.y);
    // Keep the title bar on the screen.
    window_.reset(SDL_CreateWindow(
        "velnor", screen.x + std::max(at.x, 0), screen.y + std::max(at.y, 0), size.x, size.y,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) Fail("cannot open the game window");
    SDL_SetWindowMinimumSize(window_.get(), plan_.screenW, plan_.screenH);
    const Uint32 flags = RendererFlags();
    // The software renderer's window surface would otherwise be shown through OpenGL too.
    if (flags & SDL_RENDERER_SOFTWARE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
    if (!renderer_) Fail("cannot draw into the game window");
    // Whole zoom, nearest pixel: the picture stays sharp, black around it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_RenderSetLogicalSize(renderer_.get(), plan_.screenW, plan_.screenH);
    SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
    // The mouse pointer is invisible over the game.
    SDL_ShowCursor(SDL_DISABLE);
}

// The player's screen at the zoom asked for, at most the largest whole zoom that leaves room for
// the window frame and the desktop's panels.
SDL_Point SdlWindow::FittingSize() const {
    SDL_Rect usable{0, 0, plan_.screenW, plan_.screenH};
    SDL_GetDisplayUsableBounds(0, &usable);
    int zoom = velnor::WindowZoom(plan_.screenW, plan_.screenH, usable.w, usable.h - kFrameRoom);
    // The zoom kept is the 320×240 picture's: a 640×480 screen takes half of it.
    if (zoom_ > 0) zoom = std::min(zoom, std::max(1, zoom_ * 320 / plan_.screenW));
    return {plan_.screenW * zoom, plan_.screenH * zoom};
}

void SdlWindow::Apply(const GameWindowPlan& plan, const Surface& backdrop) {
    plan_ = plan;
    SDL_SetWindowAlwaysOnTop(window_.get(), plan_.topmost ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowMinimumSize(window_.get(), plan_.screenW, plan_.screenH);
    // In full screen, this is the size the window comes back to.
    SDL_Point size = FittingSize();
    SDL_SetWindowSize(window_.get(), size.x, size.y);
    SDL_RenderSetLogicalSize(renderer_.get(), plan_.screenW, plan_.screenH);
    backdrop_.reset();
    if (plan_.backdrop) {
        backdrop_.reset(MakeTexture(backdrop.Width(), backdrop.Height()));
        SDL_UpdateTexture(backdrop_.get(), nullptr, backdrop.Pixels().data(),
                          backdrop.Width() * static_cast<int>(sizeof(uint32_t)));
    }
    if (plan_.fullScreen &&
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Fail("cannot show the game full screen");
}

SDL_Texture* SdlWindow::MakeTexture(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) Fail("cannot make the picture of the game window");
    return t;
}

void SdlWindow::Present(const Surface& picture) {
    if (!shown_) {
        // The window shows when there is something to see, and takes the keys.
        SDL_ShowWindow(window_.get());
        SDL_RaiseWindow(window_.get());
        shown_ = true;
    }
    if (picture.Width() != textureW_ || picture.Height() != textureH_) {
        texture_.reset(MakeTexture(picture.Width(), picture.Height()));
        textureW_ = picture.Width();
        textureH_ = picture.Height();
    }
    // Our pixels are 0x00RRGGBB words, which is SDL's RGB888.
    SDL_UpdateTexture(texture_.get(), nullptr, picture.Pixels().data(),
                      picture.Width() * static_cast<int>(sizeof(uint32_t)));
    Redraw();
}

void SdlWindow::Redraw() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (backdrop_) {
        SDL_Rect screen{0, 0, plan_.screenW, plan_.screenH};
        SDL_RenderCopy(renderer_.get(), backdrop_.get(), &screen, &screen);
    }
    if (texture_) {
        SDL_Rect at{plan_.gameX, plan_.gameY, textureW_, textureH_};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &at);
    }
    SDL_RenderPresent(renderer_.get());
}

void SdlWindow::LeaveFullScreen() {
    if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(window_.get(), 0);
    Redraw();
}

void SdlWindow::SetCaption(const std::string& text) {
    SDL_SetWindowTitle(window_.get(), text.c_str());
}

} // namespace velnor
