// The text-and-image control base: defaults copied from the process
// settings, repaint requests, the GDI font cache, font families and image
// strips taken from a real window's cache.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Vesk::CRect;
using Vesk::CSize;
using Vesk::CString;
using Vesk::Manager;
using Vesk::MControl;
using Vesk::MControlFont;
using Vesk::MObject;

namespace {

// Opens the protected members a derived control works with.
class FontProbe : public MControlFont {
public:
    using MControlFont::MControlFont;
    // The pointer is borrowed: after SetImage two controls of one window can hold the same image,
    // so a test may compare it but must not delete it.
    Gdiplus::Image* Image() const { return m_pImage; }
    int Count() const { return m_nImageCount; }
    Gdiplus::SolidBrush* Brush() const { return m_pTextBrush; }
    Gdiplus::FontFamily* Family() const { return m_pFontFamily; }
    COLORREF GdiColour() const { return GetGDITextColor(); }
    int GdiText() const { return m_bGDIText; }
    // Writes the flag directly and offers no way back, so everything a test draws or measures with
    // this control afterwards goes through GDI+.
    void UseGdiPlusText() { m_bGDIText = 0; }
    void Text(HDC hdc, const RECT& rc, const wchar_t* pszText) { DrawControlText(hdc, rc, pszText); }
    CSize Measure(const wchar_t* pszText) { return MeasureControlText(pszText); }
    void Frame(HDC hdc, int nFrame, const CRect& rc, int nCorner) { DrawStripFrame(hdc, nFrame, rc, nCorner); }

protected:
    // Paints nothing, so whatever shows up in a test bitmap comes from the Text and Frame calls
    // the test makes itself.
    void DrawControl(HDC&, CRect) override {}
};

// A parent that counts the repaint requests of its children.
class CountingParent : public MObject {
public:
    // One entry per request, in the order received, so a single vector comparison checks both how
    // many requests came and which flag each carried.
    std::vector<int> rebuilds;
    long OnControlUpdate(CRect, int bRebuild, MControl*) override
    {
        rebuilds.push_back(bRebuild);
        return 1;
    }
};

LOGFONTW FontOf(HFONT font)
{
    // Zeroed first: if GetObjectW fails, the caller compares against height 0 and an empty face
    // name rather than stack garbage.
    LOGFONTW lf = {};
    GetObjectW(font, sizeof(lf), &lf);
    return lf;
}

// Restores the process-wide text defaults after a test changes them.
class ManagerFont {
public:
    // The old settings are captured here, so an instance has to be declared before the first
    // Manager::SetFont of a test. The destructor then puts them back even when an ASSERT leaves
    // the test early.
    ManagerFont() : m_name(Manager::GetFontName()), m_width(Manager::GetFontWidth()) {}
    ~ManagerFont() { Manager::SetFont(m_name, m_width); }

private:
    CString m_name;
    int m_width;
};

class SkinFile : public VeskTest::SkinFile {
public:
    // The prefix keeps these files apart from other files in the skins folder. Tests therefore
    // pass Name() on and don't repeat the name they gave.
    explicit SkinFile(const std::wstring& name) : VeskTest::SkinFile(L"fonttest_" + name) {}
};

} // namespace

