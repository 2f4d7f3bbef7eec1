// The picture controls in a real dialog: layouts, the photo frame's looks and
// reports, the slide and the animation driven by the window's timer message,
// owned images and copies.
#include "TestSupport.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Vesk;
using VeskTest::Pixels;
using VeskTest::SkinFile;

namespace {

// The four quadrants of the test image, 5 x 5 each.
const uint32_t kTopLeft = 0xFFE02020, kTopRight = 0xFF20C040, kBottomLeft = 0xFF2040E0, kBottomRight = 0xFFE0E020;
// Probes in the slide test expect this colour inside the control's rectangle where the picture has
// not arrived yet. Black there would mean that the control drew nothing at all.
const uint32_t kGround = 0xF2F2F2;
const unsigned kQuadResource = 201;  // display_resources.rc: the quadrant picture  // the slide's ground (GDI 0xF2F2F2 reads the same either way)

// Gives each quarter its own colour, so one sampled pixel tells which part of the source was drawn
// there. half rounds down: size 10 gives 0 to 4 and 5 to 9, while an odd size would leave the
// right and bottom quarters one pixel larger.
Pixels Quadrants(int size)
{
    Pixels px;
    px.width = px.height = size;
    px.argb.resize((size_t)size * size);
    const int half = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px.argb[(size_t)y * size + x] = y < half ? (x < half ? kTopLeft : kTopRight)
                                                      : (x < half ? kBottomLeft : kBottomRight);
    return px;
}

// Drops the alpha byte so that the ARGB constants compare equal to what RgbAt returns: 0xFFE02020
// becomes 0xE02020. A probe's 0 stays 0 and so still means black.
uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFF;
}

// Opens protected members of a picture control to the tests without changing its behaviour. The
// members are reached through this-> because the base class depends on T, and an unqualified name
// would not be looked up in it.
template <class T>
class Opened : public VeskTest::PictureProbe<T> {
public:
    using VeskTest::PictureProbe<T>::PictureProbe;
    // The tests compare this pointer only for identity, to tell an image of one's own from a
    // shared one.
    Gdiplus::Image* Image() const { return this->m_pImage; }
    int FrameSize() const { return this->m_nFrameSize; }
    int Count() const { return this->m_nImageCount; }
};

// Holds two images: SetImage loads the decoration, which Image() returns, and SetPhotoFrame loads
// the photograph behind it, which Photograph() returns.
class Photo : public Opened<CPhotoFrame> {
public:
    using Opened<CPhotoFrame>::Opened;
    // The mouse test pins the values down: 0 with the pointer away, 1 with it over the control, 2
    // while pressed.
    int State() const { return m_nState; }
    Gdiplus::Image* Photograph() const { return m_pPhotoFrame; }
};

class Slider : public Opened<CSliderPicture> {
public:
    using Opened<CSliderPicture>::Opened;
    int Running() const { return m_bRun; }
    // The meaning depends on the direction. From the left it is the distance covered, starting at
    // 0; from the right and from the top it is a window coordinate. A control with its right edge
    // at 320 that has moved 9 pixels reads 9 from the left but 311 from the right.
    int Pos() const { return m_nSlidePos; }
};

class Gif : public Opened<CGifPicture> {
public:
    using Opened<CGifPicture>::Opened;
    int Frames() const { return m_nFrameCount; }
    // Counts from zero, so an animation of three frames runs through 0, 1 and 2.
    int Current() const { return m_nCurFrame; }
    int Running() const { return m_bRun; }
};

// Gives each test a black window and the quadrant picture on disk. quad is declared before dlg, so
// it is destroyed after it; keep that order, since the open window can still hold the file.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The asserts here stop a test before its body when the file or the window cannot be made.
        // TearDown runs even then.
        ASSERT_TRUE(VeskTest::SavePng(Quadrants(10), quad.Path()));
        ASSERT_TRUE(dlg.Open(400, 300));
        // Black is what the probes take for "nothing drawn here", so no test picture may use it as
        // a visible colour.
        dlg.Manager().SetBackColor(RGB(0, 0, 0), RGB(0, 0, 0));
    }
    void TearDown() override
    {
        // This is early enough for quad, which belongs to the fixture. Files made inside a test
        // body are destroyed before TearDown runs, so those tests close the dialog themselves at
        // their end and Close then runs a second time here.
        dlg.Close();  // the image cache holds files open
    }
    Pixels Capture() { return VeskTest::CaptureClient(dlg.Handle()); }

    SkinFile quad{ L"display_quad.png" };
    VeskTest::ReportDialog dlg;
};

