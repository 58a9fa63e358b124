// Built-in commands that open web pages: any address, the version check and the help pages.
#include "core/application_data.h"
#include "core/launching.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "globals/global_array.h"

namespace {

const char* const maker_site = "https://www.korvath-systems.com";
const char* const help_site = "https://www.korvath-systems.com/help";

// Help pages of the options dialog, by its open tab.
const char* const options_tab_pages[] = {
    "Glimmora_Presets_Tab", "Glimmora_Render_Tab",     "Glimmora_Lights_Tab",     "Glimmora_Sky_Tab",
    "Glimmora_HDRi_Tab",    "Glimmora_Background_Tab", "Glimmora_Foreground_Tab", "Glimmora_Special_Tab",
    "Glimmora_Image_Tab",   "Glimmora_More_Tab",       "Glimmora_kWo_Tab",
};

// Macros are replaced here, just before opening, so the addresses of all three commands may
// contain them.
void open_page(const CString& address) { open_url(get_application_data().replace_macros(address, true)); }

}  // namespace

int dc_load_webpage(cl_dialog_command& command) {
    open_page(command.get_parameter_string(1, ""));
    return 0;
}

// The product name, version and build travel in the query string, so the page can compare them
// with the latest version.
int dc_check_for_updates(cl_dialog_command&) {
    cl_application_data& data = get_application_data();
    open_page(CString(maker_site) + format_text("/php/latest_version.php?product=%s&current_version=%s&build=%s",
                                                data.product_name.c_str(), data.version.c_str(), data.build.c_str()));
    return 0;
}

int dc_load_help(cl_dialog_command& command) {
    CString page = command.get_parameter_string(1, "");
    if (page == "Glimmora_kWo_Options") {
        // The options dialog has one help page per tab, so its general page name is exchanged for
        // that of the open tab. Tab 3 gives Glimmora_Sky_Tab and so the page
        // "/wk/Glimmora_Sky_Tab_w.htm". A tab outside 0 to 10 keeps the general name.
        int tab = get_global_variables().get_global_int("igm_setup_tab", true);
        if (tab >= 0 && tab < int(sizeof(options_tab_pages) / sizeof(options_tab_pages[0])))
            page = options_tab_pages[tab];
    }
    open_page(CString(help_site) + format_text("/wk/%s_w.htm", page.c_str()));
    return 0;
}