TEST(ControlFontTest, DefaultsAreCopiedFromTheProcessSettingsWhenMade)
{
    ManagerFont restore;
    Manager::SetFont(L"Open Sans Light", 12);
    // Made between two SetFont calls. Still reading 12 and the first face after the second call
    // proves that the constructor copied the values instead of looking them up on demand.
    FontProbe control(nullptr, 3, CRect(0, 0, 50, 20), nullptr);
    Manager::SetFont(L"Another Face", 30);

    EXPECT_STREQ(L"Open Sans Light", control.GetTextFont().GetString());
    EXPECT_EQ(12, control.GetFontWidth());
    EXPECT_STREQ(L"", control.GetTitle().GetString()) << "a null title is empty";
    EXPECT_EQ(0xFFFFFFFFu, control.GetTextColor().GetValue());
    EXPECT_EQ(Gdiplus::FontStyleRegular, control.GetFontStyle());
    EXPECT_EQ(Gdiplus::TextRenderingHintClearTypeGridFit, control.GetTextRenderingHint());
    // 9 is neither expected value, so a GetAlignment that left its arguments untouched would fail
    // the checks.
    unsigned int h = 9, v = 9;
    control.GetAlignment(h, v);
    EXPECT_EQ(0u, h);
    EXPECT_EQ(4u, v);
    // The count has a default of its own and says nothing about an image being present: the frame
    // size is still 0 x 0 here.
    EXPECT_EQ(4, control.Count());
    EXPECT_EQ(CSize(0, 0), control.GetImageSize());
    EXPECT_STREQ(L"", control.GetImagePath());
    EXPECT_EQ(1, control.GdiText());
    ASSERT_NE(nullptr, control.Brush());

    FontProbe later(nullptr, 4, CRect(0, 0, 50, 20), L"Title");
    EXPECT_STREQ(L"Another Face", later.GetTextFont().GetString());
    EXPECT_EQ(30, later.GetFontWidth());
    EXPECT_STREQ(L"Title", later.GetTitle().GetString());
}

TEST(ControlFontTest, RepaintsAreAskedOnlyForVisibleChanges)
{
    // The actions are plain function pointers, so the lambdas in the table cannot capture
    // anything; all they need must come through the FontProbe argument.
    struct Case {
        const char* what;
        void (*act)(FontProbe&);
        std::vector<int> rebuilds;
    };
    const Case cases[] = {
        { "SetTitle rebuilds", [](FontProbe& c) { c.SetTitle(L"New"); }, { 1 } },
        { "SetControlTitle only stores", [](FontProbe& c) { c.SetControlTitle(L"New"); }, {} },
        { "the same alignment twice asks once",
          [](FontProbe& c) {
              // The first call changes the horizontal code from its default 0 to 1 and asks once;
              // the second finds 1 already stored and stays silent, which leaves one entry.
              c.SetAlignment(1);
              c.SetAlignment(1);
          },
          { 1 } },
        { "the current pair asks for nothing", [](FontProbe& c) { c.SetAlignment(0, 4); }, {} },
        { "either code of the pair changing asks once", [](FontProbe& c) { c.SetAlignment(0, 8); }, { 1 } },
        { "vertical alignment", [](FontProbe& c) {
              // The vertical code starts at 4, so this call changes nothing and only the following
              // change to 0 is counted.
              c.SetVAlignment(4);
              c.SetVAlignment(0);
          },
          { 1 } },
        { "font setters do not repaint",
          [](FontProbe& c) {
              // All six setters run on one control, so a request from any of them would show up in
              // the list that is expected to stay empty.
              c.SetFont(L"Open Sans", 14, Gdiplus::FontStyleBold);
              c.SetFontName(L"Open Sans");
              c.SetFontWidth(18);
              c.SetFontStyle(Gdiplus::FontStyleItalic);
              c.SetTextFont(L"Open Sans Light");
              c.SetTextColor(0xFF102030);
          },
          {} },
    };
    // Each case gets a fresh parent and control, so requests don't add up between cases. The
    // parent is declared first and thus outlives the control that points to it. Construction with
    // a title must not ask for a repaint either, or the empty lists would fail.
    for (const Case& test : cases) {
        CountingParent parent;
        FontProbe control(&parent, 1, CRect(0, 0, 40, 20), L"Old");
        test.act(control);
        EXPECT_EQ(test.rebuilds, parent.rebuilds) << test.what;
    }

    CountingParent parent;
    FontProbe hidden(&parent, 1, CRect(0, 0, 40, 20), L"Old", 0);
    hidden.SetTitle(L"New");
    // Being hidden suppresses only the request. The new title and alignment are still stored, as
    // the checks below read them back.
    hidden.SetAlignment(2, 8);
    EXPECT_TRUE(parent.rebuilds.empty()) << "a hidden control asks for no repaint";
    EXPECT_STREQ(L"New", hidden.GetTitle().GetString());
    unsigned int h = 0, v = 0;
    hidden.GetAlignment(h, v);
    EXPECT_EQ(2u, h);
    EXPECT_EQ(8u, v);
}

