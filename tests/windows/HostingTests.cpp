// What a host developer leans on beyond the controls: the window's picture
// for other programs (PrintWindow, WM_PRINTCLIENT) and for its own tests
// (snapshots), the notes that say why a call did nothing, and the default
// look.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vesk;

namespace {

const COLORREF kBack = RGB(30, 34, 41);

// A dialog with a background colour and two solid controls, one of them in
// a scroll view scrolled by 40.
struct PictureFixture : ::testing::Test {
    VeskTest::ReportDialog dlg;
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(240, 160));
        dlg.Manager().SetBackColor(kBack, kBack);
        dlg.Add(new VeskTest::SolidControl(&dlg, 10, CRect(10, 10, 60, 60), RGB(220, 60, 40)));
        auto* view = dlg.Add(new MScrollView(&dlg, 20, CRect(100, 10, 220, 110)));
        auto* inner = new VeskTest::SolidControl(view, 21, CRect(110, 60, 200, 200), RGB(40, 200, 90));
        view->GetControls()->push_back(inner);
        inner->SetManager(&dlg.Manager());
        view->SetControlRect(view->GetRect());
        view->SetContentOffset(0, 40);
    }
    void TearDown() override { dlg.Close(); }

    // What the window shows, checked at a few points.
    void ExpectPicture(const VeskTest::Pixels& px, const char* what)
    {
        ASSERT_EQ(240, px.width) << what;
        ASSERT_EQ(160, px.height) << what;
        const struct {
            int x, y;
            COLORREF c;
        } probes[] = {
            { 30, 30, RGB(220, 60, 40) },  // the control
            { 80, 30, kBack },             // the background between
            { 150, 30, RGB(40, 200, 90) }, // the inner control, content y 70
            { 150, 15, kBack },            // content y 55, above it
            { 150, 130, kBack },           // below the view
        };
        for (const auto& p : probes)
            EXPECT_EQ(VeskTest::RgbOf(p.c), px.RgbAt(p.x, p.y)) << what << " at " << p.x << "," << p.y;
    }
};

} // namespace

// PrintWindow and WM_PRINTCLIENT get the window's pixels, not black.
TEST_F(PictureFixture, PrintWindowAndPrintClientGiveThePicture)
{
    ExpectPicture(VeskTest::CaptureClient(dlg.Handle()), "screen");
    for (int viaPrintWindow = 0; viaPrintWindow < 2; ++viaPrintWindow) {
        const VeskTest::Pixels px = VeskTest::RenderToDib(240, 160, [&](HDC hdc) {
            if (viaPrintWindow)
                PrintWindow(dlg.Handle(), hdc, 0);
            else
                SendMessageW(dlg.Handle(), WM_PRINTCLIENT, (WPARAM)hdc, PRF_CLIENT);
        });
        ExpectPicture(px, viaPrintWindow ? "PrintWindow" : "WM_PRINTCLIENT");
    }
    // Asked to print only when visible, a hidden window prints nothing.
    ShowWindow(dlg.Handle(), SW_HIDE);
    const VeskTest::Pixels hidden = VeskTest::RenderToDib(240, 160, [&](HDC hdc) {
        SendMessageW(dlg.Handle(), WM_PRINT, (WPARAM)hdc, PRF_CLIENT | PRF_CHECKVISIBLE);
    });
    EXPECT_EQ(0u, hidden.RgbAt(30, 30));
}

// A snapshot is the window's picture, also of a window that is hidden.
TEST_F(PictureFixture, SnapshotWritesThePictureAsPng)
{
    const std::wstring shown = VeskTest::ArtifactPath(L"snapshot_shown.png");
    ASSERT_EQ(1, dlg.SaveSnapshot(shown.c_str()));
    ExpectPicture(VeskTest::LoadImagePixels(shown), "snapshot");
    EXPECT_EQ(0xFFu, VeskTest::LoadImagePixels(shown).At(30, 30) >> 24);  // opaque

    ShowWindow(dlg.Handle(), SW_HIDE);
    const std::wstring hidden = VeskTest::ArtifactPath(L"snapshot_hidden.png");
    ASSERT_EQ(1, dlg.SaveSnapshot(hidden.c_str()));
    ExpectPicture(VeskTest::LoadImagePixels(hidden), "hidden snapshot");

    // Nowhere to write, nothing to write with, nothing to write: 0.
    EXPECT_EQ(0, dlg.SaveSnapshot(nullptr));
    EXPECT_EQ(0, dlg.SaveSnapshot(L""));
    EXPECT_EQ(0, dlg.SaveSnapshot(VeskTest::ArtifactPath(L"no_such_folder\\snapshot.png").c_str()));
    MDialog unopened;
    EXPECT_EQ(0, unopened.SaveSnapshot(VeskTest::ArtifactPath(L"snapshot_none.png").c_str()));
}

