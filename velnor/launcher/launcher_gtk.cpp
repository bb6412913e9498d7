// The launcher dialog in GTK 3, the module the game loads to open the launcher.
#include "launcher/launcher_gtk.h"

#include "common/errors.h"

#include <gtk/gtk.h>
#include <libintl.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velnor {

namespace {

// Marks a text for translation where it is written; Tr translates it where it is shown.
#define N_(text) text
const char* Tr(const char* text) {
    return dgettext("velnor", text);
}

// Where a control sits, in twips (15 to a pixel at the desktop's normal size): left, top,
// width, height. Controls inside a frame count from the frame's corner.
struct Place {
    int left, top, width, height;
};

struct Control {
    const char* caption;
    Place place;
    const char* tip; // nullptr: no tool tip
};

constexpr Place kClientArea{0, 0, 5775, 3255};
constexpr Place kModeFrame{120, 120, 3255, 1095};
constexpr Place kSizeFrame{3480, 120, 2175, 1095};
constexpr Place kPerformanceFrame{120, 1320, 3255, 1335};
constexpr Place kSoundFrame{3480, 1320, 2175, 1335};

constexpr std::array<Control, kModeCount> kModes{{
    {N_("Full screen 320×240 (recommended)"),
     {240, 240, 2775, 255},
     N_("Some PCs do not support this. In that case choose 640×480.")},
    {N_("Full screen 640×480"),
     {240, 480, 2775, 255},
     N_("Choose this if your PC does not support 320×240, or if you want to play on the 640×480 "
        "game screen.")},
    {N_("Window mode"),
     {240, 720, 2775, 255},
     N_("Choose this when you do not want the screen mode to change.")},
}};

constexpr std::array<Control, kSizeCount> kSizes{{
    {N_("320×240 (standard)"),
     {240, 240, 1695, 255},
     N_("The standard game screen. When 640×480 is chosen as the screen mode, the game screen is "
        "shown in the centre.")},
    {N_("640×480"),
     {240, 480, 1695, 255},
     N_("An enlarged game screen; effects and text are also drawn in finer detail.")},
}};

// The four performance boxes sit in one frame, the two sound boxes in the other.
constexpr std::array<Control, kCheckCount> kChecks{{
    {N_("Do not show effect pictures"),
     {120, 240, 3015, 255},
     N_("Turns off the display of characters not directly related to the game.")},
    {N_("Do not draw real-time effects"),
     {120, 480, 3015, 255},
     N_("Turns off effects drawn in real time, such as lightning and large explosions.")},
    {N_("Show the multiplier in simple form"),
     {120, 720, 2895, 255},
     N_("Shows the multiplier on destroying an enemy as a picture. Check this if the game becomes "
        "extremely slow while multipliers are shown.")},
    {N_("Skip frames"),
     {120, 960, 2295, 255},
     N_("If the game stays slow whatever you do, there is nothing for it but to check this.")},
    {N_("Do not play music"), {120, 240, 1695, 255}, nullptr},
    {N_("Do not play sound effects"), {120, 480, 1695, 255}, nullptr},
}};

constexpr Control kStart{
    "S T A R T !", {4200, 2760, 1455, 345}, N_("Saves the settings and starts the game.")};
constexpr Control kQuit{N_("Quit"), {2640, 2760, 1455, 350}, N_("Saves the settings and quits.")};

// The IPA fonts at the dialog's size, and boxes, buttons and frames trimmed so that every
// control keeps to its place.
constexpr const char* kStyle = R"(
* { font-family: "IPAPGothic", "IPAGothic"; font-size: 9pt; }
checkbutton, radiobutton { padding: 0; min-height: 0; }
check, radio { min-width: 13px; min-height: 13px; margin: 0 4px 0 0; padding: 0; }
button { padding: 0 4px; min-height: 0; }
frame > label { margin: 0 4px; }
)";

struct Dialog {
    LauncherModel& model;
    double zoom = 1; // the desktop's text scale; whole pixel scales are GTK's own
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;
    std::array<GtkWidget*, kModeCount> modes{};
    std::array<GtkWidget*, kSizeCount> sizes{};
    std::array<GtkWidget*, kCheckCount> checks{};
    GtkWidget* start = nullptr;
    GtkWidget* quit = nullptr;
    bool syncing = false; // the widgets are being set from the model, not clicked
    LauncherExit exit = LauncherExit::Closed;
};

int Pixels(const Dialog& d, int twips) {
    return static_cast<int>(std::lround(twips * d.zoom / 15.0));
}

