// The global variable store: naming rule, getters, setters, presets, save types and
// the registry profile.
#include <gtest/gtest.h>

#include "core/application_data.h"
#include "core/trace.h"
#include "file_size_limit.h"
#include "globals/global_array.h"
#include "platform/ini_files.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Drives one freshly built store per test through creation, presets, setters and saving, then
// reads the result back from the store, the captured debug lines or the profile. Save type 2 ties
// the cases together: a variable of that type starts from a stored profile value where there is
// one, and a setter writes it back at once. Tests that look past the store write the profile
// directly, before a preset or behind the store's back. Captures are cleared before each test
// body, so a traced line comes from that test.
class global_array : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        // Set after reset_tracing, so the reset cannot undo it; the captures are cleared last, so
        // nothing logged during set-up can satisfy traced().
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
    }
    void TearDown() override {
        // The variable belongs to the whole process, while windows_folder dies with the fixture.
        // Left set, it would send a later test to the folder of a finished one.
        unsetenv("QUIMBELORN_WINDOWS_DIR");
        testkit::reset_tracing();
    }

    // Matches a substring anywhere in a captured line, so callers need to give only the telling
    // part. Find returns the position, which makes 0 a match and a negative number a miss.
    bool traced(const char* text) const {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the store goes first, while the registry and the
    // folder still exist.
    temp_registry registry;
    temp_folder windows_folder;
    cl_global_variable_array store;
};


}  // namespace

// Only the lower-case first letter counts: "Supper" is a double although "stext" is a string. An
// unknown letter and the empty name fall back to double as well.
TEST_F(global_array, the_first_letter_chooses_the_class) {
    struct {
        const char* name;
        int kind;
    } cases[] = {{"bflag", DATA_TYPE_int},      {"icount", DATA_TYPE_int}, {"rsize", DATA_TYPE_double},
                 {"stext", DATA_TYPE_String},  {"ccolour", DATA_TYPE_COLORREF}, {"ppoint", DATA_TYPE_fpt},
                 {"xother", DATA_TYPE_double}, {"Supper", DATA_TYPE_double}, {"", DATA_TYPE_double}};
    for (const auto& c : cases) EXPECT_EQ(c.kind, store.create_global(c.name, 0)->kind) << c.name;
}

TEST_F(global_array, getters_create_and_setters_store_by_the_naming_rule) {
    // Reading an unknown name creates it with value 0 and the save type passed in, and leaves a
    // trace. Asking for a save type does not create: "imissing" answers 0 and is absent from the
    // name count below.
    EXPECT_EQ(0, store.get_global_int("inever", true, 2));
    EXPECT_EQ(2, store.get_global_save_type("inever"));
    EXPECT_TRUE(traced("Global not preset properly: inever"));
    EXPECT_EQ(0, store.get_global_save_type("imissing"));

    // The name outranks the setter: an int stored under an "r" name makes a double variable, and 7
    // reads back as 7.0.
    store.set_global_int("rnumber", 7);
    EXPECT_EQ(DATA_TYPE_double, store.lookup_global("rnumber")->kind);
    EXPECT_EQ(7.0, store.get_global_double("rnumber"));

    // Names are case sensitive, so these are two variables.
    store.set_global_String("scase", "lower");
    store.set_global_String("sCase", "upper");
    EXPECT_STREQ("lower", store.get_global_String("scase"));
    EXPECT_STREQ("upper", store.get_global_String("sCase"));
    EXPECT_STREQ("", store.get_global_String(""));

    // The top byte of a colour is dropped: 0xff010203 is kept as 0x010203.
    store.set_global_COLORREF("ctop", 0xff010203);
    EXPECT_EQ(0x010203u, store.get_global_COLORREF("ctop"));
    store.set_global_fpt("pcorner", fpt(1, 2, 3));
    EXPECT_EQ(2.0, store.get_global_fpt("pcorner").y);
    store.set_global_bool("bon", true);
    EXPECT_TRUE(store.get_global_bool("bon"));
    EXPECT_EQ(1, store.lookup_global("bon")->set_flag);

    std::vector<CString> names;
    store.get_sorted_global_names(names);
    // The seven are bon, ctop, inever, pcorner, rnumber, sCase and scase. The empty name read
    // above is not among them, so that getter added nothing.
    ASSERT_EQ(7u, names.size());
    EXPECT_STREQ("bon", names[0]);
    EXPECT_STREQ("sCase", names[5]);  // upper case sorts first
}

