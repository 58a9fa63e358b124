#include "core/launching.h"

#include "core/trace.h"

bool launch_file(const char* path, const char* label) {
    TRACE(TRACE_REPORT, "launch_file: %s %s", label, path);
    return false;
}
