/*
 * Keeps one number in step across an edit field, up to three up-downs and an optional slider
 * inside one frame window. The text of the edit field is the stored value; the bar holds it only
 * when there is no edit field. Arrow clicks go through step_value and slider moves through
 * OnHScroll, and both write the new value with set_item_value, while typed text is picked up when
 * the field loses the focus. These paths meet in notify_value_change, which reads the value back
 * and runs the dialog's commands if it differs from the last one reported. Lengths are held in
 * inches whatever unit is shown.
 */
#include "dialog/value_box.h"

#include <cmath>

#include "core/numbers.h"
#include "core/trace.h"
#include "core/units.h"
#include "dialog/dynamic_dialog.h"
#include "platform/dialog.h"

namespace {

// Metric steps are written in millimetres but added to values held in inches, so a step of 10 mm
// is stored as about 0.3937.
constexpr double inches_per_mm = 1 / 25.4;

// The steps of one row of the default increment table: for fewer than three up-downs
// the first two, else all three.
struct step_set {
    double two[2];
    double three[3];
};

step_set metric_or_imperial(bool metric, step_set metric_steps, step_set imperial_steps) {
    return metric ? metric_steps : imperial_steps;
}

// The first two arguments fill the pair for boxes with fewer than three up-downs, the last three
// fill the triple. Both are converted to inches here, so callers give plain millimetres.
step_set mm(double a, double b, double c, double d, double e) {
    return {{a * inches_per_mm, b * inches_per_mm}, {c * inches_per_mm, d * inches_per_mm, e * inches_per_mm}};
}

step_set plain(double a, double b, double c, double d, double e) { return {{a, b}, {c, d, e}}; }

// The default steps by increment type (B, Q, S, other) and format kind.
step_set default_steps(char type, char format, bool metric) {
    // Only the letters that kind() returns arrive here; 0 stands for any other format and takes
    // the last return of each case.
    bool money = format == 'C' || format == 'F';
    switch (type) {
    case 'B':
        if (money) return plain(0.1, 1, 0.1, 1, 10);
        if (format == 'D') return metric_or_imperial(metric, mm(100, 1000, 10, 100, 1000), plain(12, 120, 1, 12, 120));
        if (format == 'I') return plain(10, 100, 10, 100, 1000);
        if (format == 'P') return metric_or_imperial(metric, mm(10, 100, 10, 100, 1000), plain(1, 12, 1, 12, 120));
        return plain(10, 100, 0.1, 1, 10);
    // This type ignores the format: its steps are lengths in every case, in millimetres or
    // fractions of an inch.
    case 'Q':
        return metric_or_imperial(metric, mm(1, 10, 0.1, 1, 10), plain(0.25, 1, 0.125, 0.25, 1));
    case 'S':
        if (money) return plain(0.01, 0.1, 0.001, 0.01, 0.1);
        if (format == 'D') return metric_or_imperial(metric, mm(1, 10, 0.1, 1, 10), plain(0.1, 1, 0.01, 0.1, 1));
        if (format == 'I') return plain(1, 10, 1, 10, 100);
        if (format == 'P') return metric_or_imperial(metric, mm(0.1, 1, 0.1, 1, 10), plain(0.01, 0.1, 0.01, 0.1, 1));
        return plain(0.1, 1, 0.01, 0.1, 1);
    default:
        if (money) return plain(0.01, 1, 0.01, 0.1, 1);
        if (format == 'D') return metric_or_imperial(metric, mm(10, 100, 1, 10, 100), plain(1, 12, 0.1, 1, 12));
        if (format == 'I') return plain(1, 10, 1, 10, 100);
        if (format == 'P') return metric_or_imperial(metric, mm(1, 10, 1, 10, 100), plain(0.1, 1, 0.1, 1, 12));
        return plain(1, 10, 0.1, 1, 10);
    }
}

int round_half(double value) { return int(std::floor(value + 0.49999)); }

// Repeated steps can leave a tiny remainder instead of zero, which %.9g would print in exponent
// form; such a value is shown as 0. Nine significant digits also mean that the text can be less
// exact than the number.
CString number_text(double value) { return format_text("%.9g", is_near_zero(value) ? 0.0 : value); }

const char* const integer_format_message = "Format must be I for integer values";

}  // namespace

// The edit field and the up-downs.

