// Windows integer types, handles and the small records the library keeps in them.
// Sizes follow the platform the library was written for: LONG, DWORD, UINT and
// COLORREF are 32 bits; WPARAM, LPARAM and LRESULT are pointer-sized.
#pragma once

#include <cstdint>

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int32_t INT;
typedef uint32_t COLORREF;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef const char* LPCTSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef char TCHAR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct HWND__;
typedef HWND__* HWND;
struct HMENU__;
typedef HMENU__* HMENU;
typedef void* HANDLE;
typedef void* HINSTANCE;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Whether the point lies in the rectangle; its right and bottom edges lie outside it.
inline bool point_in_rect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

inline constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xff); }
inline constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xff); }
inline constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xff); }

inline constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xffff); }
inline constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xffff); }

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};
