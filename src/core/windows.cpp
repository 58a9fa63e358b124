/*
 * Finds a window to own what the library shows and builds the window services on it: modal runs,
 * focus and clipboard access. The clipboard functions open the clipboard in the name of
 * get_app_window's result and close it again before they return. The remaining functions work on
 * rectangles: they keep windows on the screen, fit images, lay out button rows, draw the size grip
 * and store a window's place in the registry.
 */
#include "core/windows.h"

#include "core/registry_values.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "bridge/ruby_protect.h"
#include "bridge/skp_dll_app.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "dialog/dialog_table.h"
#include "platform/clipboard.h"
#include "platform/screen.h"

CString describe_window(CWnd* window) {
    if (!window) return "NULL Cwnd";
    return format_text("Cwnd: %#lx (HWND: %#lx) '%s'", (unsigned long)(uintptr_t(window)),
                       (unsigned long)(uintptr_t(window->m_hWnd)), get_window_text(window->m_hWnd).c_str());
}

// Each source is tried only while the ones before it gave nothing. The result can still be null,
// since Windows may have no foreground window at that moment, so callers test it.
CWnd* get_app_window() {
    CWnd* window = get_skp_dll_app().get_sketchup_window();
    CWinApp* app = AfxGetApp();
    // The handle is checked because the application object can still point to a main window whose
    // HWND is already destroyed.
    if (!window && app && app->m_pMainWnd && IsWindow(app->m_pMainWnd->m_hWnd)) window = app->m_pMainWnd;
    if (!window && app && app->m_pActiveWnd) {
        window = app->m_pActiveWnd;
        TRACE(TRACE_INFO, "m_pActiveWnd:  wnd: %#lx", (unsigned long)(uintptr_t(window)));
    }
    if (!window) {
        window = CWnd::GetSafeOwner();
        TRACE(TRACE_INFO, "CWnd::GetSafeOwner(): %s", describe_window(window).c_str());
    }
    if (!window) {
        window = CWnd::GetForegroundWindow();
        TRACE(TRACE_INFO, "Use GetForegroundWindow(): %s", describe_window(window).c_str());
    }
    TRACE(TRACE_INFO, "end of get_app_window %#lx", (unsigned long)(uintptr_t(window)));
    return window;
}

INT_PTR do_modal_dialog(CDialog& dialog, const char* label) {
    // The bracket stands outside the try block, so it is closed on a normal return, after a traced
    // error and when an exception is passed on.
    modal_bracket bracket(label);
    try {
        // These two exception types are passed on to the caller. Their handlers must stay ahead of
        // the general ones, which would trace the error and end it here with the result 0.
        return dialog.DoModal();
    } catch (const fatal_error&) {
        throw;
    } catch (const ruby_error&) {
        throw;
    } catch (const std::exception& error) {
        TRACE(TRACE_REPORT, "Error while running modal %s dialog: %s", label, error.what());
    } catch (...) {
        TRACE(TRACE_REPORT, "Error while running modal %s dialog: %s", label, "unknown exception");
    }
    return 0;
}

void set_focus_to_app_window() {
    if (CWnd* window = get_app_window()) window->SetFocus();
}

bool copy_to_clipboard(const CString& text) {
    if (text.IsEmpty()) return false;
    // SetClipboardData needs a movable block, and CF_TEXT needs the closing zero byte: "abc" takes
    // 4 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size_t(text.GetLength()) + 1);
    if (!memory) {
        TRACE(TRACE_ERROR, "Cannot copy text to clipboard - Cannot allocate memory.");
        return false;
    }
    memcpy(GlobalLock(memory), text.c_str(), size_t(text.GetLength()) + 1);
    GlobalUnlock(memory);
    CWnd* owner = get_app_window();
    if (!OpenClipboard(owner ? owner->m_hWnd : nullptr)) {
        TRACE(TRACE_ERROR,
              "Cannot copy text to clipboard - Cannot open Windows clipboard - perhaps another "
              "application is using the clipboard.");
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // On success the system owns the block and it must not be freed here; only after a failure
    // does it still belong to this function.
    if (!SetClipboardData(CF_TEXT, memory)) {
        TRACE(TRACE_ERROR, "Cannot copy text to clipboard - Cannot put text on clipboard");
        GlobalFree(memory);
    }
    CloseClipboard();
    return true;
}

CString paste_from_clipboard() {
    CWnd* owner = get_app_window();
    if (!OpenClipboard(owner ? owner->m_hWnd : nullptr)) {
        TRACE(TRACE_ERROR, "No data stored on clipboard.");
        return "";
    }
    CString text;
    // Enumeration starts at format 0 and needs the clipboard open. Without a CF_TEXT entry the
    // loop runs out and the empty text is returned.
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (format != CF_TEXT) continue;
        HANDLE memory = GetClipboardData(CF_TEXT);
        const char* data = memory ? static_cast<const char*>(GlobalLock(memory)) : nullptr;
        if (!data) {
            TRACE(TRACE_ERROR, "Cannot paste text from clipboard - Cannot get clipboard data of format CF_TEXT");
            CloseClipboard();
            return "";
        }
        // The block's size bounds the search for the closing zero, so text without one is not read
        // past its end. The copy is made before the block is unlocked.
        size_t size = GlobalSize(memory);
        text = CString(data, int(strnlen(data, size)));
        GlobalUnlock(memory);
        break;
    }
    CloseClipboard();
    return text;
}

