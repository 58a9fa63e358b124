// Texts drawn as UTF-8: the glyphs on the bitmap are the ones Pango draws for the
// same text, and ellipses and mnemonic marks work on whole characters.
#include <gtest/gtest.h>

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <string>

#include "platform/gdi.h"
#include "platform/utf8_text.h"
#include "sample_texts.h"

namespace {

// Bitmap and reference surface share this size, so a pixel of one can be compared with the pixel
// at the same place in the other.
const int width = 160;
const int height = 20;

// A text drawn by Pango alone, with the font options the dialogs use, as black on
// white at the place where a device context puts a line's top.
class pango_reference {
public:
    pango_reference() {
        PangoFontMap* map = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map);
        g_object_unref(map);
        pango_cairo_context_set_resolution(context_, 96.0);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics give whole-pixel advances; without them later glyphs could shift. Grey
        // antialiasing avoids the coloured edges of subpixel rendering, which the exact comparison
        // would count as differences.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    ~pango_reference() {
        cairo_surface_destroy(surface_);
        g_object_unref(context_);
    }

    // Draws text at the line top y; the mark underlines bytes [mark_from, mark_to).
    void draw(const std::string& text, int ascent, int mark_from = -1, int mark_to = -1) {
        cairo_t* cr = cairo_create(surface_);
        // Painting white first wipes what an earlier call left, so one reference serves a whole
        // loop of texts.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        PangoLayout* layout = this->layout(text);
        if (mark_from >= 0) {
            PangoAttrList* attributes = pango_attr_list_new();
            PangoAttribute* mark = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            mark->start_index = guint(mark_from);
            mark->end_index = guint(mark_to);
            // The list takes over the attribute, and the layout keeps its own reference to the
            // list, so releasing the list is enough here.
            pango_attr_list_insert(attributes, mark);
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Shifts the layout so that its baseline falls on ascent: with an ascent of 11 and a
        // baseline of 10 * PANGO_SCALE the top goes to 1. The integer division keeps the start on
        // a whole pixel; a fraction would smooth the glyphs differently.
        cairo_move_to(cr, 0, ascent - pango_layout_get_baseline(layout) / PANGO_SCALE);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        cairo_destroy(cr);
        // Pending drawing has to reach the memory that pixel reads directly.
        cairo_surface_flush(surface_);
    }

    int text_width(const std::string& text) {
        PangoLayout* layout = this->layout(text);
        PangoRectangle logical;
        // The logical width counts blanks and side bearings, as a text extent does; the ink width
        // would leave them out.
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return logical.width;
    }

    COLORREF pixel(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, whereas a COLORREF has red in
        // its lowest byte.
        uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
        return RGB((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    }

private:
    PangoLayout* layout(const std::string& text) {
        PangoLayout* layout = pango_layout_new(context_);
        PangoFontDescription* description = pango_font_description_from_string("Tahoma");
        // An absolute size is in device units, so this is 11 pixels, the same as the height -11 in
        // SetUp. The font names differ, so the comparison also relies on MS Shell Dlg being drawn
        // with Tahoma.
        pango_font_description_set_absolute_size(description, 11 * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, text.c_str(), int(text.size()));
        return layout;
    }

    PangoContext* context_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
};

// Counts what Pango complains of (invalid UTF-8 handed to it, say).
int& pango_warnings() {
    static int count = 0;
    return count;
}

class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        hdc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(hdc, width, height);
        SelectObject(hdc, bitmap);
        font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
        SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        // Read once the font is selected, since the metrics belong to the font in the device
        // context. The reference needs the value to put its baseline where DrawText does.
        ascent = metrics.tmAscent;
        pango_warnings() = 0;
        handler = g_log_set_handler("Pango", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                    [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++pango_warnings(); },
                                    nullptr);
    }
    void TearDown() override {
        g_log_remove_handler("Pango", handler);
        // The device context goes first, so that bitmap and font are no longer selected when they
        // are deleted.
        DeleteDC(hdc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }

    // Draws with DrawText on a white bitmap.
    void draw(const char* text, UINT format, int right = width) {
        // The full bitmap is cleared even when the text's box is narrower, so ink drawn past right
        // shows up as a difference.
        RECT all{0, 0, width, height};
        FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT box{0, 0, right, height};
        DrawText(hdc, text, -1, &box, format | DT_SINGLELINE);
    }

    // The number of pixels that differ from the reference, and whether any is dark.
    int differences(bool& inked) const {
        int count = 0;
        inked = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF drawn = GetPixel(hdc, x, y);
                count += drawn != reference.pixel(x, y);
                // Without this, two blank pictures would count as a match.
                inked = inked || drawn != RGB(255, 255, 255);
            }
        return count;
    }

    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    int ascent = 0;
    guint handler = 0;
    mutable pango_reference reference;
};

}  // namespace

