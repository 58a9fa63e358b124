// The text box driven by input scripts (finding, copying, editing, its stored position and
// its rendered face), the hover button's faces, image-button faces and the scroll dialog.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/folders.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/hover_button.h"
#include "dialog/scroll_dialog.h"
#include "dialog/text_box.h"
#include "globals/global_array.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "temp_registry.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// A text of numbered lines separated by bare line feeds; line 37 holds the needle.
CString long_text(int lines) {
    CString text = "Statistics\n";
    for (int i = 1; i <= lines; ++i) text.AppendFormat(i == 37 || i == 180 ? "line %d Needle\n" : "line %d\n", i);
    return text;
}

CEdit* text_field_of(HWND box) { return static_cast<CEdit*>(CWnd::FromHandle(GetDlgItem(box, IDC_TEXT_BOX_TEXT))); }

// The selected text of the text field and where it starts.
std::pair<CString, int> selection_of(HWND box) {
    // GetSel gives offsets into the text as the field holds it, with CR LF line ends, so the slice
    // is cut from the field's own text and not from the string the box was opened with.
    int start = 0, end = 0;
    text_field_of(box)->GetSel(start, end);
    CString all;
    text_field_of(box)->GetWindowText(all);
    return {all.Mid(start, end - start), start};
}

const char* const position_names[] = {"icomm_text_box_dialog_x", "icomm_text_box_dialog_y", "icomm_text_box_dialog_wd",
                                      "icomm_text_box_dialog_ht"};

// Runs the box without a person: a test queues a step under the title of the window it is meant
// for, then constructs cl_text_box, whose constructor returns once the step has closed the window.
// Results are read from the object afterwards.
class TextBox : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        clear_input_script();
        shown_windows().clear();
        for (const char* name : position_names) get_global_variables().set_global_int(name, 0, 2);
    }
    void TearDown() override {
        // A step still in the queue means that its window did not open, so the checks inside it
        // did not run and the test would otherwise pass without them.
        EXPECT_EQ(pending_input_steps(), 0);
        clear_input_script();
    }

    std::vector<CString> message_boxes() const {
        std::vector<CString> texts;
        for (const shown_window& w : shown_windows())
            if (w.kind == "message box") texts.push_back(w.title + ": " + w.text);
        return texts;
    }

    temp_registry registry;
};

}  // namespace

TEST_F(TextBox, FindsWrapsCopiesAndReturnsTheEditedText) {
    CString text = long_text(200);
    int first = text.Find("Needle") + 37;  // a CR comes before each of the 37 line feeds in front of it
    // The step has to be queued before the box is constructed, since the constructor runs the
    // dialog. It captures locals by reference, which holds because they outlive that call.
    add_input_step("Statistics", [&](HWND box) {
        // The 202 lines are the heading, the 200 numbered ones and the empty one behind the last
        // line break.
        EXPECT_EQ(text_field_of(box)->GetLineCount(), 202);
        user_set_text(box, IDC_TEXT_BOX_SEARCH, "needle");
        user_click(box, IDC_TEXT_BOX_FIND);
        auto hit = selection_of(box);
        EXPECT_EQ(hit.first, "Needle");
        EXPECT_EQ(hit.second, first);
        user_click(box, IDC_TEXT_BOX_FIND);
        int second = selection_of(box).second;
        EXPECT_GT(second, hit.second);
        user_click(box, IDC_TEXT_BOX_FIND);
        EXPECT_EQ(selection_of(box).second, hit.second) << "the search wraps to the first match";
        // Enter is pressed with the focus in the search field, where it searches again and leaves
        // the box open for the steps below.
        SetFocus(GetDlgItem(box, IDC_TEXT_BOX_SEARCH));
        user_press_key(box, VK_RETURN);
        EXPECT_EQ(selection_of(box).second, second) << "Enter finds the next match";
        // Neither of the two failing searches may move the selection; the check after Copy covers
        // that too, as it still expects the second match.
        user_set_text(box, IDC_TEXT_BOX_SEARCH, "Missing");
        user_click(box, IDC_TEXT_BOX_FIND);
        user_set_text(box, IDC_TEXT_BOX_SEARCH, "");
        user_click(box, IDC_TEXT_BOX_FIND);
        user_click(box, IDC_TEXT_BOX_COPY);
        EXPECT_EQ(selection_of(box).second, second) << "copying keeps the selection";
        // The text is changed after Copy, so the clipboard must hold the old text while box.text
        // holds the new one.
        user_set_text(box, IDC_TEXT_BOX_TEXT, "edited");
        user_click(box, IDOK);
    });
    cl_text_box box(nullptr, text, "");
    EXPECT_EQ(box.modal_result, IDOK);
    EXPECT_EQ(box.title, "Statistics");
    EXPECT_EQ(box.text, "edited");
    CString converted = text;
    converted.Replace("\n", "\r\n");
    EXPECT_EQ(paste_from_clipboard(), converted);
    EXPECT_EQ(message_boxes(), (std::vector<CString>{"Find Text: Text: 'missing' not found in List",
                                                     "Find Text: No text entered for search.",
                                                     "Copy Statistics: Entire list copied to the clipboard."}));
}

