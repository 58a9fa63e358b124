// The two image classes the library builds on: the platform's device-independent
// bitmap class (bottom-up rows, negative pitch, format by content on load and by
// extension on save) and the kit's image class (format chosen by a type code).
#pragma once

#include <cstdint>

#include "platform/image_kit.h"
#include "platform/win_types.h"

typedef int32_t HRESULT;
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif

class platform_image {
public:
    enum : DWORD { create_alpha_channel = 1 };

    platform_image() = default;
    platform_image(const platform_image&) = delete;
    platform_image& operator=(const platform_image&) = delete;
    virtual ~platform_image() = default;

    // 8, 24 or 32 bits per pixel; flag create_alpha_channel marks the fourth byte as alpha.
    bool Create(int width, int height, int bit_count, DWORD flags = 0);
    HRESULT Load(const char* path);
    // Type KIT_TYPE_ANY chooses the encoder from the path's extension.
    HRESULT Save(const char* path, int type = KIT_TYPE_ANY) const;
    void Destroy() { bitmap_.clear(); }
    // Hands the bitmap to the caller; this image is empty afterwards.
    kit_bitmap Detach();

    bool IsNull() const { return !bitmap_.is_valid(); }
    int GetWidth() const { return bitmap_.width(); }
    int GetHeight() const { return bitmap_.height(); }
    int GetBPP() const { return bitmap_.bit_count(); }
    int GetPitch() const { return bitmap_.pitch(); }
    uint8_t* GetBits() { return IsNull() ? nullptr : bitmap_.row(0); }
    bool HasAlphaChannel() const { return bitmap_.alpha; }
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF colour);
    const char* GetLastError() const { return last_error_; }

protected:
    kit_bitmap bitmap_;
    mutable CString last_error_;
};

class kit_image {
public:
    kit_image() = default;
    virtual ~kit_image() = default;

    virtual bool Load(const char* path, int type);
    bool Save(const char* path, int type) const;
    void Destroy() { bitmap_.clear(); }
    // This image becomes a copy of the bitmap; false when the bitmap holds no picture.
    bool CreateFromBitmap(const kit_bitmap& bitmap) {
        bitmap_ = bitmap;
        return IsValid();
    }
    bool IsValid() const { return bitmap_.is_valid(); }
    int GetWidth() const { return bitmap_.width(); }
    int GetHeight() const { return bitmap_.height(); }
    int GetBpp() const { return bitmap_.bit_count(); }
    bool IsPalette() const { return bitmap_.bit_count() == 8; }
    int GetPaletteSize() const { return int(bitmap_.palette.size()); }
    kit_rgbquad GetPaletteColor(int index) const { return bitmap_.palette[size_t(index)]; }
    void SetPaletteColor(int index, kit_rgbquad colour) { bitmap_.palette[size_t(index)] = colour; }
    bool AlphaIsValid() const { return bitmap_.alpha; }
    uint8_t AlphaGet(int x, int y) const { return bitmap_.get_pixel(x, y).alpha; }
    // y runs from the top row down.
    kit_rgbquad GetPixelColor(int x, int y) const { return bitmap_.get_pixel(x, y); }
    void SetPixelColor(int x, int y, kit_rgbquad colour) { bitmap_.set_pixel(x, y, colour); }
    const char* GetLastError() const { return last_error_; }

protected:
    kit_bitmap bitmap_;
    mutable CString last_error_;
};
