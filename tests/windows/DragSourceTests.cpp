// The drag-source objects and the drag pictures of controls.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Vesk::CEnumFormatEtc;
using Vesk::CIDataObject;
using Vesk::CIDropSource;
using Vesk::CRect;

namespace {

FORMATETC Format(CLIPFORMAT cf, DWORD tymed, DWORD aspect = DVASPECT_CONTENT)
{
    FORMATETC f = { cf, nullptr, aspect, -1, tymed };
    return f;
}

HGLOBAL Text(const char* text)
{
    const size_t n = strlen(text) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    return h;
}

// A data object as a drag makes it: created, referenced once, released.
struct Held {
    CIDataObject* p = new CIDataObject(nullptr);
    Held() { p->AddRef(); }
    ~Held() { p->Release(); }
};

} // namespace

TEST(CIDataObject, StoresMediaAndHandsOutCopies)
{
    Held data;
    FORMATETC text = Format(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = Text("dragged");
    ASSERT_EQ(S_OK, data.p->SetData(&text, &medium, TRUE));  // taken over

    STGMEDIUM out = {};
    ASSERT_EQ(S_OK, data.p->GetData(&text, &out));
    ASSERT_NE(nullptr, out.hGlobal);
    EXPECT_NE(medium.hGlobal, out.hGlobal);  // a copy, for the caller to release
    EXPECT_STREQ("dragged", static_cast<const char*>(GlobalLock(out.hGlobal)));
    GlobalUnlock(out.hGlobal);
    ReleaseStgMedium(&out);

    struct Case {
        FORMATETC asked;
        HRESULT get, query;
    };
    const Case cases[] = {
        { Format(CF_TEXT, TYMED_HGLOBAL | TYMED_GDI), S_OK, S_OK },
        { Format(CF_TEXT, TYMED_GDI), DV_E_FORMATETC, DV_E_TYMED },
        { Format(CF_BITMAP, TYMED_HGLOBAL), DV_E_FORMATETC, DV_E_CLIPFORMAT },
        { Format(CF_TEXT, TYMED_HGLOBAL, DVASPECT_THUMBNAIL), DV_E_FORMATETC, DV_E_DVASPECT },
    };
    for (const Case& c : cases) {
        FORMATETC asked = c.asked;
        STGMEDIUM got = {};
        EXPECT_EQ(c.get, data.p->GetData(&asked, &got)) << asked.cfFormat << "/" << asked.tymed;
        if (got.hGlobal)
            ReleaseStgMedium(&got);
        EXPECT_EQ(c.query, data.p->QueryGetData(&asked)) << asked.cfFormat << "/" << asked.tymed;
    }

    EXPECT_EQ(E_INVALIDARG, data.p->GetData(nullptr, &out));
    EXPECT_EQ(E_INVALIDARG, data.p->QueryGetData(nullptr));
    EXPECT_EQ(E_INVALIDARG, data.p->SetData(nullptr, &medium, TRUE));
    EXPECT_EQ(E_NOTIMPL, data.p->GetDataHere(&text, &out));
    FORMATETC canonical;
    EXPECT_EQ(DATA_S_SAMEFORMATETC, data.p->GetCanonicalFormatEtc(&text, &canonical));
    EXPECT_EQ(E_INVALIDARG, data.p->GetCanonicalFormatEtc(&text, nullptr));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.p->DAdvise(&text, 0, nullptr, nullptr));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.p->EnumDAdvise(nullptr));

    Held empty;
    EXPECT_EQ(DV_E_TYMED, empty.p->QueryGetData(&text));

    // A copied medium stays the caller's.
    FORMATETC bitmap = Format(CF_BITMAP, TYMED_GDI);
    STGMEDIUM gdi = {};
    gdi.tymed = TYMED_GDI;
    gdi.hBitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_EQ(S_OK, data.p->SetData(&bitmap, &gdi, FALSE));
    EXPECT_EQ(OBJ_BITMAP, (int)GetObjectType(gdi.hBitmap));
    DeleteObject(gdi.hBitmap);
    STGMEDIUM gotBitmap = {};
    ASSERT_EQ(S_OK, data.p->GetData(&bitmap, &gotBitmap));
    EXPECT_EQ(OBJ_BITMAP, (int)GetObjectType(gotBitmap.hBitmap));
    ReleaseStgMedium(&gotBitmap);
}