TEST(ControlFontTest, TheGdiFontIsCachedUntilASetterDiscardsIt)
{
    FontProbe control(nullptr, 1, CRect(0, 0, 40, 20), L"Text");
    control.SetFont(L"Open Sans", 16, Gdiplus::FontStyleRegular);
    // The control keeps this handle and discards it itself; the test never deletes it.
    HFONT first = control.GetGDIFont();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, control.GetGDIFont());
    LOGFONTW lf = FontOf(first);
    EXPECT_STREQ(L"Open Sans", lf.lfFaceName);
    // A negative lfHeight asks GDI for the character height rather than the cell height, so a font
    // width of 16 becomes -16.
    EXPECT_EQ(-16, lf.lfHeight);
    EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
    // Remembered instead of assuming a number, because the later checks only need to know that the
    // weight stayed the same or grew.
    const LONG regular = lf.lfWeight;

    // Style and face changes wait for the next discard.
    control.SetFontStyle((Gdiplus::FontStyle)(Gdiplus::FontStyleBold | Gdiplus::FontStyleItalic |
                                              Gdiplus::FontStyleUnderline | Gdiplus::FontStyleStrikeout));
    control.SetTextFont(L"Open Sans Light");
    // The same handle comes back although style and face have changed: neither setter touches the
    // cache, so the font still describes the state at the first GetGDIFont call.
    EXPECT_EQ(first, control.GetGDIFont());
    EXPECT_EQ(regular, FontOf(control.GetGDIFont()).lfWeight);

    // Discards the cached font, so first must not be used from here on. The next GetGDIFont builds
    // from everything set so far, which brings in the pending face and style together with the new
    // size.
    control.SetFontWidth(20);
    lf = FontOf(control.GetGDIFont());
    EXPECT_STREQ(L"Open Sans Light", lf.lfFaceName);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_GT(lf.lfWeight, regular) << "bold is heavier than the default face";
    // LOGFONTW weights run from 0 to 1000, so a bold face must not go past the upper end.
    EXPECT_LE(lf.lfWeight, 1000);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_FALSE(lf.lfStrikeOut) << "strike-out does not reach GDI text";

    // Every discarding setter gives a font of the current description.
    struct Discard {
        const char* what;
        void (*act)(FontProbe&);
    };
    const Discard discards[] = {
        { "SetTitle", [](FontProbe& c) { c.SetTitle(L"Other"); } },
        { "SetFont", [](FontProbe& c) { c.SetFont(L"Open Sans", 11, Gdiplus::FontStyleUnderline); } },
        { "SetFontName", [](FontProbe& c) { c.SetFontName(L"Open Sans Semibold"); } },
        { "SetFontWidth", [](FontProbe& c) { c.SetFontWidth(13); } },
        { "ClearGDIFont", [](FontProbe& c) { c.ClearGDIFont(); } },
    };
    for (const Discard& discard : discards) {
        control.SetFontStyle(Gdiplus::FontStyleRegular);
        // Builds the trap for each round: the cache is filled with a font that is not underlined,
        // then the style changes without a discard. If the action failed to discard, the old font
        // would come back and the underline check would fail.
        control.ClearGDIFont();
        control.GetGDIFont();
        control.SetFontStyle(Gdiplus::FontStyleUnderline);
        discard.act(control);
        EXPECT_TRUE(FontOf(control.GetGDIFont()).lfUnderline) << discard.what;
        // The rounds share one control, so the expected height is read from it: -20 in the first
        // round, -11 after SetFont, -13 after SetFontWidth.
        EXPECT_EQ(-control.GetFontWidth(), FontOf(control.GetGDIFont()).lfHeight) << discard.what;
    }
}

TEST(ControlFontTest, FaceNamesAreCutWithTheirTerminator)
{
    FontProbe control(nullptr, 1, CRect(0, 0, 40, 20));
    // Longer than LOGFONTW can hold: lfFaceName has LF_FACESIZE, or 32, characters including the
    // terminator, so 31 of the 40 letters remain in the GDI font.
    const std::wstring longName(40, L'F');
    control.SetFontName(longName.c_str());
    EXPECT_EQ(longName, control.GetTextFont().GetString()) << "the control keeps the whole name";
    LOGFONTW lf = FontOf(control.GetGDIFont());
    EXPECT_EQ(std::wstring(LF_FACESIZE - 1, L'F'), lf.lfFaceName);

    // A null face is stored as an empty string, and GDI picks a face by itself when the name is
    // empty.
    control.SetFont(nullptr, 12, Gdiplus::FontStyleRegular);
    EXPECT_STREQ(L"", control.GetTextFont().GetString());
    EXPECT_NE(nullptr, control.GetGDIFont()) << "an empty face still gives a font";
}

