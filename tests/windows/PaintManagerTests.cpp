// The paint manager's registry, factory, repaint marking, painting, message
// box and window geometry, through a real window.
#include "TestSupport.h"

#include "windows/ControlFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MObject;
using Vesk::PaintManager;
using VeskTest::HostWindow;
using VeskTest::Pixels;

namespace {

// A solid control that records what the factory gave it.
class Swatch : public VeskTest::SolidControl {
public:
    Swatch(MObject* pParent, unsigned id, CRect rc, COLORREF colour = RGB(200, 40, 40))
        : SolidControl(pParent, id, rc, colour)
    {
    }
    int inits = 0;
    std::wstring title;
    int second = -1;
    void Add(MControl* pChild) { m_vecControls.push_back(pChild); }

    void InitControl(Vesk::PaintManager* pManager) override
    {
        ++inits;
        MControl::InitControl(pManager);
    }

};

// Built by the factory the way the control families are: title, visible
// flag and the second integer after the parent, id and rectangle.
class TitledSwatch : public Swatch {
public:
    TitledSwatch(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible, int nSecond)
        : Swatch(pParent, uID, rect)
    {
        title = pszTitle;
        second = nSecond;
        if (!bVisible)
            SetVisible(0, 0);
    }
};

struct PaintFixture : ::testing::Test {
    HostWindow host;
    static void SetUpTestSuite()
    {
        Vesk::Internal::RegisterControlClassForTesting(L"TestSwatch", Vesk::Factory::TitleVisibleSecond<TitledSwatch>);
    }
    void SetUp() override
    {
        host.pm.SetPaintPause(0);
        ASSERT_TRUE(host.Open(200, 120));
    }
    Swatch* Add(unsigned id, CRect rc, COLORREF colour, unsigned list = 1)
    {
        auto* p = static_cast<Swatch*>(host.pm.CreateControl(list, &host, L"TestSwatch", id, rc, L"", 1, 1));
        p->colour = colour;
        return p;
    }
    // The window's update region as one rectangle; empty when it has none.
    CRect Dirty()
    {
        RECT rc = {};
        return GetUpdateRect(host.Handle(), &rc, FALSE) ? CRect(rc) : CRect();
    }
};

} // namespace

TEST_F(PaintFixture, FactoryMatchesNamesExactlyAndPlacesControlsByList)
{
    PaintManager& pm = host.pm;
    MControl* inControls = pm.CreateControl(1, &host, L"TestSwatch", 5, CRect(0, 0, 10, 10), L"title", 1, 7);
    ASSERT_NE(nullptr, inControls);
    auto* swatch = static_cast<Swatch*>(inControls);
    EXPECT_EQ(1, swatch->inits);
    EXPECT_EQ(&pm, swatch->GetManager());
    EXPECT_EQ(L"title", swatch->title);
    EXPECT_EQ(7, swatch->second);
    EXPECT_EQ(1u, pm.GetControls()->size());

    MControl* inArea = pm.CreateArea(&host, L"TestSwatch", 6, CRect(0, 0, 10, 10), nullptr, 0, 0);
    ASSERT_NE(nullptr, inArea);
    EXPECT_EQ(0, inArea->IsVisible());
    EXPECT_EQ(1u, pm.m_vecAreaControls.size());

    MControl* owned = pm.CreateControl(2, &host, L"TestSwatch", 7, CRect(0, 0, 10, 10), L"", 1, 1);
    ASSERT_NE(nullptr, owned);
    EXPECT_EQ(&pm, owned->GetManager());
    EXPECT_EQ(1u, pm.GetControls()->size());
    EXPECT_EQ(1u, pm.m_vecAreaControls.size());
    EXPECT_EQ(nullptr, pm.GetControl(7));  // in no list
    delete owned;

    // Exact, case-sensitive names; classes not built yet create nothing,
    // nor do names only the panel's factory takes.
    for (const wchar_t* name : { L"testswatch", L"TestSwatch ", L"", L"Unknown", L"mbutton", L"MSlider", L"UpgradeButton",
                                 L"LongPressButton" })
        EXPECT_EQ(nullptr, pm.CreateControl(&host, name, 9, CRect(0, 0, 1, 1), L"", 1, 1)) << name;
    EXPECT_EQ(nullptr, pm.CreateControl(&host, nullptr, 9, CRect(0, 0, 1, 1), L"", 1, 1));
    EXPECT_EQ(1u, pm.GetControls()->size());
}

