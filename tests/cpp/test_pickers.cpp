// The file and folder pickers driven as the user: the filter of a mode, choosing,
// cancelling, the must-exist check, the overwrite question and the folder browser.
#include <gtest/gtest.h>

#include <vector>

#include "core/pickers.h"
#include "dialog/dialog_table.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Drives the file picker and the folder browser by steps queued beforehand. The browse functions
// return when their window closes, so the steps must be added before the call, in the order in
// which the windows wait for the user. A message box takes a step of its own, and a picker that
// stays open after it takes another. The fixture supplies a folder with a.qbs, b.txt and
// sub/c.qbs, and checks at the end that no step is left and that the dialog level is back at 0.
CString item_text(HWND window, int id) { return get_window_text(GetDlgItem(window, id)); }

// List boxes and combo boxes answer different messages for the same questions, so the window class
// decides which pair is sent.
std::vector<CString> list_entries(HWND window, int id) {
    std::vector<CString> entries;
    HWND list = GetDlgItem(window, id);
    bool combo = get_class_name(list).CompareNoCase("ComboBox") == 0;
    int count = int(SendMessage(list, combo ? UINT(CB_GETCOUNT) : UINT(LB_GETCOUNT)));
    for (int i = 0; i < count; ++i) {
        char text[512] = {};
        SendMessage(list, combo ? UINT(CB_GETLBTEXT) : UINT(LB_GETTEXT), WPARAM(i), LPARAM(text));
        entries.push_back(text);
    }
    return entries;
}

class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        shown_windows().clear();
        std::filesystem::create_directory(folder / "sub");
        write_text(folder / "a.qbs", "a");
        write_text(folder / "b.txt", "b");
        write_text(folder / "sub/c.qbs", "c");
    }
    void TearDown() override {
        // A step left over means that an expected window never came, which the checks in the test
        // itself could miss.
        EXPECT_EQ(pending_input_steps(), 0);
        EXPECT_EQ(get_dialog_table().level(), 0);
    }
    CString path(const char* name) const { return CString(folder.path.c_str()) + "/" + name; }
    // The message boxes shown, in order.
    std::vector<CString> boxes() const {
        // Other windows are recorded in the same place, so they are filtered out here and the
        // counts in the tests concern message boxes alone.
        std::vector<CString> texts;
        for (const shown_window& w : shown_windows())
            if (w.kind == "message box") texts.push_back(w.text);
        return texts;
    }

    temp_folder folder;
};

// There is no filter for "qbs" in the table, so one is made from the extension itself: "QBS Files
// (*.qbs)". It hides b.txt, while folders are listed whatever the filter.
TEST_F(Pickers, AModeOutsideTheTableFiltersByItsOwnExtensionAndTheChosenFileIsTheResult) {
    HWND seen = nullptr;
    int bracket_level = 0;
    std::vector<CString> types, folders, files;
    add_input_step("Load settings", [&](HWND w) {
        seen = w;
        // Read while the picker is open, since the level has dropped again when the call returns.
        bracket_level = get_dialog_table().level();
        types = list_entries(w, IDC_PICKER_TYPES);
        folders = list_entries(w, IDC_PICKER_FOLDERS);
        files = list_entries(w, IDC_PICKER_FILES);
        EXPECT_EQ(item_text(w, IDC_PICKER_NAME), "");
        EXPECT_EQ(item_text(w, IDC_PICKER_FOLDER), CString(folder.path.c_str()));
        EXPECT_EQ(GetDlgItem(w, IDC_PICKER_READ_ONLY), nullptr);
        EXPECT_NE(GetDlgItem(w, IDC_PICKER_HELP), nullptr);
        user_choose(w, IDC_PICKER_FILES, 0);
        EXPECT_EQ(item_text(w, IDC_PICKER_NAME), "a.qbs");
        user_click(w, IDOK);
    });
    CString result;
    // The folder ends in a backslash here, yet the picker must show it without one and return a
    // path with forward slashes.
    CString initial = CString(folder.path.c_str()) + "\\";
    ASSERT_TRUE(browse_for_file(nullptr, "Load settings", initial, result, "qbs", PICK_OPEN_EXISTING));
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(bracket_level, 1);
    EXPECT_EQ(types, std::vector<CString>{"QBS Files (*.qbs)"});
    EXPECT_EQ(folders, (std::vector<CString>{"..", "sub"}));
    EXPECT_EQ(files, std::vector<CString>{"a.qbs"});
    EXPECT_EQ(result, path("a.qbs"));
}