// One expected pixel. Coordinates start at the control's top left corner; the test adds the
// control's offset of 20 before it reads the capture.
struct Probe {
    int x, y;       // relative to the picture
    uint32_t argb;  // 0: the window's black
};

} // namespace

// ---- layouts ------------------------------------------------------------------

TEST_F(PictureTest, EachLayoutOfATenPixelImageInThirtyFiveByTwentyFive)
{
    // Neither side is a multiple of the image's 10 pixels, so tiling has to cut its last column
    // and row: 35 leaves half a tile across and 25 half a tile down.
    const int w = 35, h = 25;
    // The probes follow from the placement. Centred vertically, the image starts at row (25 - 10)
    // / 2 = 7 and covers rows 7 to 16, so row 8 is in its upper half and row 16 in its lower.
    // Right and bottom put it at columns 25 to 34 and rows 15 to 24. Centred horizontally it
    // starts at column 12, so column 11 is still black. When tiled, column 34 and row 8 fall on
    // column 4 and row 8 of a tile, the bottom left quarter.
    const struct {
        const char* name;
        // Runs after the image is loaded and before the capture, so each row changes a control
        // that already has its picture.
        std::function<void(MPicture&)> setup;
        std::vector<Probe> probes;
    } cases[] = {
        { "0: default alignment (left, centre)", [](MPicture&) {},
          { { 1, 8, kTopLeft }, { 8, 8, kTopRight }, { 1, 16, kBottomLeft }, { 1, 1, 0 }, { 11, 8, 0 } } },
        { "0: right, bottom", [](MPicture& p) { p.SetAlignment(2, 8); },
          { { 26, 16, kTopLeft }, { 34, 24, kBottomRight }, { 24, 20, 0 }, { 30, 14, 0 } } },
        { "0: centre, top", [](MPicture& p) { p.SetAlignment(1, 0); },
          { { 13, 1, kTopLeft }, { 21, 9, kBottomRight }, { 11, 1, 0 }, { 13, 11, 0 } } },
        { "1: tiled, edge tiles cut", [](MPicture& p) { p.SetShowMode(SHOW_MODE_TILE, 0); },
          { { 1, 1, kTopLeft }, { 12, 1, kTopLeft }, { 27, 7, kBottomRight }, { 33, 2, kTopLeft },
            { 34, 8, kBottomLeft }, { 32, 22, kTopLeft }, { 27, 24, kTopRight } } },
        { "2: stretched", [](MPicture& p) { p.SetShowMode(SHOW_MODE_STRETCH, 0); },
          { { 8, 6, kTopLeft }, { 26, 6, kTopRight }, { 8, 18, kBottomLeft }, { 26, 18, kBottomRight } } },
        { "3: nine pieces, 3-pixel corners", [](MPicture& p) { p.SetShowMode(SHOW_MODE_FRAME, 3); },
          { { 1, 1, kTopLeft }, { 33, 1, kTopRight }, { 1, 23, kBottomLeft }, { 33, 23, kBottomRight },
            { 3, 1, kTopLeft }, { 31, 23, kBottomRight } } },
        { "4: nine pieces, four borders", [](MPicture& p) { p.SetShowModeMID(2, 1, 4, 3); },
          { { 0, 0, kTopLeft }, { 34, 0, kTopRight }, { 0, 24, kBottomLeft }, { 33, 23, kBottomRight } } },
        { "5: custom source", [](MPicture& p) {
              // Right and bottom are exclusive: columns 5 to 9 and rows 0 to 4 are exactly the top
              // right quarter. That is why the corners and the middle all expect the same colour.
              p.SetCustomRect(CRect(5, 0, 10, 5));
              p.SetShowMode(SHOW_MODE_CUSTOM, 0);
          },
          { { 0, 0, kTopRight }, { 17, 12, kTopRight }, { 34, 24, kTopRight } } },
        { "a layout of no name", [](MPicture& p) { p.SetShowMode((enumShowMode)99, 0); },
          { { 1, 8, 0 }, { 17, 12, 0 } } },
    };
    // Collects the captures side by side for viewing; no check reads it. Each case takes 35 + 5 =
    // 40 columns, and the five left over stay grey as a gap between neighbours.
    Pixels sheet;
    sheet.width = (w + 5) * (int)std::size(cases);
    sheet.height = h;
    sheet.argb.assign((size_t)sheet.width * h, 0xFF404040);
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MPicture* p = dlg.Add(new MPicture(&dlg, 7, CRect(20, 20, 20 + w, 20 + h)));
        ASSERT_EQ(1, p->SetImage(quad.Name(), 1));
        EXPECT_EQ(CSize(10, 10), p->GetImageSize());
        c.setup(*p);
        const Pixels px = Capture();
        for (const Probe& probe : c.probes)
            EXPECT_EQ(Rgb(probe.argb), px.RgbAt(20 + probe.x, 20 + probe.y)) << "at " << probe.x << "," << probe.y;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.argb[(size_t)y * sheet.width + i * (w + 5) + x] = px.At(20 + x, 20 + y);
        // Takes the control away before the next case puts another with the same id in the same
        // place. Otherwise an older picture could show through where the next layout should leave
        // black.
        dlg.Manager().RemoveControl(p);
        ++i;
    }
    VeskTest::SavePng(sheet, VeskTest::ArtifactPath(L"picture_layouts.png"));
}

