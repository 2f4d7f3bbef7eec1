#include "windows/MShadow.h"

#include "core/DibSection.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "core/Manager.h"
#include "core/NoThrow.h"
#include "windows/PaintManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Vesk {

int MShadow::s_bHasInit = 0;

namespace {

const int kMaxShadowSize = 35;
const wchar_t kShadowClass[] = L"ShadowWnd";

// Parents whose procedure still leads to ParentProc although no shadow follows
// them any more: a shadow was destroyed while someone else had subclassed the
// parent on top of it, so the hook could not be taken out of the chain. The
// procedure that was there before the hook is kept here so that messages still
// reach it.
std::map<HWND, WNDPROC>& OrphanedProcs()
{
    static std::map<HWND, WNDPROC>* s_pMap = new std::map<HWND, WNDPROC>;
    return *s_pMap;
}

LRESULT PassOn(WNDPROC pfnProc, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (pfnProc)
        return ::CallWindowProcW(pfnProc, hWnd, uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// 1, 5 or 7: exists; exists with a visible parent; shown.
unsigned char StatusFromStyle(LONG lStyle)
{
    if (!(lStyle & WS_VISIBLE))
        return 1;
    if (lStyle & (WS_MAXIMIZE | WS_MINIMIZE))
        return 5;
    return 7;
}

void ReadImageSize(Gdiplus::Image* pImage, int& cx, int& cy)
{
    cx = pImage ? (int)pImage->GetWidth() : 0;
    cy = pImage ? (int)pImage->GetHeight() : 0;
}

} // namespace

MShadow::MShadow()
    : m_pManager(nullptr), m_hShadowWnd(nullptr), m_OriParentProc(nullptr), m_nStatus(0), m_bImageMode(0),
      m_bShowShadow(0), m_bDisableShadow(0), m_pShadowImage(nullptr), m_nShadowImageWidth(0),
      m_nShadowImageHeight(0), m_nDarkness(150), m_nSharpness(5), m_nSize(0), m_nxOffset(5), m_nyOffset(5),
      m_dwLastSize(0), m_bPendingUpdate(0), m_clrShadow(0), m_nShadowImageID(0), m_rcShadowCorner{ 0, 0, 0, 0 }
{
}

// A copy takes the settings. The shadow window, the parent's hook and the
// window state stay with the source: two objects answering for one hooked
// parent would unhook it twice.
MShadow::MShadow(const MShadow& other) : MShadow()
{
    CopySettings(other);
}

MShadow& MShadow::operator=(const MShadow& other)
{
    if (this != &other) {
        CopySettings(other);
        Refresh();
    }
    return *this;
}

MShadow::~MShadow()
{
    ReleaseParent();
    delete m_pShadowImage;
    m_pShadowImage = nullptr;
}

void MShadow::CopySettings(const MShadow& other)
{
    m_bImageMode = other.m_bImageMode;
    m_bShowShadow = other.m_bShowShadow;
    m_bDisableShadow = other.m_bDisableShadow;
    m_nDarkness = other.m_nDarkness;
    m_nSharpness = other.m_nSharpness;
    m_nSize = other.m_nSize;
    m_nxOffset = other.m_nxOffset;
    m_nyOffset = other.m_nyOffset;
    m_clrShadow = other.m_clrShadow;
    m_strShadowImage = other.m_strShadowImage;
    m_nShadowImageID = other.m_nShadowImageID;
    m_rcShadowCorner = other.m_rcShadowCorner;

    delete m_pShadowImage;
    m_pShadowImage = other.m_pShadowImage ? other.m_pShadowImage->Clone() : nullptr;
    if (m_pShadowImage && m_pShadowImage->GetLastStatus() != Gdiplus::Ok) {
        delete m_pShadowImage;
        m_pShadowImage = nullptr;
    }
    if (!m_pShadowImage && other.m_pShadowImage) {
        // The clone failed: load a picture of our own from the same source.
        if (!m_strShadowImage.IsEmpty())
            m_pShadowImage = MRender::LoadImageFromFile(Internal::GetSkinPath() + m_strShadowImage);
        else if (m_nShadowImageID)
            m_pShadowImage = MRender::LoadImageFromIDResource(m_nShadowImageID, L"PNG", Manager::GetInstance());
    }
    ReadImageSize(m_pShadowImage, m_nShadowImageWidth, m_nShadowImageHeight);
}

void MShadow::ReleaseParent()
{
    std::map<HWND, MShadow*>& map = GetShadowMap();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second != this) {
            ++it;
            continue;
        }
        HWND hParent = it->first;
        if (::IsWindow(hParent)) {
            if ((WNDPROC)::GetWindowLongPtrW(hParent, GWLP_WNDPROC) == &MShadow::ParentProc)
                ::SetWindowLongPtrW(hParent, GWLP_WNDPROC, (LONG_PTR)m_OriParentProc);
            else if (m_OriParentProc) {
                try {
                    OrphanedProcs()[hParent] = m_OriParentProc;
                } catch (...) {
                    // Out of memory: the parent falls back to DefWindowProc.
                }
            }
        }
        it = map.erase(it);
    }
    m_OriParentProc = nullptr;
    if (m_hShadowWnd && ::IsWindow(m_hShadowWnd))
        ::DestroyWindow(m_hShadowWnd);
    m_hShadowWnd = nullptr;
    m_nStatus = 0;
}