TEST_F(PaintFixture, LookupRemovalAndClearing)
{
    PaintManager& pm = host.pm;
    Swatch* a = Add(1, CRect(0, 0, 50, 50), RGB(1, 1, 1));
    Swatch* area = Add(2, CRect(0, 0, 50, 50), RGB(1, 1, 1), 0);
    auto* nested = new Swatch(a, 3, CRect(0, 0, 10, 10));
    a->Add(nested);
    EXPECT_EQ(a, pm.GetControl(1));
    EXPECT_EQ(nested, pm.GetControl(3));  // depth first through the controls
    EXPECT_EQ(area, pm.GetControl(2));    // then the area controls
    EXPECT_EQ(nullptr, pm.GetControl(99));

    // Area controls are not removed by RemoveControl; strangers and null neither.
    EXPECT_EQ(0, pm.RemoveControl(area));
    EXPECT_EQ(0, pm.RemoveControl(nested));
    EXPECT_EQ(0, pm.RemoveControl(nullptr));
    EXPECT_EQ(area, pm.GetControl(2));

    // Removing the focus control clears the focus.
    pm.SetFocusControl(a);
    EXPECT_EQ(a, pm.GetFocusControl());
    EXPECT_EQ(1, pm.RemoveControl(a));
    EXPECT_EQ(nullptr, pm.GetFocusControl());
    EXPECT_EQ(nullptr, pm.GetControl(3));

    // A control deleted directly leaves the lists.
    Swatch* b = Add(4, CRect(0, 0, 5, 5), RGB(1, 1, 1));
    delete b;
    EXPECT_EQ(nullptr, pm.GetControl(4));
    EXPECT_TRUE(pm.GetControls()->empty());

    Add(5, CRect(0, 0, 5, 5), RGB(1, 1, 1));
    pm.ClearAreaControls();
    EXPECT_EQ(nullptr, pm.GetControl(2));
    EXPECT_NE(nullptr, pm.GetControl(5));
    Add(6, CRect(0, 0, 5, 5), RGB(1, 1, 1), 0);
    pm.ClearAllControls();
    EXPECT_TRUE(pm.GetControls()->empty());
    EXPECT_TRUE(pm.m_vecAreaControls.empty());
}

TEST_F(PaintFixture, RepaintRequestsMarkOnlyLaterOverlappingControls)
{
    PaintManager& pm = host.pm;
    Swatch* below = Add(1, CRect(0, 0, 60, 60), RGB(10, 10, 10), 0);   // area: drawn first
    Swatch* earlier = Add(2, CRect(10, 10, 50, 50), RGB(20, 20, 20));
    Swatch* requester = Add(3, CRect(20, 20, 80, 80), RGB(30, 30, 30));
    Swatch* above = Add(4, CRect(70, 70, 120, 110), RGB(40, 40, 40));
    Swatch* apart = Add(5, CRect(150, 10, 190, 40), RGB(50, 50, 50));
    Swatch* hidden = Add(6, CRect(20, 20, 40, 40), RGB(60, 60, 60));
    hidden->SetVisible(0, 0);
    for (Swatch* s : { below, earlier, requester, above, apart, hidden })
        s->SetUpdate(1, 0);
    VeskTest::PumpUntilIdle();
    ValidateRect(host.Handle(), nullptr);

    pm.OnControlUpdate(requester->GetRect(), 1, requester);
    EXPECT_EQ(0, requester->GetUpdate());
    EXPECT_EQ(0, above->GetUpdate());
    EXPECT_EQ(1, below->GetUpdate());
    EXPECT_EQ(1, earlier->GetUpdate());
    EXPECT_EQ(1, apart->GetUpdate());
    EXPECT_EQ(1, hidden->GetUpdate());
    // The area to repaint grows by the marked controls.
    EXPECT_EQ(CRect(20, 20, 120, 110), Dirty());

    // Without rebuilding, the requester keeps its picture.
    ValidateRect(host.Handle(), nullptr);
    requester->SetUpdate(1, 0);
    pm.OnControlUpdate(CRect(0, 0, 5, 5), 0, requester);
    EXPECT_EQ(1, requester->GetUpdate());
    EXPECT_EQ(CRect(0, 0, 5, 5), Dirty());
    EXPECT_EQ(0, pm.OnControlUpdate(CRect(0, 0, 5, 5), 1, nullptr));

    // A layered window is invalidated whole.
    ValidateRect(host.Handle(), nullptr);
    pm.SetLayeredWindow(1);
    pm.OnControlUpdate(CRect(0, 0, 5, 5), 0, requester);
    EXPECT_EQ(CRect(0, 0, 200, 120), Dirty());
    pm.SetLayeredWindow(0);
}

