/*
 * Answers library and entry lookups from one shared provider slot, which set_mail_provider fills
 * or empties.
 */
#include "platform/mail.h"

namespace {

MAPISENDMAIL& mail_provider() {
    static MAPISENDMAIL provider;
    return provider;
}

}  // namespace

mail_library::mail_library(const char* name)
    : loaded_(CString(name).CompareNoCase("MAPI32.DLL") == 0 && mail_provider()) {}

// loaded_ is fixed at construction, but the provider is checked anew here. The pointer leads to
// the shared slot, so replacing the provider changes what it calls.
const MAPISENDMAIL* mail_library::find_entry(const char* name) const {
    return loaded_ && CString(name) == "MAPISendMail" && mail_provider() ? &mail_provider() : nullptr;
}

void set_mail_provider(MAPISENDMAIL provider) { mail_provider() = std::move(provider); }