TEST(CIDataObject, InterfacesAndEnumeration)
{
    Held data;
    FORMATETC formats[] = { Format(CF_TEXT, TYMED_HGLOBAL), Format(CF_BITMAP, TYMED_GDI),
                            Format(CF_ENHMETAFILE, TYMED_ENHMF) };
    for (FORMATETC& f : formats) {
        STGMEDIUM m = {};
        m.tymed = TYMED_HGLOBAL;
        m.hGlobal = Text("x");
        // Stored under each format's storage bits; only the first is fetched here.
        ASSERT_EQ(S_OK, data.p->SetData(&f, &m, TRUE));
    }

    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, data.p->QueryInterface(IID_IUnknown, (void**)&unknown));
    EXPECT_EQ(1u, unknown->Release());
    void* none = &data;
    EXPECT_EQ(E_NOINTERFACE, data.p->QueryInterface(IID_IDropTarget, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, data.p->QueryInterface(IID_IUnknown, nullptr));

    IEnumFORMATETC* e = nullptr;
    EXPECT_EQ(E_NOTIMPL, data.p->EnumFormatEtc(DATADIR_SET, &e));
    EXPECT_EQ(nullptr, e);
    EXPECT_EQ(E_POINTER, data.p->EnumFormatEtc(DATADIR_GET, nullptr));
    ASSERT_EQ(S_OK, data.p->EnumFormatEtc(DATADIR_GET, &e));

    FORMATETC got[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(S_FALSE, e->Next(2, got, nullptr));  // more than one needs a count back
    EXPECT_EQ(S_OK, e->Next(1, got, nullptr));
    EXPECT_EQ(CF_TEXT, got[0].cfFormat);
    EXPECT_EQ(S_FALSE, e->Skip(2));  // exactly what is left: refused, position kept
    EXPECT_EQ(S_OK, e->Next(2, got, &fetched));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(CF_BITMAP, got[0].cfFormat);
    EXPECT_EQ(CF_ENHMETAFILE, got[1].cfFormat);
    EXPECT_EQ(S_FALSE, e->Next(1, got, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(S_OK, e->Reset());
    EXPECT_EQ(S_OK, e->Skip(1));
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(S_OK, e->Clone(&clone));
    EXPECT_EQ(S_FALSE, clone->Next(3, got, &fetched));  // from the same position
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(E_POINTER, e->Clone(nullptr));
    EXPECT_EQ(0u, clone->Release());
    EXPECT_EQ(0u, e->Release());
}

TEST(CIDropSource, DropOnReleaseCancelOnEscape)
{
    auto* source = new CIDropSource;
    source->AddRef();
    EXPECT_EQ(DRAGDROP_S_CANCEL, source->QueryContinueDrag(TRUE, MK_LBUTTON));
    EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_LBUTTON));
    EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_RBUTTON));
    EXPECT_EQ(0, source->IsDropped());
    EXPECT_EQ(DRAGDROP_S_DROP, source->QueryContinueDrag(FALSE, MK_CONTROL));
    EXPECT_EQ(1, source->IsDropped());
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
    IDropSource* asked = nullptr;
    ASSERT_EQ(S_OK, source->QueryInterface(IID_IDropSource, (void**)&asked));
    EXPECT_EQ(1u, asked->Release());
    EXPECT_EQ(0u, source->Release());
}

TEST(CDragSourceHelper, RefusesWhatItCannotDescribe)
{
    Vesk::CDragSourceHelper helper;
    Held data;
    POINT pt = { 5, 5 };
    RECT rc = { 0, 0, 10, 10 };
    const HRESULT hr = helper.InitializeFromBitmap(nullptr, pt, rc, data.p, 0);
    EXPECT_TRUE(hr == E_INVALIDARG || hr == E_FAIL) << std::hex << hr;  // E_FAIL: no shell service
    Vesk::CDragSourceHelper copy(helper);
    Vesk::CDragSourceHelper assigned;
    assigned = copy;
}

