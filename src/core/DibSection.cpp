/*
 * Creates and frees a memory DC together with its bitmap. Every teardown path, from a failed Make
 * to the destructor, ends in Detach, which alone resets the fields.
 */
#include "core/DibSection.h"

#include "core/MRender.h"

namespace Vesk {
namespace Internal {

bool DibSection::Make(HDC hdcRef, int w, int h)
{
    Release();
    if (w <= 0 || h <= 0)
        return false;
    m_hDC = ::CreateCompatibleDC(hdcRef);
    BYTE* pBits = nullptr;
    m_hBitmap = m_hDC ? MRender::CreateARGB32Bitmap(m_hDC, w, h, &pBits) : nullptr;
    if (!m_hBitmap || !pBits) {
        Release();
        return false;
    }
    m_pBits = reinterpret_cast<DWORD*>(pBits);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    m_cx = w;
    m_cy = h;
    return true;
}

void DibSection::Release()
{
    if (HBITMAP hBitmap = Detach())
        ::DeleteObject(hBitmap);
}

HBITMAP DibSection::Detach()
{
    HBITMAP hBitmap = m_hBitmap;
    if (m_hDC) {
        // A bitmap still selected into a DC cannot be deleted, so the previous object goes back
        // first.
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
        ::DeleteDC(m_hDC);
    }
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOld = nullptr;
    m_pBits = nullptr;
    m_cx = m_cy = 0;
    return hBitmap;
}

} // namespace Internal
} // namespace Vesk
