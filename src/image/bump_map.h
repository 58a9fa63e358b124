// Bump maps made by the installation's bump-map tool, an external program that reads
// an image and writes its bump map at the size of the last trimmed image.
#pragma once

// Runs the tool on the input image and waits for it, however long it takes. False
// when no trimmed image size is recorded or the tool cannot be started; the bump-map
// file itself is not checked.
bool make_bump_map(const char* input_path, const char* bump_map_path);