TEST_F(PaintFixture, PaintsBorderBackgroundAndControlsReusingTheirPictures)
{
    PaintManager& pm = host.pm;
    pm.SetBackColor(RGB(3, 6, 11), RGB(109, 109, 109));
    Swatch* red = Add(1, CRect(20, 20, 80, 60), RGB(220, 30, 30));
    Swatch* blue = Add(2, CRect(60, 40, 120, 100), RGB(30, 30, 220));  // over red
    Swatch* area = Add(3, CRect(150, 20, 190, 100), RGB(30, 200, 30), 0);
    pm.Invalidate();
    Pixels p = VeskTest::CaptureClient(host.Handle());
    ASSERT_FALSE(p.Empty());
    VeskTest::SavePng(p, VeskTest::ArtifactPath(L"paint_window.png"));
    EXPECT_EQ(0x6D6D6Du, p.RgbAt(0, 0));     // one-pixel border
    EXPECT_EQ(0x6D6D6Du, p.RgbAt(199, 119));
    EXPECT_EQ(0x03060Bu, p.RgbAt(1, 1));     // back colour inside it
    EXPECT_EQ(0x03060Bu, p.RgbAt(140, 110));
    EXPECT_EQ(0xDC1E1Eu, p.RgbAt(30, 30));
    EXPECT_EQ(0x1E1EDCu, p.RgbAt(70, 50));   // the later control is on top
    EXPECT_EQ(0x1EC81Eu, p.RgbAt(160, 50));
    const int redDraws = red->redraws, blueDraws = blue->redraws, areaDraws = area->redraws;
    EXPECT_GE(redDraws, 1);

    // Painting again copies the pictures.
    pm.Invalidate();
    p = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(redDraws, red->redraws);
    EXPECT_EQ(blueDraws, blue->redraws);
    EXPECT_EQ(areaDraws, area->redraws);
    EXPECT_EQ(0x1E1EDCu, p.RgbAt(70, 50));

    // A changed control is drawn again, and so is the one above it.
    red->colour = RGB(250, 250, 0);
    red->UpdateControl(1, 0);
    p = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(redDraws + 1, red->redraws);
    EXPECT_EQ(blueDraws + 1, blue->redraws);
    EXPECT_EQ(areaDraws, area->redraws);
    EXPECT_EQ(0xFAFA00u, p.RgbAt(30, 30));
    EXPECT_EQ(0x1E1EDCu, p.RgbAt(70, 50));

    // A hidden control leaves the background behind.
    blue->SetVisible(0);
    p = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(0x03060Bu, p.RgbAt(100, 90));
}

// A host's control may draw its children through a clipping or an origin of
// its own: their cached pictures land only where it lets them, on the
// first paint and on every warm one after it.
TEST_F(PaintFixture, ChildrenDrawnThroughAHostsClippingKeepToIt)
{
    struct Clipping : Swatch {
        using Swatch::Swatch;
        bool bands = true;  // two bands (a complex region), else the origin moved 10 px right
        int DrawSubControls(HDC& hdc, CRect rcPaint) override
        {
            const int nSaved = SaveDC(hdc);
            if (bands) {
                HRGN top = CreateRectRgn(20, 20, 180, 40), bottom = CreateRectRgn(20, 60, 180, 80);
                CombineRgn(top, top, bottom, RGN_OR);
                ExtSelectClipRgn(hdc, top, RGN_AND);
                DeleteObject(top);
                DeleteObject(bottom);
            } else {
                OffsetViewportOrgEx(hdc, 10, 0, nullptr);
            }
            MControl::DrawSubControls(hdc, rcPaint);
            RestoreDC(hdc, nSaved);
            return 1;
        }
    };
    const COLORREF grey = RGB(30, 30, 30), red = RGB(220, 30, 30);
    auto* parent = new Clipping(&host, 1, CRect(10, 10, 190, 110), grey);
    host.pm.AddControl(parent, 1);
    auto* child = new Swatch(parent, 2, CRect(20, 20, 170, 100), red);
    parent->Add(child);
    child->SetManager(&host.pm);
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    const Probe banded[] = { { 100, 30, red }, { 100, 50, grey }, { 100, 70, red }, { 100, 90, grey } };
    const Probe moved[] = { { 25, 50, grey }, { 35, 50, red }, { 175, 50, red }, { 185, 50, grey } };
    for (bool bands : { true, false }) {
        parent->bands = bands;
        parent->SetUpdate(0, host.pm.GetBackColor());
        for (const char* paint : { "first", "warm" }) {
            SCOPED_TRACE(std::string(bands ? "bands, " : "moved origin, ") + paint);
            host.pm.Invalidate();
            const Pixels p = VeskTest::CaptureClient(host.Handle());
            for (const Probe& probe : bands ? banded : moved)
                EXPECT_EQ(VeskTest::RgbOf(probe.expected), p.RgbAt(probe.x, probe.y)) << probe.x << "," << probe.y;
        }
    }
    EXPECT_EQ(2, child->redraws) << "the warm paints copied the picture";
}

