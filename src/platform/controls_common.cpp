/*
 * Registers the window classes of the standard controls and gives their procedures shared helpers
 * for painting, measuring and sorting messages. register_standard_controls walks a table of names,
 * procedures, styles and cursors, then lets the tree view and the date picker register themselves.
 * A control's paint code starts with begin_control_paint and hands the device context it gets to
 * the drawing helpers, while the measuring helpers borrow a context of their own. Both ask the
 * control for its font through WM_GETFONT at each call, so measured widths fit the painted text.
 * Nothing is remembered between calls.
 */
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/controls_tooltip.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/window_internal.h"

LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combo_list_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT progress_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT header_proc(HWND, UINT, WPARAM, LPARAM);
void register_tree_view_class();
void register_date_time_class();
bool listbox_entry_point(HWND, int, POINT*);
bool listview_entry_point(HWND, int, POINT*);
bool combobox_entry_point(HWND, int, POINT*);

void register_standard_controls() {
    // Double clicks reach the controls that tell of them or take them as a second click;
    // scroll bars, tabs, up-downs and trackbars take every press as one of its own.
    struct entry {
        const char* name;
        WNDPROC proc;
        UINT style;
        int cursor;
    };
    static const entry entries[] = {
        {"Button", button_proc, CS_DBLCLKS, IDC_ARROW},
        {"Static", static_proc, CS_DBLCLKS, IDC_ARROW},
        {"Edit", edit_proc, CS_DBLCLKS, IDC_IBEAM},
        {"ListBox", listbox_proc, CS_DBLCLKS, IDC_ARROW},
        {"ComboBox", combobox_proc, CS_DBLCLKS, IDC_ARROW},
        {"ComboLBox", combo_list_proc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW},
        {"ScrollBar", scrollbar_proc, 0, IDC_ARROW},
        {PROGRESS_CLASS, progress_proc, 0, IDC_ARROW},
        {"#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW},
        {TOOLTIPS_CLASS, tooltip_proc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW},
        {WC_LISTVIEW, listview_proc, CS_DBLCLKS, IDC_ARROW},
        {WC_HEADER, header_proc, CS_DBLCLKS, IDC_ARROW},
    };
    for (const entry& e : entries) {
        WNDCLASS window_class;
        window_class.style = e.style;
        window_class.lpfnWndProc = e.proc;
        window_class.hCursor = LoadCursor(nullptr, e.cursor);
        window_class.lpszClassName = e.name;
        RegisterClass(window_class);
    }
    register_tree_view_class();
    register_date_time_class();
}

// The class name, compared without regard to case, picks the lookup. For a class outside these
// three the result is false and screen is left as it was.
bool entry_point_for_user(HWND control, int index, POINT* screen) {
    CString name = get_class_name(control);
    if (name.CompareNoCase("ListBox") == 0) return listbox_entry_point(control, index, screen);
    if (name.CompareNoCase(WC_LISTVIEW) == 0) return listview_entry_point(control, index, screen);
    if (name.CompareNoCase("ComboBox") == 0) return combobox_entry_point(control, index, screen);
    return false;
}

// IsWindow comes first, so a handle whose window is gone ends the test before its state is asked
// for.
bool reachable_by_user(HWND control) {
    return IsWindow(control) && IsWindowEnabled(control) && IsWindowVisible(control);
}

// The caller ends the painting with EndPaint on the same paint structure. A control without a font
// keeps the context's own, and the transparent mode lets text lie over a fill without a box of
// background colour.
HDC begin_control_paint(HWND hwnd, PAINTSTRUCT& paint) {
    HDC hdc = BeginPaint(hwnd, &paint);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    return hdc;
}

void draw_label(HDC hdc, const CString& text, RECT rect, UINT format, bool enabled) {
    if (!enabled) {
        // Disabled text is drawn twice: a light copy one pixel right and down, then the gray text.
        // The gray must come second to lie on top; for a rect at 10,5 the light copy starts at
        // 11,6.
        RECT shadow{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(hdc, text, text.GetLength(), &shadow, format);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawText(hdc, text, text.GetLength(), &rect, format);
}

void fill_solid(HDC hdc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

// Null is allowed, since a dialog code can be asked for without a message at hand; the answer is
// then false.
bool closing_key(const MSG* asked) {
    return asked && asked->message == WM_KEYDOWN &&
           (asked->wParam == WPARAM(VK_RETURN) || asked->wParam == WPARAM(VK_ESCAPE));
}

// A message not listed gives false, so the caller has to reckon with a changed layout.
bool leaves_layout(UINT message) {
    switch (message) {
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_GETFONT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETDLGCODE:
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_MOUSEACTIVATE:
        case WM_DESTROY:
        case WM_NCDESTROY: return true;
        default: return false;
    }
}

void draw_check_box(HDC hdc, const RECT& box, int check, bool enabled) {
    RECT edge = box;
    // BF_ADJUST shrinks edge to the inside of the sunken border, and the fill and the tick below
    // are placed from there.
    DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    fill_solid(hdc, edge, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (check == BST_UNCHECKED) return;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(hdc, pen);
    // Three strokes, each a pixel lower, make a thick tick. LineTo leaves out its end point, so
    // the tick covers columns 1 to 7 and rows 1 to 7 of the inside, whatever the size of the box.
    for (int row = 0; row < 3; ++row) {
        MoveToEx(hdc, edge.left + 1, edge.top + 3 + row, nullptr);
        LineTo(hdc, edge.left + 3, edge.top + 5 + row);
        LineTo(hdc, edge.left + 8, edge.top + row);
    }
    // The old pen goes back first, because a pen still selected into a context must not be
    // deleted.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

int control_line_height(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    ReleaseDC(hwnd, hdc);
    return metrics.tmHeight;
}

int control_text_width(HWND hwnd, const CString& text) {
    if (text.IsEmpty()) return 0;
    HDC hdc = GetDC(hwnd);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    SIZE extent{};
    GetTextExtentPoint32(hdc, text, text.GetLength(), &extent);
    ReleaseDC(hwnd, hdc);
    return extent.cx;
}
