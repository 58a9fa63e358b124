// Fonts and text drawing over Pango. The dialog faces map to the metric-compatible fonts
// of the Wine font package, which the layer adds to the font configuration itself.
#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include <pango/pangocairo.h>
#include <vector>

#include "platform/gdi_internal.h"
#include "platform/utf8_text.h"

namespace {

const char* const wine_font_folder = "/usr/share/wine/fonts";

// One context serves all measuring and drawing, so both see the same fonts and hinting. It is
// built on first use and kept until the process ends.
PangoContext* text_context() {
    static PangoContext* context = [] {
        // The folder is added before the font map is created, so the map's lookups can find these
        // fonts.
        FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(wine_font_folder));
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* created = pango_font_map_create_context(map);
        pango_cairo_context_set_resolution(created, 96.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        return created;
    }();
    return context;
}

// The caller owns the description and must free it. The size is absolute, in device units of
// 1/PANGO_SCALE, so the context's resolution does not scale it again. Weights are reduced to two:
// 600 and above is bold, anything lower is normal.
PangoFontDescription* describe(const CString& family, double pixels, int weight, bool italic) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    pango_font_description_set_weight(description, weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

// Ascent and descent per pixel of character height, from the font's Windows metrics
// (the platform measures cells with these, not with the typographic ones).
struct vertical_metrics {
    double ascent;
    double descent;
};

// The results are fractions of the em, so the size in the description hardly matters: a
// usWinAscent of 1800 in an em of 2000 gives 0.9. A font that cannot be loaded, or has no OS/2
// table, gets 0.8 and 0.2.
vertical_metrics metrics_of(PangoFontDescription* description) {
    vertical_metrics result{0.8, 0.2};
    PangoFont* font = pango_context_load_font(text_context(), description);
    if (!font) return result;
    // The scaled font belongs to the Pango font, so it is not released here and the font must
    // outlive its use.
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (FT_Face face = scaled ? cairo_ft_scaled_font_lock_face(scaled) : nullptr) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && face->units_per_EM)
            result = vertical_metrics{double(os2->usWinAscent) / face->units_per_EM,
                                      double(os2->usWinDescent) / face->units_per_EM};
        // The lock must be given back before the font is released below; each successful lock
        // needs one unlock.
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    g_object_unref(font);
    return result;
}


// One line of DrawText with its mnemonic marks taken out.
struct prepared_text {
    CString text;
    int underline = -1;  // byte offset of the first byte of the mnemonic character
};

// The marks come out by characters: "&" followed by any character underlines that
// whole character.
prepared_text strip_prefix(const CString& text, bool no_prefix) {
    prepared_text result;
    if (no_prefix) {
        result.text = text;
        return result;
    }
    // "Save &As" becomes "Save As" with the underline at byte 5, "A && B" becomes "A & B" without
    // one, and a lone "&" at the end is dropped. Only the first mark sets the underline. Later
    // bytes of a multi-byte character are copied by the following rounds, since none of them can
    // equal "&".
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '&' && i + 1 < text.GetLength()) {
            ++i;
            if (text[i] != '&' && result.underline < 0) result.underline = result.text.GetLength();
            c = text[i];
        } else if (c == '&') {
            continue;
        }
        result.text += c;
    }
    return result;
}

// The text Pango is given: whole characters only (a byte count may fall inside the
// last one) and valid UTF-8.
CString layout_text(const char* text, int length) {
    return valid_utf8(utf8_whole_characters(CString(text, length)));
}

// The face of a family that the font package holds as bitmap strikes only (the font
// configuration rejects such faces, so they are opened from their file); nullptr for
// every other family.
FT_Face open_bitmap_face(const CString& family) {
    if (family.CompareNoCase("MS Sans Serif") != 0) return nullptr;
    // The outcome of the first attempt is kept, a failure too, so a missing file is not tried
    // again for each new font.
    static FT_Face face = [] {
        FT_Library library = nullptr;
        FT_Face opened = nullptr;
        CString file = CString(wine_font_folder) + "/ms_sans_serif.ttf";
        if (FT_Init_FreeType(&library) || FT_New_Face(library, file, 0, &opened)) return FT_Face(nullptr);
        // A face without strikes counts as absent, and the family then goes through Pango like the
        // others.
        if (opened->num_fixed_sizes == 0) return FT_Face(nullptr);
        return opened;
    }();
    return face;
}

}  // namespace

