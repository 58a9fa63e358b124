// Test hooks for windows: input-script steps that act as the user on any window by
// control identifier, the record of the boxes and dialogs shown, plain windows to stand
// for the host's, rendering to PNG, and whether a desktop shows the windows.
#include "testkit.h"

#include "bridge/library_lock.h"
#include "bridge/ruby_compat.h"
#include "bridge/ruby_values.h"
#include "control_steps.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"

namespace {

HWND handle_of(VALUE value) { return reinterpret_cast<HWND>(uintptr_t(NUM2ULL(value))); }

VALUE handle_value(HWND hwnd) { return ULL2NUM((unsigned long long)(uintptr_t(hwnd))); }

CString text_of(VALUE value) { return cl_ruby::value_to_CString(value); }

VALUE script_click(VALUE, VALUE title, VALUE id) {
    int control = NUM2INT(id);
    add_input_step(text_of(title), [control](HWND w) { user_click(w, control); }, format_text("click %d", control));
    return Qnil;
}

VALUE script_set_text(VALUE, VALUE title, VALUE id, VALUE text) {
    int control = NUM2INT(id);
    CString typed = text_of(text);
    add_input_step(text_of(title), [control, typed](HWND w) { user_set_text(w, control, typed); },
                   format_text("type \"%s\" into %d", typed.c_str(), control));
    return Qnil;
}

// A key pressed with the modifiers (key_shift 1, key_control 2, key_alt 4) when given.
VALUE script_press_key(int argc, VALUE* argv, VALUE) {
    if (argc < 2 || argc > 3) rb_raise(rb_eArgError, "script_press_key(title, key, modifiers = 0)");
    int virtual_key = NUM2INT(argv[1]);
    UINT modifiers = argc > 2 ? NUM2UINT(argv[2]) : 0;
    add_input_step(text_of(argv[0]), [virtual_key, modifiers](HWND w) { user_press_key(w, virtual_key, modifiers); },
                   format_text("press key %#x", virtual_key));
    return Qnil;
}

// A text typed key by key at the focus.
VALUE script_type_keys(VALUE, VALUE title, VALUE text) {
    CString typed = text_of(text);
    add_input_step(text_of(title), [typed](HWND w) { user_type_keys(w, typed); }, "type \"" + typed + "\"");
    return Qnil;
}

// A pointer sequence on the window: steps [:move, x, y], [:press, x, y], [:release, x, y]
// and [:click, x, y] (a fourth :right or :middle names the button), at points of its client
// area, and [:wait, milliseconds] on the clock.
VALUE script_pointer(VALUE, VALUE title, VALUE list) {
    Check_Type(list, T_ARRAY);
    std::vector<pointer_step> steps;
    for (long i = 0; i < RARRAY_LEN(list); ++i) {
        VALUE entry = rb_ary_entry(list, i);
        Check_Type(entry, T_ARRAY);
        long length = RARRAY_LEN(entry);
        if (length < 2) rb_raise(rb_eArgError, "a pointer step needs an action and its values");
        CString action = text_of(rb_ary_entry(entry, 0));
        pointer_step step;
        if (action == "wait") {
            step.what = pointer_step::act::wait;
            step.milliseconds = NUM2UINT(rb_ary_entry(entry, 1));
        } else {
            static const std::pair<const char*, pointer_step::act> actions[] = {
                {"move", pointer_step::act::move},
                {"press", pointer_step::act::press},
                {"release", pointer_step::act::release},
                {"click", pointer_step::act::click}};
            bool known = false;
            for (const auto& a : actions)
                if (action == a.first) step.what = a.second, known = true;
            if (!known || length < 3) rb_raise(rb_eArgError, "unknown pointer step: %s", action.c_str());
            step.at = POINT{NUM2INT(rb_ary_entry(entry, 1)), NUM2INT(rb_ary_entry(entry, 2))};
            CString button = length > 3 ? text_of(rb_ary_entry(entry, 3)) : CString("left");
            step.button = button == "right" ? pointer_button::right : button == "middle" ? pointer_button::middle
                                                                                          : pointer_button::left;
        }
        steps.push_back(step);
    }
    add_input_step(text_of(title), [steps](HWND w) { user_pointer_sequence(w, steps); },
                   format_text("a pointer sequence of %d steps", int(steps.size())));
    return Qnil;
}

// What input steps could not find, since the last call (which empties the list).
VALUE take_step_failures(VALUE) {
    VALUE list = rb_ary_new();
    for (const CString& failure : input_step_failures()) rb_ary_push(list, cl_ruby::CString_to_value(failure));
    input_step_failures().clear();
    return list;
}

VALUE script_choose(VALUE, VALUE title, VALUE id, VALUE index) {
    int control = NUM2INT(id), entry = NUM2INT(index);
    add_input_step(text_of(title), [control, entry](HWND w) { testkit::choose_entry_by_id(w, control, entry); },
                   format_text("choose entry %d of %d", entry, control));
    return Qnil;
}

VALUE script_choose_text(VALUE, VALUE title, VALUE id, VALUE text) {
    int control = NUM2INT(id);
    CString entry = text_of(text);
    add_input_step(text_of(title), [control, entry](HWND w) { testkit::choose_text_by_id(w, control, entry); },
                   format_text("choose \"%s\" in %d", entry.c_str(), control));
    return Qnil;
}

VALUE script_close(VALUE, VALUE title) {
    add_input_step(text_of(title), [](HWND w) { user_close(w); }, "close");
    return Qnil;
}

VALUE script_choose_system_menu(VALUE, VALUE title, VALUE text) {
    CString entry = text_of(text);
    add_input_step(text_of(title), [entry](HWND w) { user_choose_system_menu(w, entry); },
                   "choose \"" + entry + "\" of the system menu");
    return Qnil;
}

// The steps whose window has not opened, each naming its window and what it would do.
VALUE pending_step_failures(VALUE) {
    VALUE list = rb_ary_new();
    for (const CString& failure : pending_input_step_failures()) rb_ary_push(list, cl_ruby::CString_to_value(failure));
    return list;
}

VALUE clear_script(VALUE) {
    clear_input_script();
    return Qnil;
}

VALUE pending_steps(VALUE) { return INT2NUM(pending_input_steps()); }

VALUE shown(VALUE) {
    VALUE list = rb_ary_new();
    for (const shown_window& window : shown_windows()) {
        VALUE hash = rb_hash_new();
        rb_hash_aset(hash, ID2SYM(rb_intern("kind")), cl_ruby::CString_to_value(window.kind));
        rb_hash_aset(hash, ID2SYM(rb_intern("title")), cl_ruby::CString_to_value(window.title));
        rb_hash_aset(hash, ID2SYM(rb_intern("text")), cl_ruby::CString_to_value(window.text));
        rb_hash_aset(hash, ID2SYM(rb_intern("flags")), UINT2NUM(window.flags));
        rb_hash_aset(hash, ID2SYM(rb_intern("result")), LL2NUM((long long)window.result));
        rb_ary_push(list, hash);
    }
    return list;
}

VALUE clear_shown(VALUE) {
    shown_windows().clear();
    return Qnil;
}

// A visible top-level window with the title (for example the host's main window).
VALUE create_window(VALUE, VALUE title) {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 100, text_of(title), 8, "MS Shell Dlg");
    return handle_value(CreateDialogIndirectParam(nullptr, t.data(), nullptr, nullptr, 0));
}

