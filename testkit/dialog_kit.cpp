// Test hooks for definition-file dialogs: input-script steps that name controls by sid
// (control_steps.cpp says how each kind of control is used), rendering a dialog while it
// runs, and the handles and texts of open dialogs.
#include "bridge/ruby_compat.h"
#include "bridge/ruby_values.h"
#include "control_steps.h"
#include "dialog/dynamic_dialog.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "testkit.h"

namespace {

CString text_of(VALUE value) { return cl_ruby::value_to_CString(value); }

CString quoted(const CString& text) { return "\"" + text + "\""; }

VALUE script_click_sid(VALUE, VALUE title, VALUE sid) {
    CString control = text_of(sid);
    add_input_step(text_of(title), [control](HWND w) { testkit::click_control(w, control); },
                   "click " + quoted(control));
    return Qnil;
}

VALUE script_set_text_sid(VALUE, VALUE title, VALUE sid, VALUE text) {
    CString control = text_of(sid), typed = text_of(text);
    add_input_step(text_of(title), [control, typed](HWND w) { testkit::set_control_text(w, control, typed); },
                   "type " + quoted(typed) + " into " + quoted(control));
    return Qnil;
}

VALUE script_choose_sid(VALUE, VALUE title, VALUE sid, VALUE index) {
    CString control = text_of(sid);
    int entry = NUM2INT(index);
    add_input_step(text_of(title), [control, entry](HWND w) { testkit::choose_control_entry(w, control, entry); },
                   format_text("choose entry %d of ", entry) + quoted(control));
    return Qnil;
}

VALUE script_choose_text_sid(VALUE, VALUE title, VALUE sid, VALUE text) {
    CString control = text_of(sid), entry = text_of(text);
    add_input_step(text_of(title), [control, entry](HWND w) { testkit::choose_control_text(w, control, entry); },
                   "choose " + quoted(entry) + " in " + quoted(control));
    return Qnil;
}

// Clicks a value box's arrows: up for clicks above 0, down below; pair 1 (the right pair,
// the default), 2 or 3.
VALUE script_spin_sid(int argc, VALUE* argv, VALUE) {
    if (argc < 3 || argc > 4) rb_raise(rb_eArgError, "script_spin_sid(title, sid, clicks, pair = 1)");
    CString control = text_of(argv[1]);
    int clicks = NUM2INT(argv[2]);
    int pair = argc > 3 ? NUM2INT(argv[3]) : 1;
    add_input_step(
        text_of(argv[0]), [control, clicks, pair](HWND w) { testkit::spin_value_box(w, control, clicks, pair); },
        format_text("click arrows %d of ", pair) + quoted(control) + format_text(" %+d times", clicks));
    return Qnil;
}

// Focuses the control, then presses the key on it (with the modifiers, key_shift 1,
// key_control 2 and key_alt 4, when given).
VALUE script_key_on_sid(int argc, VALUE* argv, VALUE) {
    if (argc < 3 || argc > 4) rb_raise(rb_eArgError, "script_key_on_sid(title, sid, key, modifiers = 0)");
    CString control = text_of(argv[1]);
    int virtual_key = NUM2INT(argv[2]);
    UINT modifiers = argc > 3 ? NUM2UINT(argv[3]) : 0;
    add_input_step(text_of(argv[0]), [control, virtual_key, modifiers](HWND w) {
        testkit::press_key_on_control(w, control, virtual_key, modifiers);
    }, format_text("press key %#x on ", virtual_key) + quoted(control));
    return Qnil;
}

VALUE script_render(VALUE, VALUE title, VALUE path) {
    CString file = text_of(path);
    add_input_step(text_of(title), [file](HWND w) { render_window_to_png(w, file); }, "render to " + quoted(file));
    return Qnil;
}

// Evaluates Ruby code while the window is open (its errors are swallowed).
VALUE script_eval(VALUE, VALUE title, VALUE code) {
    CString text = text_of(code);
    add_input_step(text_of(title), [text](HWND) {
        int state = 0;
        rb_eval_string_protect(text.c_str(), &state);
        if (state) rb_set_errinfo(Qnil);
    }, "evaluate " + quoted(text));
    return Qnil;
}

VALUE dialog_handle(VALUE, VALUE name) {
    cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
    return dialog ? ULL2NUM((unsigned long long)(uintptr_t(dialog->m_hWnd))) : Qnil;
}

// The text a control of an open dialog shows (nil when there is no such control).
VALUE control_text(VALUE, VALUE name, VALUE sid) {
    cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
    cl_dialog_item* item = dialog ? dialog->get_control(text_of(sid)) : nullptr;
    return item ? cl_ruby::CString_to_value(item->get_item_text()) : Qnil;
}

// The centre of a control of an open dialog on the screen, as [x, y] (nil when there is
// no such control): where a person would click it.
VALUE control_screen_centre(VALUE, VALUE name, VALUE sid) {
    cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
    cl_dialog_item* item = dialog ? dialog->get_control(text_of(sid)) : nullptr;
    RECT r;
    if (!item || !item->m_hWnd || !GetWindowRect(item->m_hWnd, &r)) return Qnil;
    return rb_ary_new_from_args(2, INT2NUM((r.left + r.right) / 2), INT2NUM((r.top + r.bottom) / 2));
}

// A control's rectangle in its dialog's client coordinates, as [left, top, right, bottom].
VALUE control_client_rect(VALUE, VALUE name, VALUE sid) {
    cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
    cl_dialog_item* item = dialog ? dialog->get_control(text_of(sid)) : nullptr;
    RECT r;
    if (!item || !item->m_hWnd || !GetWindowRect(item->m_hWnd, &r)) return Qnil;
    MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return rb_ary_new_from_args(4, INT2NUM(r.left), INT2NUM(r.top), INT2NUM(r.right), INT2NUM(r.bottom));
}

}  // namespace

namespace testkit {

void define_dialog_hooks(VALUE kit) {
    rb_define_module_function(kit, "script_click_sid", RUBY_METHOD_FUNC(script_click_sid), 2);
    rb_define_module_function(kit, "script_set_text_sid", RUBY_METHOD_FUNC(script_set_text_sid), 3);
    rb_define_module_function(kit, "script_choose_sid", RUBY_METHOD_FUNC(script_choose_sid), 3);
    rb_define_module_function(kit, "script_choose_text_sid", RUBY_METHOD_FUNC(script_choose_text_sid), 3);
    rb_define_module_function(kit, "script_spin_sid", RUBY_METHOD_FUNC(script_spin_sid), -1);
    rb_define_module_function(kit, "script_key_on_sid", RUBY_METHOD_FUNC(script_key_on_sid), -1);
    rb_define_module_function(kit, "script_render", RUBY_METHOD_FUNC(script_render), 2);
    rb_define_module_function(kit, "script_eval", RUBY_METHOD_FUNC(script_eval), 2);
    rb_define_module_function(kit, "dialog_handle", RUBY_METHOD_FUNC(dialog_handle), 1);
    rb_define_module_function(kit, "control_text", RUBY_METHOD_FUNC(control_text), 2);
    rb_define_module_function(kit, "control_screen_centre", RUBY_METHOD_FUNC(control_screen_centre), 2);
    rb_define_module_function(kit, "control_client_rect", RUBY_METHOD_FUNC(control_client_rect), 2);
}

}  // namespace testkit