int MShadow::Initialize(HINSTANCE hInstance, bool bForce)
{
    if (s_bHasInit && !bForce)
        return 0;
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kShadowClass;
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    s_bHasInit = 1;
    return 1;
}

void MShadow::Create(PaintManager* pManager)
{
    if (!m_bShowShadow || !pManager)
        return;
    HWND hParent = pManager->GetPaintWnd();
    if (!hParent || !::IsWindow(hParent))
        return;
    // One shadow window and one hook per parent: hooking a second time would
    // make ParentProc pass messages on to itself.
    if (m_hShadowWnd && ::IsWindow(m_hShadowWnd))
        return;
    std::map<HWND, MShadow*>& map = GetShadowMap();
    auto found = map.find(hParent);
    if (found != map.end() && found->second != this)
        return;
    if (!s_bHasInit)
        Initialize(Manager::GetInstance(), false);

    m_pManager = pManager;
    const LONG lStyle = ::GetWindowLongW(hParent, GWL_STYLE);
    HWND hShadow = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, nullptr,
                                     WS_POPUPWINDOW | (lStyle & WS_DLGFRAME), CW_USEDEFAULT, 0, 0, 0, hParent,
                                     nullptr, Manager::GetInstance(), nullptr);
    if (!hShadow)
        return;
    try {
        map[hParent] = this;
    } catch (...) {
        ::DestroyWindow(hShadow);
        return;
    }
    m_hShadowWnd = hShadow;

    m_nStatus = StatusFromStyle(lStyle);
    if (m_nStatus == 7) {
        ::ShowWindow(m_hShadowWnd, SW_SHOWNOACTIVATE);
        Update(hParent);
    }

    // A hook left behind by an earlier shadow is still in the parent's chain;
    // take it over instead of hooking again.
    std::map<HWND, WNDPROC>& orphans = OrphanedProcs();
    auto orphan = orphans.find(hParent);
    if (orphan != orphans.end()) {
        m_OriParentProc = orphan->second;
        orphans.erase(orphan);
        return;
    }
    m_OriParentProc = (WNDPROC)::SetWindowLongPtrW(hParent, GWLP_WNDPROC, (LONG_PTR)&MShadow::ParentProc);
    if (!m_OriParentProc) {
        // The parent cannot be followed: no shadow at all.
        map.erase(hParent);
        ::DestroyWindow(m_hShadowWnd);
        m_hShadowWnd = nullptr;
        m_nStatus = 0;
    }
}