// The return value tells whether the call changed anything: 1 for a change, 0 for none. A corner
// size counts as a change only when the requested layout is the one that uses it.
TEST_F(PictureTest, ShowModeChangesOnlyWhenSomethingChanges)
{
    MPicture* p = dlg.Add(new Opened<MPicture>(&dlg, 8, CRect(10, 10, 50, 50)));
    auto* opened = static_cast<Opened<MPicture>*>(p);
    EXPECT_EQ(1, p->SetShowMode(SHOW_MODE_FRAME, 8));
    EXPECT_EQ(0, p->SetShowMode(SHOW_MODE_FRAME, 8));
    EXPECT_EQ(1, p->SetShowMode(SHOW_MODE_STRETCH, 8));
    // Still 8 after the switch to stretching, the size given with the frame layout.
    EXPECT_EQ(8, opened->FrameSize());
    EXPECT_EQ(0, p->SetShowMode(SHOW_MODE_STRETCH, 3)) << "the corner size only counts for layout 3";
    EXPECT_EQ(1, p->SetShowMode(SHOW_MODE_FRAME, 3));
    EXPECT_EQ(3, opened->FrameSize());
    EXPECT_EQ(1, p->SetShowModeMID(1, 2, 3, 4));
    // The mode is already the four-border one, and the 5 does not count for it, so nothing
    // changes.
    EXPECT_EQ(0, p->SetShowMode(SHOW_MODE_MID, 5));
}

// ---- owned images -------------------------------------------------------------

