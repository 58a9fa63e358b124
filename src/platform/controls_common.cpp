#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/controls_tooltip.h"
#include "platform/dialog.h"
#include "platform/window_internal.h"

LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT progress_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT header_proc(HWND, UINT, WPARAM, LPARAM);
void register_tree_view_class();
void register_date_time_class();
bool listbox_user_choose(HWND, int);
bool listview_user_choose(HWND, int);
bool combobox_user_choose(HWND, int);

void register_standard_controls() {
    struct entry {
        const char* name;
        WNDPROC proc;
    };
    static const entry entries[] = {
        {"Button", button_proc},         {"Static", static_proc},     {"Edit", edit_proc},
        {"ListBox", listbox_proc},       {"ComboBox", combobox_proc}, {"ScrollBar", scrollbar_proc},
        {PROGRESS_CLASS, progress_proc}, {"#32770", DefDlgProc},     {TOOLTIPS_CLASS, tooltip_proc},
        {WC_LISTVIEW, listview_proc},    {WC_HEADER, header_proc},
    };
    for (const entry& e : entries) {
        WNDCLASS window_class;
        window_class.lpfnWndProc = e.proc;
        window_class.lpszClassName = e.name;
        RegisterClass(window_class);
    }
    register_tree_view_class();
    register_date_time_class();
}

bool user_choose_item(HWND control, int index) {
    if (!IsWindowEnabled(control)) return false;
    CString name = get_class_name(control);
    if (name.CompareNoCase("ListBox") == 0) return listbox_user_choose(control, index);
    if (name.CompareNoCase(WC_LISTVIEW) == 0) return listview_user_choose(control, index);
    if (name.CompareNoCase("ComboBox") == 0) return combobox_user_choose(control, index);
    return false;
}

bool reachable_by_user(HWND control) {
    return IsWindow(control) && IsWindowEnabled(control) && IsWindowVisible(control);
}

HDC begin_control_paint(HWND hwnd, PAINTSTRUCT& paint) {
    HDC hdc = BeginPaint(hwnd, &paint);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    return hdc;
}

void draw_label(HDC hdc, const CString& text, RECT rect, UINT format, bool enabled) {
    if (!enabled) {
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
