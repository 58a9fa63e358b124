#include "core/sleep_dialog.h"

#include "core/trace.h"

cl_sleep_dialog::cl_sleep_dialog(const char* title_, const char* message_, HWND parent)
    : title(title_), message(message_), position(2) {
    TRACE(TRACE_INFO, "WAIT DIALOG: %s: %s", title.c_str(), message.c_str());
}

cl_sleep_dialog::~cl_sleep_dialog() = default;

void cl_sleep_dialog::set_progress(int position_, const char* status_) {
    position = position_;
    status = status_;
}