TEST_F(global_array, presets_define_without_overwriting) {
    // A preset on a variable that is already set leaves the value at 5 and only records 9, which
    // reset_to_preset then makes the value.
    store.set_global_int("iset", 5, 1);
    store.preset_global_int("iset", 1, 9);
    EXPECT_EQ(5, store.get_global_int("iset"));
    store.lookup_global("iset")->reset_to_preset();
    EXPECT_EQ(9, store.get_global_int("iset"));

    store.preset_global_int("iforced", 1, 3);
    // The last argument forces the value: it goes from 3 to 4 and the variable counts as set,
    // while the recorded preset stays at the first one, 3.
    store.preset_global_int("iforced", 1, 4, false, false, false, true);
    cl_variable_int* forced = static_cast<cl_variable_int*>(store.lookup_global("iforced"));
    EXPECT_EQ(4, forced->value);
    EXPECT_EQ(3, forced->preset);
    EXPECT_EQ(1, forced->set_flag);

    store.preset_global_String("skept", 4, "first");
    // With the fourth argument true a second preset changes the save type, here from 4 to 3, but
    // still not the recorded preset. Without it, as for "sdb" below, the first save type stays.
    store.preset_global_String("skept", 3, "second", true);
    EXPECT_EQ(3, store.get_global_save_type("skept"));
    EXPECT_STREQ("first", static_cast<cl_variable_string*>(store.lookup_global("skept"))->preset);

    store.preset_global_String("sdb", 3, "x");
    store.preset_global_String("sdb", 2, "y");
    EXPECT_EQ(3, store.get_global_save_type("sdb"));
    store.preset_global_COLORREF("cpreset", 1, RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), store.get_global_COLORREF("cpreset"));
}

TEST_F(global_array, registry_presets_start_from_the_profile_then_the_profile_file) {
    store.preset_global_int("inothing", 2, 11);
    EXPECT_EQ(11, store.get_global_int("inothing"));

    // With the fifth argument true a stored 0 counts as no value, so the preset 6 wins. Without it
    // the stored value wins, as 21 does over 6 below.
    WriteProfileInt("Globals", "izero", 0);
    store.preset_global_int("izero", 2, 6, false, true);
    EXPECT_EQ(6, store.get_global_int("izero"));
    WriteProfileInt("Globals", "istored", 21);
    store.preset_global_int("istored", 2, 6);
    EXPECT_EQ(21, store.get_global_int("istored"));
    // Two bytes cannot hold a double, so the stored value is passed over and the preset 1.5 is
    // used.
    const BYTE short_value[2] = {1, 2};
    WriteProfileBinary("Globals", "rshort", short_value, 2);
    store.preset_global_double("rshort", 2, 1.5);
    EXPECT_EQ(1.5, store.get_global_double("rshort"));

    // From here on a profile file in this folder can supply values the registry lacks. It holds
    // text, which is converted by the variable's type: "#0000ff" is written red first and becomes
    // RGB(0, 0, 255).
    setenv("QUIMBELORN_WINDOWS_DIR", windows_folder.path.c_str(), 1);
    CString profile_file = get_application_data().product_name;
    write_private_profile_string("Globals", "iprofile_only", "17", profile_file);
    write_private_profile_string("Globals", "sprofile_only", "from file", profile_file);
    write_private_profile_string("Globals", "rprofile_only", "0.5", profile_file);
    write_private_profile_string("Globals", "cprofile_only", "#0000ff", profile_file);
    store.preset_global_int("iprofile_only", 2, 1);
    store.preset_global_String("sprofile_only", 2, "default");
    store.preset_global_double("rprofile_only", 2, 1.0);
    store.preset_global_COLORREF("cprofile_only", 2, 0);
    store.preset_global_String("sdefault_only", 2, "default");
    EXPECT_EQ(17, store.get_global_int("iprofile_only"));
    EXPECT_STREQ("from file", store.get_global_String("sprofile_only"));
    EXPECT_EQ(0.5, store.get_global_double("rprofile_only"));
    EXPECT_EQ(RGB(0, 0, 255), store.get_global_COLORREF("cprofile_only"));
    EXPECT_STREQ("default", store.get_global_String("sdefault_only"));
}

TEST_F(global_array, save_globals_writes_changed_registry_variables_only) {
    for (int type = 1; type <= 5; ++type) store.set_global_int(format_text("isave%d", type), 10 + type, type);
    EXPECT_EQ(12, GetProfileInt("Globals", "isave2", -1));  // a set writes at once
    // Spoils the stored value behind the store's back. The 12 read after save_globals can then
    // only come from that call, not from the setter's earlier write.
    WriteProfileInt("Globals", "isave2", 0);
    // A variable that only has its preset counts as unchanged and must not be written, so the
    // lookup below gets its default, -1.
    store.preset_global_int("iunchanged", 2, 8);
    store.save_globals();
    EXPECT_EQ(12, GetProfileInt("Globals", "isave2", -1));
    EXPECT_EQ(-1, GetProfileInt("Globals", "iunchanged", -1));
    for (int type : {1, 3, 4, 5}) EXPECT_EQ(-1, GetProfileInt("Globals", format_text("isave%d", type), -1)) << type;
}

