// The platform's mail interface: the entry "MAPISendMail" of the mail library
// "MAPI32.DLL". This system has no mail service of its own: no entry is available
// until a provider is put in place (tests put fakes there).
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/window.h"

enum : DWORD { MAPI_ORIG = 0, MAPI_TO = 1, MAPI_CC = 2, MAPI_BCC = 3 };
enum : DWORD { MAPI_LOGON_UI = 0x1, MAPI_DIALOG = 0x8 };
enum : DWORD { SUCCESS_SUCCESS = 0, MAPI_E_USER_ABORT = 1, MAPI_E_FAILURE = 2 };

struct MapiRecipDesc {
    DWORD ulRecipClass = MAPI_TO;
    CString lpszName;
    CString lpszAddress;
};

struct MapiFileDesc {
    DWORD nPosition = DWORD(-1);  // -1: no place in the text
    CString lpszPathName;
    CString lpszFileName;  // empty: the file's own name
};

struct MapiMessage {
    CString lpszSubject;
    CString lpszNoteText;
    CString lpszMessageType;
    DWORD flFlags = 0;
    std::vector<MapiRecipDesc> recipients;
    std::vector<MapiFileDesc> files;
};

// The entry: session handle (0: none), parent window, the message, flags; the
// interface's result code.
using MAPISENDMAIL = std::function<DWORD(UINT_PTR session, HWND parent, const MapiMessage& message, DWORD flags)>;

// The mail library, loaded while the object lives.
class mail_library {
public:
    explicit mail_library(const char* name);
    bool is_loaded() const { return loaded_; }
    // The entry of that name; nullptr when the library or the entry is missing.
    const MAPISENDMAIL* find_entry(const char* name) const;

private:
    bool loaded_ = false;
};

// Puts a mail service in place behind "MAPI32.DLL"; an empty provider removes it.
void set_mail_provider(MAPISENDMAIL provider);
