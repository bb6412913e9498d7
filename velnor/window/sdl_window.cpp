// The game window: SDL start-up, window placement, presenting the picture and the caption.
#include "sdl_window.h"

#include "common/errors.h"
#include "window/sdl_window_x11.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velnor {

namespace {

// What failed, and why as SDL said it: callers clear SDL's error before the call that failed,
// so that an older error of another part (the sound's) is never taken for the cause.
[[noreturn]] void Fail(const std::string& what) {
    const char* why = SDL_GetError();
    throw GameError(what + ": " + (*why ? why : "SDL gave no reason"));
}

// Room left for the window frame and the desktop's panels when choosing the zoom.
constexpr int kFrameRoom = 64;

// A GPU shows itself as a render node of the kernel. Without one, SDL's usual OpenGL renderer
// runs on a software OpenGL: measured under Xvfb it took 22 % of a core and 87 MB for what
// SDL's own software renderer does with a few per cent and a few megabytes, same pixels (a
// whole zoom, nearest pixel). SDL_RENDER_DRIVER still chooses, for whoever sets it.
bool HasGpu() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// The window's own pixels come from the display server under X11. SDL's Wayland driver has
// none: it would make them with a renderer of its own, and without one, as the framebuffer hint
// below asks, there are no window pixels at all.
bool HasOwnPixels() {
    return std::string_view(SDL_GetCurrentVideoDriver()) != "wayland";
}

// Without a GPU even SDL's software renderer copies each picture twice before the display
// sees it (into a texture, then enlarged into the window); enlarging it straight into the
// window's own pixels, whose layout is ours (0x00RRGGBB words), is one copy; at the picture's
// own size those pixels are also what the next picture is compared with.
bool DrawsDirect(SDL_Window* window, bool gpu) {
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    return !gpu && HasOwnPixels() && !(asked && *asked) &&
           SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888;
}

} // namespace

SdlSession::SdlSession() {
    // The desktop names the game: in its list of what keeps the screen saver off, too.
    SDL_SetHint(SDL_HINT_APP_NAME, "velnor");
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, "Playing velnor");
    // The compositor is bypassed in full screen only (SdlWindow sets it), never for a window
    // among others on the desktop.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Full screen steps aside for a window the player turns to: it would stay over it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    SDL_ClearError();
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
    SDL_ClearError();
    window_.reset(SDL_CreateWindow(
        "velnor", screen.x + std::max(at.x, 0), screen.y + std::max(at.y, 0), size.x, size.y,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) Fail("cannot open the game window");
    SDL_SetWindowMinimumSize(window_.get(), plan_.screenW, plan_.screenH);
    // The mouse pointer is invisible over the game.
    SDL_ShowCursor(SDL_DISABLE);
    const bool gpu = HasGpu();
    // The window's own pixels would otherwise be shown through OpenGL too.
    if (!gpu && HasOwnPixels()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    direct_ = DrawsDirect(window_.get(), gpu);
    if (direct_) return;
    // Without window pixels of its own (Wayland), SDL's software renderer would draw into a
    // texture of an OpenGL renderer: that renderer alone, on the CPU, is one copy less.
    SDL_ClearError();
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, gpu || !HasOwnPixels() ? 0 : SDL_RENDERER_SOFTWARE));
    if (!renderer_) Fail("cannot draw into the game window");
    // Whole zoom, nearest pixel: the picture stays sharp, black around it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_RenderSetLogicalSize(renderer_.get(), plan_.screenW, plan_.screenH);
    SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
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
    BypassCompositor(window_.get(), plan_.fullScreen);
    SDL_SetWindowMinimumSize(window_.get(), plan_.screenW, plan_.screenH);
    // In full screen, this is the size the window comes back to.
    SDL_Point size = FittingSize();
    SDL_SetWindowSize(window_.get(), size.x, size.y);
    repaint_ = true;
    if (direct_) {
        backdropPicture_ = plan_.backdrop ? backdrop : Surface();
    } else {
        SDL_RenderSetLogicalSize(renderer_.get(), plan_.screenW, plan_.screenH);
        backdrop_.reset();
        if (plan_.backdrop) {
            backdrop_.reset(MakeTexture(backdrop.Width(), backdrop.Height()));
            SDL_UpdateTexture(backdrop_.get(), nullptr, backdrop.Pixels().data(),
                              backdrop.Width() * static_cast<int>(sizeof(uint32_t)));
        }
    }
    SDL_ClearError();
    if (plan_.fullScreen &&
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Fail("cannot show the game full screen");
}

SDL_Texture* SdlWindow::MakeTexture(int w, int h) {
    SDL_ClearError();
    SDL_Texture* t = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) Fail("cannot make the picture of the game window");
    return t;
}

bool SdlWindow::Present(const Surface& picture, const RowsDrawn& drawn) {
    if (!shown_) {
        // The window shows when there is something to see, and takes the keys.
        SDL_ShowWindow(window_.get());
        SDL_RaiseWindow(window_.get());
        shown_ = true;
    }
    return direct_ ? PresentDirect(picture, drawn) : PresentRendered(picture, drawn);
}