TEST_F(Pickers, TheFiltersOfAModeAndAFolderTypedAsTheNameIsEntered) {
    std::vector<CString> types, files;
    add_input_step("", [&](HWND w) {
        types = list_entries(w, IDC_PICKER_TYPES);
        user_set_text(w, IDC_PICKER_NAME, "sub");
        // OK on a folder's name enters the folder, empties the name and keeps the picker open, so
        // the same step can go on. The list is then empty because c.qbs doesn't pass the text
        // filter.
        user_click(w, IDOK);
        EXPECT_EQ(item_text(w, IDC_PICKER_FOLDER), path("sub"));
        EXPECT_EQ(item_text(w, IDC_PICKER_NAME), "");
        files = list_entries(w, IDC_PICKER_FILES);
        user_click(w, IDCANCEL);
    });
    // Cancelling must leave the caller's text as it was and must not be reported as an error.
    CString result = "unchanged";
    EXPECT_FALSE(browse_for_file(nullptr, "Text", path(""), result, "text", PICK_OPEN));
    EXPECT_EQ(result, "unchanged");
    // The first entry joins the extensions of the mode, and the others offer them one by one.
    EXPECT_EQ(types,
              (std::vector<CString>{"Text Files (*.txt,*.rtf)", "TXT Files (*.txt)", "Rich Text Format (*.rtf)"}));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST_F(Pickers, AMissingFileIsRefusedWhenItMustExistAndAcceptedWhenItNeedNot) {
    // Three steps for one call: OK on the missing name raises the box, the second step closes it,
    // and the third cancels the picker, which is still open.
    add_input_step("", [](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, "none.qbs");
        user_click(w, IDOK);
    });
    add_input_step("", [](HWND w) { user_click(w, IDOK); });  // the "not found" box
    add_input_step("", [](HWND w) { user_click(w, IDCANCEL); });
    CString result;
    EXPECT_FALSE(browse_for_file(nullptr, "Open", path("a.qbs"), result, "qbs", PICK_OPEN_EXISTING));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], path("none.qbs") + "\nFile not found.\nCheck the file name and try again.");

    // The name is typed without an extension and comes back as none.qbs, with the extension of the
    // mode added.
    add_input_step("", [](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, "none");
        user_click(w, IDOK);
    });
    EXPECT_TRUE(browse_for_file(nullptr, "Open", path("a.qbs"), result, "qbs", PICK_OPEN));
    EXPECT_EQ(result, path("none.qbs"));
}

TEST_F(Pickers, SavingOverAnExistingFileAsksFirst) {
    CString preselected;
    add_input_step("", [&](HWND w) {
        // The file name of the initial path is already filled in, so OK alone means saving over
        // a.qbs.
        preselected = item_text(w, IDC_PICKER_NAME);
        user_click(w, IDOK);
    });
    // No leads back to the picker instead of ending it. The new name fresh.qbs doesn't exist, so
    // no second question follows and one box is counted.
    add_input_step("", [](HWND w) { user_click(w, IDNO); });
    add_input_step("", [](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, "fresh");
        user_click(w, IDOK);
    });
    CString result;
    ASSERT_TRUE(browse_for_file(nullptr, "Save", path("a.qbs"), result, "qbs", PICK_SAVE_ASK_OVERWRITE));
    EXPECT_EQ(preselected, "a.qbs");
    EXPECT_EQ(result, path("fresh.qbs"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].Find("a.qbs already exists."), -1);

    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    add_input_step("", [](HWND w) { user_click(w, IDYES); });
    ASSERT_TRUE(browse_for_file(nullptr, "Save", path("a.qbs"), result, "qbs", PICK_SAVE_ASK_OVERWRITE));
    EXPECT_EQ(result, path("a.qbs"));

    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    ASSERT_TRUE(browse_for_file(nullptr, "Save", path("a.qbs"), result, "qbs", PICK_SAVE));
    // Still two boxes, one from each of the calls before: PICK_SAVE replaces the file without
    // asking.
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(Pickers, AShorterNameThanTheInitialOneIsTheWholeResult) {
    struct kind_case {
        int kind;
        const char* typed;
        const char* result;
    } cases[] = {
        {PICK_SAVE_ASK_OVERWRITE, "a", "a.qbs"},
        {PICK_SAVE, "new", "new.qbs"},
        {PICK_OPEN, "b.txt", "b.txt"},
        {PICK_OPEN_SEVERAL, "\"a.qbs\" \"b.txt\"", ""},
    };
    // The initial name is 204 characters long, so if a short typed name were merely written over
    // it, the rest would show up in the result.
    CString initial = path((CString('x', 200) + ".qbs").c_str());
    for (const kind_case& c : cases) {
        // Emptied in each round, so that the count below concerns this case alone.
        shown_windows().clear();
        add_input_step("", [&](HWND w) {
            user_set_text(w, IDC_PICKER_NAME, c.typed);
            user_click(w, IDOK);
        });
        // The overwrite question names the file that comes back.
        if (c.kind == PICK_SAVE_ASK_OVERWRITE) add_input_step("", [](HWND w) { user_click(w, IDYES); });
        CString result;
        ASSERT_TRUE(browse_for_file(nullptr, "Save", initial, result, "qbs", c.kind)) << c.typed;
        // An empty result in the table stands for the folder itself, which is what choosing
        // several files returns.
        CString expected = *c.result ? path(c.result) : CString(folder.path.c_str());
        EXPECT_EQ(result, expected) << c.typed;
        if (c.kind == PICK_SAVE_ASK_OVERWRITE) {
            ASSERT_EQ(boxes().size(), 1u);
            // The blank after the path is compared too, so a longer name that merely begins with
            // the expected path would fail.
            EXPECT_EQ(boxes()[0].Left(expected.GetLength() + 1), expected + " ");
        }
    }
}