TEST_F(PaintFixture, MessageBoxIsDrawnOverTheControls)
{
    PaintManager& pm = host.pm;
    Add(1, CRect(0, 0, 200, 120), RGB(200, 200, 200));
    pm.SetMessage(L"Saved", CRect(40, 30, 160, 90), 16);
    EXPECT_EQ(255, pm.GetMessageFade());
    Pixels p = VeskTest::CaptureClient(host.Handle());
    VeskTest::SavePng(p, VeskTest::ArtifactPath(L"paint_message.png"));
    EXPECT_EQ(0x141414u, p.RgbAt(45, 35));    // box fill
    EXPECT_EQ(0x6D6D6Du, p.RgbAt(40, 60));    // 2-pixel outline
    EXPECT_EQ(0xC8C8C8u, p.RgbAt(20, 20));    // outside: the control
    int white = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 140; ++x)
            white += p.RgbAt(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 10) << "no text in the box";
    // In the library's default face: the name is copied from a string that
    // lives while it is read.
    ASSERT_NE(nullptr, pm.m_hMessageFont);
    EXPECT_EQ(std::wstring(Vesk::Manager::GetFontName()), VeskTest::GdiFaceOf(pm.m_hMessageFont));

    // An empty text removes it.
    pm.SetMessage(L"", CRect(40, 30, 160, 90), 16);
    p = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(0xC8C8C8u, p.RgbAt(45, 35));
}

TEST_F(PaintFixture, ProgressStepsThroughItsTimers)
{
    PaintManager& pm = host.pm;
    // A small step shows at once, without a timer.
    pm.SetProgress(3, L"Loading", CRect());
    EXPECT_EQ(3, pm.GetProgress());
    EXPECT_EQ(CRect(0, 60, 200, 118), pm.m_rcMessage);  // a band along the bottom
    // The same value again changes nothing, not even the text.
    pm.SetProgress(3, L"Other", CRect());
    EXPECT_EQ(L"Loading", pm.m_strMessage);

    // A larger one runs timer 99, two per tick, until it is reached.
    pm.SetProgress(50, L"Loading", CRect(10, 10, 190, 50));
    EXPECT_EQ(3, pm.GetProgress());
    ASSERT_TRUE(VeskTest::PumpUntil([&] { return pm.GetProgress() >= 50; }, 3000));
    EXPECT_EQ(51, pm.GetProgress());  // 3 + 24 x 2
    VeskTest::PumpFor(60);
    EXPECT_EQ(51, pm.GetProgress()) << "timer 99 kept running";
    EXPECT_EQ(255, pm.GetMessageFade());

    // Reaching 100 starts the fade (timer 88), which ends with the progress reset.
    pm.SetProgress(100, L"Done", CRect(10, 10, 190, 50));
    ASSERT_TRUE(VeskTest::PumpUntil([&] { return pm.GetMessageFade() < 255; }, 3000));
    ASSERT_TRUE(VeskTest::PumpUntil([&] { return pm.GetMessageFade() == 0; }, 5000));
    EXPECT_EQ(0, pm.GetProgress());
    EXPECT_EQ(L"Done", pm.m_strMessage);  // the text stays
}