TEST(ControlFontTest, TheTextColourHasItsOwnBrushAndAGdiForm)
{
    FontProbe control(nullptr, 1, CRect(0, 0, 40, 20));
    // Read as ARGB: alpha 0x80, red 0x11, green 0x22, blue 0x33. A COLORREF has no alpha and keeps
    // red in the lowest byte, so the GDI form is 0x00332211.
    control.SetTextColor(0x80112233);
    Gdiplus::Color brush;
    control.Brush()->GetColor(&brush);
    EXPECT_EQ(0x80112233u, brush.GetValue());
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), control.GdiColour()) << "alpha dropped";

    // Both controls are destroyed at the end of the test. A copy that took over the brush or font
    // handle instead of making its own would have it released twice.
    FontProbe copy(control);
    EXPECT_NE(control.Brush(), copy.Brush()) << "each control owns its brush";
    copy.Brush()->GetColor(&brush);
    EXPECT_EQ(0x80112233u, brush.GetValue());
    EXPECT_NE(control.GetGDIFont(), copy.GetGDIFont()) << "and its GDI font";

    FontProbe assigned(nullptr, 2, CRect());
    // Gives the target a cached font and a brush of its own, so the assignment has old objects to
    // replace rather than an empty control to fill.
    assigned.GetGDIFont();
    assigned = control;
    EXPECT_NE(control.Brush(), assigned.Brush());
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), assigned.GdiColour());
}

// A control of a real window: images and families come from its paint
// manager's caches.
class AttachedFontTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on an
    // open window.
    void SetUp() override { ASSERT_TRUE(host.Open(200, 100)); }
    // The window's cache holds its images' files open: it goes first.
    void TearDown() override
    {
        host.Close();
        files.clear();
    }

    // A skins-folder file that lives until the window is gone.
    SkinFile& File(const std::wstring& name)
    {
        // Held through unique_ptr so that the references handed out stay valid when the vector
        // grows and moves its elements.
        files.push_back(std::make_unique<SkinFile>(name));
        return *files.back();
    }

    FontProbe* Add(unsigned int id, int visible = 1)
    {
        // The control goes to the window's paint manager and is not deleted by the tests. Adding
        // it matters: without a paint manager SetImage returns 0 and GetFontFamily returns null.
        auto* control = new FontProbe(&host, id, CRect(10, 10, 70, 40), L"Text", visible);
        host.pm.AddControl(control);
        return control;
    }

    // Members are destroyed in reverse order, so the host goes before the files, the same order
    // that TearDown follows.
    std::vector<std::unique_ptr<SkinFile>> files;
    VeskTest::HostWindow host;
};

TEST_F(AttachedFontTest, AStripIsCutAsTheWindowFirstCutIt)
{
    FontProbe detached(nullptr, 9, CRect(0, 0, 10, 10));
    SkinFile& strip = File(L"strip120.png");
    // The strip is 120 pixels wide, so four frames are 30 pixels each. It exists before the
    // detached control tries it, which leaves the lack of a paint manager as the reason for the 0.
    ASSERT_TRUE(strip.Png(120, 30, { 0xFF102030, 0xFF203040, 0xFF304050, 0xFF405060 }));
    EXPECT_EQ(0, detached.SetImage(strip.Name(), 4)) << "no paint manager, no image";
    EXPECT_EQ(CSize(0, 0), detached.GetImageSize());

    FontProbe* first = Add(1);
    EXPECT_EQ(1, first->SetImage(strip.Name(), 4));
    EXPECT_EQ(CSize(30, 30), first->GetImageSize());
    EXPECT_EQ(4, first->Count());
    ASSERT_NE(nullptr, first->Image());

    FontProbe* second = Add(2);
    // Cut anew, three frames would be 120 / 3 = 40 pixels wide. The size stays 30 because the
    // window already has a record for this file, cut by the first control; only the count belongs
    // to the control.
    EXPECT_EQ(1, second->SetImage(strip.Name(), 3));
    EXPECT_EQ(CSize(30, 30), second->GetImageSize()) << "the window's record keeps its frame width";
    EXPECT_EQ(3, second->Count());
    EXPECT_EQ(first->Image(), second->Image()) << "one decoded image per window";

    // Changes the count alone; two frames do not widen to 60 pixels.
    second->SetImageCount(2);
    EXPECT_EQ(2, second->Count());
    EXPECT_EQ(CSize(30, 30), second->GetImageSize());

    // A copy shares the cached strip.
    FontProbe copy(*first);
    EXPECT_EQ(first->Image(), copy.Image());
    EXPECT_EQ(CSize(30, 30), copy.GetImageSize());
}

