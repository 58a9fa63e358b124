/*
 * Multiplies the first field of /proc/self/statm, a count of pages, by the system's page size.
 */
#include "platform/process_info.h"

#include <cstdio>
#include <unistd.h>

size_t get_process_memory_usage() {
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long total_pages = 0;
    int read = fscanf(statm, "%lu", &total_pages);
    fclose(statm);
    if (read != 1) return 0;
    return size_t(total_pages) * size_t(sysconf(_SC_PAGESIZE));
}
