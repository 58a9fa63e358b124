// Prints the item tree of one dialog of a definition file, or its definition errors.
//
//   dcl_dump [-a application_folder] [-d define_text] [-c dc_name,...] file dialog_name
//
// The application folder holds appl/comm/dcl/comm_ulvo_common.dcl and the folders that
// includes are looked up in; -c names built-in commands the definition uses.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_dump.h"
#include "dialog/dcl_loader.h"

namespace {

int usage() {
    fprintf(stderr, "usage: dcl_dump [-a application_folder] [-d define_text] [-c dc_name,...] file dialog_name\n");
    return 2;
}

CString absolute(const char* path) {
    CString full = get_full_file_name(path);
    return full.IsEmpty() ? CString(path) : full;
}

}  // namespace

int main(int argc, char** argv) {
    CString define_text;
    int option;
    while ((option = getopt(argc, argv, "a:d:c:")) != -1) {
        switch (option) {
        case 'a': get_skp_dll_app().application_folder = absolute(optarg); break;
        case 'd': define_text = optarg; break;
        case 'c': {
            CString names = optarg;
            int pos = 0;
            for (CString name = names.Tokenize(",", pos); pos >= 0; name = names.Tokenize(",", pos))
                get_dialog_command_table().add_command(0, name, nullptr, 0, "");
            break;
        }
        default: return usage();
        }
    }
    if (argc - optind != 2) return usage();
    CString file = absolute(argv[optind]);
    CString dialog_name = argv[optind + 1];
    CString application_name = dialog_name.SpanExcluding("_");

    cl_dcl_dialog dialog(application_name, dialog_name);
    cl_dcl_loader loader;
    loader.dialog = &dialog;
    loader.define_text = define_text;
    int result = loader.load_from_dcl(application_name, dialog_name, file, true);
    if (result == 0) {
        fputs(dump_dcl_dialog(dialog), stdout);
        return 0;
    }
    if (!loader.error_list.IsEmpty()) fputs(loader.error_list, stderr);
    fprintf(stderr, "dialog '%s' not loaded from %s\n", dialog_name.c_str(), file.c_str());
    return 1;
}
