/*
 * Holds the provider in use; the base class itself serves as the one without a shell, so the
 * pointer is never null.
 */
#include "platform/shell_thumbnails.h"

namespace {

shell_thumbnail_provider no_shell;
shell_thumbnail_provider* active_provider = &no_shell;

}  // namespace

std::unique_ptr<shell_folder> shell_thumbnail_provider::get_desktop_folder() { return nullptr; }

shell_thumbnail_provider& current_shell_thumbnail_provider() { return *active_provider; }

void set_shell_thumbnail_provider(shell_thumbnail_provider* provider) {
    active_provider = provider ? provider : &no_shell;
}