void cl_edit_box::OnKillFocus(CWnd* next) {
    // An empty field is left alone: the slider stays where it is and no change is reported.
    // Otherwise the typed number moves the slider first, so that commands run by the report find
    // bar and text in agreement.
    CString shown;
    GetWindowText(shown);
    if (owner && !shown.IsEmpty()) {
        double value = 0;
        owner->get_item_value(value);
        owner->set_slider_position(value);
        owner->notify_value_change();
    }
    CEdit::OnKillFocus(next);
}

// The control reports an absolute position, so the step count is the difference from the last one:
// from 4 to 6 with step 0.25 gives a delta of 0.5. last_position is updated before step_value,
// because that can run commands, and a further report must count from the new position.
void cl_value_box_updown::position_changed() {
    int position = GetPos32();
    double delta = (position - last_position) * step;
    last_position = position;
    if (owner) owner->step_value(delta);
}

// Paints the whole control itself, without the base class, so BeginPaint and EndPaint must both be
// called here to validate the window.
void cl_value_box_updown::OnPaint() {
    PAINTSTRUCT paint;
    HDC hdc = ::BeginPaint(m_hWnd, &paint);
    CRect client;
    GetClientRect(&client);
    // The lower half takes the odd pixel: a height of 21 gives an upper half of 10 rows and a
    // lower one of 11.
    int upper = (client.Height() - 1) / 2;
    CRect halves[2] = {CRect(0, 0, client.right, upper), CRect(0, upper, client.right, client.bottom)};
    HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
    for (int half = 0; half < 2; ++half) {
        RECT face = halves[half];
        ::FillRect(hdc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT);
        int centre_x = (face.left + face.right) / 2, centre_y = (face.top + face.bottom) / 2;
        // An upper half of five rows or fewer has no room for the triangle inside its raised edge
        // and shows the bare face.
        if (half == 0 && face.bottom - face.top <= 5) continue;
        // The triangle, one line at a time from its tip.
        for (int line = 0; line < 3; ++line) {
            // The rows are 1, 3 and 5 pixels wide. In the upper half they go down from the tip, so
            // the arrow points up; in the lower half they go up from the tip, so it points down.
            int y = half == 0 ? centre_y - 1 + line : centre_y + 1 - line;
            RECT row{centre_x - line, y, centre_x + line + 1, y + 1};
            ::FillRect(hdc, &row, black);
        }
    }
    ::DeleteObject(black);
    ::EndPaint(m_hWnd, &paint);
}

// The value box.

cl_value_box::cl_value_box(const char* name_, int type_, cl_dialog_item* parent_)
    : cl_dialog_item(name_, type_, parent_) {
    // The children reach the box only through owner; without it their focus and position handlers
    // leave the value alone.
    edit.owner = this;
    for (cl_value_box_updown& updown : updowns) updown.owner = this;
}

char cl_value_box::kind() const {
    const CString& format = attributes.at(ta_format);
    char letter = format.IsEmpty() ? 0 : format[0];
    if (letter == 'C' || letter == 'P') return letter;
    char upper = char(std::toupper(BYTE(letter)));
    return upper == 'D' || upper == 'F' || upper == 'I' ? upper : 0;
}