void MShadow::DisableShadow(int bDisable)
{
    m_bDisableShadow = bDisable;
    if (!m_hShadowWnd || !::IsWindow(m_hShadowWnd))
        return;
    if (bDisable) {
        ::ShowWindow(m_hShadowWnd, SW_HIDE);
        // Hidden now; keeps refreshes from rebuilding a window nobody sees.
        m_nStatus &= (unsigned char)~SS_SHOWN;
        return;
    }
    HWND hParent = ::GetWindow(m_hShadowWnd, GW_OWNER);
    m_nStatus = StatusFromStyle(::GetWindowLongW(hParent, GWL_STYLE));
    if (m_nStatus == 7) {
        ::ShowWindow(m_hShadowWnd, SW_SHOWNOACTIVATE);
        Update(hParent);
    }
}

void MShadow::Refresh()
{
    if (m_hShadowWnd && ::IsWindow(m_hShadowWnd) && (m_nStatus & SS_SHOWN))
        Update(::GetWindow(m_hShadowWnd, GW_OWNER));
}

int MShadow::SetSize(int nSize)
{
    if (nSize < -kMaxShadowSize || nSize > kMaxShadowSize)
        return 0;
    m_nSize = (signed char)nSize;
    Refresh();
    return 1;
}

int MShadow::SetSharpness(unsigned int uSharpness)
{
    if (uSharpness > (unsigned int)kMaxShadowSize)
        return 0;
    m_nSharpness = (unsigned char)uSharpness;
    Refresh();
    return 1;
}

int MShadow::SetDarkness(unsigned int uDarkness)
{
    if (uDarkness >= 256)
        return 0;
    m_nDarkness = (unsigned char)uDarkness;
    Refresh();
    return 1;
}

int MShadow::SetPosition(int x, int y)
{
    if (x < -kMaxShadowSize || x > kMaxShadowSize || y < -kMaxShadowSize || y > kMaxShadowSize)
        return 0;
    m_nxOffset = (signed char)x;
    m_nyOffset = (signed char)y;
    Refresh();
    return 1;
}

int MShadow::SetColor(unsigned long clrShadow)
{
    m_clrShadow = clrShadow;
    Refresh();
    return 1;
}

int MShadow::SetShadowCorner(RECT rcCorner)
{
    if (rcCorner.left < 0 || rcCorner.top < 0 || rcCorner.right < 0 || rcCorner.bottom < 0)
        return 0;
    m_rcShadowCorner = rcCorner;
    Refresh();
    return 1;
}

int MShadow::SetImage(const wchar_t* pszFile)
{
    if (!pszFile)
        return 0;
    m_bImageMode = 1;
    m_strShadowImage = pszFile;
    delete m_pShadowImage;
    m_pShadowImage = MRender::LoadImageFromFile(Internal::GetSkinPath() + m_strShadowImage);
    ReadImageSize(m_pShadowImage, m_nShadowImageWidth, m_nShadowImageHeight);
    Refresh();
    // Image mode and the name stay (a copy passes them on), but a file that
    // did not load is not reported as taken.
    return m_pShadowImage ? 1 : 0;
}

int MShadow::SetImage(unsigned int uResID)
{
    delete m_pShadowImage;
    m_pShadowImage = nullptr;
    m_bImageMode = 1;
    m_nShadowImageID = uResID;
    m_pShadowImage = MRender::LoadImageFromIDResource(uResID, L"PNG", Manager::GetInstance());
    ReadImageSize(m_pShadowImage, m_nShadowImageWidth, m_nShadowImageHeight);
    Refresh();
    return 0;
}

int MShadow::CopyShadow(MShadow* pOther)
{
    if (!pOther)
        return 0;
    if (pOther == this)
        return 1;
    if (m_bImageMode) {
        // A shadow whose image came from a resource has no file name to pass on.
        if (m_strShadowImage.IsEmpty() && m_nShadowImageID)
            pOther->SetImage(m_nShadowImageID);
        else
            pOther->SetImage(m_strShadowImage.GetString());
        pOther->SetShadowCorner(m_rcShadowCorner);
        pOther->SetSize(m_nSize);
    } else {
        pOther->SetSize(m_nSize);
        pOther->SetSharpness(m_nSharpness);
        pOther->SetDarkness(m_nDarkness);
        pOther->SetColor(m_clrShadow);
        pOther->SetPosition(m_nxOffset, m_nyOffset);
    }
    pOther->m_bShowShadow = m_bShowShadow;
    return 1;
}

