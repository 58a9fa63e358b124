// Settings files: the values of a project's variables (save types 3 and 4), one
// "GLOBAL;name;value" line each.
#pragma once

// Writes every variable of save type 3 or 4, replacing the file as a whole; false,
// after an error, when it could not be written (an old file is then kept as it was).
bool write_quimb_settings(const char* path);
// Reads the file into the store, then lets the scripts keep the new values in the model
// and reloads what is built from variables. A settings file comes from anyone: a line
// sets only a variable that is new or of save type 3 or 4; others are traced and skipped.
void read_quimb_settings(const char* path);
