// The layout of a loaded dialog: INCLUDE items are resolved, then every item is sized
// and placed in dialog units, given its window style, class and radio group, and the
// dialog's extent is computed. No window is needed, except to measure label texts.
#pragma once

#include <functional>

#include "dialog/dcl_dialog.h"

// Measures a text in horizontal dialog units.
using dialog_text_measure = std::function<int(const CString& text)>;
// Puts a measure in place; an empty function restores the default: the dialog font on
// the host window's device context, the screen's without a host window.
void set_dialog_text_measure(dialog_text_measure measure);
int get_text_width(const CString& text);

// Runs the passes in order on the dialog's own node: includes, title, sizes, positions
// from (0, 0), styles and radio groups, rectangles and window classes. False (with the
// definition errors reported) when the INCLUDEs nest too deep or make too many items.
bool layout_dialog(cl_dcl_dialog& dialog);

// The passes one by one.
bool resolve_includes(cl_dcl_dialog& dialog);
void size_item(cl_dialog_item& item);
void position_item(cl_dialog_item& item, int x, int y);
void style_items(cl_dialog_item& node);
void set_item_rectangles(cl_dcl_dialog& dialog, cl_dialog_item& node);