namespace {

// Collects what the library writes with OutputDebugStringW. Without a
// debugger the system raises the text as an exception, first to the
// process's vectored handlers, then catches it itself: the handler reads it
// and lets it go on.
class DebugOutput {
public:
    DebugOutput()
    {
        s_pLines = &m_lines;
        m_hHandler = AddVectoredExceptionHandler(1, &Handler);
    }
    ~DebugOutput()
    {
        RemoveVectoredExceptionHandler(m_hHandler);
        s_pLines = nullptr;
    }
    // How many lines written since the last Clear contain the text.
    int Count(const std::wstring& text) const
    {
        int n = 0;
        for (const std::wstring& line : m_lines)
            n += line.find(text) != std::wstring::npos ? 1 : 0;
        return n;
    }
    void Clear() { m_lines.clear(); }
    const std::vector<std::wstring>& Lines() const { return m_lines; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* pInfo)
    {
        const EXCEPTION_RECORD* r = pInfo->ExceptionRecord;
        const DWORD kPrint = 0x40010006, kPrintWide = 0x4001000A;
        if (!s_pLines || r->NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        std::wstring text;
        if (r->ExceptionCode == kPrintWide) {
            text = reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1]);
            s_bLastWide = true;
        } else if (r->ExceptionCode == kPrint) {
            const char* psz = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
            for (; psz && *psz; ++psz)
                text += (wchar_t)(unsigned char)*psz;
            // Windows raises the wide text first and, unheard, the narrow
            // copy after it: one line, not two.
            const bool bCopy = s_bLastWide && !s_pLines->empty() && s_pLines->back() == text;
            s_bLastWide = false;
            if (bCopy)
                return EXCEPTION_CONTINUE_SEARCH;
        } else {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        s_pLines->push_back(text);
        return EXCEPTION_CONTINUE_SEARCH;
    }

    std::vector<std::wstring> m_lines;
    PVOID m_hHandler = nullptr;
    static std::vector<std::wstring>* s_pLines;
    static bool s_bLastWide;
};

std::vector<std::wstring>* DebugOutput::s_pLines = nullptr;
bool DebugOutput::s_bLastWide = false;

} // namespace

// Each way a call can quietly do nothing is said once, with what it needs:
// the name, the full path, the class.
TEST(Notes, SayWhyACallDidNothingOncePerCause)
{
    DebugOutput out;
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 200));
    VeskTest::SkinFile corrupt(L"hosting_corrupt.png");
    ASSERT_TRUE(corrupt.Text("not an image"));
    const std::wstring missing = VeskTest::SkinsFolder() + L"hosting_missing.png";
    MPanel* panel = dlg.Add(new MPanel(&dlg, 30, CRect(0, 0, 100, 100)));
    auto* button = static_cast<MButton*>(dlg.CreateControl(L"MButton", 10, CRect(110, 10, 200, 40), L"A", 1, 1));
    ASSERT_NE(nullptr, button);

    struct Case {
        const char* what;
        std::function<void()> call;
        std::wstring said;
    };
    const std::vector<Case> cases = {
        { "unknown name", [&] { EXPECT_EQ(nullptr, dlg.CreateControl(L"NoSuchControl", 1, CRect(), L"", 1, 1)); },
          L"no control class is named \"NoSuchControl\"" },
        { "wrong case", [&] { EXPECT_EQ(nullptr, dlg.CreateControl(L"mbutton", 1, CRect(), L"", 1, 1)); },
          L"\"mbutton\"" },
        { "the other factory's name",
          [&] { EXPECT_EQ(nullptr, panel->CreateControl(L"TextCheckButton", 1, CRect(), L"", 1, 1)); },
          L"a panel's CreateControl does not make \"TextCheckButton\"" },
        { "missing file", [&] { EXPECT_EQ(0, button->SetImage(L"hosting_missing.png", 4)); },
          L"\"" + missing + L"\" does not exist" },
        { "corrupt file", [&] { EXPECT_EQ(0, button->SetImage(corrupt.Name(), 4)); },
          L"\"" + std::wstring(corrupt.Path()) + L"\" could not be decoded" },
        { "drawn without an image", [&] { VeskTest::CaptureClient(dlg.Handle()); },
          L"Vesk::MButton controls draw without an image (the first: id 10)" },
    };
    for (const Case& c : cases) {
        out.Clear();
        c.call();
        EXPECT_EQ(1, out.Count(c.said)) << c.what;
        EXPECT_EQ(1, out.Count(L"Vesk: ")) << c.what;
        // The same cause again: not said again.
        out.Clear();
        c.call();
        EXPECT_EQ(0, out.Count(L"Vesk: ")) << c.what;
    }
    // Another button without an image is the same cause.
    dlg.CreateControl(L"MButton", 11, CRect(110, 50, 200, 80), L"B", 1, 1);
    out.Clear();
    VeskTest::CaptureClient(dlg.Handle());
    EXPECT_EQ(0, out.Count(L"Vesk: "));
    dlg.Close();
}

