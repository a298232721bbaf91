// CBitmap: one bitmap of the system's graphics, deleted by the destructor.
// Whoever shows it (a header item) borrows it and must not outlive it.
#pragma once

#include <windows.h>

class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A bitmap resource at that size (LoadImage's flags); FALSE when the
    // module has none.
    BOOL LoadImage(HINSTANCE hInstance, UINT nID, int cx, int cy, UINT nFlags)
    {
        DeleteObject();
        m_hBitmap = static_cast<HBITMAP>(
            ::LoadImageA(hInstance, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, cx, cy, nFlags));
        return m_hBitmap != nullptr;
    }
    void DeleteObject()
    {
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    HBITMAP Get() const { return m_hBitmap; }

private:
    HBITMAP m_hBitmap = nullptr;
};