TEST(PaintManager, DropBitmapShowsTheControlAsDrawn)
{
    VeskTest::HostWindow host;
    host.pm.SetPaintPause(0);
    ASSERT_TRUE(host.Open(120, 80));
    auto* control = new VeskTest::SolidControl(&host, 1, CRect(20, 10, 80, 50), RGB(10, 200, 30));
    auto* child = new VeskTest::SolidControl(control, 2, CRect(40, 20, 60, 40), RGB(250, 0, 0));
    control->GetControls()->push_back(child);
    ASSERT_EQ(1, host.pm.AddControl(control, 1));

    HBITMAP hBitmap = host.pm.GetDropBitmap(control, CRect(10, 5, 50, 35), 0);
    ASSERT_NE(nullptr, hBitmap);
    VeskTest::Pixels p = VeskTest::CaptureBitmap(hBitmap);
    DeleteObject(hBitmap);
    ASSERT_EQ(40, p.width);
    ASSERT_EQ(30, p.height);
    VeskTest::SavePng(p, VeskTest::ArtifactPath(L"drop_bitmap.png"));
    EXPECT_EQ(0x0AC81Eu, p.RgbAt(0, 0));    // the control at (30, 15)
    EXPECT_EQ(0xFA0000u, p.RgbAt(15, 10));  // its child at (45, 25)
    EXPECT_EQ(nullptr, host.pm.GetDropBitmap(nullptr, CRect(0, 0, 10, 10), 0));
    EXPECT_EQ(nullptr, host.pm.GetDropBitmap(control, CRect(5, 5, 5, 20), 0));
}

namespace {

// A control that can be dragged out: its picture is what it draws.
class Draggable : public VeskTest::SolidControl {
public:
    using SolidControl::SolidControl;

protected:
    HBITMAP GetControlDropBitmap() override
    {
        return m_pManager ? m_pManager->GetDropBitmap(this, CRect(0, 0, m_rcControl.Width(), m_rcControl.Height()), 0)
                          : nullptr;
    }
};

DWORD WINAPI ReleaseLater(void* p)
{
    HWND h = static_cast<HWND>(p);
    Sleep(300);
    VeskTest::MoveMouse(h, 150, 90);
    Sleep(200);
    VeskTest::MouseUp(h, 150, 90);
    return 0;
}

} // namespace

// The whole way through OLE: press on a draggable control, move past the drag
// distance, release over the same window; the window receives the picture.
TEST(PaintManager, DraggingAControlOntoItsWindowDeliversItsPicture)
{
    VeskTest::HostWindow host;
    host.pm.SetPaintPause(0);
    ASSERT_TRUE(host.Open(200, 120));
    auto* control = new Draggable(&host, 1, CRect(20, 20, 80, 60), RGB(200, 100, 0));
    control->SetDragDrop(1);
    ASSERT_EQ(1, host.pm.AddControl(control, 1));
    HBITMAP received = nullptr;
    host.hook = [&](unsigned int uMsg, unsigned int wParam, long lParam, long& result) {
        if (uMsg != STM_SETIMAGE || wParam != IMAGE_BITMAP)
            return false;
        if (received)
            DeleteObject(received);
        received = reinterpret_cast<HBITMAP>((LONG_PTR)lParam);  // taken: the window owns it now
        result = 0;
        return true;
    };

    HWND hWnd = host.Handle();
    VeskTest::MoveMouse(hWnd, 30, 30);
    VeskTest::PumpUntilIdle();
    VeskTest::MouseDown(hWnd, 30, 30);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1, host.pm.m_bDragArmed);
    // The drag loop runs on this thread until the button goes up, which
    // another thread does after a while, over the same window.
    HANDLE hReleaser = CreateThread(nullptr, 0, ReleaseLater, hWnd, 0, nullptr);
    ASSERT_NE(nullptr, hReleaser);
    VeskTest::MoveMouse(hWnd, 60, 50);
    VeskTest::PumpUntil([&] { return received != nullptr; }, 3000);
    WaitForSingleObject(hReleaser, 5000);
    CloseHandle(hReleaser);
    VeskTest::PumpUntilIdle();

    EXPECT_EQ(0, host.pm.m_bDragArmed);
    ASSERT_NE(nullptr, received) << "the drop did not reach the window";
    VeskTest::Pixels p = VeskTest::CaptureBitmap(received);
    DeleteObject(received);
    EXPECT_EQ(60, p.width);
    EXPECT_EQ(40, p.height);
    EXPECT_EQ(0xC86400u, p.RgbAt(30, 20));
}

