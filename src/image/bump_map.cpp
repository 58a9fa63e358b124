#include "image/bump_map.h"

#include <vector>

#include "core/folders.h"
#include "core/trace.h"
#include "image/image_operations.h"
#include "platform/processes.h"

namespace {

const char* const tool_name = "bumpmap/BumpMapTool.exe";
const DWORD wait_step_ms = 5000;

}  // namespace

bool make_bump_map(const char* input_path, const char* bump_map_path) {
    CString tool = find_path_any_case(get_install_folder() + "/" + tool_name);
    CString working_folder = get_application_folder();
    const recorded_image_size& size = get_recorded_image_size();
    if (size.width <= 0 || size.height <= 0) {
        TRACE(TRACE_ERROR, "ImageSize not set, save Trimmed Image first.");
        return false;
    }
    CString command_line = format_text("\"%s\" \"input:%s\" \"bmfile:%s\" width:%d height:%d", tool.c_str(),
                                       input_path, bump_map_path, size.width, size.height);
    TRACE(TRACE_INFO, "EXEC: %s", command_line.c_str());

    // The arguments go to the tool as they are, never through the command line's
    // quoting, so a quote in a path cannot add arguments.
    std::vector<CString> arguments = {tool, format_text("input:%s", input_path),
                                      format_text("bmfile:%s", bump_map_path), format_text("width:%d", size.width),
                                      format_text("height:%d", size.height)};
    process_start_info start;
    start.working_folder = find_path_any_case(working_folder);
    start.hidden = true;
    process_handle process;
    if (!start_process(arguments, process, start)) {
        TRACE(TRACE_ERROR,
              "File Conversion failure. Process could not be started.\nCould not convert SKP file:\n\nSEXEC: %s\n"
              "CMD_LINE: %s",
              tool.c_str(), command_line.c_str());
        return false;
    }
    // There is no overall limit: the host waits until the tool ends.
    while (!wait_for_process(process, wait_step_ms)) continue;
    return true;
}