TEST_F(PictureTest, OwnedImagesKeepTheOldOnAFailedLoadAndCopiesHaveTheirOwn)
{
    // Three frames of 10 x 6 in one 30 x 6 strip. The sizes checked below come from this: 10 x 6
    // when loaded as three frames, 30 x 6 when loaded as one.
    SkinFile strip(L"display_strip.png");
    ASSERT_TRUE(strip.Png(30, 6, { 0xFF102030, 0xFF405060, 0xFF708090 }));
    SkinFile text(L"display_not_an_image.png");
    ASSERT_TRUE(text.Text("not an image"));

    auto* p = dlg.Add(new Opened<MPicture>(&dlg, 9, CRect(10, 10, 50, 50)));
    auto* photo = dlg.Add(new Photo(&dlg, 10, CRect(60, 10, 100, 50)));
    auto* slider = dlg.Add(new Slider(&dlg, 11, CRect(110, 10, 150, 50)));
    // Puts the loaders behind one signature so that all four face the same bad input. The photo
    // frame appears twice because its decoration and its photograph are loaded separately.
    const std::function<int(const wchar_t*, int)> loaders[] = {
        [&](const wchar_t* f, int n) { return p->SetImage(f, n); },
        [&](const wchar_t* f, int n) { return photo->SetImage(f, n); },
        [&](const wchar_t* f, int n) { return photo->SetPhotoFrame(f, n); },
        [&](const wchar_t* f, int n) { return slider->SetImage(f, n); },
    };
    for (const auto& load : loaders) {
        // A good load has to come first; without it the failures below would have no old image to
        // keep.
        EXPECT_EQ(1, load(strip.Name(), 3));
        for (const wchar_t* bad : { L"display_missing.png", text.Name(), L"", (const wchar_t*)nullptr })
            EXPECT_EQ(0, load(bad, 3));
        // 30 pixels shared among 31 frames leave 30 / 31 = 0 whole pixels for each.
        EXPECT_EQ(0, load(strip.Name(), 31)) << "narrower than a pixel a frame";
    }
    EXPECT_EQ(CSize(10, 6), p->GetImageSize()) << "the old strip stays";
    EXPECT_EQ(3, p->Count());
    ASSERT_EQ(1, p->SetImage(strip.Name(), 0));
    EXPECT_EQ(CSize(30, 6), p->GetImageSize()) << "a count below 1 counts as 1";
    EXPECT_EQ(1, p->Count());
    // Loading from a resource follows the same rule as loading from a file: a failure answers 0
    // and the 30 x 6 image stays, as the size check below shows.
    EXPECT_EQ(0, p->SetImage(999, L"PNG", 1)) << "no such resource";
    EXPECT_EQ(0, photo->SetPhotoFrame(999, L"PNG", 1));
    EXPECT_EQ(CSize(30, 6), p->GetImageSize());

    // The host's own resources (this program's 201 is the quadrant picture).
    auto* fromResource = dlg.Add(new Opened<MPicture>(&dlg, 12, CRect(160, 10, 200, 50)));
    fromResource->SetShowMode(SHOW_MODE_STRETCH, 0);
    // The picture is 10 pixels wide, so two frames make each one 5 x 10. The first frame is the
    // left half, with the top left colour above the bottom left one.
    ASSERT_EQ(1, fromResource->SetImage(kQuadResource, L"PNG", 2));
    EXPECT_EQ(CSize(5, 10), fromResource->GetImageSize()) << "two frames of the strip";
    EXPECT_EQ(2, fromResource->Count());
    ASSERT_EQ(1, photo->SetPhotoFrame(kQuadResource, L"PNG", 1));
    // The id exists, but under the type PNG. A resource is found by type and id together.
    EXPECT_EQ(0, slider->SetImage(kQuadResource, L"GIF", 1)) << "another type";
    // The point lies 10 pixels into a 40 x 40 control both ways, which is the upper half of the
    // stretched first frame.
    EXPECT_EQ(Rgb(kTopLeft), Capture().RgbAt(170, 20)) << "the first frame, stretched";

    // Copies own copies: each deletes its own.
    {
        // The inner block makes the copies die while the originals are still in the window. An
        // image with two owners would be deleted here and then again with the original; the
        // capture after the block also makes the originals draw once more.
        Opened<MPicture> copy(*p);
        EXPECT_NE(nullptr, copy.Image());
        EXPECT_NE(p->Image(), copy.Image());
        Photo photoCopy(*photo);
        EXPECT_NE(photo->Photograph(), photoCopy.Photograph());
        EXPECT_NE(photo->Image(), photoCopy.Image());
        Slider sliderCopy(*slider);
        // Assigns over a copy that already has an image, so the assignment has to replace one and
        // not just fill an empty place.
        sliderCopy = *slider;
        EXPECT_NE(slider->Image(), sliderCopy.Image());
        // Starts with no dialog, no image and an empty rectangle. The first assignment fills it,
        // and the second has to replace an image that it owns by then.
        Opened<MPicture> assigned(nullptr, 0, CRect());
        assigned = *p;
        assigned = *p;
        EXPECT_NE(p->Image(), assigned.Image());
    }
    Capture();
    // strip and text are destroyed at the end of this body, before TearDown, so the window has to
    // close first.
    dlg.Close();
}

// ---- CPhotoFrame ----------------------------------------------------------------