TEST_F(TextDrawing, GlyphsAreThoseOfTheUtf8Text) {
    for (const sample_text& text : sample_texts()) {
        SCOPED_TRACE(text.utf8);
        draw(text.utf8, DT_NOPREFIX);
        reference.draw(text.utf8, ascent);
        bool inked = false;
        EXPECT_EQ(differences(inked), 0);
        EXPECT_TRUE(inked);
        SIZE size;
        GetTextExtentPoint32(hdc, text.utf8, int(strlen(text.utf8)), &size);
        EXPECT_EQ(size.cx, reference.text_width(text.utf8));
    }
    EXPECT_EQ(pango_warnings(), 0);
}

// A font keeps the widths it measured: asked again, each text of each font still gets
// its own, whatever was measured in between.
TEST_F(TextDrawing, WidthsAskedAgainAreThoseOfTheTextAndTheFont) {
    HFONT larger = CreateFont(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    const std::string texts[] = {"iiii", "WWWW", "Wi W", "\xc3\xa9t\xc3\xa9", "WWii"};
    auto width = [&](HFONT in, const std::string& text, int length) {
        SelectObject(hdc, in);
        SIZE size{0, 0};
        GetTextExtentPoint32(hdc, text.c_str(), length, &size);
        return int(size.cx);
    };
    // The second round asks for widths already measured, after the other texts and the larger font
    // came in between.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            EXPECT_EQ(width(font, text, int(text.size())), reference.text_width(text));
            // The same text at a shorter length: a remembered width must depend on the length too.
            // Two bytes of the fourth text are its whole first character.
            EXPECT_EQ(width(font, text, 2), reference.text_width(text.substr(0, 2)));
            EXPECT_GT(width(larger, text, int(text.size())), width(font, text, int(text.size())));
        }
    }
    // The larger font may still be selected from the last measurement and has to leave the device
    // context before it is deleted.
    SelectObject(hdc, font);
    DeleteObject(larger);
}

TEST_F(TextDrawing, MnemonicUnderlinesTheWholeCharacter) {
    // The offsets from and to count bytes in shown, with to exclusive. In the last case the
    // doubled mark becomes one &, so A, blank, & and blank take bytes 0 to 3 and the 4-byte
    // character spans 4 to 8.
    const struct {
        const char* marked;
        const char* shown;
        int from, to;
    } cases[] = {
        {"&\xc3\x89lan", "\xc3\x89lan", 0, 2},
        {"Gr&\xc3\xb6\xc3\x9f" "e", "Gr\xc3\xb6\xc3\x9f" "e", 2, 4},
        {"&\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", 0, 3},
        {"A && &\xf0\x9f\x99\x82", "A & \xf0\x9f\x99\x82", 4, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        draw(c.marked, 0);
        reference.draw(c.shown, ascent, c.from, c.to);
        bool inked = false;
        EXPECT_EQ(differences(inked), 0);
    }
    EXPECT_EQ(pango_warnings(), 0);
}

// An ellipsis takes whole characters away: the line shows the longest run of
// characters that fits with "..." after it.
TEST_F(TextDrawing, EllipsesCutWholeCharacters) {
    const CString texts[] = {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87",
                             "Gr\xc3\xb6\xc3\x9f" "e Gr\xc3\xb6\xc3\x9f" "e Gr\xc3\xb6\xc3\x9f" "e",
                             "\xf0\x9f\x99\x82\xf0\x9f\x99\x82\xf0\x9f\x99\x82\xf0\x9f\x99\x82"};
    const int box = 40;
    for (const CString& text : texts) {
        SCOPED_TRACE(text.c_str());
        std::string expected = "...";
        // Tries the longest run first and stops at the first that fits together with the dots; if
        // not even one character fits, the dots stand alone. This holds for texts wider than the
        // box, as DrawText adds no ellipsis to a text that fits.
        for (int keep = utf8_character_count(text); keep > 0; --keep) {
            std::string shorter = utf8_left(text, keep).str() + "...";
            if (reference.text_width(shorter) <= box) {
                expected = shorter;
                break;
            }
        }
        draw(text, DT_END_ELLIPSIS | DT_NOPREFIX, box);
        reference.draw(expected, ascent);
        bool inked = false;
        EXPECT_EQ(differences(inked), 0) << expected;
    }
    EXPECT_EQ(pango_warnings(), 0);
}
