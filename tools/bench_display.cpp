// Times the window model on an X server, as a person would see it: from a click on the
// demo's setup dialog (its check box) until the changed pixels are on the screen, and
// from opening a dialog of 100 controls until its window is mapped and shows its
// pixels. A second connection to the server clicks (sent events) and looks (GetImage).
//
//   bench_display [repetitions] [examples folder]   (DISPLAY names the X server)
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_layout.h"
#include "dialog/dynamic_dialog.h"
#include "generated_dialog.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/modal_loop.h"
#include "platform/registry.h"
#include "platform/render_png.h"

namespace {

using clock_type = std::chrono::steady_clock;

double milliseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The other program on the server: it finds our windows, clicks them and reads their pixels.
class onlooker {
public:
    onlooker() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~onlooker() { xcb_disconnect(connection_); }

    // The mapped top-level X window with the title, or 0.
    xcb_window_t shown_window(const CString& title) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        xcb_window_t found = 0;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_window_t child = xcb_query_tree_children(tree)[i];
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, child, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, child), nullptr);
            if (name && a && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                CString(static_cast<const char*>(xcb_get_property_value(name)),
                        xcb_get_property_value_length(name)) == title)
                found = child;
            free(name);
            free(a);
        }
        free(tree);
        return found;
    }

    // A part of the window's pixels (0x00RRGGBB, row by row); empty when unreadable.
    std::vector<uint32_t> pixels(xcb_window_t window, const RECT& part) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(part.left), int16_t(part.top),
                          uint16_t(part.right - part.left), uint16_t(part.bottom - part.top), ~0u),
            nullptr);
        std::vector<uint32_t> out;
        size_t count = size_t(part.right - part.left) * size_t(part.bottom - part.top);
        if (image && image->depth == 24 && size_t(xcb_get_image_data_length(image)) >= count * 4) {
            const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
            out.assign(words, words + count);
            for (uint32_t& w : out) w &= 0xFFFFFF;
        }
        free(image);
        return out;
    }

    // A left click at a point of the window, as the server would send it.
    void click(xcb_window_t window, POINT at) {
        for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t e{};
            e.response_type = type;
            e.detail = 1;
            e.time = XCB_CURRENT_TIME;
            e.root = root_;
            e.event = window;
            e.event_x = int16_t(at.x);
            e.event_y = int16_t(at.y);
            e.same_screen = 1;
            xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// Lets the window model take what arrived until the condition holds (or 5 s passed).
bool serve_until(const std::function<bool()>& done) {
    auto start = clock_type::now();
    while (!done()) {
        if (milliseconds_since(start) > 5000) return false;
        current_display()->wait_and_dispatch(1);
        pump_messages();
    }
    return true;
}

// Loads, lays out and shows a definition-file dialog as a modeless window.
cl_dynamic_dialog* open_dialog(const CString& name, const CString& path) {
    auto* dialog = new cl_dynamic_dialog(nullptr, "quimb", name);
    cl_dcl_loader loader;
    loader.dialog = dialog;
    if (loader.load_from_dcl("quimb", name, path, true) != 0 || !layout_dialog(*dialog)) {
        fprintf(stderr, "bench_display: cannot load %s\n%s", name.c_str(), loader.error_list.c_str());
        exit(1);
    }
    dialog->modeless = true;
    dialog->load_dialog();
    if (!dialog->m_hWnd) {
        fprintf(stderr, "bench_display: %s was not created\n", name.c_str());
        exit(1);
    }
    return dialog;
}

// The renderer's pixels of a window's client area: what its X window shows.
std::vector<uint32_t> rendered_client(HWND hwnd) {
    RECT insets = get_frame_insets(DWORD(GetWindowLong(hwnd, GWL_STYLE)), DWORD(GetWindowLong(hwnd, GWL_EXSTYLE)));
    RECT client;
    GetClientRect(hwnd, &client);
    HBITMAP bitmap = render_window(hwnd);
    BITMAP_PIXELS p;
    std::vector<uint32_t> out;
    if (bitmap && get_bitmap_pixels(bitmap, &p))
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                out.push_back(*reinterpret_cast<const uint32_t*>(p.bits + (y + insets.top) * p.stride +
                                                                 (x + insets.left) * 4) &
                              0xFFFFFF);
    DeleteObject(bitmap);
    return out;
}

// Serves the window model until the window's X window shows these pixels; the X window,
// or 0 when it did not within the time.
xcb_window_t serve_until_shown(onlooker& eye, HWND hwnd, const std::vector<uint32_t>& painted) {
    CString title = get_window_text(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    xcb_window_t window = 0;
    bool shown = serve_until([&] {
        window = eye.shown_window(title);
        return window != 0 && eye.pixels(window, client) == painted;
    });
    return shown ? window : 0;
}

// Clicks the setup dialog's check box again and again; each click's time until the box
// shows its new state on the screen.
std::vector<double> click_to_pixels(onlooker& eye, const CString& examples, int repetitions) {
    cl_dynamic_dialog* dialog = open_dialog("quimb_demo_setup", examples + "/appl/quimb/dcl/quimb_demo_setup.dcl");
    xcb_window_t window = serve_until_shown(eye, dialog->m_hWnd, rendered_client(dialog->m_hWnd));
    if (!window) {
        fprintf(stderr, "bench_display: the setup dialog did not show\n");
        exit(1);
    }
    RECT r;
    GetWindowRect(dialog->get_control("grid")->m_hWnd, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog->m_hWnd, &corner);
    RECT part{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
    POINT middle{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        std::vector<uint32_t> before = eye.pixels(window, part);
        auto start = clock_type::now();
        eye.click(window, middle);
        if (!serve_until([&] { return eye.pixels(window, part) != before; })) {
            fprintf(stderr, "bench_display: the click did not show\n");
            exit(1);
        }
        times.push_back(milliseconds_since(start));
    }
    delete dialog;
    return times;
}

// Opens a dialog of 100 controls again and again; each time until its window is mapped
// and shows the renderer's pixels.
std::vector<double> open_to_painted(onlooker& eye, const CString& folder, int repetitions) {
    CString path = folder + "/bench_100.dcl";
    std::ofstream(path.c_str()) << generated_definition("bench_100", 100).c_str();
    // The pixels it shows once painted, from a first opening.
    cl_dynamic_dialog* first = open_dialog("bench_100", path);
    CString title = get_window_text(first->m_hWnd);
    std::vector<uint32_t> painted = rendered_client(first->m_hWnd);
    bool shown = serve_until_shown(eye, first->m_hWnd, painted) != 0;
    delete first;
    std::vector<double> times;
    for (int i = 0; i < repetitions && shown; ++i) {
        serve_until([&] { return eye.shown_window(title) == 0; });
        auto start = clock_type::now();
        cl_dynamic_dialog* dialog = open_dialog("bench_100", path);
        shown = serve_until_shown(eye, dialog->m_hWnd, painted) != 0;
        times.push_back(milliseconds_since(start));
        delete dialog;
    }
    if (!shown) {
        fprintf(stderr, "bench_display: the dialog did not show its pixels\n");
        exit(1);
    }
    return times;
}

void report(const char* what, const std::vector<double>& times) {
    printf("%-44s %9.3f %9.3f %9.3f\n", what, median(times), *std::min_element(times.begin(), times.end()),
           *std::max_element(times.begin(), times.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 51;
    CString examples = std::filesystem::absolute(argc > 2 ? argv[2] : "examples").c_str();
    if (!current_display()) {
        fprintf(stderr, "bench_display: no X server (%s)\n",
                display_error().IsEmpty() ? "DISPLAY is not set" : display_error().c_str());
        return 1;
    }
    add_dialog_commands();
    // The dialogs' positions come from a registry of its own, and the demo's application.
    CString scratch = get_temporary_directory() + format_text("bench_display_%d", int(getpid()));
    std::filesystem::create_directories(scratch.c_str());
    set_registry_folder(scratch.c_str());
    get_skp_dll_app().application_folder = examples;
    onlooker eye;
    printf("%-44s %9s %9s %9s\n", format_text("milliseconds, %d runs", repetitions).c_str(), "median", "least",
           "most");
    report("click to repainted pixels (demo setup dialog)", click_to_pixels(eye, examples, repetitions));
    report("open 100 controls until mapped and painted", open_to_painted(eye, scratch, repetitions));
    set_registry_folder("");
    std::filesystem::remove_all(scratch.c_str());
    return 0;
}