TEST_F(PaintFixture, SizeLimitsAndWindowWrappers)
{
    PaintManager& pm = host.pm;
    pm.SetWindowMixSize(150, 100);
    pm.SetWindowMaxSize(400, 0);
    int cx = 0, cy = 0;
    pm.GetWindowManSize(cx, cy);
    EXPECT_EQ(150, cx);
    EXPECT_EQ(100, cy);
    MINMAXINFO info = {};
    info.ptMaxTrackSize = { 9999, 9999 };
    EXPECT_EQ(1, pm.OnGetMinMaxInfo(&info));
    EXPECT_EQ(150, info.ptMinTrackSize.x);
    EXPECT_EQ(100, info.ptMinTrackSize.y);
    EXPECT_EQ(400, info.ptMaxTrackSize.x);
    EXPECT_EQ(9999, info.ptMaxTrackSize.y);  // 0: no limit
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right - work.left, info.ptMaxSize.x);
    EXPECT_EQ(1, pm.OnGetMinMaxInfo(nullptr));

    pm.GetClientSize(cx, cy);
    EXPECT_EQ(200, cx);
    EXPECT_EQ(120, cy);
    EXPECT_EQ(host.Handle(), pm.GetPaintWnd());
    EXPECT_NE(nullptr, pm.GetPaintDC());

    // Without a window: neutral answers.
    host.Close();
    EXPECT_EQ(nullptr, pm.GetPaintWnd());
    EXPECT_EQ(0, pm.SendMessageW(WM_NULL, 0, 0));
    EXPECT_EQ(0, pm.PostMessageW(WM_NULL, 0, 0));
    CRect rc(1, 2, 3, 4);
    pm.GetClientRect(rc);
    EXPECT_TRUE(rc.IsRectEmpty());
    EXPECT_EQ(0, pm.OnPaint());
    pm.Invalidate();
    pm.SetProgress(40, L"x", CRect());
}

TEST_F(PaintFixture, AWindowCanBeCreatedAgainAfterItsDataWasReleased)
{
    Add(1, CRect(0, 0, 20, 20), RGB(200, 0, 0));
    host.Close();
    EXPECT_EQ(0, host.pm.m_bInit);
    EXPECT_TRUE(host.pm.GetControls()->empty());
    host.pm.DestroyData();  // again: nothing

    ASSERT_TRUE(host.Open(100, 60));
    EXPECT_EQ(1, host.pm.m_bInit);
    Add(2, CRect(10, 10, 30, 30), RGB(0, 200, 0));
    Pixels p = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(0x00C800u, p.RgbAt(15, 15));
}