// A long text opens selected whole and seen from its top; Find brings a match far down into
// view, and Copy leaves the view where the person had it.
TEST_F(TextBox, ALongTextOpensAtItsTopAndFindBringsTheMatchIntoView) {
    CString text = long_text(200);
    add_input_step("Statistics", [&](HWND box) {
        CEdit* field = text_field_of(box);
        auto first_line = [&] { return int(field->SendMessage(EM_GETFIRSTVISIBLELINE)); };
        EXPECT_EQ(GetFocus(), field->m_hWnd);
        EXPECT_EQ(selection_of(box).first.GetLength(), field->GetWindowTextLength()) << "the whole text selected";
        EXPECT_EQ(first_line(), 0);
        user_set_text(box, IDC_TEXT_BOX_SEARCH, "needle");
        user_click(box, IDC_TEXT_BOX_FIND);
        user_click(box, IDC_TEXT_BOX_FIND);
        int match_line = int(field->SendMessage(EM_LINEFROMCHAR, WPARAM(selection_of(box).second)));
        EXPECT_EQ(match_line, 180);
        EXPECT_LE(first_line(), match_line);
        EXPECT_GT(first_line(), 100) << "the second match, far down, is in view";
        const int seen = first_line();
        // EM_SETSEL by itself does not scroll. The selection goes to the start, far above the
        // view, and the top line still has to stay where it was.
        SendMessage(field->m_hWnd, EM_SETSEL, 0, 0);
        EXPECT_EQ(first_line(), seen) << "a selection set by message keeps the view";
        user_click(box, IDOK);
    });
    cl_text_box box(nullptr, text, "");
    EXPECT_EQ(box.modal_result, IDOK);
}

