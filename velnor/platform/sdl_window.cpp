// The game window: SDL start-up, window placement, presenting the picture and the caption.
#include "sdl_window.h"

#include "core/errors.h"

#include <algorithm>

namespace velnor {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw GameError(what + ": " + SDL_GetError());
}

constexpr int kTwipsPerPixel = 15;
// A window of 640 × 480 shows the 320 × 240 screen at a size that is comfortable to play.
constexpr int kMaxZoom = 2;
// Room left for the window frame and the desktop's panels when choosing the zoom.
constexpr int kFrameRoom = 64;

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

SDL_Point WindowPlacement(int screenW, int screenH, int windowW, int windowH) {
    int left = screenW * kTwipsPerPixel / 2 - windowW * kTwipsPerPixel / 2;
    int top = screenH * kTwipsPerPixel / 2 - windowH * kTwipsPerPixel / 2 - 200;
    return {left / kTwipsPerPixel, top / kTwipsPerPixel};
}

SdlWindow::SdlWindow(int pictureW, int pictureH) {
    SDL_Rect screen{0, 0, pictureW, pictureH};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Rect usable = screen;
    SDL_GetDisplayUsableBounds(0, &usable);
    int zoom = kMaxZoom;
    while (zoom > 1 && (pictureW * zoom > usable.w || pictureH * zoom > usable.h - kFrameRoom))
        --zoom;
    int w = pictureW * zoom, h = pictureH * zoom;
    SDL_Point at = WindowPlacement(screen.w, screen.h, w, h);
    // Keep the title bar on the screen.
    window_.reset(
        SDL_CreateWindow("velnor", screen.x + at.x, screen.y + std::max(at.y, 0), w, h, 0));
    if (!window_) Fail("cannot open the game window");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) Fail("cannot draw into the game window");
    // Whole zoom, nearest pixel: the picture stays sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_RenderSetLogicalSize(renderer_.get(), pictureW, pictureH);
    SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
    MakeTexture(pictureW, pictureH);
    // The mouse pointer is invisible over the game.
    SDL_ShowCursor(SDL_DISABLE);
}

void SdlWindow::MakeTexture(int w, int h) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!texture_) Fail("cannot make the picture of the game window");
    textureW_ = w;
    textureH_ = h;
}

void SdlWindow::Present(const Surface& picture) {
    if (picture.Width() != textureW_ || picture.Height() != textureH_)
        MakeTexture(picture.Width(), picture.Height());
    // Our pixels are 0x00RRGGBB words, which is SDL's RGB888.
    SDL_UpdateTexture(texture_.get(), nullptr, picture.Pixels().data(),
                      picture.Width() * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
}

void SdlWindow::SetCaption(const std::string& text) {
    SDL_SetWindowTitle(window_.get(), text.c_str());
}

} // namespace velnor
