// Opens the launcher in the desktop's language and reads its texts back from the widgets: the
// window's caption, then each control's caption and tool tip ("caption|tip"), in the order
// they were put in the dialog. Exits 1 when a text does not fit its place in the 385×217
// client area. Usage: velnor-launcher-captions <locale folder>
#include "launcher/launcher_gtk.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string>

namespace {

int status = 0;

std::string Caption(GtkWidget* w) {
    const char* text =
        GTK_IS_FRAME(w) ? gtk_frame_get_label(GTK_FRAME(w)) : gtk_button_get_label(GTK_BUTTON(w));
    return text ? text : "";
}

// A control whose text is wider than its place grows past the size it was given.
void CheckFits(GtkWidget* w, const std::string& caption) {
    int wantW = 0, wantH = 0;
    gtk_widget_get_size_request(w, &wantW, &wantH);
    GtkAllocation at;
    gtk_widget_get_allocation(w, &at);
    if (at.width != wantW || at.height != wantH) {
        std::cerr << "\"" << caption << "\" takes " << at.width << "x" << at.height
                  << " where it has " << wantW << "x" << wantH << '\n';
        status = 1;
    }
}

void Describe(GtkWindow* window) {
    std::cout << gtk_window_get_title(window) << '\n';
    GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window));
    if (gtk_widget_get_allocated_width(fixed) != 385 ||
        gtk_widget_get_allocated_height(fixed) != 217) {
        std::cerr << "the client area is " << gtk_widget_get_allocated_width(fixed) << "x"
                  << gtk_widget_get_allocated_height(fixed) << ", not 385x217\n";
        status = 1;
    }
    GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
    for (GList* c = children; c; c = c->next) {
        GtkWidget* w = GTK_WIDGET(c->data);
        std::string caption = Caption(w);
        gchar* tip = gtk_widget_get_tooltip_text(w);
        std::cout << caption << '|' << (tip ? tip : "") << '\n';
        g_free(tip);
        CheckFits(w, caption);
    }
    g_list_free(children);
}

// Once the dialog is on the screen: describe it, then close it.
gboolean Inspect(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
            gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_TOPLEVEL)
            dialog = GTK_WINDOW(w->data);
    g_list_free(windows);
    if (!dialog) return G_SOURCE_CONTINUE;
    Describe(dialog);
    gtk_window_close(dialog);
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velnor-launcher-captions <locale folder>\n";
        return 2;
    }
    velnor::SetUpLauncherLanguage(argv[1]);
    g_timeout_add(200, Inspect, nullptr);
    velnor::LauncherModel model;
    if (velnor::ShowLauncherDialog(model) != velnor::LauncherExit::Closed) return 1;
    return status;
}