TEST_F(PictureTest, PhotoFrameReportsLikeAButtonAndDecoratesThreeLooks)
{
    // The decoration: frame 1 of a two-frame strip, a 3-pixel magenta ring
    // round a clear middle.
    SkinFile ring(L"display_ring.png");
    // Size of one decoration frame. The strip is 60 x 30: frame 0 is plain opaque black and frame
    // 1, from column 30 on, is the ring. If the wrong frame were drawn, black would cover the
    // photograph.
    const int fw = 30;
    Pixels px;
    px.width = 2 * fw;
    px.height = fw;
    px.argb.assign((size_t)px.width * fw, 0xFF000000);
    for (int y = 0; y < fw; ++y)
        for (int x = fw; x < 2 * fw; ++x) {
            const int fx = x - fw;
            // Measured with fx, the column inside frame 1, so the ring is 3 pixels wide on all
            // four sides. The alpha of 0 in the middle is what lets the photograph show through.
            const bool edge = fx < 3 || fx >= fw - 3 || y < 3 || y >= fw - 3;
            px.argb[(size_t)y * px.width + x] = edge ? 0xFFFF00FF : 0x00000000;
        }
    ASSERT_TRUE(VeskTest::SavePng(px, ring.Path()));

    const int w = 40, h = 30;
    Photo* photo = dlg.Add(new Photo(&dlg, 21, CRect(50, 50, 50 + w, 50 + h)));
    // Only the photograph is loaded at first, so the control's looks can be checked without a
    // decoration and then again with one.
    ASSERT_EQ(1, photo->SetPhotoFrame(quad.Name(), 1));
    photo->SetShowMode(SHOW_MODE_STRETCH, 0);
    Capture();
    Pixels strip = photo->Picture();
    // The control's drawn picture is a row of four looks, each as wide as the control: 4 * 40 =
    // 160 pixels. Slot n starts at column n * 40.
    ASSERT_EQ(4 * w, strip.width);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Rgb(kTopLeft), strip.RgbAt(slot * w + 1, 1)) << "no decoration: the same picture, slot " << slot;
        EXPECT_EQ(Rgb(kBottomRight), strip.RgbAt(slot * w + w - 2, h - 2));
    }

    ASSERT_EQ(1, photo->SetImage(ring.Name(), 2));
    // The looks have been drawn already, so the control is told to update before the next capture
    // and read. The strip fetched earlier is a copy without the ring and has to be fetched again.
    photo->UpdateControl(1);
    Capture();
    strip = photo->Picture();
    VeskTest::SavePng(strip, VeskTest::ArtifactPath(L"photo_frame_looks.png"));
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        // The first three slots carry the ring. The fourth stays undecorated, so its corners still
        // show the photograph's own quarters.
        const uint32_t edge = slot < 3 ? 0xFF00FF : Rgb(kTopLeft);
        EXPECT_EQ(edge, strip.RgbAt(slot * w + 1, 1));
        EXPECT_EQ(slot < 3 ? 0xFF00FFu : Rgb(kBottomRight), strip.RgbAt(slot * w + w - 2, h - 2));
        // Column 10 and row 8 lie inside the ring and still in the photograph's top left quarter,
        // which spans 20 columns and 15 rows once stretched to 40 x 30.
        EXPECT_EQ(Rgb(kTopLeft), strip.RgbAt(slot * w + 10, 8)) << "the middle shows the picture";
    }

    // Press, drag out, release: 1 and no 2. Then a click: 1, 2.
    const HWND hwnd = dlg.Handle();
    // The control covers 50 to 89 across and 50 to 79 down, so (60, 60) is inside and (200, 200)
    // outside.
    VeskTest::SendMove(hwnd, 60, 60);
    EXPECT_EQ(1, photo->State());
    VeskTest::SendDown(hwnd, 60, 60);
    EXPECT_EQ(2, photo->State());
    VeskTest::SendMove(hwnd, 200, 200, MK_LBUTTON);
    EXPECT_EQ(2, photo->State()) << "a pressed photo frame keeps its look";
    // Released outside, the press ends without a click: the state goes back to 0 and the only
    // report is the press itself.
    VeskTest::SendUp(hwnd, 200, 200);
    EXPECT_EQ(0, photo->State());
    EXPECT_EQ((std::vector<unsigned>{ 1 }), dlg.Codes(21));
    VeskTest::SendMove(hwnd, 60, 60);
    VeskTest::SendClick(hwnd, 60, 60);
    // The list is cumulative: the first 1 is left from the press that was dragged out, then the
    // click adds its press and its click.
    EXPECT_EQ((std::vector<unsigned>{ 1, 1, 2 }), dlg.Codes(21));
    // The pointer is still over the control after the click, so it returns to the hover state and
    // not to 0.
    EXPECT_EQ(1, photo->State());
    EXPECT_EQ(Rgb(0xFFFF00FF), Capture().RgbAt(51, 51)) << "the hover look on the window";

    // Disabled: it keeps its state and ignores the mouse.
    photo->SetEnabled(0);
    VeskTest::SendMove(hwnd, 200, 200);
    VeskTest::SendClick(hwnd, 60, 60);
    EXPECT_EQ(1, photo->State());
    // Still the three reports from before, so the click on the disabled control added none.
    EXPECT_EQ(3u, dlg.reports.size());

    // A host that deletes the photo frame from its click report.
    photo->SetEnabled(1);
    // The control is deleted while its own click is still being handled, so the code that sent the
    // report must not touch it afterwards. In this test photo points to nothing valid after the
    // click, which is why the check below asks the manager by id.
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
        if (r.id == 21 && r.code == kCodeClick)
            dlg.Manager().RemoveControl(photo);
        return 0;
    };
    VeskTest::SendClick(hwnd, 60, 60);
    // The handler refers to photo, a local of this body, while the dialog outlives the body. It
    // has to be cleared before that local is gone.
    dlg.onReport = nullptr;
    EXPECT_EQ(nullptr, dlg.Manager().GetControl(21));
    Capture();
    dlg.Close();  // the window's images hold their files open
}