namespace {

// Presses Esc a while after the drag has started: the drag is cancelled
// with the mouse button still held, as a user does.
DWORD WINAPI EscapeLater(void*)
{
    Sleep(400);
    VeskTest::KeyDown(VK_ESCAPE);
    Sleep(50);
    VeskTest::KeyUp(VK_ESCAPE);
    return 0;
}

// A control that can be dragged out and logs its handlers.
class LoggingDraggable : public VeskTest::LoggingControl {
public:
    using LoggingControl::LoggingControl;

protected:
    HBITMAP GetControlDropBitmap() override
    {
        return m_pManager ? m_pManager->GetDropBitmap(this, CRect(0, 0, m_rcControl.Width(), m_rcControl.Height()), 0)
                          : nullptr;
    }
};

// A control that veils whatever lies beneath it in half-transparent white:
// its cached picture shows what it was built over.
class Veil : public Vesk::MControl {
public:
    Veil(Vesk::MObject* pParent, unsigned id, CRect rc) : MControl(pParent, id, rc) {}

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

} // namespace

// A real OLE drag swallows the release of its press: when the drag ends
// (here with Esc, the button still held) the pressed control must have had
// its press ended, as a lost capture ends it, so that it does not keep its
// pressed look and moves stop going to it as to a pressed control.
TEST(PaintManager, AnOleDragEndsThePressOfItsControl)
{
    VeskTest::HostWindow host;
    host.pm.SetPaintPause(0);
    ASSERT_TRUE(host.Open(200, 120));
    std::vector<std::string> log;
    auto* control = new LoggingDraggable(&host, 1, CRect(20, 20, 80, 60), log);
    control->SetDragDrop(1);
    ASSERT_EQ(1, host.pm.AddControl(control, 1));

    HWND hWnd = host.Handle();
    VeskTest::MoveMouse(hWnd, 30, 30);
    VeskTest::PumpUntilIdle();
    VeskTest::MouseDown(hWnd, 30, 30);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1, host.pm.m_bDragArmed);
    ASSERT_EQ(1, host.pm.IsLButtonDown());
    log.clear();
    HANDLE hEscape = CreateThread(nullptr, 0, EscapeLater, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, hEscape);
    VeskTest::MoveMouse(hWnd, 60, 50);  // past the drag distance: the drag loop runs until Esc
    VeskTest::PumpUntil([&] { return host.pm.m_bDragArmed == 0; }, 3000);
    WaitForSingleObject(hEscape, 5000);
    CloseHandle(hEscape);
    VeskTest::PumpUntilIdle();

    EXPECT_EQ(0, host.pm.m_bDragArmed);
    EXPECT_EQ(0, host.pm.IsLButtonDown());
    EXPECT_EQ(1, std::count(log.begin(), log.end(), VeskTest::LoggingControl::Tag("up", 1, Vesk::CPoint(-1, -1))))
        << "the press ended without a click, once";
    VeskTest::MouseUp(hWnd, 40, 40);
    VeskTest::PumpUntilIdle();
}

// The drag picture of a control whose cached picture is stale is drawn into
// a scratch bitmap: the window must still build that control's picture over
// its own background, not keep the one made over the scratch bitmap.
TEST(PaintManager, ADragPictureLeavesTheCachedPicturesAsTheyWere)
{
    VeskTest::HostWindow host;
    host.pm.SetPaintPause(0);
    host.pm.SetBackColor(RGB(0, 0, 200), RGB(0, 0, 200));
    ASSERT_TRUE(host.Open(120, 80));
    auto* veil = new Veil(&host, 1, CRect(20, 10, 80, 50));
    ASSERT_EQ(1, host.pm.AddControl(veil, 1));
    VeskTest::Pixels before = VeskTest::CaptureClient(host.Handle());
    const uint32_t shown = before.RgbAt(40, 30);
    EXPECT_GT(shown & 0xFF, 0xD0u) << "white veiling the blue background";

    veil->UpdateControl(1);  // stale, not yet painted
    HBITMAP hPicture = host.pm.GetDropBitmap(veil, CRect(0, 0, 60, 40), 0);
    ASSERT_NE(nullptr, hPicture);
    DeleteObject(hPicture);
    VeskTest::Pixels after = VeskTest::CaptureClient(host.Handle());
    VeskTest::SavePng(after, VeskTest::ArtifactPath(L"drag_picture_window.png"));
    EXPECT_EQ(shown, after.RgbAt(40, 30)) << "the window shows the control as built over the scratch bitmap";
}