// One strike of a bitmap face: the smallest at least as high as asked, else the highest.
// Glyphs are found by character as they are first drawn.
struct bitmap_strike {
    struct glyph {
        FT_UInt index = 0;  // 0: the face has no glyph for the character
        int advance = 0;
    };
    FT_Face face = nullptr;
    int size_index = 0;
    int ppem = 0;
    int ascent = 0;
    int descent = 0;
    std::map<uint32_t, glyph> glyphs;
    cairo_font_face_t* cairo_face = nullptr;
};

namespace {

bitmap_strike* find_bitmap_strike(const CString& family, int height) {
    FT_Face face = open_bitmap_face(family);
    if (!face) return nullptr;
    // Starts with the last strike and walks down, overwriting the choice while a strike is still
    // high enough. With strikes of 13, 16 and 20 pixels in rising order, a height of 14 ends at 16
    // and a height of 30 stays at 20.
    int chosen = face->num_fixed_sizes - 1;
    for (int i = face->num_fixed_sizes - 1; i >= 0; --i)
        if (face->available_sizes[i].y_ppem / 64 >= height) chosen = i;
    static std::map<std::pair<FT_Face, int>, bitmap_strike*> strikes;
    // A reference into the map: a new pair starts as null and is filled below. Fonts that pick the
    // same strike share one object, with its glyphs, and no font may delete it.
    bitmap_strike*& strike = strikes[std::make_pair(face, chosen)];
    if (strike) return strike;
    strike = new bitmap_strike;
    strike->face = face;
    strike->size_index = chosen;
    // The metrics read below are those of the selected size, so the selection comes first.
    FT_Select_Size(face, chosen);
    strike->ppem = int(face->size->metrics.y_ppem);
    // FreeType counts in 1/64 pixel, and its descender is negative below the baseline: -192
    // becomes -3, stored as a descent of 3.
    strike->ascent = int(face->size->metrics.ascender >> 6);
    strike->descent = int(-(face->size->metrics.descender >> 6));
    strike->cairo_face = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_DEFAULT);
    return strike;
}

// The returned reference stays valid while more glyphs are added, because a std::map does not move
// its elements. A character the face lacks is remembered too, with index 0, so it is looked up
// only once.
const bitmap_strike::glyph& strike_glyph(bitmap_strike* strike, uint32_t character) {
    auto found = strike->glyphs.find(character);
    if (found != strike->glyphs.end()) return found->second;
    bitmap_strike::glyph& glyph = strike->glyphs[character];
    glyph.index = FT_Get_Char_Index(strike->face, character);
    // The strikes of a face share one FT_Face, so another strike may have selected its own size
    // since; the advance would then be that of the wrong strike.
    FT_Select_Size(strike->face, strike->size_index);
    if (glyph.index && !FT_Load_Glyph(strike->face, glyph.index, FT_LOAD_DEFAULT))
        glyph.advance = int(strike->face->glyph->advance.x >> 6);
    return glyph;
}

// A line the bitmap face can draw: it has a glyph for every character. Other lines
// are drawn by Pango, which finds the characters in other fonts.
bool strike_draws(gdi_font* font, const CString& text) {
    // Measuring and drawing both ask this function, so a line is drawn by the same engine that
    // measured it. One missing character sends the whole line to Pango; an empty line passes when
    // there is a strike.
    if (!font->strike) return false;
    for (int i = 0; i < text.GetLength(); i = utf8_next_index(text, i))
        if (!strike_glyph(font->strike, utf8_character_at(text, i)).index) return false;
    return true;
}

// The underline is a byte offset into the text, or -1 for no mnemonic. The caller owns the layout
// and must release it with g_object_unref.
PangoLayout* create_text_layout(gdi_font* font, const char* text, int length, int underline) {
    PangoLayout* layout = pango_layout_new(text_context());
    pango_layout_set_font_description(layout, font->description);
    CString utf8 = layout_text(text, length);
    pango_layout_set_text(layout, utf8.c_str(), utf8.GetLength());
    PangoAttrList* attributes = pango_attr_list_new();
    if (font->log.lfUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font->log.lfStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // The offset is checked against the cleaned text, which may be shorter than the text passed
    // in.
    if (underline >= 0 && underline < utf8.GetLength()) {
        PangoAttribute* mark = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        mark->start_index = guint(underline);
        // Attribute ranges are in bytes and exclude their end, so the end is the start of the next
        // character; a multi-byte character is underlined whole.
        mark->end_index = guint(utf8_next_index(utf8, underline));
        pango_attr_list_insert(attributes, mark);
    }
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list, so this one can go.
    pango_attr_list_unref(attributes);
    return layout;
}

// Shortens a line with "..." at its end, or in its middle for paths, until it fits;
// whole characters are taken away.
CString ellipsize(gdi_font* font, const CString& text, int width, bool path) {
    if (text_width(font, text, text.GetLength()) <= width) return text;
    // Tries the longest version first and drops one character per round, so the first that fits
    // keeps the most text. For a path the kept characters are split between both ends: 7 become
    // the first 3 and the last 4.
    int keep = utf8_character_count(text);
    while (keep > 0) {
        --keep;
        CString shorter = path ? utf8_left(text, keep / 2) + "..." + utf8_right(text, keep - keep / 2)
                               : utf8_left(text, keep) + "...";
        if (text_width(font, shorter, shorter.GetLength()) <= width) return shorter;
    }
    // Even the bare dots may be wider than the space; they are returned all the same, so the
    // result can exceed the width.
    return "...";
}

}  // namespace