// Letter case aside by Unicode rules, and the match selected where it stands, also after
// characters whose lower case is longer or shorter than they are.
TEST_F(TextBox, FindsTextsInEveryLanguageAndSelectsWhatWasFound) {
    struct find_case {
        const char* text;
        const char* search;
        const char* selected;
    };
    const find_case cases[] = {
        {"Bolt M8 and NEEDLE", "needle", "NEEDLE"},
        {"\xC4\xB0zmir caf\xC3\xA9", "CAF\xC3\x89", "caf\xC3\xA9"},                       // İzmir café
        {"\xE2\x84\xA6 and \xE2\x84\xAA: Gr\xC3\xB6\xC3\x9F" "e", "GR\xC3\x96SSE", "Gr\xC3\xB6\xC3\x9F" "e"},  // Ω and K: Größe
        {"\xE1\xBA\x9E 2 Stra\xC3\x9F" "e", "strasse", "Stra\xC3\x9F" "e"},                   // ẞ 2 Straße
        {"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x99\x82 x", "\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},          // 中文 🙂
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE(c.text);
        CString found;
        add_input_step("Find", [&](HWND box) {
            user_set_text(box, IDC_TEXT_BOX_SEARCH, c.search);
            user_click(box, IDC_TEXT_BOX_FIND);
            found = selection_of(box).first;
            user_click(box, IDOK);
        });
        cl_text_box box(nullptr, c.text, "Find");
        EXPECT_EQ(found, c.selected);
    }
    EXPECT_TRUE(message_boxes().empty());
}

TEST_F(TextBox, FirstOpeningIsPlacedOnTheScreenAndTheNextReturnsThere) {
    CRect first;
    add_input_step("Sizes", [&](HWND box) {
        GetWindowRect(box, &first);
        // The window is moved and then closed without OK; the globals read below show that its
        // place is stored on cancel as well.
        MoveWindow(box, 200, 150, 500, 400, TRUE);
        user_close(box);
    });
    cl_text_box closed(nullptr, "text", "Sizes");
    EXPECT_EQ(closed.modal_result, IDCANCEL);
    // With zeros in the four globals the box opens at 320 by 480 in the top left corner, give or
    // take a pixel.
    EXPECT_EQ(first.Width(), 320);
    EXPECT_EQ(first.Height(), 480);
    EXPECT_LE(first.left, 1);
    EXPECT_LE(first.top, 1);
    cl_global_variable_array& globals = get_global_variables();
    EXPECT_EQ(globals.get_global_int("icomm_text_box_dialog_x", false, 2), 200);
    EXPECT_EQ(globals.get_global_int("icomm_text_box_dialog_ht", false, 2), 400);
    EXPECT_EQ(globals.get_global_save_type("icomm_text_box_dialog_wd"), 2);

    CRect second;
    CRect field;
    add_input_step("Sizes", [&](HWND box) {
        GetWindowRect(box, &second);
        GetWindowRect(GetDlgItem(box, IDC_TEXT_BOX_TEXT), &field);
        user_click(box, IDOK);
    });
    cl_text_box again(nullptr, "one\ntwo", "Sizes");
    EXPECT_EQ(again.modal_result, IDOK);
    EXPECT_EQ(again.text, "one\r\ntwo");
    // Right and bottom follow from the stored size: 200 + 500 = 700 and 150 + 400 = 550.
    EXPECT_EQ(std::vector<LONG>({second.left, second.top, second.right, second.bottom}),
              std::vector<LONG>({200, 150, 700, 550}));
    EXPECT_LT(field.Width(), 500 - 8);
}

TEST_F(TextBox, RenderedFaceMatchesItsReference) {
    std::string rendered = std::string(get_temporary_directory().c_str()) + "text_box.png";
    std::string reference = source_path("tests/fixtures/text_box/text_box.png");
    add_input_step("Notes", [&](HWND box) {
        MoveWindow(box, 40, 30, 320, 240, TRUE);
        user_set_text(box, IDC_TEXT_BOX_SEARCH, "beta");
        SetFocus(nullptr);
        render_window_to_png(box, rendered.c_str());
        // With the variable set, the reference is rewritten from this same window before the
        // comparison below, which then compares two renderings of one run and tells nothing about
        // the earlier reference.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(box, reference.c_str());
        user_click(box, IDOK);
    });
    cl_text_box box(nullptr, "alpha\nbeta\ngamma\ndelta", "Notes");
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

namespace {

// Renders the window afresh on each call, so it shows the current state. Without pixels the result
// is 0xFFFFFFFF, which no RGB value equals because RGB leaves the top byte zero, so a comparison
// fails instead of matching by chance.
COLORREF pixel_at(HWND window, int x, int y) {
    HBITMAP bitmap = render_window(window);
    BITMAP_PIXELS pixels;
    COLORREF colour = COLORREF(0xFFFFFFFF);
    if (get_bitmap_pixels(bitmap, &pixels)) {
        const BYTE* p = pixels.bits + y * pixels.stride + 4 * x;
        colour = RGB(p[2], p[1], p[0]);
    }
    DeleteObject(bitmap);
    return colour;
}

// A strip of three solid frames, each in its own colour.
HBITMAP solid_strip(int width, int height, const std::vector<COLORREF>& colours) {
    HBITMAP bitmap = create_bitmap(width * int(colours.size()), height);
    BITMAP_PIXELS pixels;
    get_bitmap_pixels(bitmap, &pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * int(colours.size()); ++x) {
            BYTE* p = pixels.bits + y * pixels.stride + 4 * x;
            // Integer division picks the frame: with frames 24 wide, x = 30 gives 1, the second
            // colour.
            COLORREF c = colours[size_t(x / width)];
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c), p[3] = 255;
        }
    return bitmap;
}

class plain_dialog : public CDialog {
public:
    plain_dialog() : template_(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 100, 60, "Plain", 8, "MS Shell Dlg") {
        CreateIndirect(template_.data(), nullptr);
    }
    ~plain_dialog() override { DestroyWindow(); }

private:
    dialog_template template_;
};

class WindowClasses : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
    }
    void TearDown() override {
        testkit::reset_tracing();
        // The hover test installs a manual clock, which would stand still for the tests that
        // follow if it were left in place.
        testkit::use_real_clock();
    }
};

}  // namespace

