// The preview's OpenGL libraries, loaded on first use: every function resolved, a missing
// library or function named in the failure, and the imager's failure road without them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/trace.h"
#include "library/opengl_imager.h"
#include "platform/gdi.h"
#include "platform/input_script.h"
#include "platform/opengl_library.h"
#include "testkit.h"

namespace {

// Checks that the OpenGL functions are loaded completely or not at all, and that an imager without
// them reports the failure and stays harmless. The library names are state shared by the process:
// set_opengl_library_names decides what the next get_opengl_library loads, and the imager goes the
// same way. This helper searches the process's own memory map, which shows that a library was
// really loaded.
bool process_has_mapped(const char* library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// The names back to the real libraries whatever a test set.
class OpenglLibrary : public ::testing::Test {
protected:
    // This runs even when an ASSERT ends the test early, so missing names don't reach the next
    // test.
    void TearDown() override { set_opengl_library_names(opengl_library_names()); }
};

TEST_F(OpenglLibrary, every_function_of_the_real_libraries_is_resolved_once) {
    CString error;
    const opengl_library* functions = get_opengl_library(&error);
    ASSERT_NE(functions, nullptr) << error.c_str();
    // A second call must hand back the same table, not load another.
    EXPECT_EQ(functions, get_opengl_library());
// The list macro hands over a library and a function name. The name is also turned into text, so a
// failure says which function is null.
#define EXPECT_RESOLVED(library, name) EXPECT_NE(functions->name, nullptr) << #name;
    OPENGL_LIBRARY_FUNCTIONS(EXPECT_RESOLVED)
#undef EXPECT_RESOLVED
    EXPECT_TRUE(process_has_mapped("libOSMesa.so"));
}

struct load_failure {
    const char* osmesa;
    const char* glu;
    const char* reason;
};

// In rows two and four the first library is good and the second fails, which is where a
// half-filled table could be left behind.
const load_failure load_failures[] = {
    {"libQuimbNoMesa.so.8", "libGLU.so.1", "cannot load libQuimbNoMesa.so.8: "},
    {"libOSMesa.so.8", "libQuimbNoGLU.so.1", "cannot load libQuimbNoGLU.so.1: "},
    // Real libraries without the functions: the first one missing is named.
    {"libz.so.1", "libGLU.so.1", "libz.so.1 has no function OSMesaCreateContextExt"},
    {"libOSMesa.so.8", "libz.so.1", "libz.so.1 has no function gluLookAt"},
};

TEST_F(OpenglLibrary, a_missing_library_or_function_is_named_and_nothing_is_half_loaded) {
    for (const load_failure& failure : load_failures) {
        opengl_library_names names;
        names.osmesa = failure.osmesa;
        names.glu = failure.glu;
        opengl_library functions;
        CString error;
        EXPECT_FALSE(load_opengl_library(names, functions, error)) << failure.reason;
        // The reason must stand at the very start; what the system's loader adds after it is not
        // compared.
        EXPECT_EQ(0, error.Find(failure.reason)) << error.c_str();
        EXPECT_EQ(nullptr, functions.glBegin) << failure.reason;
        EXPECT_EQ(nullptr, functions.OSMesaCreateContextExt) << failure.reason;

        // The same names now go through the shared table, which must fail with the same words.
        set_opengl_library_names(names);
        CString reason;
        EXPECT_EQ(nullptr, get_opengl_library(&reason));
        EXPECT_EQ(error, reason);
    }
}

TEST_F(OpenglLibrary, without_the_libraries_the_imager_fails_with_its_context_message_and_draws_nothing) {
    testkit::install_capture();
    testkit::reset_tracing();
    // The cause of the failure is looked for among the debug lines below, so traces have to be on.
    trace_settings().show_traces_in_release = true;
    testkit::clear_captures();
    shown_windows().clear();
    opengl_library_names missing;
    // The GLU name keeps its default, so the failure comes from OSMesa alone.
    missing.osmesa = "libQuimbNoMesa.so.8";
    set_opengl_library_names(missing);

    // Held by pointer so that it can be destroyed below while the libraries are still missing,
    // which tests the destructor without them.
    auto imager = std::make_unique<cl_opengl_imager>();
    imager->set_light(0.7, 0.5);
    imager->set_size(40, 40);
    EXPECT_FALSE(imager->reset(false));
    ASSERT_EQ(1u, shown_windows().size());
    EXPECT_STREQ("Can't Create A GL Rendering Context.", shown_windows()[0].text.c_str());
    EXPECT_STREQ("ERROR", shown_windows()[0].title.c_str());
    EXPECT_TRUE(testkit::has_debug_line("OpenGL is not available: cannot load libQuimbNoMesa.so.8"));

    // What the browser and the preview window do next neither draws nor crashes.
    const fpt corners[3] = {fpt(0, 0, 0), fpt(1, 0, 0), fpt(0, 1, 0)};
    imager->add_triangle(corners, corners, RGB(1, 2, 3), 7);
    imager->set_size(50, 50);
    imager->set_light(0.5, 0.5);
    EXPECT_EQ(nullptr, imager->render_to_bitmap(true));
    EXPECT_FALSE(imager->make_current());
    EXPECT_STREQ("Can't Activate The GL Rendering Context.", shown_windows().back().text.c_str());
    imager.reset();

    // Back to the real libraries, the next imager draws.
    set_opengl_library_names(opengl_library_names());
    shown_windows().clear();
    cl_opengl_imager working;
    working.set_size(16, 16);
    ASSERT_TRUE(working.reset(false));
    // The bitmap belongs to the caller, who has to delete it.
    HBITMAP bitmap = working.render_to_bitmap(true);
    EXPECT_NE(nullptr, bitmap);
    DeleteObject(bitmap);
    EXPECT_TRUE(shown_windows().empty());
    testkit::reset_tracing();
}

}  // namespace