gdi_font::~gdi_font() {
    // The strike is left alone, since other fonts may be using it.
    if (description) pango_font_description_free(description);
}

CString map_font_face(const char* face) {
    CString name(face ? face : "");
    if (name.IsEmpty() || name.CompareNoCase("MS Shell Dlg") == 0 || name.CompareNoCase("MS Shell Dlg 2") == 0 ||
        name.CompareNoCase("Tahoma") == 0)
        return "Tahoma";
    // Gives the name one spelling whatever case the caller used.
    if (name.CompareNoCase("MS Sans Serif") == 0) return "MS Sans Serif";
    return name;
}


HFONT CreateFontIndirect(const LOGFONT* log) {
    if (!log) return nullptr;
    auto* font = new gdi_font;
    font->log = *log;
    CString family = map_font_face(log->lfFaceName);
    int weight = log->lfWeight ? int(log->lfWeight) : FW_NORMAL;
    bool italic = log->lfItalic != 0;
    TEXTMETRIC& t = font->metrics;
    t.tmWeight = weight;
    // A height of 0 asks for the default, 11 pixels. The strike is chosen by the bare number,
    // whether the sign means character or cell height.
    int requested = log->lfHeight ? std::abs(int(log->lfHeight)) : 11;
    if ((font->strike = find_bitmap_strike(family, requested))) {
        // Characters the bitmap face lacks are drawn by Pango at the strike's size.
        font->description = describe(family, font->strike->ppem, weight, italic);
        t.tmAscent = font->strike->ascent;
        t.tmDescent = font->strike->descent;
        t.tmHeight = t.tmAscent + t.tmDescent;
        // A negative height asks for characters, so what the cell has beyond it is leading: -13 in
        // a cell of 16 leaves 3. A positive height asks for the whole cell and gets none.
        t.tmInternalLeading = log->lfHeight < 0 ? std::max<LONG>(0, t.tmHeight - requested) : 0;
        register_gdi_object(font);
        // The widths are measured last because text_width needs the strike and the description
        // already in place.
        t.tmAveCharWidth = text_width(font, "x", 1);
        t.tmMaxCharWidth = text_width(font, "W", 1);
        return font;
    }
    // A font of 100 pixels is loaded just for its proportions, since a cell height can be turned
    // into a pixel size only when these are known.
    PangoFontDescription* probe = describe(family, 100, weight, italic);
    vertical_metrics m = metrics_of(probe);
    pango_font_description_free(probe);
    double pixels = 11;
    // A negative height is the character size itself. A positive one is the cell, so it is divided
    // by the cell's share of the em: 24 with an ascent of 0.9 and a descent of 0.3 gives 20
    // pixels. The lower limit of 0.1 prevents a division by zero for a font with empty metrics.
    if (log->lfHeight < 0)
        pixels = -log->lfHeight;
    else if (log->lfHeight > 0)
        pixels = log->lfHeight / std::max(0.1, m.ascent + m.descent);
    font->description = describe(family, pixels, weight, italic);
    // Ascent and descent are rounded separately and the height is their sum, so the parts always
    // add up, though the cell can differ by a pixel from the one asked for. The example above
    // gives 18 + 6 = 24 and a leading of 4.
    t.tmAscent = LONG(std::lround(m.ascent * pixels));
    t.tmDescent = LONG(std::lround(m.descent * pixels));
    t.tmHeight = t.tmAscent + t.tmDescent;
    t.tmInternalLeading = std::max<LONG>(0, t.tmHeight - LONG(std::lround(pixels)));
    HFONT handle = font;
    register_gdi_object(font);
    t.tmAveCharWidth = text_width(font, "x", 1);
    t.tmMaxCharWidth = text_width(font, "W", 1);
    return handle;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision, DWORD quality,
                 DWORD pitch_and_family, LPCSTR face) {
    LOGFONT log;
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = BYTE(italic);
    log.lfUnderline = BYTE(underline);
    log.lfStrikeOut = BYTE(strike_out);
    log.lfCharSet = BYTE(char_set);
    log.lfQuality = BYTE(quality);
    log.lfPitchAndFamily = BYTE(pitch_and_family);
    // A face name longer than the field is cut, and the field still ends with a NUL.
    snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", face ? face : "");
    return CreateFontIndirect(&log);
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
    gdi_object* object = find_gdi_object(handle);
    if (!object || object->kind != OBJ_FONT) return 0;
    // Without a buffer the caller learns how many bytes to provide.
    if (!buffer) return int(sizeof(LOGFONT));
    // A smaller buffer gets the leading part of the record, and the result tells how much was
    // copied.
    int bytes = std::min(size, int(sizeof(LOGFONT)));
    memcpy(buffer, &static_cast<gdi_font*>(object)->log, size_t(bytes));
    return bytes;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    device_context* dc = find_dc(hdc);
    if (!dc || !metrics) return FALSE;
    *metrics = dc->attributes.font->metrics;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    device_context* dc = find_dc(hdc);
    if (!dc || !size) return FALSE;
    // Empty text has no width but still the height of a line.
    size->cx = length > 0 ? text_width(dc->attributes.font, text, length) : 0;
    size->cy = dc->attributes.font->metrics.tmHeight;
    return TRUE;
}


