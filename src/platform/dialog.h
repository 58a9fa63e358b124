// Dialogs built from in-memory templates: template bytes, dialog units, the dialog
// window's default handling, the dialog keyboard, modal and modeless runs.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/window.h"

// An in-memory dialog template in the platform's byte layout: the 18-byte header
// (style, extended style, item count, x, y, cx, cy), menu, class, UTF-16 title and, with
// DS_SETFONT, the point size and UTF-16 face; then each item DWORD-aligned (style,
// extended style, x, y, cx, cy, id, class, UTF-16 text, extra-data count). Positions and
// sizes are dialog units.
class dialog_template {
public:
    dialog_template(DWORD style, DWORD ex_style, short x, short y, short cx, short cy, const char* title,
                    WORD point_size = 0, const char* face = nullptr);
    // class_name: "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox" are
    // written as their atoms, any other class by name.
    void add_item(DWORD style, DWORD ex_style, short x, short y, short cx, short cy, WORD id, const char* class_name,
                  const char* text);
    const void* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    void word(WORD value);
    void dword(DWORD value);
    void text(const char* value);
    void align();
    std::vector<BYTE> bytes_;
};

// The parts of a template (texts back in UTF-8).
struct dialog_template_item {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    CString class_name;
    CString text;
};
struct dialog_template_info {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    CString class_name;
    CString title;
    WORD point_size = 0;
    CString face;
    std::vector<dialog_template_item> items;
};
bool parse_dialog_template(const void* data, dialog_template_info* info);

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialog_template, HWND parent, DLGPROC proc,
                               LPARAM param);
// The modal run: disables the owner, shows the dialog, runs the modal loop until
// EndDialog and returns its result; -1 when the dialog cannot be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The dialog keyboard (dialog_keyboard.cpp): Tab and Shift+Tab through the tab stops,
// also of child dialogs that are control parents; arrows within a group; Enter for the
// focused push button or else the default one (IDOK without one); Escape for IDCANCEL;
// mnemonics. Every other message is translated and dispatched.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// What a click on the dialog's button with the identifier sends (nothing when it is
// disabled; the command alone when there is no such button).
void press_dialog_button(HWND dialog, int id);
bool is_dialog_window(HWND hwnd);
// Whether the dialog's modal run has ended (and with which result).
bool dialog_has_ended(HWND dialog, INT_PTR* result);

BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: low word horizontal, high word vertical.
LONG GetDialogBaseUnits();
// Base units of a font: the average width of the letters and the cell height.
SIZE get_font_base_units(HFONT font);

// The next or previous tab stop after a control, in the order of the dialog's controls,
// with the controls of a child control parent (WS_EX_CONTROLPARENT) in its place.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next or previous control of a control's group (from a WS_GROUP control up to the next).
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// The dialog's answer when the modal loop is idle and no input script acts: a command
// identifier to send (the message box's default button), or 0 to close it with the
// close box.
void set_dialog_idle_answer(HWND dialog, int command);
int get_dialog_idle_answer(HWND dialog);
