// Drawing: text measurement of the dialog font, device contexts and memory bitmaps, and
// a small dialog with every standard control rendered against a stored picture.
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/render_png.h"
#include "png_compare.h"

namespace {

// Both face names go through the same measurements, so the two must resolve to fonts with the same
// metrics. SCOPED_TRACE puts the face into any failure message.
TEST(Drawing, DialogFontMetricsMatchTheDialogUnitBase) {
    for (const char* face : {"MS Shell Dlg", "MS Sans Serif"}) {
        SCOPED_TRACE(face);
        HDC hdc = CreateCompatibleDC(nullptr);
        // A negative height asks for the character height without internal leading, so 11 here
        // belongs with a cell height of 13 below. A positive 11 would ask for the whole cell.
        HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
        SelectObject(hdc, font);
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        EXPECT_EQ(metrics.tmHeight, 13);
        EXPECT_EQ(metrics.tmAscent, 11);
        SIZE letters;
        // This is the usual average width for dialog units: the extent of all 52 letters, halved
        // with rounding. The result is 6 when cx / 26 is 11 or 12, so an extent from 286 to 337
        // pixels passes.
        GetTextExtentPoint32(hdc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
        EXPECT_EQ((letters.cx / 26 + 1) / 2, 6);
        // DT_CALCRECT measures without drawing and returns the text height: two lines of 13 give
        // 26.
        RECT measure{0, 0, 1000, 0};
        EXPECT_EQ(DrawText(hdc, "one\ntwo", -1, &measure, DT_CALCRECT), 26);
        SIZE one;
        GetTextExtentPoint32(hdc, "one", 3, &one);
        RECT prefixed{0, 0, 1000, 0};
        // Without DT_NOPREFIX the ampersand only marks the next letter for underlining, so it must
        // add no width to "one".
        DrawText(hdc, "&one", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
        EXPECT_EQ(prefixed.right, one.cx);
        // The rectangle is just as wide as "one", so no two words fit on a line. Word breaking
        // then gives three lines, 39 pixels high.
        RECT narrow{0, 0, one.cx, 0};
        DrawText(hdc, "one two three", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(narrow.bottom, 3 * 13);
        // The context goes first because the font is still selected into it, and a selected object
        // must not be deleted.
        DeleteDC(hdc);
        DeleteObject(font);
    }
}

TEST(Drawing, MemoryContextsDrawIntoBitmapsAndCopyBetweenThem) {
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(source, 4, 4);
    // The bitmap that the new context came with is kept, so that it can go back in before the
    // picture is deleted.
    HGDIOBJ old = SelectObject(source, picture);
    RECT all{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(source, &all, red);
    SetPixel(source, 0, 0, RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    SelectObject(source, pen);
    MoveToEx(source, 0, 3, nullptr);
    // LineTo leaves out its end point. Going to x = 4 therefore colours columns 0 to 3, while
    // ending at 3 would leave the pixel checked at (3, 3) red.
    LineTo(source, 4, 3);
    EXPECT_EQ(GetPixel(source, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(source, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(source, 2, 2), RGB(255, 0, 0));

    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(target, 8, 8);
    SelectObject(target, copy);
    // Doubling the size turns a source pixel into a block of 2 by 2. Target (1, 1) comes from the
    // blue source (0, 0), and target (5, 5) from the red source (2, 2).
    EXPECT_TRUE(StretchBlt(target, 0, 0, 8, 8, source, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(GetPixel(target, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target, 5, 5), RGB(255, 0, 0));
    // Copies one red pixel unscaled over the corner, which the stretched copy had made blue.
    BitBlt(target, 0, 0, 1, 1, source, 2, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(255, 0, 0));
    // The fill asks for 4 by 4 pixels but may reach only columns and rows 0 and 1. Pixel (1, 1)
    // turns black, and (3, 3) keeps the red it got from source (1, 1).
    IntersectClipRect(target, 0, 0, 2, 2);
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(target, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(target, 3, 3), RGB(255, 0, 0));
    BITMAP_PIXELS pixels;
    ASSERT_TRUE(get_bitmap_pixels(copy, &pixels));
    EXPECT_EQ(pixels.width, 8);
    EXPECT_EQ(pixels.bits[0], 0);  // blue byte first

    // The old bitmap goes back and both contexts are deleted before the objects. The pen and the
    // copy are selected until then, and DeleteObject is expected to succeed for all four.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteDC(target);
    for (HGDIOBJ object : {HGDIOBJ(picture), HGDIOBJ(copy), HGDIOBJ(red), HGDIOBJ(pen)})
        EXPECT_TRUE(DeleteObject(object));
}

// Returning FALSE leaves other messages to the default dialog handling. The one owner-drawn
// control, 1012, is painted here as a plain green area.
INT_PTR owner_draw_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_DRAWITEM) return FALSE;
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
    // The brush lives for one paint only. FillRect does not take ownership, so without the delete
    // a brush would leak at every repaint.
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    return TRUE;
}

TEST(Drawing, ADialogWithEveryStandardControlRendersAsStored) {
    // WS_VISIBLE is absent, so the dialog stays hidden until its controls are filled. Positions
    // and sizes here and in the items are dialog units, which scale with the font.
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 230, 150, "Controls", 8,
                      "MS Shell Dlg");
    t.add_item(WS_VISIBLE | SS_LEFT, 0, 7, 7, 100, 8, 1000, "Static", "Static &text");
    t.add_item(WS_VISIBLE | SS_ETCHEDFRAME, 0, 7, 18, 100, 4, 1001, "Static", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 26, 100, 12, 1002, "Edit", "Edit text");
    t.add_item(WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 7, 42, 100, 24, 1003, "Edit",
               "Line one\r\nLine two");
    t.add_item(WS_VISIBLE | BS_GROUPBOX, 0, 7, 70, 100, 44, 1004, "Button", "Group");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 82, 80, 10, 1005, "Button", "Check box");
    // WS_GROUP starts the radio group here; the second button lacks the flag and so belongs to the
    // same group.
    t.add_item(WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, 14, 93, 40, 10, 1006, "Button", "One");
    t.add_item(WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 56, 93, 40, 10, 1007, "Button", "Two");
    t.add_item(WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 0, 114, 7, 100, 40, 1008, "ListBox", "");
    // For a drop-down combo box the height of 60 includes the opened list, so the closed control
    // is much lower and does not cover the scroll bar at 70.
    t.add_item(WS_VISIBLE | CBS_DROPDOWNLIST, 0, 114, 52, 100, 60, 1009, "ComboBox", "");
    t.add_item(WS_VISIBLE | SBS_HORZ, 0, 114, 70, 100, 10, 1010, "ScrollBar", "");
    t.add_item(WS_VISIBLE, 0, 114, 84, 100, 10, 1011, PROGRESS_CLASS, "");
    t.add_item(WS_VISIBLE | BS_OWNERDRAW, 0, 114, 98, 30, 14, 1012, "Button", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 129, 50, 14, 1013, "Button", "Push");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 117, 129, 50, 14, IDOK, "Button", "OK");
    t.add_item(WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 172, 129, 50, 14, IDCANCEL, "Button",
               "Cancel");
    HWND dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, owner_draw_proc, 0);
    ASSERT_NE(dialog, nullptr);
    CheckDlgButton(dialog, 1005, BST_CHECKED);
    CheckDlgButton(dialog, 1007, BST_CHECKED);
    for (const char* entry : {"First entry", "Second entry", "Third entry"}) {
        SendDlgItemMessage(dialog, 1008, LB_ADDSTRING, 0, LPARAM(entry));
    }
    // List box indexes start at 0 and the style has no sorting, so this selects "Second entry".
    SendDlgItemMessage(dialog, 1008, LB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dialog, 1009, CB_ADDSTRING, 0, LPARAM("Chosen"));
    SendDlgItemMessage(dialog, 1009, CB_SETCURSEL, 0, 0);
    // The range has to come before the position, because a position outside the current range is
    // clipped to it.
    SetScrollRange(GetDlgItem(dialog, 1010), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(dialog, 1010), SB_CTL, 3, FALSE);
    // No range is sent, so the default of 0 to 100 applies and the bar is 60 percent full.
    SendDlgItemMessage(dialog, 1011, PBM_SETPOS, 60, 0);
    ShowWindow(dialog, SW_SHOW);
    // With no focus, neither a caret nor a focus rectangle can get into the picture.
    SetFocus(nullptr);

    std::string rendered = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/quimbelorn_controls.png";
    ASSERT_TRUE(render_window_to_png(dialog, rendered.c_str()));
    std::string reference = source_path("tests/fixtures/windows/standard_controls.png");
    // With this variable set, the stored picture is replaced from the same window before the
    // comparison, so such a run checks the new picture against itself.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) {
        ASSERT_TRUE(render_window_to_png(dialog, reference.c_str()));
    }
    // The pictures need not be identical, but a share of exactly 0.01 already fails. The rendered
    // file is left in place, and the message gives its path.
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    DestroyWindow(dialog);
}

}  // namespace