void Put(Dialog& d, GtkWidget* w, Place p, Place frame = {}) {
    gtk_widget_set_size_request(w, Pixels(d, p.width), Pixels(d, p.height));
    gtk_fixed_put(GTK_FIXED(d.fixed), w, Pixels(d, frame.left + p.left),
                  Pixels(d, frame.top + p.top));
}

// A text wider than its place takes the room up to its frame's edge, then is drawn a little
// smaller until it fits, so that the dialog keeps its size and every text shows whole in any
// language.
void FitText(GtkWidget* w, GtkWidget* label, int width, int room) {
    constexpr int kSteps = 16; // down to 60 %
    gtk_widget_show_all(w);    // a hidden widget asks for no room
    for (int step = 0;;) {
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(w, &minimum, &natural);
        if (minimum <= width) return;
        if (width < room) {
            width = std::min(minimum, room);
            int height = 0;
            gtk_widget_get_size_request(w, nullptr, &height);
            gtk_widget_set_size_request(w, width, height);
            continue;
        }
        if (++step > kSteps) return;
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_scale_new(1 - 0.025 * step));
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
        pango_attr_list_unref(attributes);
    }
}

void PutFrame(Dialog& d, const char* caption, Place p) {
    GtkWidget* frame = gtk_frame_new(Tr(caption));
    Put(d, frame, p);
    const int width = Pixels(d, p.width);
    FitText(frame, gtk_frame_get_label_widget(GTK_FRAME(frame)), width, width);
}

GtkWidget* PutControl(Dialog& d, GtkWidget* w, const Control& c, Place frame = {}) {
    if (c.tip) gtk_widget_set_tooltip_text(w, Tr(c.tip));
    Put(d, w, c.place, frame);
    // Inside a frame, as far from its right edge as the control's frame margin.
    constexpr int kMargin = 120;
    const int room = frame.width > 0 ? frame.width - c.place.left - kMargin : c.place.width;
    FitText(w, gtk_bin_get_child(GTK_BIN(w)), Pixels(d, c.place.width),
            Pixels(d, std::max(room, c.place.width)));
    return w;
}

// The widgets show the model again after every click.
void Sync(Dialog& d) {
    d.syncing = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.modes[d.model.Mode()]), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.sizes[d.model.Size()]), TRUE);
    for (int box = 0; box < kCheckCount; ++box)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.checks[box]), d.model.Checked(box));
    d.syncing = false;
}

template <typename Buttons> int IndexOf(const Buttons& buttons, GtkWidget* w) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == w) return static_cast<int>(i);
    return -1;
}

void OnToggled(GtkToggleButton* button, gpointer data) {
    Dialog& d = *static_cast<Dialog*>(data);
    if (d.syncing) return;
    GtkWidget* w = GTK_WIDGET(button);
    bool on = gtk_toggle_button_get_active(button);
    if (int i = IndexOf(d.checks, w); i >= 0) d.model.SetChecked(i, on);
    // A radio group reports the option left before the one chosen; only the latter clicks.
    if (!on) return;
    if (int i = IndexOf(d.modes, w); i >= 0) d.model.ClickMode(i);
    if (int i = IndexOf(d.sizes, w); i >= 0) d.model.ClickSize(i);
    Sync(d);
}

void Leave(Dialog& d, LauncherExit how) {
    d.exit = how;
    gtk_main_quit();
}

void OnStart(GtkButton*, gpointer data) {
    Leave(*static_cast<Dialog*>(data), LauncherExit::Start);
}

void OnQuit(GtkButton*, gpointer data) {
    Leave(*static_cast<Dialog*>(data), LauncherExit::Quit);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    Leave(*static_cast<Dialog*>(data), LauncherExit::Closed);
    return TRUE; // the dialog is destroyed once the loop has ended
}

// The tab order: START, the chosen screen mode, the chosen size, the six boxes, Quit. A radio
// group is one stop, at its chosen option; the arrow keys move within it.
std::vector<GtkWidget*> TabStops(const Dialog& d) {
    std::vector<GtkWidget*> stops{d.start, d.modes[d.model.Mode()], d.sizes[d.model.Size()]};
    stops.insert(stops.end(), d.checks.begin(), d.checks.end());
    stops.push_back(d.quit);
    return stops;
}

int StopOf(const Dialog& d, GtkWidget* focus) {
    if (IndexOf(d.modes, focus) >= 0) return 1;
    if (IndexOf(d.sizes, focus) >= 0) return 2;
    return IndexOf(TabStops(d), focus);
}

gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    Dialog& d = *static_cast<Dialog*>(data);
    bool back = key->keyval == GDK_KEY_ISO_Left_Tab;
    if (key->keyval != GDK_KEY_Tab && !back) return FALSE;
    std::vector<GtkWidget*> stops = TabStops(d);
    int n = static_cast<int>(stops.size());
    int at = StopOf(d, gtk_window_get_focus(GTK_WINDOW(d.window)));
    int next = at < 0 ? 0 : (at + (back ? n - 1 : 1)) % n;
    gtk_widget_grab_focus(stops[static_cast<size_t>(next)]);
    return TRUE;
}

