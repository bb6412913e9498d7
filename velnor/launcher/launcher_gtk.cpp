// The launcher dialog in GTK 3, the module the game loads to open the launcher.
#include "launcher/launcher_gtk.h"

#include "core/errors.h"

#include <gtk/gtk.h>

#include <array>
#include <cmath>
#include <vector>

namespace velnor {

namespace {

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
    {"フルスクリーン320×240（推奨）",
     {240, 240, 2775, 255},
     "PCによっては対応していない場合があります。その場合は640×480にして下さい。"},
    {"フルスクリーン640×480",
     {240, 480, 2775, 255},
     "PCが320×240に対応していない場合や、640×480のゲーム画面でプレイしたい場合選択してください。"},
    {"ウィンドウモード",
     {240, 720, 2775, 255},
     "画面モードを切り替えたくないときに選択してください。"},
}};

constexpr std::array<Control, kSizeCount> kSizes{{
    {"320×240（標準）",
     {240, 240, 1695, 255},
     "標準のゲーム画面です。画面モードで640×480を選択している場合、中心にゲーム画面が表示されます"
     "。"},
    {"640×480",
     {240, 480, 1695, 255},
     "拡大されたゲーム画面になります。また、エフェクト描画や文字描画が細やかになります。"},
}};

// The four performance boxes sit in one frame, the two sound boxes in the other.
constexpr std::array<Control, kCheckCount> kChecks{{
    {"エフェクト画像を表示しない",
     {120, 240, 3015, 255},
     "ゲームに直接関係の無いキャラクタの表示をオフにします。"},
    {"リアルタイムエフェクトを描画しない",
     {120, 480, 3015, 255},
     "稲妻や大型の爆発など、リアルタイムに描画しているエフェクトをオフにします。"},
    {"倍率を簡易表示する",
     {120, 720, 2895, 255},
     "敵破壊時の倍率表示を画像で表示します。倍率表示時に極端に重くなる場合はチェックを入れてみてく"
     "ださい。"},
    {"フレームスキップをする",
     {120, 960, 2295, 255},
     "どうしても、なにをやってもゲームが重いときは、仕方ないのでチェックを入れてみてください。"},
    {"BGMを鳴らさない", {120, 240, 1695, 255}, nullptr},
    {"SEを鳴らさない", {120, 480, 1695, 255}, nullptr},
}};

constexpr Control kStart{
    "S T A R T !", {4200, 2760, 1455, 345}, "設定を保存し、ゲームを起動します。"};
constexpr Control kQuit{"終　了", {2640, 2760, 1455, 350}, "設定を保存し、終了します。"};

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

void PutFrame(Dialog& d, const char* caption, Place p) {
    Put(d, gtk_frame_new(caption), p);
}

GtkWidget* PutControl(Dialog& d, GtkWidget* w, const Control& c, Place frame = {}) {
    if (c.tip) gtk_widget_set_tooltip_text(w, c.tip);
    Put(d, w, c.place, frame);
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
        buttons[i] = gtk_radio_button_new_with_label(group, c[i].caption);
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(buttons[i]));
        PutControl(d, buttons[i], c[i], frame);
        g_signal_connect(buttons[i], "toggled", G_CALLBACK(OnToggled), &d);
    }
}

void PutChecks(Dialog& d) {
    for (int box = 0; box < kCheckCount; ++box) {
        Place frame = box < kNoBgmBox ? kPerformanceFrame : kSoundFrame;
        d.checks[box] = gtk_check_button_new_with_label(kChecks[box].caption);
        PutControl(d, d.checks[box], kChecks[box], frame);
        g_signal_connect(d.checks[box], "toggled", G_CALLBACK(OnToggled), &d);
    }
}

void Build(Dialog& d) {
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d.window), "コンフィグ");
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(d.window), GDK_WINDOW_TYPE_HINT_DIALOG);
    d.fixed = gtk_fixed_new();
    gtk_widget_set_size_request(d.fixed, Pixels(d, kClientArea.width),
                                Pixels(d, kClientArea.height));
    gtk_container_add(GTK_CONTAINER(d.window), d.fixed);
    // Frames first, so that they are drawn under their controls.
    PutFrame(d, "画面モード", kModeFrame);
    PutFrame(d, "ゲーム画面サイズ", kSizeFrame);
    PutFrame(d, "パフォーマンス", kPerformanceFrame);
    PutFrame(d, "音", kSoundFrame);
    PutOptions(d, d.modes, kModes, kModeFrame);
    PutOptions(d, d.sizes, kSizes, kSizeFrame);
    PutChecks(d);
    d.start = PutControl(d, gtk_button_new_with_label(kStart.caption), kStart);
    d.quit = PutControl(d, gtk_button_new_with_label(kQuit.caption), kQuit);
    g_signal_connect(d.start, "clicked", G_CALLBACK(OnStart), &d);
    g_signal_connect(d.quit, "clicked", G_CALLBACK(OnQuit), &d);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(OnDelete), &d);
    g_signal_connect(d.window, "key-press-event", G_CALLBACK(OnKey), &d);
}

} // namespace

extern "C" LauncherExit velnor_launcher_dialog(LauncherModel& model) {
    // The game formats its numbers in the C locale; GTK must not change it.
    gtk_disable_setlocale();
    g_set_prgname("velnor");
    if (!gtk_init_check(nullptr, nullptr))
        throw GameError("cannot open the launcher: no display to show it on (is DISPLAY set?)");
    ApplyStyle();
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

} // namespace velnor