TEST_F(PaintFixture, ALayeredWindowIsPushedWhole)
{
    PaintManager& pm = host.pm;
    Add(1, CRect(10, 10, 50, 50), RGB(200, 0, 0));
    pm.SetLayeredWindow(1);
    EXPECT_EQ(1, pm.IsLayered());
    pm.InvalidateRect(CRect(0, 0, 5, 5), 0);
    EXPECT_EQ(CRect(0, 0, 200, 120), Dirty());  // layered: always the whole window
    VeskTest::PumpUntilIdle();
    EXPECT_NE(0, GetWindowLongW(host.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(Dirty().IsRectEmpty()) << "the paint did not validate the window";

    // The contents of a layered window cannot be read back from the screen
    // here, so the picture it was pushed is read. A partial invalidation
    // (the message box's timers make them) still draws every control again,
    // GDI drawing leaves alpha 0, and the picture is pushed whole: it must be
    // opaque wherever anything was drawn, not only in the dirty part.
    pm.SetMessage(L"Saved", CRect(60, 60, 190, 110), 14);
    VeskTest::PumpUntilIdle();
    RECT rcSmall = { 150, 10, 160, 20 };
    ::InvalidateRect(host.Handle(), &rcSmall, FALSE);
    UpdateWindow(host.Handle());
    const Vesk::Internal::KeptPicture& picture = pm.KeptPictureForTesting();
    ASSERT_TRUE(picture.Ready());
    GdiFlush();
    auto at = [&](int x, int y) { return picture.Pixels()[(size_t)(picture.Height() - 1 - y) * picture.Width() + x]; };
    EXPECT_EQ(0xFF03060Bu, at(155, 15)) << "the background in the dirty part";
    EXPECT_EQ(0xFFC80000u, at(30, 30)) << "the control, drawn outside the dirty part";
    int transparent = 0, text = 0;
    for (int y = 60; y < 110; ++y)
        for (int x = 60; x < 190; ++x) {
            const uint32_t px = at(x, y);
            transparent += (px >> 24) == 0;
            text += (px & 0xFF) > 0x80;
        }
    EXPECT_GT(text, 20) << "the message box's text is drawn";
    EXPECT_EQ(0, transparent) << "pixels of the message box would not show";
}

namespace {

// A control that lightens what lies beneath it: its picture starts from the
// pixels under its whole rectangle, so it shows whether they were fresh.
class Tint : public MControl {
public:
    Tint(MObject* pParent, unsigned id, CRect rc) : MControl(pParent, id, rc) {}

protected:
    void DrawControl(HDC& hdc, CRect) override
    {
        const int w = m_rcControl.Width(), h = m_rcControl.Height();
        if (BeginCachedPicture(hdc, w, h)) {
            Gdiplus::Graphics graphics(m_hMemDC);
            Gdiplus::SolidBrush veil(Gdiplus::Color(128, 255, 255, 255));
            graphics.FillRectangle(&veil, 0, 0, w, h);
        }
        BlitCachedPicture(hdc);
    }
};

// A container that draws nothing of its own.
class Box : public MControl {
public:
    Box(MObject* pParent, unsigned id, CRect rc) : MControl(pParent, id, rc) {}

protected:
    void DrawControl(HDC&, CRect) override {}
};

} // namespace

// The window's picture is kept between paints: what a paint draws must still
// start from the background, also beyond the dirty rectangle, and a new
// client size must give a picture of that size.
TEST_F(PaintFixture, AKeptPictureGivesEveryPaintAFreshBackground)
{
    PaintManager& pm = host.pm;
    pm.SetBackColor(RGB(0, 0, 100), RGB(109, 109, 109));
    auto* tint = new Tint(&host, 7, CRect(20, 20, 120, 100));
    ASSERT_EQ(1, pm.AddControl(tint));
    pm.Invalidate();
    const Pixels first = VeskTest::CaptureClient(host.Handle());
    ASSERT_FALSE(first.Empty());
    const uint32_t veiled = first.RgbAt(100, 80);
    EXPECT_NE(0x000064u, veiled);

    // Rebuilt while only a corner of it is dirty, then shown whole from its
    // picture: it is veiled once, not over its own old look.
    tint->UpdateControl(CRect(20, 20, 30, 30), 1);
    UpdateWindow(host.Handle());
    EXPECT_EQ(1, tint->GetUpdate());
    const Pixels again = VeskTest::CaptureClient(host.Handle());
    EXPECT_EQ(veiled, again.RgbAt(100, 80));
    EXPECT_EQ(veiled, again.RgbAt(25, 25));
    EXPECT_EQ(0x000064u, again.RgbAt(150, 60));

    // A child reaching beyond its parent, rebuilt while a spot of both is
    // dirty: beneath all of it the background is fresh.
    auto* box = new Box(&host, 8, CRect(140, 20, 160, 40));
    ASSERT_EQ(1, pm.AddControl(box));
    auto* child = new Tint(box, 9, CRect(150, 30, 195, 110));
    box->GetControls()->push_back(child);
    child->SetManager(&pm);
    pm.Invalidate();
    EXPECT_EQ(veiled, VeskTest::CaptureClient(host.Handle()).RgbAt(185, 80));
    child->SetUpdate(0, 0);
    pm.InvalidateRect(CRect(150, 30, 155, 35), 0);
    UpdateWindow(host.Handle());
    EXPECT_EQ(veiled, VeskTest::CaptureClient(host.Handle()).RgbAt(185, 80)) << "veiled once, beyond its parent too";
    pm.RemoveControl(box);

    // Larger, then smaller: the border follows the client's edge.
    for (SIZE size : { SIZE{ 260, 150 }, SIZE{ 140, 90 } }) {
        SetWindowPos(host.Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT rc;
        GetClientRect(host.Handle(), &rc);
        const Pixels p = VeskTest::CaptureClient(host.Handle());
        ASSERT_EQ(rc.right, p.width);
        EXPECT_EQ(0x6D6D6Du, p.RgbAt(rc.right - 1, rc.bottom - 1));
        EXPECT_EQ(0x000064u, p.RgbAt(rc.right - 2, rc.bottom - 2));
        EXPECT_EQ(veiled, p.RgbAt(60, 60));
    }
}
