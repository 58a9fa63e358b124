/*
 * Implements the drawing classes as thin calls into GDI, with the care for handles kept in a few
 * places. Owning objects release their handle in the destructor; FromHandle instead lends a cached
 * wrapper that lets go of its handle before the base destructor can delete it. Paint and client
 * contexts follow the same pattern, since their handles go back to the window by EndPaint or
 * ReleaseDC. Selecting an object returns the former one as such a wrapper, which the caller uses
 * to restore the context.
 */
#include "platform/afx_gdi.h"

#include <map>
#include <memory>
#include <utility>

namespace {

// Keeps one wrapper for each handle value, in a separate map per wrapper type. The same handle
// gives the same pointer again, and the pointer stays valid as the map grows because the map holds
// pointers, not the objects. A null handle gives null and adds no entry.
template <class Wrapper, class Handle>
Wrapper* temporary_wrapper(Handle handle) {
    static std::map<Handle, std::unique_ptr<Wrapper>> wrappers;
    if (!handle) return nullptr;
    auto& slot = wrappers[handle];
    if (!slot) slot = std::make_unique<Wrapper>();
    return slot.get();
}

struct temporary_gdi_object : CGdiObject {
    // Runs before the CGdiObject destructor, whose DeleteObject then finds null and leaves the
    // borrowed handle alone.
    ~temporary_gdi_object() override { m_hObject = nullptr; }
};

struct temporary_dc : CDC {
    ~temporary_dc() override { m_hDC = nullptr; }
};

}  // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
    CGdiObject* object = temporary_wrapper<temporary_gdi_object>(handle);
    // Set on every call, not just for a new wrapper, because DeleteObject or Detach on the cached
    // wrapper may have cleared it.
    if (object) object->m_hObject = handle;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL deleted = ::DeleteObject(m_hObject);
    // Cleared whatever the result, so the destructor does not try to delete the same handle again.
    m_hObject = nullptr;
    return deleted;
}

// Hands the handle to the caller, who must now delete it; the destructor will find null.
HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return (m_hObject = ::CreatePen(style, width, color)) != nullptr;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return (m_hObject = ::CreateSolidBrush(color)) != nullptr; }

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    return (m_hObject = ::CreateHatchBrush(hatch, color)) != nullptr;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return (m_hObject = ::CreateFontIndirect(font)) != nullptr; }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                       BYTE pitch_and_family, LPCSTR face) {
    m_hObject = ::CreateFont(height, width, escapement, orientation, weight, italic, underline, strike_out, char_set,
                             out_precision, clip_precision, quality, pitch_and_family, face);
    return m_hObject != nullptr;
}

BOOL CFont::CreatePointFont(int tenths, LPCSTR face) {
    // Converts tenths of a point to pixels at 96 dpi, with 36 added to round to the nearest: 90
    // gives 864, plus 36 is 900, over 72 is 12. The minus sign asks for character height and not
    // cell height, so the font height is -12.
    return CreateFont(-((tenths * 96 / 10 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // Pass the context of a window, not a new memory context: that one holds a monochrome bitmap,
    // and the result would be monochrome as well.
    return (m_hObject = ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height)) != nullptr;
}

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC hdc) {
    CDC* dc = temporary_wrapper<temporary_dc>(hdc);
    if (dc) dc->m_hDC = hdc;
    return dc;
}

BOOL CDC::Attach(HDC hdc) {
    // Refuses to replace a handle already held, since it would then have no owner; Detach or
    // DeleteDC comes first.
    if (m_hDC || !hdc) return FALSE;
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach clears the member before the deletion, so a second call, or the destructor, finds
    // nothing to delete.
    return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    // The result wraps the object selected before. Keep it and select it again before the new
    // object is destroyed, as GDI does not delete an object that is still selected in a context. A
    // null object changes nothing and returns null.
    return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject)) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

CPoint CDC::MoveTo(int x, int y) {
    POINT old;
    MoveToEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
void CDC::FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    // The brush lives just for this call; its destructor deletes it after the fill.
    CBrush brush(color);
    FillRect(rect, &brush);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
// With BF_ADJUST among the flags, the rectangle is shrunk to the area inside the edge, so the
// caller's rect changes.
BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
    // The length is passed explicitly, so drawing does not depend on finding a terminator.
    return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
}
BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE size;
    GetTextExtentPoint32(m_hDC, text, text.GetLength(), &size);
    return CSize(size.cx, size.cy);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    // A null source suits raster operations that read no source, such as PATCOPY or BLACKNESS.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int swidth, int sheight,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, swidth, sheight, rop);
}

int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned; -1 goes back to the latest saved state.
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
// Can only make the clipping area smaller; put SaveDC before it and RestoreDC after it to get the
// old area back.
int CDC::IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }

// BeginPaint also marks the window's update region as valid, so create this object while handling
// WM_PAINT and use CClientDC elsewhere.
CPaintDC::CPaintDC(CWnd* window) : window_(window ? window->m_hWnd : nullptr) { m_hDC = BeginPaint(window_, &m_ps); }

CPaintDC::~CPaintDC() {
    EndPaint(window_, &m_ps);
    // Without this the CDC destructor, which runs next, would call DeleteDC on a context that
    // EndPaint has already given back.
    m_hDC = nullptr;
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* window) : window_(window ? window->m_hWnd : nullptr) { m_hDC = ::GetDC(window_); }

CClientDC::~CClientDC() {
    ::ReleaseDC(window_, m_hDC);
    // The handle is already released, so the base destructor must not see it.
    m_hDC = nullptr;
}