VALUE destroy_window(VALUE, VALUE handle) { return DestroyWindow(handle_of(handle)) ? Qtrue : Qfalse; }

VALUE focus_window(VALUE) { return handle_value(GetAncestor(GetFocus(), GA_ROOT)); }

VALUE render_png(VALUE, VALUE handle, VALUE path) {
    return render_window_to_png(handle_of(handle), text_of(path)) ? Qtrue : Qfalse;
}

// Holds a key down (or lets it go), as the user does while clicking.
VALUE hold_key(VALUE, VALUE key, VALUE down) {
    set_key_down(NUM2INT(key), RTEST(down));
    return Qnil;
}

VALUE pump(VALUE) {
    pump_messages();
    return Qnil;
}

// Whether the windows appear on a desktop (a display driver is in use), where a person
// answers them, or live only in the process, where input steps act as the user.
VALUE on_desktop(VALUE) { return current_display() ? Qtrue : Qfalse; }

// Whether a shown top-level window has the title (the display's pump may be delivering
// its messages on another thread meanwhile: the library lock keeps them apart).
VALUE window_up(VALUE, VALUE title) {
    CString wanted = text_of(title);
    library_entry inside;
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
        if (IsWindowVisible(hwnd) && get_window_text(hwnd) == wanted) return Qtrue;
    return Qfalse;
}

}  // namespace

namespace testkit {

void define_window_hooks(VALUE kit) {
    rb_define_module_function(kit, "script_click", RUBY_METHOD_FUNC(script_click), 2);
    rb_define_module_function(kit, "script_pointer", RUBY_METHOD_FUNC(script_pointer), 2);
    rb_define_module_function(kit, "script_set_text", RUBY_METHOD_FUNC(script_set_text), 3);
    rb_define_module_function(kit, "script_press_key", RUBY_METHOD_FUNC(script_press_key), -1);
    rb_define_module_function(kit, "script_type_keys", RUBY_METHOD_FUNC(script_type_keys), 2);
    rb_define_module_function(kit, "take_input_step_failures", RUBY_METHOD_FUNC(take_step_failures), 0);
    rb_define_module_function(kit, "pending_input_step_failures", RUBY_METHOD_FUNC(pending_step_failures), 0);
    rb_define_module_function(kit, "script_choose", RUBY_METHOD_FUNC(script_choose), 3);
    rb_define_module_function(kit, "script_choose_text", RUBY_METHOD_FUNC(script_choose_text), 3);
    rb_define_module_function(kit, "script_close", RUBY_METHOD_FUNC(script_close), 1);
    rb_define_module_function(kit, "script_choose_system_menu", RUBY_METHOD_FUNC(script_choose_system_menu), 2);
    rb_define_module_function(kit, "clear_input_script", RUBY_METHOD_FUNC(clear_script), 0);
    rb_define_module_function(kit, "pending_input_steps", RUBY_METHOD_FUNC(pending_steps), 0);
    rb_define_module_function(kit, "shown_windows", RUBY_METHOD_FUNC(shown), 0);
    rb_define_module_function(kit, "clear_shown_windows", RUBY_METHOD_FUNC(clear_shown), 0);
    rb_define_module_function(kit, "create_window", RUBY_METHOD_FUNC(create_window), 1);
    rb_define_module_function(kit, "destroy_window", RUBY_METHOD_FUNC(destroy_window), 1);
    rb_define_module_function(kit, "focus_window", RUBY_METHOD_FUNC(focus_window), 0);
    rb_define_module_function(kit, "render_window_png", RUBY_METHOD_FUNC(render_png), 2);
    rb_define_module_function(kit, "pump_messages", RUBY_METHOD_FUNC(pump), 0);
    rb_define_module_function(kit, "hold_key", RUBY_METHOD_FUNC(hold_key), 2);
    rb_define_module_function(kit, "on_desktop", RUBY_METHOD_FUNC(on_desktop), 0);
    rb_define_module_function(kit, "window_up", RUBY_METHOD_FUNC(window_up), 1);
}

}  // namespace testkit
