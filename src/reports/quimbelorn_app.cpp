/*
 * Sets up the single application object and fills the identity record from the scripts' variables.
 * get_quimbelorn_app creates the object on its first call, and get_skp_dll_app hands out the same
 * object as its base type. InitInstance runs the base start-up and then fills the font arrays,
 * which need their slots before the default fonts are loaded into them.
 */
#include "reports/quimbelorn_app.h"

#include "core/application_data.h"
#include "core/folders.h"
#include "globals/global_array.h"

cl_quimbelorn_app& get_quimbelorn_app() {
    static cl_quimbelorn_app app;
    return app;
}

// The library's one application object is the product's.
cl_skp_dll_app& get_skp_dll_app() { return get_quimbelorn_app(); }

bool cl_quimbelorn_app::InitInstance() {
    init_product_identity();
    cl_skp_dll_app::InitInstance();
    init_report_fonts();
    return true;
}

void cl_quimbelorn_app::init_report_fonts() {
    // The slots must exist first: set_default_report_fonts writes into these arrays by index, and
    // loading a font throws for an index past their end. Underline and strikeout keep the 0 given
    // here, because loading a font does not set them.
    for (int i = 0; i < REPORT_FONT_COUNT; ++i) {
        font_faces.push_back("Arial");
        font_heights.push_back("12");
        font_weights.push_back(400);
        font_italics.push_back(0);
        font_underlines.push_back(0);
        font_strikeouts.push_back(0);
        font_colours.push_back(0);
    }
    set_default_report_fonts();
}

namespace {

// The project title becomes part of file names: it must not name another folder.
CString product_name_for_files(const CString& title) {
    CString name = make_file_name_safe(title);
    // SpanIncluding returns the leading run of dots, so it equals the name only when the name is
    // nothing but dots: ".." becomes "__". A dot among other characters is left alone here.
    if (!name.IsEmpty() && name.SpanIncluding(".") == name) name.Replace('.', '_');
    return name;
}

}  // namespace

void set_client_identity() {
    cl_global_variable_array& globals = get_global_variables();
    cl_application_data& identity = get_application_data();
    identity.product_name = product_name_for_files(globals.get_global_String("skvreports_project_title", true, 0));
    identity.vendor = globals.get_global_String("skvreports_author", true, 0);
    identity.url = globals.get_global_String("skvreports_project_url", true, 0);
    identity.copyright = globals.get_global_String("skvreports_project_copyright", true, 0);
    identity.support_mail_name = globals.get_global_String("skvreports_support_email_name", true, 0);
    identity.support_mail_address = globals.get_global_String("skvreports_support_email_address", true, 0);
}