TEST_F(Pickers, AChoiceLongerThanTheFileBufferIsAnError) {
    add_input_step("", [](HWND w) {
        // A name of 1100 characters doesn't fit into the file buffer. The call must fail with a
        // report and not return a shortened path.
        user_set_text(w, IDC_PICKER_NAME, CString('x', 1100));
        user_click(w, IDOK);
    });
    CString result;
    EXPECT_FALSE(browse_for_file(nullptr, "Open", path(""), result, "qbs", PICK_OPEN));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_NE(testkit::error_reports()[0].message.Find("BROWSE FOR FILE error getting new_file_name"), -1);
}

TEST_F(Pickers, SeveralFilesGiveTheirFolder) {
    add_input_step("", [](HWND w) {
        // Several names are typed in quotes with a blank between them. The result names neither
        // file, just their folder without a closing slash.
        user_set_text(w, IDC_PICKER_NAME, "\"a.qbs\" \"b.txt\"");
        user_click(w, IDOK);
    });
    CString result;
    ASSERT_TRUE(browse_for_file(nullptr, "Pick", path(""), result, "image", PICK_OPEN_SEVERAL));
    EXPECT_EQ(result, CString(folder.path.c_str()));
}

TEST_F(Pickers, TheFolderBrowserStartsAtTheInitialFolderAndReturnsTheChosenOne) {
    CString status, path_text;
    std::vector<CString> folders;
    add_input_step("Browse For Folder", [&](HWND w) {
        status = item_text(w, IDC_BROWSER_STATUS);
        folders = list_entries(w, IDC_BROWSER_FOLDERS);
        // Row 0 is "..", so row 1 is "sub". The path field must follow the choice before OK is
        // clicked.
        user_choose(w, IDC_BROWSER_FOLDERS, 1);
        path_text = item_text(w, IDC_BROWSER_PATH);
        user_click(w, IDOK);
    });
    CString result;
    ASSERT_TRUE(browse_for_folder(nullptr, "Project folder", folder.path.c_str(), result));
    EXPECT_EQ(status, CString(folder.path.c_str()));
    EXPECT_EQ(folders, (std::vector<CString>{"..", "sub"}));
    EXPECT_EQ(path_text, path("sub"));
    EXPECT_EQ(result, path("sub"));

    add_input_step("", [&](HWND w) {
        status = item_text(w, IDC_BROWSER_STATUS);
        // A folder that doesn't exist raises a box and keeps the browser open, hence one step to
        // close the box and one to cancel.
        user_set_text(w, IDC_BROWSER_PATH, "missing");
        user_click(w, IDOK);
    });
    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    add_input_step("", [](HWND w) { user_click(w, IDCANCEL); });
    // The initial folder is given as SUB but exists as sub; it is found regardless of case and
    // shown with its real spelling.
    EXPECT_FALSE(browse_for_folder(nullptr, "Project folder", path("SUB"), result));
    EXPECT_EQ(status, path("sub"));
    EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