// Creates the frame, then the edit field, the up-downs and the slider, as the attributes ask. The
// children take the ids after the frame's own: id + 1 for the edit field, id + 2 to id + 4 for the
// up-downs and id + 5 for the slider. A failure returns at once and leaves the windows made so far
// in place.
bool cl_value_box::create_value_box(cl_dynamic_dialog* dialog, const CRect& units) {
    cl_dcl_data& a = attributes;
    CRect rect = units;
    dialog->MapDialogRect(&rect);
    // A control parent: the dialog keyboard passes over the frame to the number field and the
    // slider inside it, which take the focus as the person tabs through the dialog.
    if (!CreateEx(defaults->extended_style | WS_EX_CONTROLPARENT, class_name, text, style, rect, dialog, UINT(id)))
        return false;
    // This must come before the steps are copied: an increment of 0 is replaced here, and an
    // up-down with step 0 would change nothing.
    set_default_increments();
    updowns[0].step = a.at(ra_increment);
    updowns[1].step = a.at(ra_increment2);
    updowns[2].step = a.at(ra_increment3);

    // The children are placed relative to the frame, so the size is mapped again from a rectangle
    // at the origin.
    CRect size(0, 0, units.Width(), units.Height());
    dialog->MapDialogRect(&size);
    int W = size.Width(), H = size.Height();
    // An up-down is 0.6 of the height wide, rounded up: H = 20 gives 129 / 10 = 12 and H = 21
    // gives 135 / 10 = 13.
    int w = (6 * H + 9) / 10, updown_height = H - 4;
    // In a taller box the up-downs keep the size they would have at height 1.6. With height 3.2
    // and H = 40, f is 0.5, so w is 12 and updown_height is 16.
    if (a.at(ra_height) > 1.6) {
        double f = 1.6 / a.at(ra_height);
        w = int((6 * H + 9) * f / 10);
        updown_height = int(f * H - 4);
    }
    // Dialog units depend on the dialog's font, so widths must go through MapDialogRect; a
    // fraction of a unit is dropped first.
    auto pixel_width = [dialog](double dialog_units) {
        CRect r(0, 0, int(dialog_units), 0);
        dialog->MapDialogRect(&r);
        return r.Width();
    };
    int sliders = a.at(ia_sliders);
    // With a bar width the frame is divided between number field and slider, and the number field
    // can be left out altogether. Without one the number field takes the full width and
    // slider_area_width stays 0, so no slider is made.
    if (a.at(ra_slider_bar_width) > 0) {
        slider_area_width = pixel_width(4 * a.at(ra_slider_bar_width) + 2);
        edit_area_width = a.at(ia_use_value_box) ? pixel_width(4 * a.at(ra_characters) + 2) + sliders * w : 0;
    } else {
        edit_area_width = W;
    }
    BOOL created = TRUE;
    bool read_only = a.at(ia_read_only) != 0;
    int edit_right = 0;
    if (edit_area_width > 0) {
        int E = edit_area_width;
        // A read-only box makes no up-downs, and its edit field reaches over the space they would
        // take.
        edit_right = read_only ? E - 2 : E - sliders * w - 2;
        DWORD edit_style = 0x50010002 | (read_only ? DWORD(ES_READONLY) : 0u);
        created = edit.Create(edit_style, CRect(2, 2, edit_right, H - 2), this, UINT(id + 1));
        if (!created) return false;
        edit.SetFont(dialog->font_created ? HFONT(dialog->font.m_hObject) : dialog->GetFont());
        // This is the index of the leftmost up-down. The loop counts down to 0, which sits at the
        // right edge: with E = 100, w = 12 and three up-downs, number 2 covers 62 to 74 and number
        // 0 covers 86 to 98.
        int first = sliders == 1 ? 0 : sliders == 2 ? 1 : sliders == 3 ? 2 : -1;
        for (int n = read_only ? -1 : first; n >= 0; --n) {
            CRect place(E - (n + 1) * w - 2, 2, E - n * w - 2, updown_height + 2);
            // No tab stop: the arrows are the pointer's; the keyboard types into the number field.
            created = updowns[n].Create(0x5000012B, place, this, UINT(id + 4 - n));
            if (!created) return false;
            // The wide range lets the arrows go on counting in both directions; the limits of the
            // value are applied in step_value. The start at 0 matches last_position, so the first
            // click counts as one step.
            updowns[n].SetRange32(-3000000, 3000000);
            updowns[n].SetPos32(0);
            updowns[n].SetWindowPos(nullptr, 0, 0, w, place.Height(), SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    if (slider_area_width > 0) {
        int start = edit_area_width > 0 ? edit_right + sliders * w + 2 : 0;
        DWORD slider_style = 0x50010100 | (a.at(ia_tics) >= 2 ? DWORD(TBS_AUTOTICKS) : 0u);
        created = slider.Create(slider_style, CRect(start, 2, W - 2, H - 2), this, UINT(id + 5));
        if (!created) return false;
        // An empty range would leave the slider nowhere to move, so 0 to 100 replaces it. It is
        // written to the attributes because get_slider_scale and the limits read them there.
        if (a.at(ra_min_value) == a.at(ra_max_value)) {
            a.at(ra_min_value) = 0;
            a.at(ra_max_value) = 100;
        }
        slider.SetRange(int(a.at(ra_min_value)), int(a.at(ra_max_value)));
        int tics = a.at(ia_tics);
        // Adding half of tics rounds the spacing to the nearest whole position: a range of 0 to
        // 105 with 10 tics gives (5 + 105) / 10 = 11.
        if (tics >= 2) slider.SetTicFreq(int(((tics / 2) + a.at(ra_max_value) - a.at(ra_min_value)) / tics));
    }
    return created != FALSE;
}

// Only the first increment decides: if it is set, the other two are kept as they are, even when 0.
// The unit setting is read at this moment, so type S with format D and two up-downs gets 1 mm and
// 10 mm under metric units, but 0.1 and 1 inch otherwise.
void cl_value_box::set_default_increments() {
    cl_dcl_data& a = attributes;
    if (a.at(ra_increment) != 0) return;
    const CString& type = a.at(ta_increment_type);
    char type_letter = type.IsEmpty() ? 0 : char(std::toupper(BYTE(type[0])));
    step_set steps = default_steps(type_letter, kind(), get_units().is_metric());
    if (a.at(ia_sliders) < 3) {
        a.at(ra_increment) = steps.two[0];
        a.at(ra_increment2) = steps.two[1];
    } else {
        a.at(ra_increment) = steps.three[0];
        a.at(ra_increment2) = steps.three[1];
        a.at(ra_increment3) = steps.three[2];
    }
}

// Gives the text that get_item_value must be able to read back, which is why lengths carry a form
// or unit the length parser accepts.
CString cl_value_box::format_value(double value) const {
    CString shown;
    switch (kind()) {
    case 'I': shown = format_text("%d", round_half(value)); break;
    case 'D':
        shown = get_units().format_length(value);
        if (get_units().shows_feet_and_inches()) {
            // Digit groups of feet beside inches would read as one number.
            use_locale_decimal_separator(shown);
            return shown;
        }
        break;
    case 'P':
        // No exponent forms: the length parser would take the exponent's sign for feet-inches.
        shown = get_units().is_metric() ? plain_number_text(value * 25.4, 9) + "mm" : plain_number_text(value, 9) + "\"";
        break;
    // Currency text is returned as format_currency makes it, without the separator step below.
    case 'C': return format_currency(value);
    case 'F': shown = format_text("%.2f", value); break;
    default: shown = number_text(value); break;
    }
    if (!attributes.at(ia_no_commas)) add_thousands_separators(shown);
    return shown;
}

// The first text shown is remembered with its exact number. A third shown as 0.333333333 is
// therefore still read back as the full double while the text is unchanged. Setting
// last_reported_value too keeps this first value from being reported as a change.
void cl_value_box::show_text(const CString& shown, double value) {
    if (initial_text.IsEmpty()) {
        initial_value = last_reported_value = value;
        initial_text = shown;
    }
    if (edit.m_hWnd) edit.SetWindowText(shown);
}

void cl_value_box::set_item_value(const double& value) {
    show_text(format_value(value), value);
    set_slider_position(value);
}

void cl_value_box::set_item_value(const int& value) {
    if (attributes.at(ta_format).Left(1) != "I") TRACE(TRACE_DEBUG_ERROR, "%s", integer_format_message);
    CString shown = format_text("%d", value);
    if (!attributes.at(ia_no_commas)) add_thousands_separators(shown);
    show_text(shown, value);
    set_slider_position(value);
}

// Built afresh from the attributes on each call, so a range replaced in create_value_box is seen
// here.
cl_value_box::slider_scale cl_value_box::get_slider_scale() const {
    const cl_dcl_data& a = attributes;
    slider_scale scale;
    scale.real = a.at(ta_format) == "R";
    scale.split = a.at(ia_slider_bar_split_pos);
    scale.split_value = a.at(ra_slider_bar_split_value);
    scale.bar_max = a.at(ra_slider_bar_max_value);
    scale.min_value = a.at(ra_min_value);
    scale.max_value = a.at(ra_max_value);
    return scale;
}

// Positions and values map both ways, so a position set for a value reads back as it.
double cl_value_box::slider_scale::value_at(int position) const {
    // The split is tested before the real scale and so wins over it. With split 50, split value
    // 10, maximum 100 and bar maximum 110, position 25 gives 5 and position 75 gives 100 * 25 / 50
    // + 10 = 60.
    double p = position;
    if (split > 0) {
        if (p > split) return max_value == split ? bar_max : (bar_max - split_value) * (p - split) / (max_value - split) + split_value;
        return split_value * p / split;
    }
    // A range of 0 to 100 with bar maximum 2.5 turns position 40 into 1. The test for equal ends
    // avoids a division by zero.
    if (real) return max_value == min_value ? 0 : (p - min_value) * bar_max / (max_value - min_value);
    return p;
}

// The inverse of value_at: with the same split scale, 60 goes back to 50 + 50 * 50 / 100 = 75.
// Wherever a divisor would be 0, a fixed end or split position is used instead.
int cl_value_box::slider_scale::position_of(double value) const {
    double p;
    if (split > 0) {
        if (value <= split_value)
            p = split_value == 0 ? 0 : value * split / split_value;
        else
            p = bar_max == split_value ? max_value : split + (max_value - split) * (value - split_value) / (bar_max - split_value);
    } else if (real) {
        p = bar_max == 0 ? min_value : min_value + value * (max_value - min_value) / bar_max;
    } else {
        p = value;
    }
    // Rounding, not truncation, because the division can land just below a whole position, and
    // 74.9999 must become 75.
    return round_half(p);
}

void cl_value_box::set_slider_position(double value) {
    if (slider.m_hWnd) slider.SetPos(get_slider_scale().position_of(value));
}

// step_value clamps to these limits, so they must come out in the same unit as the value and not
// as slider positions.
void cl_value_box::get_value_limits(double& low, double& high) const {
    slider_scale scale = get_slider_scale();
    if (!slider.m_hWnd || (scale.split <= 0 && !scale.real)) {
        // A split scale reaches slider_bar_max_value, with or without a bar.
        cl_dialog_item::get_value_limits(low, high);
        if (scale.split > 0) high = scale.bar_max;
        return;
    }
    // A slider's values are those of its two ends.
    low = scale.value_at(slider.GetRangeMin());
    high = scale.value_at(slider.GetRangeMax());
    // A negative bar maximum makes the value fall from left to right; swapping keeps low at or
    // below high for the clamping.
    if (low > high) std::swap(low, high);
}

CString cl_value_box::get_item_text() {
    CString shown;
    if (edit.m_hWnd) edit.GetWindowText(shown);
    return shown;
}

// Changes the edit field alone: the slider, the initial value and the last reported value stay as
// they were.
void cl_value_box::set_item_text(const CString& shown) {
    if (edit.m_hWnd) edit.SetWindowText(shown);
}

void cl_value_box::get_item_value(double& value) {
    // A slider shown without its number field holds its value in the bar alone.
    if (!edit.m_hWnd && slider.m_hWnd) {
        value = get_slider_scale().value_at(slider.GetPos());
        return;
    }
    CString shown = get_item_text();
    // Text equal to the first one shown counts as unedited and gives the exact number behind it,
    // not the rounded one.
    if (shown == initial_text) {
        value = initial_value;
        return;
    }
    shown.Trim();
    // Parentheses mean a negative amount, so (1,250.00) is read as 1250 and negated at the end.
    // They come off before parsing, and the closing one may be missing.
    bool negative = !shown.IsEmpty() && shown[0] == '(';
    if (negative) {
        shown.Delete(0);
        if (!shown.IsEmpty() && shown[shown.GetLength() - 1] == ')') shown.Delete(shown.GetLength() - 1);
    }
    remove_currency_symbol(shown);
    remove_thousands_separator(shown);
    const cl_units& units = get_units();
    double number;
    if (kind() == 'D')
        number = units.parse_length(shown, units.unit_kind);
    else if (kind() == 'P')
        number = units.parse_length(shown, units.is_metric() ? UNIT_MILLIMETRES : UNIT_INCHES);
    else
        number = string_to_double(shown);
    value = negative ? -number : number;
}

// The bar or the unedited text gives a rounded double. With edited text and a format that does not
// start with I, the caller's variable keeps the value it came with.
void cl_value_box::get_item_value(int& value) {
    if (!edit.m_hWnd && slider.m_hWnd) {
        double shown_value = 0;
        get_item_value(shown_value);
        value = round_half(shown_value);
        return;
    }
    CString shown = get_item_text();
    if (shown == initial_text) {
        value = round_half(initial_value);
        return;
    }
    remove_thousands_separator(shown);
    if (attributes.at(ta_format).Left(1) != "I") {
        TRACE(TRACE_DEBUG_ERROR, "%s", integer_format_message);
        return;
    }
    value = string_to_int(shown);
}

// The step starts from what the controls hold now, so text typed before the click counts.
void cl_value_box::step_value(double delta) {
    const cl_dcl_data& a = attributes;
    double value = 0;
    get_item_value(value);
    value += delta;
    double low = 0, high = 0;
    get_value_limits(low, high);
    bool clamped = false;
    if (value < low) {
        value = low;
        clamped = true;
    }
    if (value > high) value = high;
    // With no_zero a step that lands on zero is dropped, unless the lower limit put it there. With
    // low 0, value 0.5 and delta -1 the clamp gives 0, and the box then shows 1, the size of the
    // step.
    if (a.at(ia_nozero) && is_near_zero(value)) {
        if (!clamped) return;
        value = std::fabs(delta);
    }
    // The text must be written before the report, since notify_value_change takes the value from
    // the controls.
    set_item_value(value);
    notify_value_change();
}

void cl_value_box::notify_value_change() {
    double value = 0;
    get_item_value(value);
    if (value == last_reported_value) return;
    // Stored before commands run, so that a report of the same value from within them returns at
    // once instead of running them again.
    last_reported_value = value;
    cl_dynamic_dialog* dialog = get_parent_dialog();
    if (!dialog) return;
    dialog_busy_guard busy(dialog);
    cl_dialog_command_list& end_list = command_lists[list_slider_end_command];
    cl_dialog_command_list& own = command_lists[list_command];
    // Only one branch runs: the slider end commands come before the item's own list, and the plain
    // getvals applies when both are empty. Values are fetched before the commands that may use
    // them, and the guard is asked again afterwards because fetching can affect the dialog.
    if (!end_list.empty()) {
        dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        if (busy.open()) run_commands(end_list, dialog, this);
    } else if (!own.empty()) {
        dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        if (busy.open()) run_commands(own, dialog, this);
    } else if (attributes.at(ia_getvals)) {
        dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
    }
}

// The slider is not touched here and keeps its own enabled state.
void cl_value_box::enable_children(bool enable) {
    if (edit.m_hWnd) edit.EnableWindow(enable);
    for (cl_value_box_updown& updown : updowns)
        if (updown.m_hWnd) updown.EnableWindow(enable);
}

void cl_value_box::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || !slider.m_hWnd || bar->m_hWnd != slider.m_hWnd) {
        cl_dialog_item::OnHScroll(code, pos, bar);
        return;
    }
    slider_scale scale = get_slider_scale();
    int p = slider.GetPos();
    if (scale.real) {
        set_item_value(scale.value_at(p));
    } else {
        if (scale.split != 0) {
            double value = scale.value_at(p);
            TRACE(TRACE_INFO, "OnHScroll I POS: %d MAX: %g SPLIT: %d dpos: %g", p, scale.max_value, scale.split, value);
            // Off the real scale values are whole numbers, and set_item_value moves the bar to
            // match. With split 50 and split value 10, position 27 means 5.4, which becomes 5 and
            // puts the bar back at 25.
            p = round_half(value);
        }
        set_item_value(p);
    }
    // While the bar is dragged the text follows each message, but the report waits for TB_ENDTRACK
    // unless the item's own list has commands.
    if (code == TB_ENDTRACK || !command_lists[list_command].empty()) notify_value_change();
    cl_dialog_item::OnHScroll(code, pos, bar);
}

void cl_value_box::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    for (cl_value_box_updown& updown : updowns)
        if (bar && updown.m_hWnd && bar->m_hWnd == updown.m_hWnd) {
            // An up-down sends its new position as SB_THUMBPOSITION and ends with SB_ENDSCROLL,
            // which must not count as a step. Both stop here and do not reach the base class.
            if (code == SB_THUMBPOSITION) updown.position_changed();
            return;
        }
    cl_dialog_item::OnVScroll(code, pos, bar);
}