TEST_F(AttachedFontTest, FailedLoadsKeepThePreviousStrip)
{
    SkinFile& good = File(L"good.png");
    ASSERT_TRUE(good.Png(90, 20, { 0xFF804020, 0xFF208040, 0xFF402080 }));
    SkinFile& text = File(L"text.png");
    // The file exists and has an image's extension, so this load fails on the content, unlike the
    // missing file below.
    ASSERT_TRUE(text.Text("not an image"));
    SkinFile& whole = File(L"whole.png");
    ASSERT_TRUE(whole.Png(64, 16));

    FontProbe* control = Add(1);
    ASSERT_EQ(1, control->SetImage(good.Name(), 3));
    Gdiplus::Image* image = control->Image();

    // These calls pass a count of 2 while the loaded strip has 3. A failing call that stored its
    // count or recut the frames before checking the image would therefore show in the size and
    // count checks below.
    EXPECT_EQ(0, control->SetImage(L"fonttest_missing.png", 2));
    EXPECT_EQ(0, control->SetImage(text.Name(), 2));
    EXPECT_EQ(0, control->SetImage(nullptr, 2));
    EXPECT_EQ(0, control->SetImage(L"", 2));
    EXPECT_EQ(0, control->SetImage(54321, L"PNG", 2)) << "no such resource in the host";
    EXPECT_EQ(image, control->Image());
    EXPECT_EQ(CSize(30, 20), control->GetImageSize());
    EXPECT_EQ(3, control->Count());

    // Counts below one take the image as one frame.
    FontProbe* other = Add(2);
    EXPECT_EQ(1, other->SetImage(whole.Name(), 0));
    EXPECT_EQ(CSize(64, 16), other->GetImageSize());
    EXPECT_EQ(1, other->Count());
    // The second load of the same file finds it already in the window's cache and still has to
    // correct the count itself.
    EXPECT_EQ(1, other->SetImage(whole.Name(), -5));
    EXPECT_EQ(1, other->Count());
}

TEST_F(AttachedFontTest, ResourceStripsComeFromTheHostModule)
{
    // Let the library's own module stand in for the host: it carries PNG 102.
    HMODULE library = GetModuleHandleW(L"vesk.dll");
    ASSERT_NE(nullptr, library);
    // This setting is process-wide. The result is kept in a variable and the instance put back
    // before the ASSERT, because a failing ASSERT returns at once and would leave later tests
    // looking in the wrong module.
    Manager::SetInstance(library);
    FontProbe* control = Add(1);
    int taken = control->SetImage(102, L"PNG", 3);
    Manager::SetInstance(GetModuleHandleW(nullptr));
    ASSERT_EQ(1, taken);
    EXPECT_EQ(CSize(4, 72), control->GetImageSize());
}