void move_window_on_screen(CWnd* window, RECT r) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetSystemMetrics(SM_CMONITORS) >= 2) {
        int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        if (cx <= 0) cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        // The virtual screen's origin is negative when a monitor lies left of or above the primary
        // one, so x and y must be part of the edges.
        screen = RECT{x, y, x + cx, y + cy};
    }
    // The rectangle is shifted, never resized, and ends one pixel inside the edge: on a screen
    // 1920 wide, 1800 to 2000 moves by 81 to 1719 to 1919. Left and top are corrected last, so a
    // window larger than the screen keeps its upper left corner visible.
    if (r.right >= screen.right) {
        int shift = r.right - (screen.right - 1);
        r.right -= shift;
        r.left -= shift;
    }
    if (r.left <= screen.left) {
        int shift = screen.left + 1 - r.left;
        r.left += shift;
        r.right += shift;
    }
    if (r.bottom >= screen.bottom) {
        int shift = r.bottom - (screen.bottom - 1);
        r.bottom -= shift;
        r.top -= shift;
    }
    if (r.top <= screen.top) {
        int shift = screen.top + 1 - r.top;
        r.top += shift;
        r.bottom += shift;
    }
    if (window) window->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

CString format_rect(const RECT& r, const char* label) {
    return format_text("RC: %s: %d,%d %d,%d size: %d x %d", label, int(r.left), int(r.top), int(r.right), int(r.bottom),
                       int(r.right - r.left), int(r.bottom - r.top));
}

bool fit_rect_to_aspect(RECT& r, const RECT& image, const char* alignment) {
    double image_width = image.right - image.left, image_height = image.bottom - image.top;
    if (image_width == 0 || image_height == 0) return false;
    double aspect = image_width / image_height;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (height == 0) return false;
    double own = double(width) / height;
    // Too wide: the height stays and the width shrinks. For a 200 x 100 rectangle and a square
    // image the width becomes 100, and left moves by 50 unless the alignment is "left".
    if (own > aspect) {
        int fitted = int(std::floor(aspect * height + 0.49999));
        if (CString(alignment) != "left") r.left += (width - fitted) / 2;
        r.right = r.left + fitted;
        return true;
    }
    if (own < aspect) {
        // Too tall: the width stays and the height shrinks, centred whatever the alignment. Adding
        // 0.49999 rounds to the nearest pixel but takes an exact half down: 100.5 gives 100.
        int fitted = int(std::floor(width / aspect + 0.49999));
        r.top += (height - fitted) / 2;
        r.bottom = r.top + fitted;
        return true;
    }
    return false;
}

void invalidate_size_grip(CWnd* window) {
    if (!window) return;
    CRect r;
    window->GetWindowRect(&r);
    window->ScreenToClient(&r);
    CRect corner(r.right - 19, r.bottom - 19, r.right, r.bottom);
    CRect bottom(r.left, r.bottom - 19, r.right, r.bottom);
    CRect right(r.right - 19, r.top, r.right, r.bottom);
    window->InvalidateRect(&corner, TRUE);
    window->InvalidateRect(&bottom, TRUE);
    window->InvalidateRect(&right, TRUE);
}

void draw_size_grip(CWnd* window, CDC* dc) {
    if (!window || !dc) return;
    CRect r;
    window->GetClientRect(&r);
    int x0 = r.right - 19, y = r.bottom - 2;
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CGdiObject* old = dc->SelectObject(&white);
    // k is the distance from the grip's left edge, and each line rises at 45 degrees. The steps 0,
    // 4 and 8 are white, the two after each are shadow, and the skipped 3 and 7 leave gaps between
    // the ridges.
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        dc->SelectObject(k % 4 == 0 ? &white : &shadow);
        dc->MoveTo(x0 + k, y);
        dc->LineTo(r.right - 2, r.bottom - 19 + k);
    }
    // The earlier pen goes back before the two local pens are destroyed, because a GDI object must
    // not be deleted while it is selected.
    dc->SelectObject(old);
}

CRect child_rect(CWnd* parent, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

bool place_button_row(CWnd* dialog, std::initializer_list<int> buttons_leftwards, button_row& row) {
    CWnd* ok = dialog->GetDlgItem(IDOK);
    CWnd* cancel = dialog->GetDlgItem(IDCANCEL);
    // On this early return row is left untouched, so a caller may use it only after true.
    if (!dialog->m_hWnd || !ok || !cancel) return false;
    CRect client;
    dialog->GetClientRect(&client);
    int height = child_rect(dialog, ok).Height();
    row.width = client.Width();
    row.top = client.Height() - height - 4;
    // With a client width of 400 Cancel starts at 400 - 68 - 12 = 320 and the next buttons at 248
    // and 176: 72 is the button width plus a gap of 4. A missing button takes up no place.
    row.left = row.width - 68 - 12;
    cancel->MoveWindow(row.left, row.top, 68, height);
    for (int id : buttons_leftwards) {
        CWnd* button = dialog->GetDlgItem(id);
        if (!button) continue;
        row.left -= 72;
        button->MoveWindow(row.left, row.top, 68, height);
    }
    return true;
}

void save_window_rect_values(CWnd* window, const char* key) {
    CRect r;
    window->GetWindowRect(&r);
    if (r.left == 0 && r.top == 0) return;
    CString path = key;
    // Coordinates can be negative on a monitor left of the primary one. The cast wraps them, -100
    // to 4294967196, so a reader must turn the value back into a signed int.
    set_registry_int_data(HKEY_CURRENT_USER, path + "X", DWORD(r.left), true);
    set_registry_int_data(HKEY_CURRENT_USER, path + "Y", DWORD(r.top), true);
    set_registry_int_data(HKEY_CURRENT_USER, path + "W", DWORD(r.Width()), true);
    set_registry_int_data(HKEY_CURRENT_USER, path + "H", DWORD(r.Height()), true);
}