// ---- CSliderPicture -------------------------------------------------------------

TEST_F(PictureTest, SlidePicturesStepEachTickEndAndHide)
{
    SkinFile solid(L"display_solid.png");
    ASSERT_TRUE(solid.Png(20, 20, { 0xFF3080D0 }));
    // The same colour as the file's, without alpha. A picture of one colour is enough here,
    // because only the line between picture and ground is measured.
    const uint32_t kPicture = 0x3080D0;
    // In each row step times ticks is the distance travelled: 3 * 100 = 300, 2 * 125 = 250. The
    // steps fit a hundredth of that distance, rounded down and at least 1, so 250 gives 2 and 50
    // gives 1. The distance is the width for left and right and the height for top.
    const struct {
        const char* name;
        SLIDER_MODE mode;
        int w, h;
        int step;  // pixels a tick
        int ticks; // to the end
    } cases[] = {
        { "from the left, 300 wide", SLIDER_MODE_LEFT, 300, 40, 3, 100 },
        { "from the left, 50 wide", SLIDER_MODE_LEFT, 50, 40, 1, 50 },
        { "from the right, 300 wide", SLIDER_MODE_RIGHT, 300, 40, 3, 100 },
        { "from the top, 60 high", SLIDER_MODE_TOP, 100, 60, 1, 60 },
        { "from the left, 250 wide", SLIDER_MODE_LEFT, 250, 20, 2, 125 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect rc(20, 30, 20 + c.w, 30 + c.h);
        Slider* s = dlg.Add(new Slider(&dlg, 31, rc));
        EXPECT_EQ(1, s->IsRunTimer());
        ASSERT_EQ(1, s->SetImage(solid.Name(), 1));
        s->SetShowMode(SHOW_MODE_STRETCH, 0);
        s->AddMTimer();
        Capture();
        EXPECT_EQ(0, s->IsVisible()) << "idle, it hides itself at its first drawing";
        // Has to follow the capture above, whose drawing hid the idle control. Without it the
        // slide would start on an invisible control.
        s->SetVisible(1);
        EXPECT_EQ(1, s->SetRun(1, c.mode));

        dlg.Tick(3);
        Pixels px = Capture();
        const int moved = 3 * c.step;
        switch (c.mode) {
        // The last covered column is moved - 1. With 300 pixels, three ticks move 9, so with the
        // left edge at 20 column 28 shows the picture and column 29 the ground.
        case SLIDER_MODE_LEFT:
            EXPECT_EQ(moved, s->Pos());
            EXPECT_EQ(kPicture, px.RgbAt(rc.left + moved - 1, rc.top + 5));
            EXPECT_EQ(kGround, px.RgbAt(rc.left + moved, rc.top + 5));
            break;
        // The mirror case: with the right edge at 320, nine pixels put the position at 311. That
        // column already shows the picture and 310 is still ground.
        case SLIDER_MODE_RIGHT:
            EXPECT_EQ(rc.right - moved, s->Pos());
            EXPECT_EQ(kPicture, px.RgbAt(rc.right - moved, rc.top + 5));
            EXPECT_EQ(kGround, px.RgbAt(rc.right - moved - 1, rc.top + 5));
            break;
        // The only other direction in the table is from the top. The 60-pixel case has moved 3
        // rows from row 30, so row 32 shows the picture and row 33 the ground.
        default:
            EXPECT_EQ(rc.top + moved, s->Pos());
            EXPECT_EQ(kPicture, px.RgbAt(rc.left + 5, rc.top + moved - 1));
            EXPECT_EQ(kGround, px.RgbAt(rc.left + 5, rc.top + moved));
            break;
        }
        EXPECT_EQ(0u, px.RgbAt(rc.left - 1, rc.top + 5)) << "nothing outside the picture";
        if (c.w == 300)
            VeskTest::SavePng(px, VeskTest::ArtifactPath(L"slide_entering.png"));

        // Three ticks have passed already, so this stops one short of the end: for 100 ticks, 3 +
        // 96 = 99.
        dlg.Tick(c.ticks - 4);
        EXPECT_EQ(1, s->Running()) << "one step from the end";
        dlg.Tick(1);
        EXPECT_EQ(0, s->Running()) << "the end: the position stops there";
        // The end position is the full width from the left, the control's left edge from the
        // right, and its bottom edge from the top.
        EXPECT_EQ(c.mode == SLIDER_MODE_LEFT ? c.w : c.mode == SLIDER_MODE_RIGHT ? rc.left : rc.bottom, s->Pos());
        // The last step only stops the run; hiding waits for the drawing that follows. The pending
        // messages therefore have to be handled before visibility is checked.
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(0, s->IsVisible()) << "it hid itself at the drawing after the last step";
        px = Capture();
        EXPECT_EQ(0u, px.RgbAt(rc.left + 5, rc.top + 5)) << "the window shows what lies beneath";
        dlg.Manager().RemoveControl(s);
    }
    dlg.Close();  // the window's images hold their files open
}

// The last constructor argument, 0, makes the control disabled here: SetRun is refused until
// SetEnabled(1) and then accepted.
TEST_F(PictureTest, SlideRunIsRefusedWhileDisabled)
{
    Slider* s = dlg.Add(new Slider(&dlg, 32, CRect(10, 10, 210, 50), 1, 0));
    EXPECT_EQ(0, s->SetRun(1, SLIDER_MODE_LEFT));
    EXPECT_EQ(0, s->Running());
    s->SetEnabled(1);
    // An unknown direction is accepted at this point and answered with 1. Only the first timer
    // tick ends the run, so the return value does not prove that the direction is valid.
    EXPECT_EQ(1, s->SetRun(1, (SLIDER_MODE)0));
    s->AddMTimer();
    dlg.Tick();
    EXPECT_EQ(0, s->Running()) << "a direction of no name ends at its first tick";
}

// ---- CGifPicture ----------------------------------------------------------------

TEST_F(PictureTest, AnimationShowsOneFramePerFiveTicks)
{
    SkinFile three(L"display_three.gif");
    const std::vector<uint32_t> colours = { 0xFFD02020, 0xFF20B040, 0xFF2040D0 };
    ASSERT_TRUE(three.Gif(20, 20, colours));
    Gif* gif = dlg.Add(new Gif(&dlg, 41, CRect(30, 30, 70, 70)));
    EXPECT_EQ(1, gif->IsRunTimer());
    // Starting needs an image with frames to play, so the image has to be set before the run
    // state.
    EXPECT_EQ(0, gif->SetRunState(1, 0)) << "no image yet";
    ASSERT_EQ(1, gif->SetImage(three.Name(), 0));
    EXPECT_EQ(3, gif->Frames());
    gif->AddMTimer();
    EXPECT_EQ(Rgb(colours[0]), Capture().RgbAt(50, 50)) << "still, on its first frame";

    ASSERT_EQ(1, gif->SetRunState(1, 0));
    std::vector<int> shown;
    for (int tick = 1; tick <= 20; ++tick) {
        dlg.Tick();
        const uint32_t rgb = Capture().RgbAt(50, 50);
        // Stays -1 when the pixel matches none of the three colours, so a blank or blended drawing
        // fails the comparison and is not mistaken for frame 0.
        int frame = -1;
        for (int i = 0; i < 3; ++i)
            if (rgb == Rgb(colours[i]))
                frame = i;
        shown.push_back(frame);
    }
    // The change falls on the fifth tick itself, so the first frame is seen after only four ticks.
    // Tick 5 shows frame 1, tick 10 frame 2, tick 15 frame 0 again and tick 20 frame 1.
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1 }), shown);

    // Stopping rests on the frame asked for; a frame the image lacks starts
    // from the first.
    ASSERT_EQ(1, gif->SetRunState(0, 2));
    // Ten ticks would advance a running animation by two frames, from 2 round to 1, so a picture
    // that failed to stop would show the wrong colour.
    dlg.Tick(10);
    EXPECT_EQ(Rgb(colours[2]), Capture().RgbAt(50, 50));
    // 3 is the first index past the last frame, and the others lie far outside on both sides. Each
    // one has to end up as 0 and not be used as an index.
    for (int bad : { 3, 99, -1, INT_MIN }) {
        ASSERT_EQ(1, gif->SetRunState(1, bad));
        EXPECT_EQ(0, gif->Current()) << bad;
        dlg.Tick(5);
        EXPECT_EQ(1, gif->Current()) << "the animation advances from " << bad;
    }
    dlg.Close();  // the window's images hold their files open
}