TEST(ControlFontTest, OwnedStripsLoadFromResourcesAndKeepTheOldImageOnFailure)
{
    HMODULE library = GetModuleHandleW(L"vesk.dll");
    ASSERT_NE(nullptr, library);
    Gdiplus::Image* image = nullptr;
    int fw = 0, fh = 0;
    // Image and frame size are passed by reference and written on success. No window cache is
    // involved: the caller owns the image and deletes it at the end.
    ASSERT_EQ(1, MControlFont::LoadOwnedStrip(102, L"PNG", library, 3, image, fw, fh));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, fw);
    EXPECT_EQ(72, fh);

    Gdiplus::Image* kept = image;
    // Three ways to fail: an unknown id, a null type, and a resource that exists but cannot be
    // decoded. Each must leave image, fw and fh as the successful call set them.
    EXPECT_EQ(0, MControlFont::LoadOwnedStrip(54321, L"PNG", library, 3, image, fw, fh));
    EXPECT_EQ(0, MControlFont::LoadOwnedStrip(102, nullptr, library, 3, image, fw, fh));
    EXPECT_EQ(0, MControlFont::LoadOwnedStrip(111, L"TTF", library, 3, image, fw, fh)) << "a font is not an image";
    EXPECT_EQ(kept, image);
    EXPECT_EQ(4, fw);

    // Counts below one take the image as one frame.
    ASSERT_EQ(1, MControlFont::LoadOwnedStrip(102, L"PNG", library, 0, image, fw, fh));
    // The whole image is 12 pixels wide, which is why a count of 3 gave frames of 4 above.
    EXPECT_EQ(12, fw);
    delete image;
}

TEST_F(AttachedFontTest, TakingAStripRepaintsAVisibleControl)
{
    SkinFile& strip = File(L"repaint.png");
    ASSERT_TRUE(strip.Png(40, 10));
    CountingParent parent;
    // The parent here only counts requests and is not the window. The images still load, since the
    // paint manager comes from AddControl.
    auto* visible = new FontProbe(&parent, 1, CRect(0, 0, 20, 10));
    auto* hidden = new FontProbe(&parent, 2, CRect(0, 0, 20, 10), nullptr, 0);
    host.pm.AddControl(visible);
    host.pm.AddControl(hidden);
    // Drops anything that adding the controls may have asked for, so the list holds only what
    // SetImage causes.
    parent.rebuilds.clear();
    ASSERT_EQ(1, visible->SetImage(strip.Name(), 2));
    EXPECT_EQ(std::vector<int>{ 1 }, parent.rebuilds);
    // The hidden control takes the strip as well, but the list keeps its single entry from the
    // visible one.
    ASSERT_EQ(1, hidden->SetImage(strip.Name(), 2));
    EXPECT_EQ(std::vector<int>{ 1 }, parent.rebuilds);
    // The parent is destroyed when the body returns, before TearDown runs, so waiting for the
    // Close there would be too late.
    host.Close();  // the controls name the local parent
}

TEST_F(AttachedFontTest, FamiliesComeFromTheWindowIncludingTheLibraryFaces)
{
    FontProbe detached(nullptr, 9, CRect());
    EXPECT_EQ(nullptr, detached.GetFontFamily(L"Open Sans Semibold")) << "no paint manager";

    FontProbe* control = Add(1);
    // The default face of every control is one the library carries: GDI+
    // text must find it although it is not installed.
    for (const wchar_t* face : { L"Open Sans Semibold", L"Open Sans Light", L"Open Sans" }) {
        Gdiplus::FontFamily* family = control->GetFontFamily(face);
        ASSERT_NE(nullptr, family) << face;
        EXPECT_EQ(family, control->Family());
        // A non-null family is not proof enough: GDI+ reports through the status whether a font
        // can really be made from it in this style.
        Gdiplus::Font font(family, 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        EXPECT_EQ(Gdiplus::Ok, font.GetLastStatus()) << face;
    }
    EXPECT_EQ(nullptr, control->GetFontFamily(L"No Such Face At All"));
    // A failed lookup clears the stored family, whereas a failed SetImage keeps the previous
    // image.
    EXPECT_EQ(nullptr, control->Family());
    EXPECT_EQ(nullptr, control->GetFontFamily(nullptr));
}

namespace {

// The columns of rc in which some pixel is close to the text colour.
struct Ink {
    // The start values lie outside any bitmap, so the first matching pixel sets both edges. With
    // no match, right stays below left and pixels is 0.
    int pixels = 0, left = 1 << 30, right = -1;
};

Ink InkOf(const VeskTest::Pixels& pixels, uint32_t rgb)
{
    Ink ink;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t p = pixels.RgbAt(x, y);
            int dr = (int)((p >> 16) & 0xFF) - (int)((rgb >> 16) & 0xFF);
            int dg = (int)((p >> 8) & 0xFF) - (int)((rgb >> 8) & 0xFF);
            int db = (int)(p & 0xFF) - (int)(rgb & 0xFF);
            // Compares squared colour distance with 60 squared, 3600. For the text colour F0C020,
            // a pixel D8B020 is off by 24 and 16, giving 832, and counts; black gives 95488 and
            // does not. Faint antialiased edges are left out.
            if (dr * dr + dg * dg + db * db < 60 * 60) {
                ++ink.pixels;
                ink.left = x < ink.left ? x : ink.left;
                ink.right = x > ink.right ? x : ink.right;
            }
        }
    return ink;
}

} // namespace

