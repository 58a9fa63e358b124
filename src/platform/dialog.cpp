/*
 * Builds dialogs from template bytes and gives them their default behaviour. dialog_template
 * writes the bytes, parse_dialog_template reads them back, and create_dialog turns the result into
 * a window with its controls. Each dialog's state is a dialog_info that DefDlgProc attaches at
 * WM_NCCREATE, so the dialog's window class must route its messages there or creation fails. Modal
 * and modeless dialogs share this path and part at the end: EndDialog just records the result for
 * a modal one, but hides a modeless one and posts its destruction.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/screen.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

namespace {

// Handed to CreateWindowEx as the creation parameter. It lives on create_dialog's stack, so
// DefDlgProc copies its fields during WM_NCCREATE and keeps no pointer to it.
struct dialog_setup {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    bool modal = false;
};

// Posted to a modeless dialog that EndDialog ended: it is destroyed once the handler
// that ended it has returned.
const UINT WM_DESTROY_ENDED_DIALOG = WM_USER - 1;

struct dialog_info : window_extra {
    ~dialog_info() override {
        if (template_font) DeleteObject(template_font);
    }
    HFONT template_font = nullptr;  // the font the template named, which the dialog owns
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    // The handle from the last WM_SETFONT, which WM_GETFONT answers. It is not owned, though it
    // starts out equal to template_font when the template names a font.
    HFONT font = nullptr;
    // 0 means not settled yet; default_button_id then searches the controls.
    int default_id = 0;
    int idle_answer = 0;
    bool modal = false;
    // Keeps a second EndDialog from posting again. DefDlgProc also checks it, so a message of the
    // same number that EndDialog did not post goes to the dialog's procedure instead.
    bool destroy_posted = false;
    bool ended = false;
    INT_PTR result = 0;
};

dialog_info* info_of(HWND hwnd) { return window_extra_of<dialog_info>(hwnd); }

// The order is part of the byte format: entry i is atom 0x80 + i, from 0x80 for "Button" to 0x85
// for "ComboBox". add_item and parse_dialog_template both rely on it.
const char* const atom_names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

// Walks through template bytes, low byte first. It knows no end, so the data must be a whole
// template.
struct reader {
    const BYTE* at;
    WORD word() {
        WORD value = WORD(at[0] | (at[1] << 8));
        at += 2;
        return value;
    }
    DWORD dword() {
        // Two statements fix the order of the reads; within one expression the two calls could run
        // in either order and swap the halves.
        DWORD low = word();
        return low | (DWORD(word()) << 16);
    }
    CString text() {
        std::u16string units;
        for (WORD w = word(); w; w = word()) units += char16_t(w);
        return utf8_of_utf16(units);
    }
    // A menu or class field: 0, 0xFFFF and an ordinal, or a text.
    CString name_or_ordinal(WORD* ordinal) {
        // Looks without moving on, because this word may be the first character of a text that
        // text() must read from its start. The ordinal is written only after 0xFFFF, so callers
        // set it to 0 beforehand.
        WORD first = WORD(at[0] | (at[1] << 8));
        if (first == 0) {
            at += 2;
            return "";
        }
        if (first == 0xFFFF) {
            at += 2;
            *ordinal = word();
            return "";
        }
        return text();
    }
    // Alignment counts from the start of the template, not from the memory address, to match what
    // dialog_template::align wrote.
    void align(const BYTE* base) {
        while ((at - base) % 4) ++at;
    }
};

HWND first_tab_item(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

HWND button_with_id(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return button && get_class_name(button).CompareNoCase("Button") == 0 ? button : nullptr;
}

// Only push buttons change between the default and the plain look; owner-drawn ones keep theirs.
HWND push_button_with_id(HWND dialog, int id) {
    HWND button = button_with_id(dialog, id);
    // A missing button counts as owner-drawn, so it fails both tests below and gives nullptr.
    DWORD kind = button ? GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK : DWORD(BS_OWNERDRAW);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? button : nullptr;
}

// The default button: the one DM_SETDEFID named, else the first with the default style of
// its own, not lent by the focus (found once and kept).
int default_button_id(HWND dialog) {
    dialog_info* info = info_of(dialog);
    if (info && info->default_id) return info->default_id;
    int found = IDOK;
    if (window_record* record = find_window(dialog))
        for (HWND child : record->children)
            if (get_class_name(child).CompareNoCase("Button") == 0 &&
                (GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !has_lent_default_look(child)) {
                found = GetDlgCtrlID(child);
                break;
            }
    // Kept only when such a control exists. A search made before the controls are there answers
    // IDOK but is repeated next time.
    if (info && IsWindow(GetDlgItem(dialog, found))) info->default_id = found;
    return found;
}

// Creates the template's controls and sends WM_INITDIALOG (the focus goes to the first
// tab stop when the dialog asks for it).
template <class Map>
void populate_dialog(HWND dialog, const dialog_template_info& t, HFONT font, const Map& map, LPARAM param) {
    // The dialog gets its font before any control exists, so WM_GETFONT already answers it while
    // the controls are being created.
    if (font) SendMessage(dialog, WM_SETFONT, WPARAM(font), 0);
    for (const dialog_template_item& item : t.items) {
        DWORD item_ex = item.ex_style;
        DWORD item_style = item.style | WS_CHILD;
        // For these two classes a plain border is exchanged for the sunken client edge; other
        // controls keep the border they ask for.
        bool bordered = item.class_name.CompareNoCase("Edit") == 0 || item.class_name.CompareNoCase("ListBox") == 0;
        if (bordered && (item_style & WS_BORDER)) {
            item_style &= ~WS_BORDER;
            item_ex |= WS_EX_CLIENTEDGE;
        }
        // Both edges are mapped and the size is their difference, so controls that touch in dialog
        // units also touch in pixels. With a horizontal base of 7, x 2 and width 1 map to 4 and 5,
        // one pixel wide; mapping the width alone would give 2.
        int x = map(item.x, true), y = map(item.y, false);
        HWND control =
            CreateWindowEx(item_ex, item.class_name, item.text, item_style, x, y, map(item.x + item.cx, true) - x,
                           map(item.y + item.cy, false) - y, dialog, item.id, nullptr, nullptr);
        // One failed control gives up the whole dialog; create_dialog notices through IsWindow and
        // returns nullptr.
        if (!control) {
            DestroyWindow(dialog);
            return;
        }
        if (font) SendMessage(control, WM_SETFONT, WPARAM(font), 0);
    }
    // The controls a handler creates in WM_INITDIALOG count too: the first tab stop is looked
    // for once it has run. A child dialog (a page inside another) leaves the focus where it is.
    HWND first = first_tab_item(dialog);
    // A nonzero answer asks for the default focus. The handler may also have destroyed the dialog,
    // hence the second test.
    if (!SendMessage(dialog, WM_INITDIALOG, WPARAM(first), param) || !IsWindow(dialog)) return;
    if (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD) return;
    // The 1 says that wparam is a window rather than a direction.
    if (HWND focus = first_tab_item(dialog)) SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(focus), 1);
}

// Returns the finished dialog, or nullptr on any failure. A modal one comes back still hidden, for
// its modal run to show.
HWND create_dialog(const void* data, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
    dialog_template_info t;
    if (!data || !parse_dialog_template(data, &t)) return nullptr;
    HFONT font = nullptr;
    if (t.style & DS_SETFONT) {
        CString face = t.face.IsEmpty() ? CString("MS Shell Dlg") : t.face;
        // Points become pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11. The
        // negative sign asks for a character height instead of a cell height.
        font = CreateFont(-int((t.point_size * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
    }
    SIZE base = font ? get_font_base_units(font)
                     : SIZE{LOWORD(uintptr_t(GetDialogBaseUnits())), HIWORD(uintptr_t(GetDialogBaseUnits()))};
    // A unit is a quarter of the base width or an eighth of the base height, rounded to the
    // nearest pixel. With a 6 by 13 base, 50 across gives 302 / 4 = 75 and 14 down gives 186 / 8 =
    // 23.
    auto map = [&](int v, bool horizontal) { return horizontal ? (v * base.cx + 2) / 4 : (v * base.cy + 4) / 8; };

    // Every dialog is marked as a control parent, so that when it is a page inside another dialog
    // the Tab order can enter it.
    DWORD ex_style = t.ex_style | ((t.style & DS_MODALFRAME) ? DWORD(WS_EX_DLGMODALFRAME) : 0u) | WS_EX_CONTROLPARENT;
    DWORD style = modal ? (t.style & ~WS_CHILD) : t.style;
    // The template's size is that of the client area, so the frame is added around it.
    RECT insets = get_frame_insets(style, ex_style);
    int width = map(t.cx, true) + insets.left + insets.right;
    int height = map(t.cy, false) + insets.top + insets.bottom;
    POINT origin{map(t.x, true), map(t.y, false)};
    // A child's origin stays relative to its parent. Other dialogs need screen coordinates:
    // centred over the owner or the work area, or else offset from the owner's client corner.
    if (!(style & WS_CHILD)) {
        HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        if (style & DS_CENTER) {
            RECT area = primary_work_area();
            if (owner) GetWindowRect(owner, &area);
            origin = POINT{area.left + (area.right - area.left - width) / 2,
                           area.top + (area.bottom - area.top - height) / 2};
        } else if (owner) {
            ClientToScreen(owner, &origin);
        }
    }
    dialog_setup setup{proc, param, modal};
    CString class_name = t.class_name.IsEmpty() ? CString("#32770") : t.class_name;
    // Created hidden whatever the template says, so that it does not appear before its controls
    // and WM_INITDIALOG are done.
    HWND dialog = CreateWindowEx(ex_style, class_name, t.title, style & ~WS_VISIBLE, origin.x, origin.y, width, height,
                                 parent, 0, nullptr, &setup);
    // Without a dialog_info the window's class did not pass WM_NCCREATE to DefDlgProc, and nothing
    // below could work. The font still belongs to this function here, so it is deleted by hand.
    if (!dialog || !info_of(dialog)) {
        if (dialog) DestroyWindow(dialog);
        if (font) DeleteObject(font);
        return nullptr;
    }
    // From here on the dialog's info deletes the font, so the failure paths below must not.
    info_of(dialog)->template_font = font;
    try {
        populate_dialog(dialog, t, font, map, param);
    } catch (...) {
        DestroyWindow(dialog);  // a handler that throws leaves no half-made dialog behind
        throw;
    }
    // A control that failed or the WM_INITDIALOG handler may have destroyed it.
    if (!IsWindow(dialog)) return nullptr;
    if ((t.style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

}  // namespace

dialog_template::dialog_template(DWORD style, DWORD ex_style, short x, short y, short cx, short cy, const char* title,
                                 WORD point_size, const char* face) {
    // A face implies the flag, since the flag is what tells the parser to expect a point size and
    // a face.
    if (face) style |= DS_SETFONT;
    dword(style);
    dword(ex_style);
    // The item count, at bytes 8 and 9; add_item raises it.
    word(0);
    word(WORD(x));
    word(WORD(y));
    word(WORD(cx));
    word(WORD(cy));
    word(0);  // menu
    word(0);  // class
    text(title);
    // With the flag but no face an empty name is written, which create_dialog replaces by "MS
    // Shell Dlg".
    if (style & DS_SETFONT) {
        word(point_size);
        text(face);
    }
}

// Appends one item and counts it in the header. The bytes may move as they grow, so a pointer
// taken from data() earlier must be fetched again.
void dialog_template::add_item(DWORD style, DWORD ex_style, short x, short y, short cx, short cy, WORD id,
                               const char* class_name, const char* caption) {
    align();
    dword(style);
    dword(ex_style);
    word(WORD(x));
    word(WORD(y));
    word(WORD(cx));
    word(WORD(cy));
    word(id);
    int atom = -1;
    for (int i = 0; i < 6; ++i)
        if (CString(atom_names[i]).CompareNoCase(class_name) == 0) atom = 0x80 + i;
    if (atom >= 0) {
        word(0xFFFF);
        word(WORD(atom));
    } else {
        text(class_name);
    }
    text(caption);
    // No extra data follows the item.
    word(0);
    // The count is raised in place, just behind the two DWORD styles.
    WORD count = WORD(bytes_[8] | (bytes_[9] << 8)) + 1;
    bytes_[8] = BYTE(count & 0xFF);
    bytes_[9] = BYTE(count >> 8);
}

void dialog_template::word(WORD value) {
    bytes_.push_back(BYTE(value & 0xFF));
    bytes_.push_back(BYTE(value >> 8));
}

void dialog_template::dword(DWORD value) {
    word(WORD(value & 0xFFFF));
    word(WORD(value >> 16));
}

void dialog_template::text(const char* value) {
    // Converts UTF-8 to UTF-16 units; null is written as an empty text.
    for (char16_t unit : utf16_of(value ? value : "", 0x7FFFFFFF)) word(WORD(unit));
    word(0);
}

void dialog_template::align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
}

// Fills info from the bytes. Items are appended, so info should be freshly made.
bool parse_dialog_template(const void* data, dialog_template_info* info) {
    const BYTE* base = static_cast<const BYTE*>(data);
    reader r{base};
    info->style = r.dword();
    if (HIWORD(info->style) == 0xFFFF) return false;  // the extended layout is not used here
    info->ex_style = r.dword();
    WORD count = r.word();
    // The casts keep negative positions: 0xFFF6 is read as -10.
    info->x = short(r.word());
    info->y = short(r.word());
    info->cx = short(r.word());
    info->cy = short(r.word());
    WORD ordinal = 0;
    // The menu field is read just to get past it.
    r.name_or_ordinal(&ordinal);
    info->class_name = r.name_or_ordinal(&ordinal);
    info->title = r.text();
    if (info->style & DS_SETFONT) {
        info->point_size = r.word();
        info->face = r.text();
    }
    for (WORD i = 0; i < count; ++i) {
        r.align(base);
        dialog_template_item item;
        item.style = r.dword();
        item.ex_style = r.dword();
        item.x = short(r.word());
        item.y = short(r.word());
        item.cx = short(r.word());
        item.cy = short(r.word());
        item.id = r.word();
        WORD atom = 0;
        item.class_name = r.name_or_ordinal(&atom);
        // Atom 0x81 becomes "Edit"; an ordinal outside the six leaves the class name empty.
        if (atom >= 0x80 && atom < 0x86) item.class_name = atom_names[atom - 0x80];
        // A text given as a resource ordinal is not kept: the item's text is then empty.
        WORD resource = 0;
        item.text = r.name_or_ordinal(&resource);
        WORD extra = r.word();
        // The count is in bytes and may be odd; the align at the next item makes up for it.
        r.at += extra;
        info->items.push_back(item);
    }
    return true;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialog_template, HWND parent, DLGPROC proc,
                               LPARAM param) {
    HWND dialog = create_dialog(dialog_template, parent, proc, param, false);
    if (dialog) record_shown_window("modeless dialog", get_window_text(dialog), "", 0, 0);
    return dialog;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const void* dialog_template, HWND owner, DLGPROC proc,
                               LPARAM param) {
    HWND dialog = create_dialog(dialog_template, owner, proc, param, true);
    if (!dialog) return -1;
    return run_modal_dialog(dialog, owner);
}

// Does not destroy the window itself, so a handler can call it and go on using the dialog. A
// further call replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    dialog_info* info = info_of(dialog);
    if (!info) return FALSE;
    info->ended = true;
    info->result = result;
    // A modeless dialog has no loop to end: it leaves the screen now and goes away as
    // soon as the handler that ended it is done.
    if (!info->modal && !info->destroy_posted) {
        info->destroy_posted = true;
        ShowWindow(dialog, SW_HIDE);
        PostMessage(dialog, WM_DESTROY_ENDED_DIALOG);
    }
    return TRUE;
}

bool dialog_has_ended(HWND dialog, INT_PTR* result) {
    dialog_info* info = info_of(dialog);
    // A window without dialog state, such as one already destroyed, counts as ended, so a loop
    // waiting on it stops; the result is left untouched.
    if (!info) return true;
    if (result) *result = info->result;
    return info->ended;
}

bool is_dialog_window(HWND hwnd) { return info_of(hwnd) != nullptr; }

void set_dialog_idle_answer(HWND dialog, int command) {
    if (dialog_info* info = info_of(dialog)) info->idle_answer = command;
}

int get_dialog_idle_answer(HWND dialog) {
    dialog_info* info = info_of(dialog);
    return info ? info->idle_answer : 0;
}

// Works in a fixed order: attach the state, carry out a posted destruction, ask the dialog's own
// procedure, then apply the defaults to what it left unhandled.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    window_record* record = find_window(dialog);
    if (!record) return 0;
    if (message == WM_NCCREATE && !record->extra) {
        auto info = std::make_unique<dialog_info>();
        auto* create = reinterpret_cast<CREATESTRUCT*>(lparam);
        // A window of a dialog class made without create_dialog may pass no setup; it then has no
        // procedure, counts as modeless and gets the defaults alone.
        if (auto* setup = static_cast<dialog_setup*>(create->lpCreateParams)) {
            info->proc = setup->proc;
            info->param = setup->param;
            info->modal = setup->modal;
        }
        record->extra = std::move(info);
    }
    dialog_info* info = info_of(dialog);
    // Comes before the dialog's procedure, which therefore cannot swallow it.
    if (message == WM_DESTROY_ENDED_DIALOG && info && info->destroy_posted) {
        DestroyWindow(dialog);
        return 0;
    }
    if (info && info->proc) {
        // Cleared first, so a handler that returns TRUE without setting a result answers 0 and not
        // what an earlier message left.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = info->proc(dialog, message, wparam, lparam);
        // Here the handler's return value is itself the answer: populate_dialog reads it to decide
        // about the focus.
        if (message == WM_INITDIALOG) return handled;
        if (handled) return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        // The handler may have destroyed the dialog, and info with it; nothing below may touch it
        // then.
        if (!IsWindow(dialog)) return 0;
    }
    switch (message) {
        case WM_SETFONT:
            if (info) info->font = reinterpret_cast<HFONT>(wparam);
            return 0;
        case WM_GETFONT: return info ? LRESULT(info->font) : 0;
        // Closing acts as a click on Cancel, so a disabled Cancel button keeps the dialog open.
        case WM_CLOSE: press_dialog_button(dialog, IDCANCEL); return 0;
        case WM_NEXTDLGCTL: {
            // A nonzero low word in lparam makes wparam the target window; otherwise wparam is the
            // direction, nonzero for backwards, counted from the focus.
            HWND target = LOWORD(uintptr_t(lparam)) ? reinterpret_cast<HWND>(wparam)
                                                    : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
            if (!target) return 0;
            SetFocus(target);
            // Controls that hold editable text get all of it selected, so typing replaces it.
            if (SendMessage(target, WM_GETDLGCODE) & DLGC_HASSETSEL) SendMessage(target, EM_SETSEL, 0, -1);
            return 0;
        }
        case DM_GETDEFID: return MAKELONG(default_button_id(dialog), DC_HASDEFID);
        case DM_SETDEFID: {
            // Read before default_id changes, since it finds the button that must lose the default
            // look. The old one is reset first, so naming the same button again leaves it the
            // default.
            int old = default_button_id(dialog);
            if (HWND button = push_button_with_id(dialog, old)) SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            if (info) info->default_id = int(wparam);
            if (HWND button = push_button_with_id(dialog, int(wparam)))
                SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(HDC(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_INITDIALOG: return TRUE;
        default: return DefWindowProc(dialog, message, wparam, lparam);
    }
}

void press_dialog_button(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A missing button does not stop the command; this is how Cancel works in a dialog that has no
    // such button.
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !IsWindow(dialog)) return FALSE;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT));
    SIZE base = font ? get_font_base_units(font)
                     : SIZE{LOWORD(uintptr_t(GetDialogBaseUnits())), HIWORD(uintptr_t(GetDialogBaseUnits()))};
    // Must round as map in create_dialog does, or rectangles mapped here would not line up with
    // the template's controls.
    rect->left = (rect->left * base.cx + 2) / 4;
    rect->right = (rect->right * base.cx + 2) / 4;
    rect->top = (rect->top * base.cy + 4) / 8;
    rect->bottom = (rect->bottom * base.cy + 4) / 8;
    return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

SIZE get_font_base_units(HFONT font) {
    auto* record = static_cast<gdi_font*>(find_gdi_object(font));
    // Measured once per font: a nonzero width marks the stored units as valid.
    if (record && record->kind == OBJ_FONT && record->base_units.cx) return record->base_units;
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, font);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent;
    GetTextExtentPoint32(hdc, letters, 52, &extent);
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    DeleteDC(hdc);
    // Dividing the width of 52 letters by 26 gives twice their average, which is then halved with
    // rounding: 338 pixels give 13, then 14 / 2 = 7.
    SIZE base{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    if (record && record->kind == OBJ_FONT) record->base_units = base;
    return base;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessage(GetDlgItem(dialog, id), message, wparam, lparam);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    return UINT(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessage(button, BM_SETCHECK, check);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // Both ends are included, and identifiers without a control are skipped. A check outside the
    // range clears every button in it.
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}