TEST_F(PictureTest, OneFrameImagesStayStillAndHoverPlaysOnlyWhileInside)
{
    SkinFile one(L"display_one.gif");
    ASSERT_TRUE(one.Gif(10, 10, { 0xFF808000 }));
    SkinFile two(L"display_two.gif");
    ASSERT_TRUE(two.Gif(10, 10, { 0xFF800000, 0xFF008000 }));

    Gif* still = dlg.Add(new Gif(&dlg, 42, CRect(10, 10, 30, 30)));
    ASSERT_EQ(1, still->SetImage(one.Name(), 1));
    EXPECT_EQ(1, still->Frames());
    // With a single frame there is nothing to play: the run is refused and the control simply
    // shows its image.
    EXPECT_EQ(0, still->SetRunState(1, 0));
    EXPECT_EQ(0, still->Running());
    EXPECT_EQ(0x808000u, Capture().RgbAt(20, 20));

    Gif* hover = dlg.Add(new Gif(&dlg, 43, CRect(100, 100, 140, 140)));
    ASSERT_EQ(1, hover->SetImage(two.Name(), 1));
    hover->SetMouseMoveActive(true);
    hover->AddMTimer();
    const HWND hwnd = dlg.Handle();
    VeskTest::SendMove(hwnd, 110, 110);
    EXPECT_EQ(1, hover->Running()) << "entering starts it";
    dlg.Tick(4);
    // Four ticks before this move and one after make the five that a frame lasts. Had the move
    // restarted the animation, the fifth tick would still find frame 0.
    VeskTest::SendMove(hwnd, 120, 120);  // a move inside does not start it again
    dlg.Tick(1);
    EXPECT_EQ(1, hover->Current());
    EXPECT_EQ(0x008000u, Capture().RgbAt(120, 120));
    VeskTest::SendMove(hwnd, 300, 300);
    EXPECT_EQ(0, hover->Running()) << "leaving stops it";
    EXPECT_EQ(0, hover->Current());
    EXPECT_EQ(0x800000u, Capture().RgbAt(120, 120)) << "on its first frame";
    EXPECT_TRUE(dlg.reports.empty()) << "pictures report nothing";

    // The image stays in the window's cache when the control goes.
    Gif copy(*hover);
    // Unlike the owned images of the picture, photo and slide controls, an animation's image is
    // shared: a copy points to the same one. No control may delete it, since it belongs to the
    // window's cache.
    EXPECT_EQ(hover->Image(), copy.Image());
    dlg.Manager().RemoveControl(hover);
    Gif* again = dlg.Add(new Gif(&dlg, 44, CRect(100, 100, 140, 140)));
    ASSERT_EQ(1, again->SetImage(two.Name(), 1));
    // copy still holds the pointer that the removed control used. A new control loading the same
    // file gets that very image, so removing the first control did not discard it.
    EXPECT_EQ(copy.Image(), again->Image());
    dlg.Close();  // the window's images hold their files open
}
