// The product's one application object: the owner of the report fonts, the attribute
// definitions, the report model, the component library data and the preview and placement state.
#pragma once

#include <vector>

#include "bridge/skp_dll_app.h"
#include "library/component_data.h"
#include "platform/cstring.h"
#include "platform/win_types.h"
#include "reports/attribute_definitions.h"
#include "reports/kvreports.h"
#include "reports/report_fonts.h"
#include "reports/report_model.h"

class cl_skp_lib_select_dlg;
class cl_opengl_imager;
class CBitmap;

class cl_quimbelorn_app : public cl_skp_dll_app {
public:
    ~cl_quimbelorn_app() override = default;

    bool InitInstance() override;
    void init_report_fonts();
    // The application's own name, whatever product name the scripts gave.
    CString get_application_name() override { return "Quimbelorn"; }

    // The model is the master copy of the attribute definitions.
    void save_report_fields_in_sketchup(const cl_report_data& list);
    void fill_report_fields_array(cl_report_data& list);
    // The application's list of attribute definitions: what the model holds. It is
    // rebuilt from the model when it was never built, when another model is active, when
    // the model's stored definitions changed or a list other than this one was stored
    // since it was built. Saves and merges take rebuild_attribute_list instead.
    cl_report_data& attribute_list();
    // Rebuilds the application's list from the model now.
    cl_report_data& rebuild_attribute_list();
    // The list no longer stands for the model (edits that a dialog's Cancel drops); the
    // next reader rebuilds it.
    void forget_attribute_list() { attribute_list_stamp_.built = false; }
    // Rebuilds the sorted indexes from the application's own list; returns their count.
    int get_sorted_report_field_indexes(bool include_suppressed);
    // Writes the reported definitions for the scripts to the temporary folder.
    void write_attribute_csv();
    // Writes the report's RTF skeleton: the section markers in the report fonts, the
    // logo and the image area. 1 when written completely, 2 on failure.
    int write_quimb_rtf_file(const char* path);

    std::vector<CString> font_faces;
    std::vector<CString> font_heights;
    std::vector<int> font_weights;
    std::vector<int> font_italics;
    std::vector<int> font_underlines;
    std::vector<int> font_strikeouts;
    std::vector<COLORREF> font_colours;
    std::vector<cl_report_font> report_fonts;

    cl_skp_component_data component_data;

    // Owned by the library browser and the preview, never deleted here.
    cl_skp_lib_select_dlg* library_dialog = nullptr;
    cl_opengl_imager* preview_imager = nullptr;
    // The picture the preview shows; deleted by whoever replaces it.
    CBitmap* preview_image = nullptr;
    int azimuth = -45;
    int elevation = -45;
    double rotation = 0.0;
    int place_adjacent_direction = 0;
    bool place_adjacent_mode = false;
    bool second_preview_switch = false;
    bool third_preview_switch = false;
    int vertical_mode = 2;

    std::vector<int> sorted_field_indexes;
    int report_column_count = 0;
    cl_kvreports report;
    cl_kvreports_record current_row;

private:
    // What the application's list was built from: the model and what it stored then.
    struct model_stamp {
        bool built = false;
        long model_id = 0;
        int stored_count = -1;
        long stores = 0;
        bool operator==(const model_stamp& other) const {
            return built == other.built && model_id == other.model_id && stored_count == other.stored_count &&
                   stores == other.stores;
        }
    };
    model_stamp current_model_stamp() const;

    cl_report_data report_data_;
    model_stamp attribute_list_stamp_;
    // Every store of a definition list into a model counts.
    long definition_stores_ = 0;
};

cl_quimbelorn_app& get_quimbelorn_app();

// Copies the project's identity texts from the scripts' variables into the identity record.
void set_client_identity();