void ApplyStyle() {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

template <size_t N>
void PutOptions(Dialog& d, std::array<GtkWidget*, N>& buttons, const std::array<Control, N>& c,
                Place frame) {
    GSList* group = nullptr;
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = gtk_radio_button_new_with_label(group, Tr(c[i].caption));
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(buttons[i]));
        PutControl(d, buttons[i], c[i], frame);
        g_signal_connect(buttons[i], "toggled", G_CALLBACK(OnToggled), &d);
    }
}

void PutChecks(Dialog& d) {
    for (int box = 0; box < kCheckCount; ++box) {
        Place frame = box < kNoBgmBox ? kPerformanceFrame : kSoundFrame;
        d.checks[box] = gtk_check_button_new_with_label(Tr(kChecks[box].caption));
        PutControl(d, d.checks[box], kChecks[box], frame);
        g_signal_connect(d.checks[box], "toggled", G_CALLBACK(OnToggled), &d);
    }
}

void Build(Dialog& d) {
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d.window), Tr(N_("Config")));
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(d.window), GDK_WINDOW_TYPE_HINT_DIALOG);
    d.fixed = gtk_fixed_new();
    gtk_widget_set_size_request(d.fixed, Pixels(d, kClientArea.width),
                                Pixels(d, kClientArea.height));
    gtk_container_add(GTK_CONTAINER(d.window), d.fixed);
    // Frames first, so that they are drawn under their controls.
    PutFrame(d, N_("Screen mode"), kModeFrame);
    PutFrame(d, N_("Game screen size"), kSizeFrame);
    PutFrame(d, N_("Performance"), kPerformanceFrame);
    PutFrame(d, N_("Sound"), kSoundFrame);
    PutOptions(d, d.modes, kModes, kModeFrame);
    PutOptions(d, d.sizes, kSizes, kSizeFrame);
    PutChecks(d);
    d.start = PutControl(d, gtk_button_new_with_label(Tr(kStart.caption)), kStart);
    d.quit = PutControl(d, gtk_button_new_with_label(Tr(kQuit.caption)), kQuit);
    g_signal_connect(d.start, "clicked", G_CALLBACK(OnStart), &d);
    g_signal_connect(d.quit, "clicked", G_CALLBACK(OnQuit), &d);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(OnDelete), &d);
    g_signal_connect(d.window, "key-press-event", G_CALLBACK(OnKey), &d);
}

} // namespace

void SetUpLauncherLanguage(const std::string& localeFolder) {
    // A language setting that is not UTF-8 text names no language the system has, and the
    // toolkit's picture loader stops the program on it: it is set aside, as if it were not
    // there, before anything reads it.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && !g_utf8_validate(value, -1, nullptr)) unsetenv(name);
    }
    // Only the messages follow the desktop's language: numbers stay in the C locale.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain("velnor", localeFolder.c_str());
    // GTK takes UTF-8 whatever the character locale is.
    bind_textdomain_codeset("velnor", "UTF-8");
}

namespace {

void SetIcons(const std::string& path) {
    GList* icons = nullptr;
    for (int size : {16, 24, 32, 48, 64})
        if (GdkPixbuf* icon = gdk_pixbuf_new_from_file_at_size(path.c_str(), size, size, nullptr))
            icons = g_list_append(icons, icon);
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

} // namespace

LauncherExit ShowLauncherDialog(LauncherModel& model, const std::string& iconPath) {
    // The game formats its numbers in the C locale; GTK must not change it.
    gtk_disable_setlocale();
    g_set_prgname("velnor");
    if (!gtk_init_check(nullptr, nullptr))
        throw GameError("cannot open the launcher: no display to show it on (is DISPLAY set?)");
    ApplyStyle();
    if (!iconPath.empty()) SetIcons(iconPath);
    Dialog d{model};
    double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    if (dpi > 96) d.zoom = dpi / 96;
    Build(d);
    Sync(d);
    gtk_widget_show_all(d.window);
    gtk_widget_grab_focus(d.start);
    gtk_main();
    gtk_widget_destroy(d.window);
    while (gtk_events_pending()) gtk_main_iteration();
    return d.exit;
}

extern "C" LauncherExit velnor_launcher_dialog(LauncherModel& model, const char* localeFolder,
                                               const char* iconPath) {
    SetUpLauncherLanguage(localeFolder);
    return ShowLauncherDialog(model, iconPath);
}

} // namespace velnor