TEST_F(WindowClasses, HoverButtonShowsItsHotFrameWhileHoveredAndItsPressedFrameWhenPushed) {
    manual_clock& clock = testkit::use_manual_clock();
    const COLORREF normal = RGB(200, 0, 0), pressed = RGB(0, 200, 0), hot = RGB(0, 0, 200);
    plain_dialog dialog;
    CHoverButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 34, 34), &dialog, 500));
    // The frame size matches the button, 34 - 10 = 24 each way. The strip holds normal, pressed
    // and hot in that order, since a frame is picked by its position.
    button.frame_width = button.frame_height = 24;
    button.frame_strip.m_hObject = solid_strip(24, 24, {normal, pressed, hot});
    EXPECT_EQ(pixel_at(button, 5, 5), normal);

    move_mouse_to(button, POINT{2, 2});
    EXPECT_TRUE(button.tracking);
    EXPECT_EQ(button.tooltip.GetDelayTime(TTDT_INITIAL), 1);
    EXPECT_FALSE(tooltip_is_active(button.tooltip));
    // Manual time stands still until it is advanced, and the pump then delivers what has fallen
    // due; both have to come before hover is checked.
    clock.advance(0.002);
    pump_messages();
    EXPECT_TRUE(button.hover);
    EXPECT_EQ(pixel_at(button, 5, 5), hot);
    // The mouse is still over the button, so this shows that the pressed frame goes before the hot
    // one.
    button.SetState(TRUE);
    EXPECT_EQ(pixel_at(button, 5, 5), pressed);
    button.SetState(FALSE);

    move_mouse_to(dialog, POINT{50, 50});
    pump_messages();
    EXPECT_FALSE(button.hover);
    EXPECT_FALSE(button.tracking);
    EXPECT_EQ(pixel_at(button, 5, 5), normal);

    EXPECT_GT(tooltip_relayed_messages(button.tooltip), 0);
    button.set_tooltip_text("Place the part", TRUE);
    button.set_tooltip_text("Place adjacent", TRUE);
    EXPECT_EQ(button.tooltip.GetToolCount(), 1);
    CString tip;
    button.tooltip.GetText(tip, &button, 1);
    EXPECT_EQ(tip, "Place adjacent");
    EXPECT_TRUE(tooltip_is_active(button.tooltip));
    button.set_tooltip_text("Off", FALSE);
    EXPECT_FALSE(tooltip_is_active(button.tooltip));
}

TEST_F(WindowClasses, DisabledImageButtonIsGreyedOnACopy) {
    cl_fast_image image;
    ASSERT_TRUE(image.create(8, 8, 24));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.set_pixel_rgb(x, y, 255, 0, 0);
    HBITMAP bitmap = create_bitmap(20, 20);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(HGDIOBJ(bitmap));
    draw_fast_image_button(&dc, CRect(0, 0, 20, 20), nullptr, ODS_DISABLED, image, false, false, true);
    // The bitmap leaves the device context before it is deleted further down, because GDI does not
    // delete a bitmap that is still selected.
    dc.SelectObject(old);
    BITMAP_PIXELS pixels;
    ASSERT_TRUE(get_bitmap_pixels(bitmap, &pixels));
    const BYTE* centre = pixels.bits + 10 * pixels.stride + 4 * 10;
    COLORREF face = get_button_face_colour();
    // Pure red averages (255 + 0 + 0) / 3 = 85, a third of full brightness, so a third of the face
    // colour is expected: 80 for a face component of 240, with one step left for rounding.
    EXPECT_NEAR(centre[2], GetRValue(face) / 3, 1);
    EXPECT_NEAR(centre[1], GetGValue(face) / 3, 1);
    EXPECT_EQ(image.get_pixel(3, 3), RGB(255, 0, 0)) << "the image itself is left as it was";
    DeleteObject(bitmap);
}

