// The report setup command behind the scripts' report setup dialogs: the project folder
// with its default settings and attribute files, the add-attribute page, the logo, the
// document properties, the texts and the report format.
#pragma once

class cl_dialog_command;

// 1 when the action ran or had nothing to do, -1 when it failed.
int dc_report_setup(cl_dialog_command& command);