namespace {

// The default look on for the life of a test.
struct DefaultLook {
    DefaultLook() { Manager::SetDefaultLook(1); }
    ~DefaultLook() { Manager::SetDefaultLook(0); }
};

} // namespace

// With the opt-in, a check box and a push button made without SetImage draw
// exactly as with the default skin's images set by hand; without it they
// show no box and no face.
TEST(DefaultLook, DrawsACheckBoxAndAButtonWithoutSetImage)
{
    EXPECT_EQ(0, Manager::GetDefaultLook());
    const CRect rcCheck(10, 10, 150, 40), rcButton(10, 60, 150, 92);
    auto render = [&](bool bOptIn, bool bByHand) {
        DefaultLook* pLook = bOptIn ? new DefaultLook : nullptr;
        VeskTest::ReportDialog dlg;
        VeskTest::Pixels px;
        if (dlg.Open(160, 100)) {
            dlg.Manager().SetBackColor(kBack, kBack);
            auto* check = static_cast<CCheckButton*>(dlg.CreateControl(L"CCheckButton", 10, rcCheck, L"", 1, 1));
            auto* button = static_cast<MButton*>(dlg.CreateControl(L"MButton", 11, rcButton, L"", 1, 1));
            if (bByHand) {
                check->SetImage(L"chk_check.png", 8);
                button->SetImage(L"btn_push.png", 4);
            }
            px = VeskTest::CaptureClient(dlg.Handle());
            dlg.Close();
        }
        delete pLook;
        return px;
    };
    const VeskTest::Pixels plain = render(false, false), byHand = render(false, true), optIn = render(true, false);
    VeskTest::SavePng(optIn, VeskTest::ArtifactPath(L"default_look.png"));
    ASSERT_FALSE(plain.Empty() || byHand.Empty() || optIn.Empty());
    int nDiffering = 0, nDrawn = 0;
    for (const CRect& rc : { rcCheck, rcButton })
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                nDiffering += optIn.RgbAt(x, y) != byHand.RgbAt(x, y) ? 1 : 0;
                nDrawn += byHand.RgbAt(x, y) != VeskTest::RgbOf(kBack) ? 1 : 0;
                EXPECT_EQ(VeskTest::RgbOf(kBack), plain.RgbAt(x, y)) << x << "," << y;
            }
    EXPECT_EQ(0, nDiffering);
    EXPECT_GT(nDrawn, 600);  // a box and a face, not a few stray pixels

    // An image the host set before the control had its paint manager stays.
    DefaultLook look;
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(160, 100));
    auto* sw = new CSwitchButton(&dlg, 12, CRect(10, 10, 46, 30));
    ASSERT_EQ(1, sw->SetImage(L"switch_off.png", L"switch_off.png", 4));
    dlg.Add(sw);
    const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
    sw->SetCheck(1);
    EXPECT_EQ(px.argb, VeskTest::CaptureClient(dlg.Handle()).argb);  // on looks as off: its own images
    dlg.Close();
}
