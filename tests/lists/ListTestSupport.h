#pragma once

// What the list box and drag list tests share: a probe into a list's state,
// a dialog with a skin for the edited row, and the mouse at a row.
#include "../input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ListTest {

// Opens a list's protected state to the tests.
template <class List>
class Probe : public List {
public:
    using List::List;
    int Hot() const { return this->m_nHotItem; }
    int First() const { return this->m_nFirstVisible; }
    int Last() const { return this->m_nLastVisible; }
    int FirstOffset() const { return this->m_nFirstOffset; }
    int EditItem() const { return this->m_nEditItem; }
    int RowHeight() const { return this->m_nItemHeight; }
    bool HasEditor() const { return this->m_pEditWindow != nullptr; }
    Vesk::CSize Strip() const { return this->m_sizeMemDC; }
    Vesk::MScroll* Bar() const { return this->m_pScrollVertical; }
    Vesk::CRect ItemRect(int r) const { return this->m_vecItems[(size_t)r]->rcItem; }
};

using VeskTest::SelectionRgb;

// A dialog for list tests, with the edited row's field as a skin file.
class ListDialogTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Frame 0 unused by the lists, frame 1 the field behind an edit.
        ASSERT_TRUE(editSkin.Png(2 * 24, 24, { 0xFF404040, kFieldColour }));
        ASSERT_TRUE(dlg.Open(420, 380));
        hwnd = dlg.Handle();
    }
    void TearDown() override { dlg.Close(); }

    void Move(Vesk::CPoint pt)
    {
        InputTest::PointAt(hwnd, pt);
        VeskTest::SendMove(hwnd, pt.x, pt.y);
    }
    void Press(Vesk::CPoint pt)
    {
        Move(pt);
        VeskTest::SendDown(hwnd, pt.x, pt.y);
    }
    void Release(Vesk::CPoint pt) { VeskTest::SendUp(hwnd, pt.x, pt.y); }
    void Click(Vesk::CPoint pt) { InputTest::Click(hwnd, pt); }
    void DoubleClick(Vesk::CPoint pt)
    {
        Click(pt);
        SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        Release(pt);
    }
    void RightPress(Vesk::CPoint pt)
    {
        Move(pt);
        SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    // One notch towards the user over a client point.
    void Wheel(Vesk::CPoint pt)
    {
        Move(pt);
        POINT screen = pt;
        ClientToScreen(hwnd, &screen);
        SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    }
    void RightRelease(Vesk::CPoint pt) { SendMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    HWND Overlay() const { return InputTest::FindOverlay(hwnd, L"EditWindow"); }
    bool OverlayShown() const
    {
        HWND h = Overlay();
        return h && IsWindowVisible(h);
    }
    VeskTest::Pixels Capture() { return VeskTest::CaptureClient(hwnd); }

    static const uint32_t kFieldColour = 0xFF20C040;
    VeskTest::SkinFile editSkin{ L"lists_edit.png" };
    VeskTest::ReportDialog dlg;
    HWND hwnd = nullptr;
};

// (id, code, wParam, lParam) as one comparable value.
struct Seen {
    unsigned code;
    unsigned wParam;
    long lParam;
    bool operator==(const Seen& o) const { return code == o.code && wParam == o.wParam && lParam == o.lParam; }
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "(" << s.code << ", " << (int)s.wParam << ", " << s.lParam << ")";
}

inline std::vector<Seen> ReportsOf(const VeskTest::ReportDialog& dlg, unsigned id)
{
    std::vector<Seen> seen;
    for (const auto& r : dlg.reports)
        if (r.id == id)
            seen.push_back(Seen{ r.code, r.wParam, r.lParam });
    return seen;
}

} // namespace ListTest