int text_width(gdi_font* font, const char* text, int length) {
    if (length <= 0) return 0;
    // The key is made of the raw bytes within the length, so the text needs no NUL and a repeated
    // text skips both cleaning and layout.
    std::string key(text, size_t(length));
    auto known = font->text_widths.find(key);
    if (known != font->text_widths.end()) return known->second;
    int width = 0;
    CString line = layout_text(text, length);
    if (strike_draws(font, line)) {
        for (int i = 0; i < line.GetLength(); i = utf8_next_index(line, i))
            width += strike_glyph(font->strike, utf8_character_at(line, i)).advance;
    } else {
        // The original text is passed on because create_text_layout cleans it itself.
        PangoLayout* layout = create_text_layout(font, text, length, -1);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        width = logical.width;
    }
    // The widths kept stay few enough for a long session of many texts.
    const size_t most_kept = 8192;
    // At the limit the whole cache is emptied rather than the oldest entries; a width is simply
    // measured again when next needed.
    if (font->text_widths.size() >= most_kept) font->text_widths.clear();
    font->text_widths.emplace(std::move(key), width);
    return width;
}

void draw_text_line(device_context* dc, const CString& text, int x, int y, int underline) {
    gdi_font* font = dc->attributes.font;
    const TEXTMETRIC& t = font->metrics;
    cairo_t* cr = dc->cr;
    int width = text_width(font, text, text.GetLength());
    // The background covers the full cell height over the measured width, not just the glyphs, and
    // is painted first so the text lies on top.
    if (dc->attributes.bk_mode == OPAQUE) {
        set_source_color(cr, dc->attributes.bk_color);
        cairo_rectangle(cr, x, y, width, t.tmHeight);
        cairo_fill(cr);
    }
    cairo_save(cr);
    set_source_color(cr, dc->attributes.text_color);
    // The caller's y is the top of the cell, while both engines below place glyphs by their
    // baseline.
    int baseline = y + t.tmAscent;
    if (strike_draws(font, text)) {
        bitmap_strike* strike = font->strike;
        std::vector<cairo_glyph_t> glyphs;
        // The pen moves by the same advances that text_width adds up, so the glyphs end where the
        // background does. A mark_left of -1 means there is nothing to underline.
        int pen = x, mark_left = -1, mark_right = -1;
        for (int i = 0; i < text.GetLength(); i = utf8_next_index(text, i)) {
            const bitmap_strike::glyph& glyph = strike_glyph(strike, utf8_character_at(text, i));
            glyphs.push_back(cairo_glyph_t{glyph.index, double(pen), double(baseline)});
            if (i == underline) mark_left = pen, mark_right = pen + glyph.advance;
            pen += glyph.advance;
        }
        cairo_set_font_face(cr, strike->cairo_face);
        cairo_set_font_size(cr, strike->ppem);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        // An underlined font takes the line across the whole text, which replaces the mark of a
        // single mnemonic.
        if (font->log.lfUnderline) mark_left = x, mark_right = pen;
        if (mark_left >= 0) {
            cairo_rectangle(cr, mark_left, baseline + 1, mark_right - mark_left, 1);
            cairo_fill(cr);
        }
    } else {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        PangoLayout* layout = create_text_layout(font, text, text.GetLength(), underline);
        // Pango draws from the top of its layout, so the start is moved up by the layout's own
        // baseline. With y at 10, an ascent of 12 and a layout baseline of 13 pixels, it starts at
        // 9 and the text sits on 22. The division keeps the start on a whole pixel.
        cairo_move_to(cr, x, baseline - pango_layout_get_baseline(layout) / PANGO_SCALE);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    cairo_restore(cr);
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    device_context* dc = find_dc(hdc);
    if (!dc || !text) return FALSE;
    // The text does not pass through strip_prefix, so an "&" is drawn as it stands.
    draw_text_line(dc, CString(text, length), x, y, -1);
    return TRUE;
}

int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    device_context* dc = find_dc(hdc);
    if (!dc || !text || !rect) return 0;
    // A negative length means that the text ends at its NUL.
    CString all = length < 0 ? CString(text) : CString(text, length);
    all.Remove('\r');
    if (format & DT_EXPANDTABS) all.Replace("\t", "        ");
    // Done before the splitting below, which then finds no line end.
    if (format & DT_SINGLELINE) all.Replace('\n', ' ');
    gdi_font* font = dc->attributes.font;
    const int line_height = font->metrics.tmHeight;
    const int width = rect->right - rect->left;
    const bool no_prefix = format & DT_NOPREFIX;

    // Lines after the breaks: explicit line ends and, with DT_WORDBREAK, word wrapping.
    std::vector<prepared_text> lines;
    int pos = 0;
    while (true) {
        int end = all.Find('\n', pos);
        // The part after the last line end is a line as well, even when empty: "a" with a line end
        // after it gives two lines, and empty text gives one.
        CString line = all.Mid(pos, (end < 0 ? all.GetLength() : end) - pos);
        // An empty line takes the other branch, because the wrapping loop would add nothing for it
        // and its height would be lost.
        if ((format & DT_WORDBREAK) && !line.IsEmpty()) {
            while (!line.IsEmpty()) {
                int fit = line.GetLength();
                while (true) {
                    // The width is measured without the marks, but the fit counts bytes of the raw
                    // line, so the cut below falls in the right place.
                    CString shown = strip_prefix(line.Left(fit), no_prefix).text;
                    if (text_width(font, shown, shown.GetLength()) <= width) break;
                    // Goes back one space at a time from the end. When "one two three" is too
                    // wide, the fit drops from 13 to 7; if "one two" fits, it becomes a line and
                    // "three" starts the next one. The fit stays above 0, so each round shortens
                    // the line and the loop ends.
                    int space = line.Left(fit).ReverseFind(' ');
                    if (space <= 0) {  // a word wider than the line stays whole
                        fit = line.Find(' ') > 0 ? line.Find(' ') : line.GetLength();
                        break;
                    }
                    fit = space;
                }
                lines.push_back(strip_prefix(line.Left(fit), no_prefix));
                line = line.Mid(fit);
                // The spaces at the break belong to neither line.
                line.TrimLeft(" ");
            }
        } else {
            lines.push_back(strip_prefix(line, no_prefix));
        }
        if (end < 0) break;
        pos = end + 1;
    }

    int widest = 0;
    for (prepared_text& line : lines) {
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
            CString shortened = ellipsize(font, line.text, width, format & DT_PATH_ELLIPSIS);
            // The offset was counted in the uncut text and could now point into the dots or at
            // another character.
            if (shortened != line.text) line.underline = -1;
            line.text = shortened;
        }
        widest = std::max(widest, text_width(font, line.text, line.text.GetLength()));
    }
    int total = line_height * int(lines.size());
    // Measuring only: the rectangle keeps its left and top and is fitted to the lines after
    // wrapping and shortening, and nothing is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    // Confines the clip to this call; the matching restore after the last line removes it.
    cairo_save(dc->cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(dc->cr, rect->left, rect->top, width, rect->bottom - rect->top);
        cairo_clip(dc->cr);
    }
    int y = rect->top;
    // Only single-line text is placed vertically: in a rectangle 30 high, a line of 14 centred
    // starts 8 below the top. Other text starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_height) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - line_height;
    }
    for (const prepared_text& line : lines) {
        int line_width = text_width(font, line.text, line.text.GetLength());
        int x = rect->left;
        // A line wider than the rectangle gets a negative offset and sticks out equally on both
        // sides, where the clip cuts it unless DT_NOCLIP is given.
        if (format & DT_CENTER) x = rect->left + (width - line_width) / 2;
        else if (format & DT_RIGHT) x = rect->right - line_width;
        draw_text_line(dc, line.text, x, y, line.underline);
        y += line_height;
    }
    cairo_restore(dc->cr);
    // The full height of the lines, even when the clip hid some of them.
    return total;
}
