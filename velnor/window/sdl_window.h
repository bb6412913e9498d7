// The game window: SDL start-up, window placement, presenting the picture and the caption.
#pragma once

#include "pixels/surface.h"
#include "platform/display_modes.h"
#include "window/changed_rows.h"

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

// The game window: a window, or the whole desktop, showing the player's screen at the largest
// whole zoom that fits, sharp pixels, black around it. On the backdrop screen the game's
// picture sits on the backdrop.
class SdlWindow {
  public:
    // Opens the window as window mode plans it, at the whole zoom given (of the 320×240
    // picture) when it fits, else at the largest that fits; it shows with the first picture.
    explicit SdlWindow(const GameWindowPlan& plan, int zoom = 0);

    // Makes the window what a full-screen choice planned: the desktop's full screen showing
    // the planned screen, or the bordered fallback, which keeps its place.
    void Apply(const GameWindowPlan& plan, const Surface& backdrop);
    // False when the picture is the one shown last, which is not sent again. Only the rows
    // `drawn` says may differ from the picture given last are compared with it.
    bool Present(const Surface& picture, const RowsDrawn& drawn);
    // Draws the last picture again (after the window was uncovered or resized).
    void Redraw();
    // Back from the desktop's full screen to a window; a window stays as it is.
    void LeaveFullScreen();
    void SetCaption(const std::string& text);

    // Between the window and the desktop's full screen, keeping the layout; the launcher's
    // screen mode that opens it this way (1 full screen 320×240, 2 full screen 640×480, 3 a
    // window).
    int ToggleFullScreen();
    // The whole zoom of the window, as a zoom of the 320×240 picture; 0 in full screen.
    int WindowZoom() const;
    // The picture a task list shows for the window.
    void SetIcon(const Surface& icon);

  private:
    SDL_Point FittingSize() const;
    SDL_Texture* MakeTexture(int w, int h);
    Rows ChangedRows(const Surface& picture, bool all, const RowsDrawn& drawn);
    bool PresentRendered(const Surface& picture, const RowsDrawn& drawn);
    bool PresentDirect(const Surface& picture, const RowsDrawn& drawn);

    template <typename T, void (*Destroy)(T*)> struct Deleter {
        void operator()(T* p) const { Destroy(p); }
    };
    std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Renderer, Deleter<SDL_Renderer, SDL_DestroyRenderer>> renderer_;
    using Texture = std::unique_ptr<SDL_Texture, Deleter<SDL_Texture, SDL_DestroyTexture>>;
    GameWindowPlan plan_;
    int zoom_ = 0; // asked for, of the 320×240 picture; 0: the largest that fits
    Texture texture_;
    Texture backdrop_;
    int textureW_ = 0, textureH_ = 0;
    bool shown_ = false;
    // The picture shown last: one equal to it is not sent again.
    Surface lastPicture_;
    // Without a GPU the picture is enlarged straight into the window's own pixels and sent from
    // there, with no renderer. Those pixels are drawn again in full, black around the picture
    // and the backdrop, when they are new (the window changed) or the plan changed.
    bool direct_ = false;
    bool repaint_ = true;
    Surface backdropPicture_;
};

} // namespace velnor
