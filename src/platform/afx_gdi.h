// MFC-named drawing classes over the device contexts of gdi.h.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/gdi.h"

// Ties GDI objects and device contexts to the lifetime of C++ objects. Pens, brushes, fonts and
// bitmaps share the handle and its deletion through CGdiObject, and CDC does the same for
// contexts. A typical drawing creates an object, selects it into a context, draws, and selects the
// former object back before the new one goes out of scope. Wrappers from FromHandle are borrowed
// and do not delete what they refer to.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // A temporary object for a handle (not owned: never deleted through it).
    static CGdiObject* FromHandle(HGDIOBJ handle);
    BOOL DeleteObject();
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the result; a failed creation shows as a null GetSafeHandle.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    // Lets the object stand where a GDI function expects the handle; ownership stays with the
    // object.
    operator HPEN() const { return m_hObject; }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, so that a plain color number does not silently become a brush.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    operator HBRUSH() const { return m_hObject; }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                    BYTE pitch_and_family, LPCSTR face);
    // A font of a size in tenths of a point on a 96-dpi screen.
    BOOL CreatePointFont(int tenths, LPCSTR face);
    operator HFONT() const { return m_hObject; }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    operator HBITMAP() const { return m_hObject; }
};

// Owns a device context and deletes it on destruction. That suits memory contexts from
// CreateCompatibleDC; derived classes whose context belongs to a window clear m_hDC in their own
// destructors.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    // Copying is forbidden because two objects would delete the same context.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Wraps a context that belongs to someone else, such as the one in a DRAWITEMSTRUCT; do not
    // delete the returned object.
    static CDC* FromHandle(HDC hdc);
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    CGdiObject* SelectObject(CGdiObject* object);
    // The raw form returns the former handle without a wrapper and, unlike the other overload,
    // passes a null on to GDI.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    void FillRect(const RECT* rect, CBrush* brush);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FrameRect(const RECT* rect, CBrush* brush);
    BOOL Polygon(const POINT* points, int count);
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
    void DrawFocusRect(const RECT* rect);
    int DrawText(const CString& text, RECT* rect, UINT format);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int swidth, int sheight,
                    DWORD rop);
    int SetStretchBltMode(int mode);
    int SaveDC();
    BOOL RestoreDC(int saved);
    int IntersectClipRect(const RECT* rect);

    HDC m_hDC = nullptr;
};

// The context of a window's painting, from BeginPaint to EndPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    // Kept from construction because EndPaint needs the same window that BeginPaint was given.
    HWND window_;
};

// Draws in a window's client area outside WM_PAINT. Keep it as a short-lived local: the context is
// held until the destructor releases it.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

private:
    HWND window_;
};
