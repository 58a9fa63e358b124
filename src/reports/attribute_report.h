// The attribute report command: the check list of the reportable attribute definitions in a
// selection list box, the chosen columns handed to the scripts, and the settings files.
#pragma once

class cl_dialog_command;

// Parameter 2 names the selection list box, parameter 3 the action: "init_list",
// "click_list_box", "check_all_list_box", "clear_list_box", "OnOK", "Close", "Save" or
// "Load". 0 when a row action finds no list box or no selected row, otherwise 1.
int dc_attribute_report(cl_dialog_command& command);