// Rows of the picture that differ from the one shown last, which is kept up to date.
Rows SdlWindow::ChangedRows(const Surface& picture, bool all, const RowsDrawn& drawn) {
    if (picture.Width() != lastPicture_.Width() || picture.Height() != lastPicture_.Height()) {
        lastPicture_.Resize(picture.Width(), picture.Height());
        all = true;
    }
    const auto pitch = static_cast<size_t>(picture.Width());
    return CopyChangedRows(picture.Row(0), pitch, lastPicture_.Row(0), pitch, picture.Width(),
                           picture.Height(), all, drawn);
}

bool SdlWindow::PresentRendered(const Surface& picture, const RowsDrawn& drawn) {
    const int w = picture.Width(), h = picture.Height();
    const bool fresh = w != textureW_ || h != textureH_;
    if (fresh) {
        texture_.reset(MakeTexture(w, h));
        textureW_ = w;
        textureH_ = h;
    }
    Rows rows = ChangedRows(picture, fresh, drawn);
    if (rows.Empty() && !repaint_) return false;
    if (!rows.Empty()) {
        // Our pixels are 0x00RRGGBB words, which is SDL's RGB888.
        SDL_Rect changed{0, rows.first, w, rows.last - rows.first};
        SDL_UpdateTexture(texture_.get(), &changed, picture.Row(rows.first),
                          w * static_cast<int>(sizeof(uint32_t)));
    }
    repaint_ = false;
    Redraw();
    return !rows.Empty();
}

// The screen's picture at the largest whole zoom that fits the window's pixels, centred, black
// around it: only the rows that changed are enlarged and sent, and nothing when none did.
bool SdlWindow::PresentDirect(const Surface& picture, const RowsDrawn& drawn) {
    SDL_ClearError();
    SDL_Surface* pixels = SDL_GetWindowSurface(window_.get());
    if (!pixels) Fail("cannot draw into the game window");
    const int zoom = std::max(1, std::min(pixels->w / plan_.screenW, pixels->h / plan_.screenH));
    const int left = std::max((pixels->w - plan_.screenW * zoom) / 2, 0);
    const int top = std::max((pixels->h - plan_.screenH * zoom) / 2, 0);
    const size_t pitch = static_cast<size_t>(pixels->pitch) / sizeof(uint32_t);
    auto at = [&](int x, int y) {
        return static_cast<uint32_t*>(pixels->pixels) + static_cast<size_t>(y) * pitch + x;
    };
    // How much of a picture placed at (x, y) lies on the screen and in the window's pixels.
    auto fits = [&](int x, int y, const Surface& p) {
        return SDL_Point{
            std::clamp(std::min(plan_.screenW * zoom + left, pixels->w) - x, 0, p.Width() * zoom) /
                zoom,
            std::clamp(std::min(plan_.screenH * zoom + top, pixels->h) - y, 0, p.Height() * zoom) /
                zoom};
    };
    // SDL makes the window's pixels afresh whenever the window changed: ours carry a mark.
    const bool all = repaint_ || pixels->userdata != this;
    if (all) {
        SDL_FillRect(pixels, nullptr, 0);
        const SDL_Point size = fits(left, top, backdropPicture_);
        EnlargeRows(backdropPicture_.Row(0), static_cast<size_t>(backdropPicture_.Width()), size.x,
                    size.y, at(left, top), pitch, zoom);
    }
    const int x = left + plan_.gameX * zoom, y = top + plan_.gameY * zoom;
    const SDL_Point size = fits(x, y, picture);
    Rows rows;
    if (zoom == 1) {
        // At the picture's own size the window's pixels are the copy of what was shown last:
        // one kept from a larger window goes.
        if (lastPicture_.Width() != 0) lastPicture_ = Surface();
        rows = CopyChangedRows(picture.Row(0), static_cast<size_t>(picture.Width()), at(x, y),
                               pitch, size.x, size.y, all, drawn);
    } else {
        rows = ChangedRows(picture, all, drawn);
        rows.last = std::min(rows.last, size.y);
        if (!rows.Empty())
            EnlargeRows(picture.Row(rows.first), static_cast<size_t>(picture.Width()), size.x,
                        rows.last - rows.first, at(x, y + rows.first * zoom), pitch, zoom);
    }
    if (all) {
        pixels->userdata = this;
        repaint_ = false;
        SDL_UpdateWindowSurface(window_.get());
    } else if (!rows.Empty()) {
        SDL_Rect changed{x, y + rows.first * zoom, size.x * zoom, (rows.last - rows.first) * zoom};
        SDL_UpdateWindowSurfaceRects(window_.get(), &changed, 1);
    }
    // Drawn in full, it was not compared; cut by a window too small for it, only the part
    // shown was: either way it may differ from the picture before.
    return all || !rows.Empty() || size.x < picture.Width() || size.y < picture.Height();
}

void SdlWindow::Redraw() {
    if (direct_) {
        // The window's pixels still hold the picture unless SDL made them afresh; then the next
        // picture draws them again in full.
        SDL_Surface* pixels = SDL_GetWindowSurface(window_.get());
        if (pixels && pixels->userdata == this && !repaint_)
            SDL_UpdateWindowSurface(window_.get());
        else
            repaint_ = true;
        return;
    }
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