TEST_F(AttachedFontTest, TextIsDrawnWithGdiOrGdiPlusInTheControlsLook)
{
    FontProbe* control = Add(1);
    control->SetFont(L"Open Sans Semibold", 20, Gdiplus::FontStyleRegular);
    control->SetTextColor(0xFFF0C020);
    control->SetAlignment(1, 4);
    const RECT rc = { 0, 0, 240, 40 };
    // Draws with the control's state at the time of the call, so the same lambda serves both text
    // modes and the later face change.
    auto draw = [&](const wchar_t* text) {
        return VeskTest::RenderToDib(240, 40, [&](HDC dc) { control->Text(dc, rc, text); });
    };

    // The first pass uses the default GDI mode, the second switches to GDI+. The switch stays on,
    // so the checks after the loop also run in GDI+ mode.
    for (int gdiPlus = 0; gdiPlus < 2; ++gdiPlus) {
        if (gdiPlus)
            control->UseGdiPlusText();
        const char* what = gdiPlus ? "GDI+" : "GDI";
        VeskTest::Pixels pixels = draw(L"Polling rate");
        VeskTest::SavePng(pixels, VeskTest::ArtifactPath(gdiPlus ? L"font_text_gdiplus.png" : L"font_text_gdi.png"));
        Ink ink = InkOf(pixels, 0xF0C020);
        EXPECT_GT(ink.pixels, 40) << what;
        // Centred: the ink's middle lies near the middle of the box.
        EXPECT_NEAR(120, (ink.left + ink.right) / 2, 6) << what;
        CSize size = control->Measure(L"Polling rate");
        // The edges are inclusive, hence the + 1. The tolerance leaves room for the soft edge
        // pixels that InkOf does not count.
        EXPECT_NEAR(ink.right - ink.left + 1, size.cx, 8) << what << ": measured as drawn";
        EXPECT_GT(size.cy, 15) << what;
        EXPECT_EQ(0, InkOf(draw(L""), 0xF0C020).pixels) << what;
        EXPECT_EQ(CSize(0, 0), control->Measure(nullptr)) << what;
    }

    // GDI+ text in a face nobody has draws nothing.
    control->SetFontName(L"No Such Face At All");
    EXPECT_EQ(0, InkOf(draw(L"Polling rate"), 0xF0C020).pixels);
    EXPECT_EQ(CSize(0, 0), control->Measure(L"Polling rate"));
}