// Draws a sunken border around the number field and its up-downs only; dark lines at the top and
// left and light ones at the bottom and right give the depth.
void cl_value_box::draw_item(DRAWITEMSTRUCT* item) {
    if (edit_area_width <= 0 || !item) return;
    HDC hdc = item->hDC;
    int right = edit_area_width - 1, bottom = item->rcItem.bottom - 1;
    auto line = [hdc](int colour_index, int x1, int y1, int x2, int y2, int x3, int y3) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(colour_index));
        // The old pen must be selected back before the new one is deleted, since a pen still in
        // use by the device context cannot be released properly.
        HGDIOBJ old = ::SelectObject(hdc, pen);
        ::MoveToEx(hdc, x1, y1, nullptr);
        ::LineTo(hdc, x2, y2);
        ::LineTo(hdc, x3, y3);
        ::SelectObject(hdc, old);
        ::DeleteObject(pen);
    };
    line(COLOR_BTNSHADOW, 0, bottom, 0, 0, right, 0);
    line(COLOR_3DDKSHADOW, 1, bottom - 1, 1, 1, right - 1, 1);
    // LineTo leaves out its end point, so the line runs to row -1 to colour row 0 as well.
    line(COLOR_BTNHIGHLIGHT, 0, bottom, right, bottom, right, -1);
    line(COLOR_3DLIGHT, 1, bottom - 1, right - 1, bottom - 1, right - 1, 0);
}
