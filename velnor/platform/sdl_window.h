// The game window: SDL start-up, window placement, presenting the picture and the caption.
#pragma once

#include "core/surface.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace velnor {

// SDL for the whole run: video and events, joysticks when the machine has them. A machine
// without a display is a GameError; SDL is shut down when this ends.
class SdlSession {
  public:
    SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();
};

// Top-left corner of a window of the given size on a screen: centred horizontally, its top
// 200 twips above the vertical centre, both halves whole twips rounded towards zero.
SDL_Point WindowPlacement(int screenW, int screenH, int windowW, int windowH);

// A fixed-size window showing a picture of the given size at a whole zoom, sharp pixels.
class SdlWindow {
  public:
    SdlWindow(int pictureW, int pictureH);

    void Present(const Surface& picture);
    void SetCaption(const std::string& text);

  private:
    void MakeTexture(int w, int h);

    template <typename T, void (*Destroy)(T*)> struct Deleter {
        void operator()(T* p) const { Destroy(p); }
    };
    std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Renderer, Deleter<SDL_Renderer, SDL_DestroyRenderer>> renderer_;
    std::unique_ptr<SDL_Texture, Deleter<SDL_Texture, SDL_DestroyTexture>> texture_;
    int textureW_ = 0, textureH_ = 0;
};

} // namespace velnor