// A stretched frame drawn into a device context keeps its corners and
// stretches its sides and middle, whether the context is a plain section
// (written straight), a clipped one (blended through GDI) or the borders do
// not fit (drawn with GDI+); translucent pixels blend over what is there.
TEST_F(AttachedFontTest, StretchedFramesKeepTheirCornersInAnyDeviceContext)
{
    // Two 12 x 12 frames; frame 1 has a 3-pixel red border, a half-covering
    // white middle.
    VeskTest::Pixels strip;
    strip.width = 24;
    strip.height = 12;
    // Frame 0 is solid black, so drawing the wrong frame would fail the red border checks.
    strip.argb.assign(24 * 12, 0xFF000000);
    for (int y = 0; y < 12; ++y)
        for (int x = 12; x < 24; ++x) {
            // Frame 1 covers columns 12 to 23. Its border takes columns 12 to 14 and 21 to 23 and
            // rows 0 to 2 and 9 to 11, leaving a 6 x 6 middle.
            const bool border = x < 15 || x >= 21 || y < 3 || y >= 9;
            strip.argb[(size_t)y * 24 + x] = border ? 0xFFD02020 : 0x80FFFFFF;
        }
    SkinFile& file = File(L"frames.png");
    ASSERT_TRUE(VeskTest::SavePng(strip, file.Path()));
    FontProbe* control = Add(1);
    ASSERT_EQ(1, control->SetImage(file.Name(), 2));

    struct Case {
        const char* name;
        bool clip;
        int corner;
    };
    const Case cases[] = { { "section", false, 3 }, { "clipped", true, 3 } };
    for (const Case& c : cases) {
        VeskTest::Pixels px = VeskTest::RenderToDib(100, 40, [&](HDC dc) {
            // A known opaque background, 0x0000C8, against which the blended middle can be
            // calculated.
            HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
            RECT all = { 0, 0, 100, 40 };
            FillRect(dc, &all, blue);
            DeleteObject(blue);
            // Leaves columns 90 to 99 outside the clip, where the blue fill made before must
            // survive.
            if (c.clip)
                IntersectClipRect(dc, 0, 0, 90, 40);
            control->Frame(dc, 1, CRect(0, 0, 100, 40), c.corner);
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0xD02020u, px.RgbAt(0, 0));
        EXPECT_EQ(0xD02020u, px.RgbAt(2, 20)) << "the left side keeps its width";
        EXPECT_EQ(0xD02020u, px.RgbAt(50, 1)) << "the top stretched along its length";
        const uint32_t mid = px.RgbAt(50, 20);
        // Alpha 0x80 is about half. White adds 128 to each channel, and the blue fill keeps about
        // half of its 200, so red ends near 128 and blue near 128 + 100 = 228. The tolerance of 3
        // covers rounding.
        EXPECT_NEAR(0x80, (int)(mid >> 16 & 0xFF), 3) << std::hex << mid;
        EXPECT_NEAR(0x80 + 0x64, (int)(mid & 0xFF), 3) << std::hex << mid;
        if (c.clip)
            EXPECT_EQ(0x0000C8u, px.RgbAt(95, 20)) << "nothing beyond the clip";
        else
            EXPECT_EQ(0xD02020u, px.RgbAt(98, 20));
    }
    // Corners wider than half the frame or the destination shrink to fit:
    // a 12-pixel frame with 8-pixel corners drawn 10 x 10 shows its four
    // 5-pixel corners (red border and a corner of the middle), meeting in the
    // middle, rather than overlapping mirrored pieces.
    VeskTest::Pixels tiny = VeskTest::RenderToDib(10, 10, [&](HDC dc) { control->Frame(dc, 1, CRect(0, 0, 10, 10), 8); });
    // The 8-pixel corner is limited to 6 by the frame and to 5 by the destination. The lower-left
    // corner then takes frame rows 7 to 11 for rows 5 to 9, so point (2, 7) shows row 9, column 2,
    // still border.
    for (const POINT pt : { POINT{ 0, 0 }, POINT{ 9, 0 }, POINT{ 0, 9 }, POINT{ 9, 9 }, POINT{ 2, 7 } })
        EXPECT_EQ(0xD02020u, tiny.RgbAt(pt.x, pt.y)) << pt.x << "," << pt.y;
    EXPECT_EQ(0x80u, tiny.RgbAt(4, 4) >> 16 & 0xFF) << "the middle's corner, half white over nothing";
    // No strip frame beyond the image, and nothing for an empty rectangle.
    VeskTest::Pixels none = VeskTest::RenderToDib(20, 20, [&](HDC dc) {
        // Frames count from 0, so index 2 is the first one past this two-frame strip.
        control->Frame(dc, 2, CRect(0, 0, 20, 20), 3);
        control->Frame(dc, 1, CRect(5, 5, 5, 5), 3);
        control->Frame(nullptr, 1, CRect(0, 0, 20, 20), 3);
    });
    // The top byte is masked off because only the colour has to stay untouched.
    for (uint32_t v : none.argb)
        ASSERT_EQ(0u, v & 0x00FFFFFF);
}
