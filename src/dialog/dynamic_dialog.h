// A dialog built at run time from a definition: its in-memory template, modal and
// modeless runs, initialisation, the exchange of values with the variables, OK and
// Cancel with their command lists, and the services other code uses on an open dialog.
#pragma once

#include <vector>

#include "dialog/dcl_dialog.h"
#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
#include "platform/afx_tooltip.h"

// Kinds of do_getvals.
enum : int { DO_DIALOG_AND_SUBS = 0, DO_DIALOG_AND_CONNECTED = 1, DO_DIALOG_ONLY = 2 };

class cl_dynamic_dialog : public CDialog, public cl_dcl_dialog {
public:
    cl_dynamic_dialog(CWnd* parent, const char* application_name, const char* name);
    ~cl_dynamic_dialog() override;

    // Lays the dialog out and shows it: the result of load_dialog, -1 when the layout
    // refused the definition.
    INT_PTR process_dialog();
    // Builds the template and shows the dialog: for a modeless dialog whether its window
    // was created, for a modal one the result of its run (-1 when it could not run).
    INT_PTR load_dialog();
    void do_getvals(int kind);
    void save_dialog_position();

    // Services on the open dialog. A sid never matches an empty text or a template item.
    cl_dialog_item* get_control(const CString& sid) const;
    cl_dialog_item* get_item_by_id(int id) const;
    void set_item_text(const CString& sid, const CString& text);
    void set_item_int(const CString& sid, int value);
    CString get_item_text(const CString& sid);
    void get_item_int(const CString& sid, int& value);
    int enable_control(const CString& sid, bool enable);
    int get_radio_index(const CString& sid);
    void set_radio_index(const CString& sid, int value);
    // Loads the controls from their variables and re-evaluates the enable conditions,
    // here and in every dynamic dialog above it.
    void refresh_dialog();
    void set_title(const CString& text);
    // Runs the fully opened colour dialog on the colour; true with the chosen colour in it
    // after OK, false with the colour unchanged otherwise.
    bool choose_color(COLORREF& colour);

    // Open dialogs of this kind, in order of creation.
    static std::vector<cl_dynamic_dialog*>& all_dialogs();
    static cl_dynamic_dialog* find_open(const CString& name);

    void OnOK() override;
    void OnCancel() override;
    BOOL OnInitDialog() override;

    BYTE cancelled = 0;
    BYTE tab_page = 0;
    int sub_dialog = 0;
    bool modeless = false;
    CWnd* parent_window = nullptr;
    CFont font;
    bool font_created = false;
    CRect created_client_rect, current_client_rect;
    // The template header.
    DWORD template_style = 0x10CC0040;
    DWORD template_ex_style = 0x1;
    short template_x = 0, template_y = 0, template_cx = 0, template_cy = 0;
    WORD point_size = 0;
    // The tooltip of the controls that have a tool_tip or help_label.
    CToolTipCtrl tooltips;

protected:
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    // Tooltip text requests of both character widths.
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void PostNcDestroy() override;
    int OnCreate(CREATESTRUCT* create) override;
    BOOL OnNcCreate(CREATESTRUCT* create) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void commands_finished() override;

private:
    void create_dialog_font();
    void enable_tooltips();
    void place_dialog();
    void create_controls();
    // Runs the list of the node, then of every shown item, in array order.
    void run_init_lists(int list);
    // Closes the window (modeless) or ends the run (modal) with the result, then gives
    // the focus back.
    void close_dialog(int result);
    // Items that take part: not a template, not skipped.
    bool is_live(const cl_dialog_item& item) const { return !item.is_template && !item.attributes.skip; }

    bool delete_pending_ = false;
    bool destroying_ = false;
};

// Results of dlg_load_dialog_or_sub besides the open dialog itself.
enum : int { DIALOG_LOAD_FAILED = 0, DIALOG_LOAD_OK = 1, DIALOG_LOAD_CANCELLED = 2, DIALOG_LOAD_OPEN = 3 };

// The one door to a definition-file dialog: DIALOG_LOAD_OK or _CANCELLED when a modal
// dialog ended, _FAILED, or _OPEN with the modeless or reused dialog in *open_dialog.
int dlg_load_dialog_or_sub(const CString& name, CWnd* parent, const CString& mode, int sub_dialog, int x_offset,
                           int y_offset, bool missing_file_is_error, cl_dynamic_dialog** open_dialog = nullptr);
int dlg_load_dialog(const CString& name, const CString& mode, int sub_dialog, bool missing_file_is_error,
                    cl_dynamic_dialog** open_dialog = nullptr);
