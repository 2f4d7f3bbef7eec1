#pragma once

#include "core/Types.h"
#include "core/Gdiplus.h"

#include <map>

namespace Vesk {

class PaintManager;

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif

// A soft drop shadow behind a top-level window: a layered, click-through
// popup of class "ShadowWnd", owned by the window it shadows (the parent),
// kept right behind it, and filled either from the parent's shape (size,
// sharpness, darkness, colour, offset) or from a nine-piece skin image. It
// follows the parent by subclassing the parent's window procedure. Everything
// runs on the parent's thread. A paint manager owns the shadow of its window
// (the dialog's CreateShadow and its siblings set it up).
class VESK_API MShadow {
public:
    MShadow();
    MShadow(const MShadow& other);
    MShadow& operator=(const MShadow& other);
    virtual ~MShadow();

    void Create(PaintManager* pManager);
    void ShowShadow(int bShow) { m_bShowShadow = bShow; }
    int IsShowShadow() const { return m_bShowShadow; }
    void DisableShadow(int bDisable);
    int IsDisableShadow() const { return m_bDisableShadow; }
    int SetSize(int nSize);
    int SetSharpness(unsigned int uSharpness);
    int SetDarkness(unsigned int uDarkness);
    int SetPosition(int x, int y);
    int SetColor(unsigned long clrShadow);
    int SetShadowCorner(RECT rcCorner);
    int SetImage(const wchar_t* pszFile);
    int SetImage(unsigned int uResID);
    int CopyShadow(MShadow* pOther);

    HWND GetShadowWnd() const { return m_hShadowWnd; }
    unsigned char GetStatus() const { return m_nStatus; }

    static int s_bHasInit;

protected:
    // The paint manager forwards its window's shadow settings here.
    friend class PaintManager;

    // Registers "ShadowWnd" in the module, once unless bForce.
    static int Initialize(HINSTANCE hInstance, bool bForce);
    // Rebuilds and places the shadow of hParent.
    void Update(HWND hParent);
    void MakeShadow(UINT32* pBuffer, HWND hParent, RECT* prcParent);
    // MakeShadow's work, with the region to read the parent's shape into.
    void MakeShadowFromRegion(UINT32* pBuffer, HWND hParent, HRGN hRgn, int nWidth, int nHeight);
    unsigned long PreMultiply(unsigned long clr, unsigned char nAlpha);
    static LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // ParentProc's work, inside its catch-all boundary.
    static LRESULT FollowParent(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static std::map<HWND, MShadow*>& GetShadowMap();
    // Image mode: the nine-piece image stretched over a cx x cy bottom-up
    // premultiplied buffer.
    void DrawImageShadow(UINT32* pBuffer, int cx, int cy);
    // Where the shadow window's top-left corner goes for a parent at rcParent.
    POINT GetShadowOrigin(const RECT& rcParent) const;
    // Rebuilds the shadow when its window exists and is shown.
    void Refresh();
    // Takes every setting of other, and a picture of its own of other's image.
    void CopySettings(const MShadow& other);
    // Unhooks the parent this shadow follows and destroys the shadow window.
    void ReleaseParent();

    // Status bits.
    enum { SS_EXISTS = 1, SS_SHOWN = 2, SS_PARENTVISIBLE = 4 };

    PaintManager* m_pManager;
    HWND m_hShadowWnd;
    WNDPROC m_OriParentProc;
    unsigned char m_nStatus;
    int m_bImageMode;
    int m_bShowShadow;
    int m_bDisableShadow;
    Gdiplus::Image* m_pShadowImage;
    int m_nShadowImageWidth;
    int m_nShadowImageHeight;
    unsigned char m_nDarkness;
    unsigned char m_nSharpness;
    signed char m_nSize;
    signed char m_nxOffset;
    signed char m_nyOffset;
    DWORD m_dwLastSize;
    int m_bPendingUpdate;
    unsigned long m_clrShadow;
    CString m_strShadowImage;
    unsigned int m_nShadowImageID;
    RECT m_rcShadowCorner;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