POINT MShadow::GetShadowOrigin(const RECT& rcParent) const
{
    POINT pt;
    if (m_bImageMode) {
        pt.x = rcParent.left - m_rcShadowCorner.left;
        pt.y = rcParent.top - m_rcShadowCorner.top;
    } else {
        pt.x = rcParent.left + m_nxOffset - m_nSize;
        pt.y = rcParent.top + m_nyOffset - m_nSize;
    }
    return pt;
}

void MShadow::Update(HWND hParent)
{
    if (!m_bShowShadow || !(m_nStatus & SS_SHOWN))
        return;
    if (!m_hShadowWnd || !::IsWindow(m_hShadowWnd) || !hParent || !::IsWindow(hParent))
        return;

    RECT rcParent;
    if (!::GetWindowRect(hParent, &rcParent))
        return;
    const int nWidth = rcParent.right - rcParent.left;
    const int nHeight = rcParent.bottom - rcParent.top;
    int cx, cy;
    if (m_bImageMode) {
        if (m_strShadowImage.IsEmpty() && !m_nShadowImageID)
            return;
        cx = nWidth + m_rcShadowCorner.left + m_rcShadowCorner.right;
        cy = nHeight + m_rcShadowCorner.top + m_rcShadowCorner.bottom;
    } else {
        if (m_nSize == 0)
            return;
        cx = nWidth + 2 * m_nSize;
        cy = nHeight + 2 * m_nSize;
    }
    // A shadow that shrinks a small parent to nothing, or a bitmap too big
    // to address, is not drawn.
    if (cx <= 0 || cy <= 0 || (long long)cx * cy * 4 > 0x7FFFFFFFLL)
        return;

    // Rows run bottom-up, as MakeShadow expects.
    Internal::DibSection picture;
    if (!picture.Make(nullptr, cx, cy))
        return;
    UINT32* pBuffer = (UINT32*)picture.Pixels();
    if (m_bImageMode)
        DrawImageShadow(pBuffer, cx, cy);
    else
        MakeShadow(pBuffer, hParent, &rcParent);

    POINT ptDst = GetShadowOrigin(rcParent);
    ::MoveWindow(m_hShadowWnd, ptDst.x, ptDst.y, cx, cy, FALSE);
    SIZE szDst = { cx, cy };
    POINT ptSrc = { 0, 0 };
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ::UpdateLayeredWindow(m_hShadowWnd, nullptr, &ptDst, &szDst, picture.DC(), &ptSrc, 0, &blend, ULW_ALPHA);
}

