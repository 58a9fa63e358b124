// The value box: an edit field for one number with up to three up-down pairs, each
// stepping by its own increment, and optionally a slider bar. Used by the value_box and
// slider controls.
#pragma once

#include "dialog/dialog_item.h"
#include "platform/afx_common_controls.h"

class cl_value_box;

class cl_edit_box : public CEdit {
public:
    cl_value_box* owner = nullptr;

protected:
    void OnKillFocus(CWnd* next) override;
};

class cl_value_box_updown : public CSpinButtonCtrl {
public:
    cl_value_box* owner = nullptr;
    double step = 0;
    int last_position = 0;
    // The reflected report of a new position: steps the value by the change times step.
    void position_changed();

protected:
    void OnPaint() override;
};

class cl_value_box : public cl_dialog_item {
public:
    cl_value_box(const char* name, int type, cl_dialog_item* parent);

    void draw_item(DRAWITEMSTRUCT* item) override;
    CString get_item_text() override;
    void set_item_text(const CString& text) override;
    void get_item_value(int& value) override;
    void get_item_value(double& value) override;
    void set_item_value(const int& value) override;
    void set_item_value(const double& value) override;

    // The window and its children over the rectangle (dialog units); false on failure.
    bool create_value_box(cl_dynamic_dialog* dialog, const CRect& rect);
    // Fills increment, increment2 and increment3 when increment is 0.
    void set_default_increments();
    void set_slider_position(double value);
    // The values the box can hold: those of the slider's two ends for a real or split
    // scale (what the slider shows is what is stored), else min_value and max_value, with
    // a split scale reaching slider_bar_max_value.
    void get_value_limits(double& low, double& high) const override;
    // One up-down step: clamped to the limits, dropped at zero with no_zero.
    void step_value(double delta);
    // Runs the command lists when the value differs from the last one reported.
    void notify_value_change();
    // Enables or disables the edit field and the up-downs with the box.
    void enable_children(bool enable);

    cl_edit_box edit;
    cl_value_box_updown updowns[3];
    CSliderCtrl slider;
    int edit_area_width = 0;
    int slider_area_width = 0;
    // Taken from the first value shown: the exact number behind the text shown then.
    double initial_value = 0;
    CString initial_text;
    double last_reported_value = 0;

protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    // The slider's scale: plain positions, a real scale ("R" format: min_value to
    // max_value show 0 to slider_bar_max_value) or a split one (0 to the split position
    // show 0 to the split value, the rest up to slider_bar_max_value).
    struct slider_scale {
        bool real = false;
        int split = 0;
        double split_value = 0, bar_max = 0, min_value = 0, max_value = 0;
        double value_at(int position) const;
        int position_of(double value) const;
    };
    slider_scale get_slider_scale() const;
    // The kind of number by the first letter of format: I, D, P, C, F or 0 (any number).
    char kind() const;
    // The text of a value as the kind shows it, with thousands separators.
    CString format_value(double value) const;
    void show_text(const CString& text, double value);
};
