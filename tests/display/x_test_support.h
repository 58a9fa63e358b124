// What the display tests share: a second X connection that looks at the screen as
// another program would, waiting on the driver's events with a deadline, screen pixels
// against the renderer's, and outside programs (xdotool, xclip) run while our windows
// keep answering.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/window.h"

// Gives the tests a view of the screen that does not pass through the driver under test, and ways
// to wait without blocking it. The observer has its own connection and makes blocking queries,
// which the server answers itself. Whatever needs an answer from our windows goes through
// dispatch_until, which alternates between the model's messages, the driver's events and the
// caller's condition. Child programs are polled in the same loop, so they can talk to our windows
// while they run.
extern char** environ;

namespace x_test {

// Another client of the X server.
class observer {
public:
    // A null name makes xcb take the display from DISPLAY, which main sets before the tests run,
    // so observer and driver look at the same server.
    observer() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~observer() { xcb_disconnect(connection_); }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        free(reply);
        return atom;
    }

    std::string property_text(xcb_window_t window, xcb_atom_t property) {
        std::vector<uint32_t> bytes;
        // Accepts a property of any type and reads up to 4096 units of four bytes, 16384 bytes. A
        // missing property or a vanished window gives an empty text.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        std::string text;
        if (reply) text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                               size_t(xcb_get_property_value_length(reply)));
        free(reply);
        return text;
    }

    std::vector<uint32_t> property_words(xcb_window_t window, xcb_atom_t property) {
        std::string bytes = property_text(window, property);
        // For properties of format 32, which xcb delivers as four bytes an item: 72 bytes become
        // 18 words. Leftover bytes are dropped.
        std::vector<uint32_t> words(bytes.size() / 4);
        memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    // The top-level X window with the title, or 0.
    xcb_window_t window_titled(const char* title) {
        // Only direct children of the root are searched, so a window placed inside a window
        // manager's frame would not be found.
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr);
        xcb_window_t found = 0;
        if (!tree) return 0;
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            if (property_text(children[i], XCB_ATOM_WM_NAME) == title) found = children[i];
        free(tree);
        return found;
    }

    bool viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        // Viewable means that the window and its ancestors are mapped. A window that has gone in
        // the meantime gives no reply and counts as not viewable.
        bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return result;
    }

    bool override_redirect(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        bool result = a && a->override_redirect;
        free(a);
        return result;
    }

    RECT geometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        RECT r{};
        // The position is relative to the parent, which for a top-level window means the screen.
        // Without a reply the rectangle stays all zero.
        if (g) r = RECT{g->x, g->y, g->x + g->width, g->y + g->height};
        free(g);
        return r;
    }

    // The window's pixels as 0x00RRGGBB words, row by row; empty when it cannot be read.
    std::vector<uint32_t> pixels(xcb_window_t window, int width, int height) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height),
                          ~0u),
            nullptr);
        std::vector<uint32_t> out;
        // The length test makes sure of four bytes a pixel before the data is read as words: 120
        // by 80 needs 38400 bytes. Other depths are refused.
        if (image && image->depth == 24 && xcb_get_image_data_length(image) >= width * height * 4) {
            const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
            out.assign(words, words + width * height);
            // The top byte carries no colour at depth 24 and may hold anything, so both sides of
            // the comparison clear it.
            for (uint32_t& w : out) w &= 0xFFFFFF;
        }
        free(image);
        return out;
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

// The renderer's pixels of a part of a window (window coordinates), as 0x00RRGGBB.
inline std::vector<uint32_t> rendered_pixels(HWND hwnd, const RECT& part) {
    HBITMAP bitmap = render_window(hwnd);
    BITMAP_PIXELS p;
    std::vector<uint32_t> out;
    if (bitmap && get_bitmap_pixels(bitmap, &p))
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                out.push_back(*reinterpret_cast<const uint32_t*>(p.bits + y * p.stride + x * 4) & 0xFFFFFF);
    DeleteObject(bitmap);
    return out;
}

// Delivers what the display and the window model have until the condition holds or the
// deadline passes; true when it held.
inline bool dispatch_until(const std::function<bool()>& done, int deadline_ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    // Used without a test, so a display must exist; the fixture's SetUp asserts it.
    display_driver* display = current_display();
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump_messages();
        // Asked again after pumping, so a condition that the messages fulfilled does not cost a
        // wait.
        if (done()) return true;
        // The wait is kept short because some conditions, such as the end of a child program, come
        // with no X event.
        display->wait_and_dispatch(20);
    }
    return true;
}

// A program started beside the test; its output and its messages go to a file.
class program {
public:
    explicit program(const std::vector<std::string>& arguments) {
        char pattern[] = "/tmp/quimbelorn-display-XXXXXX";
        int fd = mkstemp(pattern);
        output_path_ = pattern;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, 1);
        posix_spawn_file_actions_adddup2(&actions, fd, 2);
        std::vector<char*> argv;
        // The pointers lead into the caller's strings, which stay alive until the program has been
        // started.
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A program that cannot be started gets -1, which finished() reports as ended and
        // succeeded() as failed, so nobody waits for it.
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fd);
    }
    ~program() {
        if (pid_ > 0 && !finished()) {
            kill(pid_, SIGTERM);
            // Collects the stopped child, so that no zombie process is left.
            waitpid(pid_, nullptr, 0);
        }
        unlink(output_path_.c_str());
    }
    bool finished() {
        if (pid_ <= 0 || exited_) return true;
        int status = 0;
        // WNOHANG returns at once, with 0 while the child runs. A child can be collected only
        // once, so its status is stored and exited_ prevents a second call.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return exited_;
    }
    bool succeeded() { return finished() && exited_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }
    std::string output() {
        std::ifstream in(output_path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string output_path_;
};

// Runs a program to its end while our windows keep answering the X server.
inline std::string run_while_dispatching(const std::vector<std::string>& arguments, bool* succeeded = nullptr) {
    program p(arguments);
    // After 30 seconds the output so far is returned, and the destructor of p stops the program.
    bool done = dispatch_until([&] { return p.finished(); }, 30000);
    if (succeeded) *succeeded = done && p.succeeded();
    return p.output();
}

}  // namespace x_test