void MShadow::DrawImageShadow(UINT32* pBuffer, int cx, int cy)
{
    // Without an image (the load failed) the shadow stays transparent.
    if (!pBuffer || cx <= 0 || cy <= 0 || !m_pShadowImage)
        return;
    // The buffer stores rows bottom-up: start GDI+ at the last row and walk
    // backwards, so that it sees an ordinary top-down premultiplied bitmap.
    const INT nStride = cx * 4;
    BYTE* pTopRow = (BYTE*)pBuffer + (size_t)(cy - 1) * (size_t)nStride;
    Gdiplus::Bitmap target(cx, cy, -nStride, PixelFormat32bppPARGB, pTopRow);
    if (target.GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::Graphics graphics(&target);
    if (graphics.GetLastStatus() != Gdiplus::Ok)
        return;
    MRender::DrawImageFrameMID(&graphics, m_pShadowImage, CRect(0, 0, cx, cy), 0, 0, m_nShadowImageWidth,
                               m_nShadowImageHeight, m_rcShadowCorner.left, m_rcShadowCorner.top,
                               m_rcShadowCorner.right, m_rcShadowCorner.bottom);
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

unsigned long MShadow::PreMultiply(unsigned long clr, unsigned char nAlpha)
{
    return (((clr >> 16) & 0xFF) * nAlpha / 255) << 16 | (((clr >> 8) & 0xFF) * nAlpha / 255) << 8 |
           ((clr & 0xFF) * nAlpha / 255);
}

void MShadow::MakeShadow(UINT32* pBuffer, HWND hParent, RECT* prcParent)
{
    if (!pBuffer || !prcParent)
        return;
    const int W = prcParent->right - prcParent->left;
    const int H = prcParent->bottom - prcParent->top;
    const int SW = W + 2 * m_nSize;
    const int SH = H + 2 * m_nSize;
    if (W <= 0 || H <= 0 || SW <= 0 || SH <= 0)
        return;

    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (!hRgn)
        return;
    try {
        MakeShadowFromRegion(pBuffer, hParent, hRgn, W, H);
    } catch (...) {
        // Out of memory for the tables: the shadow stays as far as it got.
    }
    ::DeleteObject(hRgn);
}

void MShadow::MakeShadowFromRegion(UINT32* pBuffer, HWND hParent, HRGN hRgn, int W, int H)
{
    const int s = m_nSize;
    const int e = m_nSharpness;
    const int a = m_nDarkness;
    const int xo = m_nxOffset;
    const int yo = m_nyOffset;
    const int SW = W + 2 * s;
    const int SH = H + 2 * s;

    // Every write goes through here: a negative size or offset can place
    // spans and kernels partly outside the bitmap, and those parts are cut.
    auto pixel = [&](int x, int row) -> UINT32& { return pBuffer[(size_t)(SH - 1 - row) * SW + x]; };
    auto fill = [&](int row, int from, int to, UINT32 value) {
        if (row < 0 || row >= SH)
            return;
        from = std::max(from, 0);
        to = std::min(to, SW);
        for (int x = from; x < to; ++x)
            pixel(x, row) = value;
    };
    auto shade = [&](int alpha) -> UINT32 {
        return ((UINT32)(alpha & 0xFF) << 24) | (UINT32)PreMultiply(m_clrShadow, (unsigned char)alpha);
    };

    // 1. Spans of the parent's rows, from its window region. A window without
    // a region is its whole rectangle.
    std::vector<int> spanLeft(H, W), spanRight(H, 0);
    if (hParent == nullptr || ::GetWindowRgn(hParent, hRgn) == ERROR)
        ::SetRectRgn(hRgn, 0, 0, W, H);
    RECT rcBox = { 0, 0, 0, 0 };
    if (::GetRgnBox(hRgn, &rcBox) != NULLREGION) {
        // Nothing of the region lies outside its box: scan only that.
        const int xFirst = std::max<int>(rcBox.left, 0), xLast = std::min<int>(rcBox.right, W) - 1;
        const int yFirst = std::max<int>(rcBox.top, 0), yLast = std::min<int>(rcBox.bottom, H) - 1;
        for (int y = yFirst; y <= yLast; ++y) {
            int l = xFirst;
            while (l <= xLast && !::PtInRegion(hRgn, l, y))
                ++l;
            if (l > xLast)
                continue;
            int r = xLast;
            while (r > l && !::PtInRegion(hRgn, r, y))
                --r;
            spanLeft[y] = l;
            spanRight[y] = r + 1;
        }
    }

    // 2. Shape table: the parent's spans moved down and right by s, one
    // sentinel row above and one below. Table index k is bitmap row k - 1.
    const int nRows = std::max(SH, H);
    std::vector<int> xs(nRows + 2, W), ys(nRows + 2, 0);
    for (int y = 0; y < H; ++y) {
        const int i = y + s;
        if (i < 0 || i >= nRows)
            continue;
        xs[i + 1] = spanLeft[y] + s;
        ys[i + 1] = spanRight[y] + s;
    }

    // 3. Erosion: a sharpness beyond the size eats into the shape, one pixel
    // on every side per pass.
    if (e > s) {
        std::vector<int> nx(xs), ny(ys);
        for (int pass = 0; pass < e - s; ++pass) {
            for (int k = 1; k <= nRows; ++k) {
                nx[k] = std::max(xs[k - 1], std::max(xs[k], xs[k + 1])) + 1;
                ny[k] = std::min(ys[k - 1], std::min(ys[k], ys[k + 1])) - 1;
            }
            xs.swap(nx);
            ys.swap(ny);
        }
    }

    // 4. Kernel: solid up to r0, fading linearly to the radius R.
    const int R = std::max(e, s);
    const int r0 = std::max(s - e, 0);
    const int nSide = 2 * R + 1;
    std::vector<UINT32> kernel((size_t)nSide * nSide, 0);
    for (int dy = -R; dy <= R; ++dy) {
        for (int dx = -R; dx <= R; ++dx) {
            const double d = std::sqrt((double)(dx * dx + dy * dy));
            int alpha = 0;
            if (d < r0)
                alpha = a;
            else if (d <= R)
                alpha = (int)((1.0 - (d - r0) / (e + 1)) * a) & 0xFF;
            kernel[(size_t)(dy + R) * nSide + (dx + R)] = shade(alpha);
        }
    }

    // 5. Edge stamping: the kernel centred on every boundary pixel of the
    // eroded shape; each pixel keeps the larger value.
    auto stamp = [&](int cxPixel, int row) {
        for (int dy = -R; dy <= R; ++dy) {
            const int py = row + dy;
            if (py < 0 || py >= SH)
                continue;
            for (int dx = -R; dx <= R; ++dx) {
                const int px = cxPixel + dx;
                if (px < 0 || px >= SW)
                    continue;
                const UINT32 k = kernel[(size_t)(dy + R) * nSide + (dx + R)];
                UINT32& value = pixel(px, py);
                if (k > value)
                    value = k;
            }
        }
    };
    for (int i = R; i <= SH - R - 1; ++i) {
        const int k = i + 1;
        if (xs[k] >= ys[k])
            continue;
        int x = xs[k];
        const int leftEnd = std::min(std::max(xs[k - 1], xs[k + 1]) + 1, ys[k]);
        for (; x < leftEnd; ++x)
            stamp(x, i);
        for (x = std::max(x, std::min(ys[k - 1], ys[k + 1]) - 1); x < ys[k]; ++x)
            stamp(x, i);
    }

    // 6. Interior: solid inside the shape, cleared where the parent itself
    // lies (the shadow window sits displaced by (xo - s, yo - s)).
    const UINT32 solid = shade(a);
    const int t = s - yo;
    const int iEnd = std::max(SH - R, std::min(H + t, SH));
    for (int i = std::min(std::max(t, 0), R); i < iEnd; ++i) {
        const int k = i + 1;
        const int j = i - t;
        if (j < 0 || j >= H) {
            fill(i, xs[k], ys[k], solid);
            continue;
        }
        const int L = spanLeft[j] + s - xo;
        const int Q = spanRight[j] + s - xo;
        fill(i, xs[k], std::min(L, ys[k]), solid);
        fill(i, L, Q, 0);
        fill(i, std::max(xs[k], Q), ys[k], solid);
    }
}

LRESULT CALLBACK MShadow::ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Internal::CallNoThrow((LRESULT)0, [&] { return FollowParent(hWnd, uMsg, wParam, lParam); });
}

LRESULT MShadow::FollowParent(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    std::map<HWND, MShadow*>& map = GetShadowMap();
    auto found = map.find(hWnd);
    if (found == map.end() || !found->second) {
        // No shadow follows this window (any more): hand the message to the
        // procedure the hook replaced, if one is known.
        std::map<HWND, WNDPROC>& orphans = OrphanedProcs();
        auto orphan = orphans.find(hWnd);
        WNDPROC pfnNext = orphan != orphans.end() ? orphan->second : nullptr;
        if (uMsg == WM_NCDESTROY && orphan != orphans.end())
            orphans.erase(orphan);
        return PassOn(pfnNext, hWnd, uMsg, wParam, lParam);
    }

    MShadow* pShadow = found->second;
    WNDPROC pfnNext = pShadow->m_OriParentProc;

    // The last message of the parent: unhook it and forget it before its own
    // procedure runs, since that may delete the object holding this shadow.
    // This happens even while tracking is disabled, so no entry outlives it.
    if (uMsg == WM_NCDESTROY) {
        if ((WNDPROC)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) == &MShadow::ParentProc)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnNext);
        map.erase(found);
        pShadow->m_OriParentProc = nullptr;
        if (pShadow->m_hShadowWnd && ::IsWindow(pShadow->m_hShadowWnd))
            ::DestroyWindow(pShadow->m_hShadowWnd);
        pShadow->m_hShadowWnd = nullptr;
        pShadow->m_nStatus = 0;
        return PassOn(pfnNext, hWnd, uMsg, wParam, lParam);
    }
    if (uMsg == WM_DESTROY) {
        if (pShadow->m_hShadowWnd && ::IsWindow(pShadow->m_hShadowWnd))
            ::DestroyWindow(pShadow->m_hShadowWnd);
        pShadow->m_hShadowWnd = nullptr;
        pShadow->m_nStatus = 0;
        return PassOn(pfnNext, hWnd, uMsg, wParam, lParam);
    }

    HWND hShadow = pShadow->m_hShadowWnd;
    if (pShadow->m_bDisableShadow || !hShadow || !::IsWindow(hShadow))
        return PassOn(pfnNext, hWnd, uMsg, wParam, lParam);

    unsigned char& status = pShadow->m_nStatus;
    auto follow = [&]() {
        RECT rcParent;
        if (!::GetWindowRect(hWnd, &rcParent))
            return;
        POINT pt = pShadow->GetShadowOrigin(rcParent);
        ::SetWindowPos(hShadow, hWnd, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    };

    switch (uMsg) {
    case WM_MOVE:
        if (status & SS_SHOWN)
            follow();
        break;
    case WM_WINDOWPOSCHANGED:
        follow();
        break;
    case WM_SIZE:
        if (status & SS_EXISTS) {
            if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
                ::ShowWindow(hShadow, SW_HIDE);
                status &= (unsigned char)~SS_SHOWN;
            } else if (status & SS_PARENTVISIBLE) {
                // Marked shown before the rebuild, so that a shadow coming back
                // after a maximise or minimise is rebuilt for the new size.
                const bool bWasHidden = !(status & SS_SHOWN);
                status |= SS_SHOWN;
                const DWORD dwLast = pShadow->m_dwLastSize;
                if (LOWORD(lParam) > LOWORD(dwLast) || HIWORD(lParam) > HIWORD(dwLast))
                    pShadow->m_bPendingUpdate = 1; // rebuilt once the parent has repainted
                else
                    pShadow->Update(hWnd);
                if (bWasHidden)
                    ::ShowWindow(hShadow, SW_SHOWNOACTIVATE);
            }
            pShadow->m_dwLastSize = (DWORD)lParam;
        }
        break;
    case WM_PAINT:
        if (pShadow->m_bPendingUpdate) {
            pShadow->Update(hWnd);
            pShadow->m_bPendingUpdate = 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (status & SS_EXISTS) {
            if (wParam) {
                if (!(status & SS_PARENTVISIBLE)) {
                    pShadow->m_bPendingUpdate = 1;
                    ::ShowWindow(hShadow, SW_SHOWNOACTIVATE);
                    status |= SS_SHOWN | SS_PARENTVISIBLE;
                }
            } else {
                ::ShowWindow(hShadow, SW_HIDE);
                status &= (unsigned char)~(SS_SHOWN | SS_PARENTVISIBLE);
            }
        }
        break;
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        ::SetWindowPos(hShadow, hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
        break;
    case WM_EXITSIZEMOVE:
        if (status & SS_SHOWN)
            pShadow->Update(hWnd);
        break;
    default:
        break;
    }
    return PassOn(pfnNext, hWnd, uMsg, wParam, lParam);
}

std::map<HWND, MShadow*>& MShadow::GetShadowMap()
{
    // Never destroyed: shadows of static objects may still look it up while
    // the program ends.
    static std::map<HWND, MShadow*>* s_pMap = new std::map<HWND, MShadow*>;
    return *s_pMap;
}

} // namespace Vesk