TEST_F(WindowClasses, ScrollDialogMovesItsSubDialogByPercentagesOfItsSize) {
    plain_dialog owner;
    cl_scroll_dialog dialog;
    ASSERT_TRUE(dialog.create(&owner));
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.layout_controls();
    ASSERT_GT(dialog.visible_width, 0);
    EXPECT_TRUE(dialog.IsWindowVisible());
    CStatic sub;
    ASSERT_TRUE(sub.Create("", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 900));
    // A page is the visible share in percent: 100 / 4 = 25 across and 100 / 2 = 50 down. That
    // leaves 75 and 50 as the furthest positions.
    int full_width = dialog.visible_width * 4, full_height = dialog.visible_height * 2;
    dialog.set_sub_dialog(&sub, full_width, full_height);
    EXPECT_EQ(dialog.horizontal_page, 25);
    EXPECT_EQ(dialog.vertical_page, 50);
    auto sub_left = [&] {
        CRect r;
        sub.GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        return r.left;
    };
    EXPECT_EQ(sub_left(), dialog.frame_rect.left);
    EXPECT_TRUE(sub.IsWindowVisible());

    // The steps build on one another, so their order matters. A page request moves by 10, not by
    // the page size, and a line request by 1. A thumb position is cut to the range, 90 to 75 and
    // 80 to 50. SB_TOP and the code 9 change nothing, and moving one bar leaves the other's
    // position as it is.
    struct {
        int bar, request, position, expected_h, expected_v;
    } steps[] = {
        {IDC_SCROLL_HORIZONTAL, SB_PAGERIGHT, 0, 10, 0},
        {IDC_SCROLL_HORIZONTAL, SB_PAGELEFT, 0, 0, 0},
        {IDC_SCROLL_HORIZONTAL, SB_THUMBTRACK, 90, 75, 0},
        {IDC_SCROLL_HORIZONTAL, SB_LINELEFT, 0, 74, 0},
        {IDC_SCROLL_HORIZONTAL, SB_TOP, 0, 74, 0},
        {IDC_SCROLL_HORIZONTAL, 9, 0, 74, 0},
        {IDC_SCROLL_VERTICAL, SB_LINEDOWN, 0, 74, 1},
        {IDC_SCROLL_VERTICAL, SB_PAGEDOWN, 0, 74, 11},
        {IDC_SCROLL_VERTICAL, SB_THUMBPOSITION, 80, 74, 50},
        {IDC_SCROLL_VERTICAL, SB_PAGEUP, 0, 74, 40},
        {IDC_SCROLL_VERTICAL, SB_TOP, 0, 74, 40},
    };
    for (const auto& step : steps) {
        user_scroll_bar(dialog, step.bar, step.request, step.position);
        EXPECT_EQ(dialog.horizontal_position, step.expected_h) << step.request;
        EXPECT_EQ(dialog.vertical_position, step.expected_v) << step.request;
    }
    // The position is a percentage of the full size: with a visible width of 100 the full width is
    // 400, and 74 percent moves the left edge 296 to the left.
    EXPECT_EQ(sub_left(), dialog.frame_rect.left - int(0.74 * full_width));
    CRect placed;
    sub.GetWindowRect(&placed);
    dialog.ScreenToClient(&placed);
    EXPECT_EQ(placed.top, dialog.frame_rect.top - int(0.40 * full_height));
    // Right and bottom stay on the frame while left and top slide out, so the sub dialog does not
    // reach past the frame.
    EXPECT_EQ(placed.right, dialog.frame_rect.right);
    EXPECT_EQ(placed.bottom, dialog.frame_rect.bottom);
    EXPECT_TRUE(std::any_of(testkit::debug_lines().begin(), testkit::debug_lines().end(),
                            [](const CString& line) { return line.Find("Unknown (yet) value!!!: 74") >= 0; }));

    // For a sub dialog that fits, the page is capped at 100 and the range is 100 - 100 = 0: the
    // old position 74 is gone and a page request has nowhere to go.
    dialog.set_sub_dialog(&sub, 10, 10);
    EXPECT_EQ(dialog.horizontal_page, 100);
    user_scroll_bar(dialog, IDC_SCROLL_HORIZONTAL, SB_PAGERIGHT, 0);
    EXPECT_EQ(dialog.horizontal_position, 0);
}

TEST_F(WindowClasses, DisabledXimageButtonIsGreyedWithoutChangingTheImage) {
    cl_ximage image;
    ASSERT_TRUE(image.Load(source_path("tests/fixtures/text_box/text_box.png").c_str(), 0));
    kit_rgbquad before = image.GetPixelColor(10, 10);
    HBITMAP bitmap = create_bitmap(40, 30);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(HGDIOBJ(bitmap));
    draw_ximage_button(&dc, CRect(0, 0, 40, 30), nullptr, ODS_DISABLED, image, false, true);
    dc.SelectObject(old);
    BITMAP_PIXELS pixels;
    ASSERT_TRUE(get_bitmap_pixels(bitmap, &pixels));
    const BYTE* title_bar = pixels.bits + 3 * pixels.stride + 4 * 3;
    EXPECT_EQ(title_bar[0], title_bar[2]) << "the blue title bar is drawn grey";
    kit_rgbquad after = image.GetPixelColor(10, 10);
    EXPECT_EQ(std::vector<int>({before.red, before.green, before.blue}),
              std::vector<int>({after.red, after.green, after.blue}));
    // The source pixel has to be coloured for the test to mean something; a grey picture would
    // pass the drawing check without being greyed.
    EXPECT_NE(before.red, before.blue);
    DeleteObject(bitmap);
}