// As on a full disk: every registry variable of each type fails to be saved, and the
// person hears of it once per run of failures, not once per variable.
TEST_F(global_array, registry_variables_that_cannot_be_saved_are_reported_once_per_failure) {
    // The round is part of each name, so the second round creates new variables instead of setting
    // the first round's again.
    const auto set_all = [&](int round) {
        store.set_global_int(format_text("ilost%d", round), 1, 2);
        store.set_global_String(format_text("slost%d", round), "text", 2);
        store.set_global_double(format_text("rlost%d", round), 0.5, 2);
        store.set_global_COLORREF(format_text("clost%d", round), RGB(1, 2, 3), 2);
        store.set_global_fpt(format_text("plost%d", round), fpt(1, 2, 3), 2);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        store.set_global_int("isaved", round, 2);  // a save that succeeds ends the failure
        testkit::clear_captures();
        {
            // The limit lasts only for this block. It has to be gone before the next round, whose
            // "isaved" must be written successfully to end the run of failures.
            file_size_limit limit(16);
            set_all(round);
        }
        // Five failed saves give one report, and it names the first variable that failed. This is
        // an ASSERT because the next line indexes the list.
        ASSERT_EQ(1u, testkit::error_reports().size());
        EXPECT_NE(-1, testkit::error_reports()[0].message.Find(format_text("ilost%d", round)))
            << testkit::error_reports()[0].message;
        EXPECT_EQ(-1, GetProfileInt("Globals", format_text("ilost%d", round), -1));
    }
}

TEST_F(global_array, registry_values_survive_a_new_store_and_a_reloaded_file) {
    store.preset_global_String("ssurvive", 2, "");
    store.set_global_String("ssurvive", "kept text", 2);
    store.set_global_double("rsurvive", 0.25, 2);
    store.set_global_COLORREF("csurvive", RGB(9, 8, 7), 2);
    store.set_global_fpt("psurvive", fpt(1, 2, 3), 2);
    store.set_global_bool("bsurvive", true, 2);
    // Makes the registry read its file again, so the values below have to come from what was
    // written there.
    registry.reload();

    // A second store on the same registry stands for the next start of the program; its presets
    // must yield to the stored values.
    cl_global_variable_array restarted;
    restarted.preset_global_String("ssurvive", 2, "default");
    restarted.preset_global_double("rsurvive", 2, 1.0);
    restarted.preset_global_COLORREF("csurvive", 2, 0);
    restarted.preset_global_bool("bsurvive", 2, false);
    EXPECT_STREQ("kept text", restarted.get_global_String("ssurvive"));
    EXPECT_EQ(0.25, restarted.get_global_double("rsurvive"));
    EXPECT_EQ(RGB(9, 8, 7), restarted.get_global_COLORREF("csurvive"));
    EXPECT_TRUE(restarted.get_global_bool("bsurvive"));
    EXPECT_EQ(3.0, restarted.get_global_fpt("psurvive", false, 2).z);  // points have no preset
}

TEST_F(global_array, a_getter_never_empties_what_the_registry_holds) {
    // Creating a variable through a getter must take over the stored text. The registry is read
    // again at the end, because writing the new variable's empty start value would destroy it.
    WriteProfileString("Globals", "sstored", "precious");
    WriteProfileString("Globals", "cstored", "#102030");
    EXPECT_STREQ("precious", store.get_global_String("sstored", true, 2));
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), store.get_global_COLORREF("cstored", true, 2));
    EXPECT_STREQ("precious", GetProfileString("Globals", "sstored", ""));
    EXPECT_STREQ("#102030", GetProfileString("Globals", "cstored", ""));
}

// Types 4 and 5 each have their own trace text when a later set names another type. For "ioption"
// the save type stays 4 although the second set passes 1.
TEST_F(global_array, option_save_types_that_disagree_are_traced_and_kept) {
    store.set_global_int("ioption", 1, 4);
    store.set_global_int("ioption", 2, 1);
    EXPECT_TRUE(traced("OPTION_GLOBAL NOT SET PROPERLY: ioption"));
    EXPECT_EQ(4, store.get_global_save_type("ioption"));
    store.set_global_int("inondb", 1, 5);
    store.set_global_int("inondb", 2, 3);
    EXPECT_TRUE(traced("OPTION_NON_DATABASE_GLOBAL NOT SET PROPERLY: inondb"));
}
