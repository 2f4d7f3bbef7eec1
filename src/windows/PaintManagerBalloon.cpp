// The paint manager's balloon tip: made on first use, made again when its
// window went (closed, or destroyed with an earlier window of the manager),
// and shown or hidden under the key of whoever showed it last.
#include "windows/PaintManager.h"

#include "transient/AirBladder.h"

namespace Vesk {

namespace {

const DWORD kBalloonStyle = 0x96000080;  // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x80

// Marks the balloon's making or showing, during which its taking the
// activation from the window is expected.
class ActivationScope {
public:
    explicit ActivationScope(bool& bFlag) : m_bFlag(bFlag), m_bWas(bFlag) { m_bFlag = true; }
    ~ActivationScope() { m_bFlag = m_bWas; }
    ActivationScope(const ActivationScope&) = delete;
    ActivationScope& operator=(const ActivationScope&) = delete;

private:
    bool& m_bFlag;
    bool m_bWas;
};

} // namespace

int PaintManager::SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType,
                                   AIRBLADDER_MODE nMode)
{
    // A balloon needs the window it belongs to, and a text to show.
    if (!pszText || !HasWindow())
        return 0;
    if (!m_pAirBladder) {
        m_pAirBladder = new MAirBladder;
        m_pAirBladder->LoadBKImage(L"img_tip_bk.png");
        m_pAirBladder->LoadArrowLImage(L"img_tip_arrow_left.png");
        m_pAirBladder->LoadArrowRImage(L"img_tip_arrow_right.png");
        m_pAirBladder->LoadArrowTImage(L"img_tip_arrow_top.png");
    }
    ActivationScope activating(m_bBalloonActivating);
    HWND hBalloon = m_pAirBladder->GetSafeHwnd();
    if (hBalloon && ::IsWindow(hBalloon) && ::GetWindow(hBalloon, GW_OWNER) != m_hWnd)
        m_pAirBladder->DestroyWindow();  // owned by a window this manager no longer paints
    if (!::IsWindow(m_pAirBladder->GetSafeHwnd()) &&
        !m_pAirBladder->Create(m_hWnd, L"AirBladder Window", kBalloonStyle, 0, CRect(0, 0, 0, 0)))
        return 0;
    return m_pAirBladder->SetAirBladderMsg(pszText, ptAnchor, nType, nMode);
}

int PaintManager::ShowAirBladder(int nShow, int nKey)
{
    if (!m_pAirBladder)
        return 0;
    if (nKey != 0) {
        // Hiding someone else's balloon is refused; showing makes it yours.
        if (nShow == SW_HIDE && nKey != m_nAirBladderOwner)
            return 0;
        m_nAirBladderOwner = nKey;
    }
    ActivationScope activating(m_bBalloonActivating);
    return m_pAirBladder->ShowWindow(nShow);
}

void PaintManager::DestroyAirBladder()
{
    delete m_pAirBladder;  // destroys its window
    m_pAirBladder = nullptr;
}

} // namespace Vesk
