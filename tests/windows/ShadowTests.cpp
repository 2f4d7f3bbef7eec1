#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using Vesk::CRect;
using Vesk::MShadow;

namespace {

// Opens the protected workings of the shadow to the tests.
class TestShadow : public MShadow {
public:
    using MShadow::DrawImageShadow;
    using MShadow::GetShadowMap;
    using MShadow::MakeShadow;
    using MShadow::ParentProc;
    using MShadow::PreMultiply;

    int Size() const { return m_nSize; }
    unsigned Sharpness() const { return m_nSharpness; }
    unsigned Darkness() const { return m_nDarkness; }
    int OffsetX() const { return m_nxOffset; }
    int OffsetY() const { return m_nyOffset; }
    unsigned long Color() const { return m_clrShadow; }
    RECT Corner() const { return m_rcShadowCorner; }
    int ImageMode() const { return m_bImageMode; }
    unsigned ImageID() const { return m_nShadowImageID; }
    const wchar_t* ImageName() const { return m_strShadowImage.GetString(); }
    Gdiplus::Image* Image() const { return m_pShadowImage; }
    WNDPROC OriginalProc() const { return m_OriParentProc; }

    // Image mode with a picture made by the test (the file loaders are not needed).
    void TakeImage(Gdiplus::Image* pImage, const wchar_t* pszName)
    {
        delete m_pShadowImage;
        m_pShadowImage = pImage;
        m_nShadowImageWidth = (int)pImage->GetWidth();
        m_nShadowImageHeight = (int)pImage->GetHeight();
        m_bImageMode = 1;
        m_strShadowImage = pszName;
    }
};

// A computed shadow bitmap as MakeShadow leaves it: bottom-up rows.
struct ShadowBitmap {
    int width = 0, height = 0;
    std::vector<UINT32> bits;

    UINT32 At(int x, int row) const { return bits[(size_t)(height - 1 - row) * width + x]; }
    unsigned Alpha(int x, int row) const { return At(x, row) >> 24; }
};

ShadowBitmap Render(TestShadow& shadow, HWND hParent, int cx, int cy)
{
    ShadowBitmap bmp;
    bmp.width = cx + 2 * shadow.Size();
    bmp.height = cy + 2 * shadow.Size();
    bmp.bits.assign((size_t)bmp.width * bmp.height, 0);
    RECT rc = { 100, 100, 100 + cx, 100 + cy };
    shadow.MakeShadow(bmp.bits.data(), hParent, &rc);
    return bmp;
}

// The shadow over white, with the parent (displaced back by the offset) in
// light blue, so that a person can judge the picture.
void SaveShadowPicture(const ShadowBitmap& bmp, const TestShadow& shadow, HWND hParent, const wchar_t* name)
{
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    bool bRegion = GetWindowRgn(hParent, hRgn) != ERROR;
    VeskTest::Pixels px;
    px.width = bmp.width;
    px.height = bmp.height;
    px.argb.resize((size_t)px.width * px.height);
    const int shift = shadow.Size();
    for (int y = 0; y < bmp.height; ++y) {
        for (int x = 0; x < bmp.width; ++x) {
            const UINT32 v = bmp.At(x, y);
            const unsigned a = v >> 24;
            auto channel = [&](int sh) { return ((v >> sh) & 0xFF) + 255 * (255 - a) / 255; };
            uint32_t out = 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
            const int px0 = x - shift + shadow.OffsetX(), py0 = y - shift + shadow.OffsetY();
            RECT rcParent;
            GetClientRect(hParent, &rcParent);
            bool bParent = px0 >= 0 && py0 >= 0 && px0 < rcParent.right && py0 < rcParent.bottom &&
                           (!bRegion || PtInRegion(hRgn, px0, py0));
            if (bParent)
                out = 0xFFB0D0F0u;
            px.argb[(size_t)y * px.width + x] = out;
        }
    }
    DeleteObject(hRgn);
    EXPECT_TRUE(VeskTest::SavePng(px, VeskTest::ArtifactPath(name)));
}

// A hidden frameless popup: the window rectangle is the parent's shape.
HWND PlainPopup(int cx, int cy)
{
    return CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 100, 100, cx, cy, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

CRect WindowRect(HWND hWnd)
{
    RECT rc = { 0, 0, 0, 0 };
    GetWindowRect(hWnd, &rc);
    return CRect(rc.left, rc.top, rc.right, rc.bottom);
}

bool IsMapped(HWND hParent, const MShadow* pShadow)
{
    auto& map = TestShadow::GetShadowMap();
    auto it = map.find(hParent);
    return it != map.end() && it->second == pShadow;
}

bool HasEntry(HWND hParent)
{
    return TestShadow::GetShadowMap().count(hParent) != 0;
}

// A host window with a shadow made through its paint manager.
struct ShadowHost {
    VeskTest::HostWindow host;
    MShadow* shadow = nullptr;

    bool Open(int cx = 160, int cy = 100, int size = 0)
    {
        if (!host.Open(cx, cy, 60, 60))
            return false;
        host.pm.CreateShadow(1, false);
        shadow = host.pm.GetShadow();
        if (size)
            host.pm.SetSize(size);
        VeskTest::PumpUntilIdle();
        return shadow->GetShadowWnd() != nullptr;
    }
    HWND Parent() const { return host.Handle(); }
    HWND Shadow() const { return shadow->GetShadowWnd(); }
};

// The rectangle the computed shadow window must have for the parent's current place.
CRect ExpectedComputed(HWND hParent, int size, int xo, int yo)
{
    CRect p = WindowRect(hParent);
    return CRect(p.left + xo - size, p.top + yo - size, p.right + xo + size, p.bottom + yo + size);
}

} // namespace

TEST(ShadowSettings, RangesRejectAndKeepTheOldValue)
{
    TestShadow shadow;
    ASSERT_EQ(1, shadow.SetSize(7));
    ASSERT_EQ(1, shadow.SetSharpness(9));
    ASSERT_EQ(1, shadow.SetDarkness(99));
    ASSERT_EQ(1, shadow.SetPosition(-3, 4));

    struct Case {
        const char* what;
        int result;
    } rejected[] = {
        { "size 36", shadow.SetSize(36) },
        { "size -36", shadow.SetSize(-36) },
        { "sharpness 36", shadow.SetSharpness(36) },
        { "sharpness huge", shadow.SetSharpness(0xFFFFFFFFu) },
        { "darkness 256", shadow.SetDarkness(256) },
        { "position (0,-36)", shadow.SetPosition(0, -36) },
        { "position (36,0)", shadow.SetPosition(36, 0) },
        { "negative corner", shadow.SetShadowCorner(RECT{ 0, 0, -1, 0 }) },
        { "null file", shadow.SetImage((const wchar_t*)nullptr) },
        { "copy to null", shadow.CopyShadow(nullptr) },
    };
    for (const Case& c : rejected)
        EXPECT_EQ(0, c.result) << c.what;
    EXPECT_EQ(7, shadow.Size());
    EXPECT_EQ(9u, shadow.Sharpness());
    EXPECT_EQ(99u, shadow.Darkness());
    EXPECT_EQ(-3, shadow.OffsetX());
    EXPECT_EQ(4, shadow.OffsetY());
    EXPECT_EQ(0, shadow.ImageMode());

    // The bounds themselves are accepted.
    EXPECT_EQ(1, shadow.SetSize(-35));
    EXPECT_EQ(1, shadow.SetSize(35));
    EXPECT_EQ(1, shadow.SetSharpness(35));
    EXPECT_EQ(1, shadow.SetDarkness(255));
    EXPECT_EQ(1, shadow.SetPosition(35, -35));
    EXPECT_EQ(1, shadow.SetColor(0x123456));
    EXPECT_EQ(1, shadow.SetShadowCorner(RECT{ 1, 2, 3, 4 }));
    EXPECT_EQ(35, shadow.Size());
    EXPECT_EQ(0x123456ul, shadow.Color());
    EXPECT_EQ(4, shadow.Corner().bottom);
}

TEST(ShadowSettings, PreMultiplyScalesEachChannel)
{
    TestShadow shadow;
    struct {
        unsigned long colour;
        unsigned char alpha;
        unsigned long expected;
    } cases[] = {
        { 0x00FF8040, 255, 0x00FF8040 },
        { 0x00FF8040, 128, 0x00804020 },
        { 0x00FF8040, 0, 0 },
        { 0xFFFFFFFF, 150, 0x00969696 }, // the top byte is not a channel
        { 0x000000FF, 150, 0x00000096 }, // the low byte is blue
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, shadow.PreMultiply(c.colour, c.alpha)) << std::hex << c.colour << " " << (int)c.alpha;
}

TEST(ShadowBitmapTest, KernelAlphasAlongTheEdge)
{
    const int W = 100, H = 60;
    HWND hParent = PlainPopup(W, H);
    ASSERT_TRUE(hParent);
    TestShadow shadow;
    shadow.SetSize(10); // sharpness 5 and darkness 150 are the defaults
    shadow.SetColor(0x000000FF);
    ShadowBitmap bmp = Render(shadow, hParent, W, H);
    ASSERT_EQ(W + 20, bmp.width);

    // The parent has no window region: its rectangle is its shape. The shape
    // spans bitmap columns 10..W+9; right of it, distance d from the edge.
    const int row = 10 + H / 2;
    const int edge = W + 9;
    struct {
        int d;
        unsigned alpha;
    } edgeCases[] = { { 0, 150 }, { 3, 150 }, { 5, 150 }, { 6, 125 }, { 7, 100 }, { 8, 75 }, { 9, 50 }, { 10, 24 } };
    for (const auto& c : edgeCases)
        EXPECT_EQ(c.alpha, bmp.Alpha(edge + c.d, row)) << "distance " << c.d;
    // Beyond the radius: the corner pixel 8 down and 8 right lies 11.3 away.
    EXPECT_EQ(0u, bmp.Alpha(edge + 8, H + 9 + 8));
    EXPECT_EQ(24u, bmp.Alpha(edge + 6, H + 9 + 8)); // exactly 10 away
    // Solid shadow is premultiplied blue.
    EXPECT_EQ(0x96000096u, bmp.At(W + 7, row));
    // Behind the parent (displaced by the offset 5, 5) it is transparent.
    for (int x : { 5, 50, W + 4 })
        EXPECT_EQ(0u, bmp.At(x, row)) << x;
    EXPECT_EQ(0u, bmp.At(50, 5));
    EXPECT_NE(0u, bmp.At(50, 4) >> 24); // the row above the parent is shadow
    SaveShadowPicture(bmp, shadow, hParent, L"shadow_computed.png");
    DestroyWindow(hParent);
}

TEST(ShadowBitmapTest, RoundedRegionGivesRoundedOutline)
{
    const int W = 160, H = 120;
    HWND hRect = PlainPopup(W, H);
    HWND hRound = PlainPopup(W, H);
    ASSERT_TRUE(hRect && hRound);
    // Corner radius 40.
    SetWindowRgn(hRound, CreateRoundRectRgn(0, 0, W + 1, H + 1, 80, 80), FALSE);
    TestShadow shadow;
    shadow.SetSize(10);
    ShadowBitmap rect = Render(shadow, hRect, W, H);
    ShadowBitmap round = Render(shadow, hRound, W, H);

    // Along the straight middle of the sides the two outlines agree.
    for (int d = 0; d <= 10; ++d) {
        EXPECT_EQ(rect.At(W + 9 + d, 10 + H / 2), round.At(W + 9 + d, 10 + H / 2)) << d;
        EXPECT_EQ(rect.At(10 + W / 2, H + 9 + d), round.At(10 + W / 2, H + 9 + d)) << d;
        EXPECT_EQ(rect.At(10 + W / 2, 10 - d), round.At(10 + W / 2, 10 - d)) << d;
    }
    // The rectangle's outer corner is solid; the rounded one lies about 15 px
    // outside the arc there, beyond the kernel radius, so it is clear.
    for (auto pt : { POINT{ W + 9, H + 9 }, POINT{ W + 9, 10 } }) {
        EXPECT_EQ(150u, rect.Alpha(pt.x, pt.y)) << pt.x << "," << pt.y;
        EXPECT_EQ(0u, round.Alpha(pt.x, pt.y)) << pt.x << "," << pt.y;
    }
    // Walking the bottom-right diagonal inwards, the rounded shadow fades in
    // steadily and turns solid much later than the square one.
    auto firstSolid = [](const ShadowBitmap& bmp, int x0, int y0, bool& monotonic) {
        unsigned previous = 0;
        monotonic = true;
        for (int k = 0; k <= 40; ++k) {
            const unsigned alpha = bmp.Alpha(x0 - k, y0 - k);
            if (alpha < previous)
                monotonic = false;
            if (alpha == 150)
                return k;
            previous = alpha;
        }
        return -1;
    };
    bool rectMonotonic = false, roundMonotonic = false;
    const int kRect = firstSolid(rect, W + 19, H + 19, rectMonotonic);
    const int kRound = firstSolid(round, W + 19, H + 19, roundMonotonic);
    EXPECT_TRUE(rectMonotonic);
    EXPECT_TRUE(roundMonotonic);
    EXPECT_EQ(7, kRect); // 3 px diagonally outside the corner: 4.2 away
    EXPECT_GE(kRound - kRect, 7) << kRound;
    // The parent's own rounded shape is cleared, its cut-off corner is not.
    EXPECT_EQ(0u, round.At(W / 2, H / 2));
    EXPECT_EQ(150u, round.Alpha(W + 4 - 2, H + 4 - 12)) << "inside the shape, beside the parent's arc";
    SaveShadowPicture(round, shadow, hRound, L"shadow_rounded.png");
    DestroyWindow(hRect);
    DestroyWindow(hRound);
}

TEST(ShadowBitmapTest, SharpnessBeyondSizeErodesTheShape)
{
    const int W = 80, H = 50;
    HWND hParent = PlainPopup(W, H);
    TestShadow shadow;
    shadow.SetSize(4);
    shadow.SetSharpness(10); // six passes of erosion, radius 10, no solid core
    shadow.SetPosition(0, 0);
    ShadowBitmap bmp = Render(shadow, hParent, W, H);
    // The eroded shape's right edge is at W + 3 - 6; at distance d the alpha
    // is (1 - d / 11) * 150.
    const int row = H / 2 + 4;
    const int edge = W + 3 - 6;
    // Columns right of the parent (W + 4 and on): (1 - d / 11) * 150.
    struct {
        int d;
        unsigned alpha;
    } cases[] = { { 7, 54 }, { 8, 40 }, { 9, 27 }, { 10, 13 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.alpha, bmp.Alpha(edge + c.d, row)) << c.d;
    // Above the parent (rows 0..3), the eroded top edge at row 10 is 7..10 away.
    EXPECT_EQ(54u, bmp.Alpha(W / 2, 3));
    EXPECT_EQ(13u, bmp.Alpha(W / 2, 0));
    DestroyWindow(hParent);
}

TEST(ShadowBitmapTest, HostileShapesAndArgumentsStaySafe)
{
    HWND hParent = PlainPopup(40, 30);
    TestShadow shadow;
    RECT rc = { 0, 0, 40, 30 };
    std::vector<UINT32> buffer(100 * 100, 0);
    shadow.MakeShadow(nullptr, hParent, &rc);
    shadow.MakeShadow(buffer.data(), hParent, nullptr);

    // A negative size shrinks the bitmap; spans, kernels and the parent's
    // pixels that fall outside it are cut, never written out of bounds.
    struct {
        int size, sharpness, xo, yo;
    } cases[] = { { -5, 5, 5, 5 }, { -5, 0, -35, 35 }, { -12, 35, 0, 0 }, { -20, 5, 5, 5 }, { 35, 0, -35, -35 },
                  { 1, 35, 35, 35 } };
    for (const auto& c : cases) {
        shadow.SetSize(c.size);
        shadow.SetSharpness(c.sharpness);
        shadow.SetPosition(c.xo, c.yo);
        const int sw = 40 + 2 * c.size, sh = 30 + 2 * c.size;
        std::vector<UINT32> bits((size_t)std::max(sw, 0) * std::max(sh, 0) + 64, 0xDEADBEEF);
        for (size_t i = 0; i + 64 < bits.size(); ++i)
            bits[i] = 0;
        shadow.MakeShadow(bits.data(), hParent, &rc);
        for (size_t i = bits.size() - 64; i < bits.size(); ++i)
            ASSERT_EQ(0xDEADBEEFu, bits[i]) << "size " << c.size;
        for (size_t i = 0; i + 64 < bits.size(); ++i)
            ASSERT_LE(bits[i] >> 24, 150u);
    }

    // A window whose region is empty casts no shadow.
    SetWindowRgn(hParent, CreateRectRgn(0, 0, 0, 0), FALSE);
    shadow.SetSize(10);
    shadow.SetSharpness(5);
    ShadowBitmap bmp = Render(shadow, hParent, 40, 30);
    for (UINT32 v : bmp.bits)
        ASSERT_EQ(0u, v);
    DestroyWindow(hParent);
}

TEST(ShadowImage, NinePieceImageFillsTheBitmap)
{
    // A 30 x 30 picture: half-transparent red corners and borders of 10,
    // an opaque blue centre.
    Gdiplus::Bitmap* pImage = new Gdiplus::Bitmap(30, 30, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(pImage);
        g.Clear(Gdiplus::Color(128, 255, 0, 0));
        Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.FillRectangle(&blue, 10, 10, 10, 10);
    }
    TestShadow shadow;
    shadow.TakeImage(pImage, L"test-shadow.png");
    shadow.SetShadowCorner(RECT{ 10, 10, 10, 10 });
    const int cx = 120, cy = 80;
    std::vector<UINT32> bits((size_t)cx * cy, 0);
    shadow.DrawImageShadow(bits.data(), cx, cy);
    auto at = [&](int x, int y) { return bits[(size_t)(cy - 1 - y) * cx + x]; };
    auto similar = [](UINT32 a, UINT32 b) {
        for (int sh = 0; sh < 32; sh += 8)
            if (std::abs((int)((a >> sh) & 0xFF) - (int)((b >> sh) & 0xFF)) > 2)
                return false;
        return true;
    };
    // Premultiplied: alpha 128 red is 0x80800000.
    for (auto pt : { POINT{ 4, 4 }, POINT{ cx - 5, 4 }, POINT{ 4, cy - 5 }, POINT{ cx - 5, cy - 5 }, POINT{ cx / 2, 4 } })
        EXPECT_TRUE(similar(0x80800000u, at(pt.x, pt.y))) << pt.x << "," << pt.y << " " << std::hex << at(pt.x, pt.y);
    EXPECT_TRUE(similar(0xFF0000FFu, at(cx / 2, cy / 2))) << std::hex << at(cx / 2, cy / 2);

    VeskTest::Pixels px;
    px.width = cx;
    px.height = cy;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            px.argb.push_back(at(x, y) | 0xFF000000u);
    EXPECT_TRUE(VeskTest::SavePng(px, VeskTest::ArtifactPath(L"shadow_image.png")));

    // Without an image nothing is drawn.
    TestShadow empty;
    std::vector<UINT32> none((size_t)cx * cy, 0);
    empty.DrawImageShadow(none.data(), cx, cy);
    empty.DrawImageShadow(nullptr, cx, cy);
    for (UINT32 v : none)
        ASSERT_EQ(0u, v);
}

TEST(ShadowCopy, CopiesTakeSettingsAndOwnTheirImage)
{
    TestShadow source;
    source.SetSize(12);
    source.SetSharpness(3);
    source.SetDarkness(200);
    source.SetPosition(-2, 7);
    source.SetColor(0x00336699);
    source.ShowShadow(1);
    source.TakeImage(new Gdiplus::Bitmap(8, 6, PixelFormat32bppARGB), L"copy.png");
    source.SetShadowCorner(RECT{ 1, 2, 3, 4 });

    TestShadow* pCopy = new TestShadow(source);
    TestShadow assigned;
    assigned = source;
    for (TestShadow* p : { pCopy, &assigned }) {
        EXPECT_EQ(12, p->Size());
        EXPECT_EQ(3u, p->Sharpness());
        EXPECT_EQ(200u, p->Darkness());
        EXPECT_EQ(-2, p->OffsetX());
        EXPECT_EQ(7, p->OffsetY());
        EXPECT_EQ(0x00336699ul, p->Color());
        EXPECT_EQ(1, p->IsShowShadow());
        EXPECT_EQ(4, p->Corner().bottom);
        EXPECT_STREQ(L"copy.png", p->ImageName());
        ASSERT_NE(nullptr, p->Image());
        EXPECT_NE(source.Image(), p->Image());
        EXPECT_EQ(nullptr, p->GetShadowWnd());
    }
    delete pCopy; // the source's image survives
    EXPECT_EQ(8u, source.Image()->GetWidth());
    assigned = assigned;
    EXPECT_EQ(6u, assigned.Image()->GetHeight());

    // CopyShadow goes through the other's setters.
    TestShadow computed;
    computed.SetSize(9);
    computed.SetSharpness(2);
    computed.SetDarkness(10);
    computed.SetPosition(3, -4);
    computed.SetColor(0xABCDEF);
    computed.ShowShadow(1);
    TestShadow other;
    EXPECT_EQ(1, computed.CopyShadow(&other));
    EXPECT_EQ(9, other.Size());
    EXPECT_EQ(2u, other.Sharpness());
    EXPECT_EQ(10u, other.Darkness());
    EXPECT_EQ(3, other.OffsetX());
    EXPECT_EQ(-4, other.OffsetY());
    EXPECT_EQ(0xABCDEFul, other.Color());
    EXPECT_EQ(1, other.IsShowShadow());

    // Image modes: by name, and by resource id (which has no name to pass on).
    TestShadow byName;
    EXPECT_EQ(1, source.CopyShadow(&byName));
    EXPECT_EQ(1, byName.ImageMode());
    EXPECT_STREQ(L"copy.png", byName.ImageName());
    EXPECT_EQ(3, byName.Corner().right);
    EXPECT_EQ(12, byName.Size());
    TestShadow byId, fromId;
    EXPECT_EQ(0, byId.SetImage(4242u));
    EXPECT_EQ(1, byId.ImageMode());
    EXPECT_EQ(1, byId.CopyShadow(&fromId));
    EXPECT_EQ(1, fromId.ImageMode());
    EXPECT_EQ(4242u, fromId.ImageID());
    // A file that is not there leaves image mode without a picture, and says so.
    TestShadow missing;
    EXPECT_EQ(0, missing.SetImage(L"no-such-shadow-image.png"));
    EXPECT_EQ(1, missing.ImageMode());
    EXPECT_EQ(nullptr, missing.Image());
    VeskTest::SkinFile file(L"shadow_copy_present.png");
    ASSERT_TRUE(file.Png(8, 6));
    TestShadow present;
    EXPECT_EQ(1, present.SetImage(file.Name()));
    EXPECT_NE(nullptr, present.Image());
    // Copying the shadow whose file is missing passes the missing name on.
    EXPECT_EQ(1, missing.CopyShadow(&present));
    EXPECT_EQ(nullptr, present.Image());
}

TEST(ShadowWindow, FollowsTheParent)
{
    ShadowHost h;
    ASSERT_TRUE(h.Open());
    HWND hShadow = h.Shadow();
    WCHAR szClass[32] = { 0 };
    GetClassNameW(hShadow, szClass, 32);
    EXPECT_STREQ(L"ShadowWnd", szClass);
    EXPECT_EQ(h.Parent(), GetWindow(hShadow, GW_OWNER));
    LONG lEx = GetWindowLongW(hShadow, GWL_EXSTYLE);
    EXPECT_EQ((LONG)(WS_EX_LAYERED | WS_EX_TRANSPARENT), lEx & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_EQ(7, h.shadow->GetStatus());
    EXPECT_TRUE(IsWindowVisible(hShadow));
    EXPECT_TRUE(IsMapped(h.Parent(), h.shadow));
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(h.Parent(), GWLP_WNDPROC), (WNDPROC)&TestShadow::ParentProc);

    // Size 0: no computed shadow is drawn, the window keeps its empty size.
    EXPECT_EQ(0, WindowRect(hShadow).Width());
    EXPECT_EQ(0, WindowRect(hShadow).Height());

    // Size 10: 20 px wider and higher, at (P.left - 5, P.top - 5).
    ASSERT_EQ(1, h.host.pm.SetSize(10));
    CRect p = WindowRect(h.Parent());
    EXPECT_EQ(CRect(p.left - 5, p.top - 5, p.right + 15, p.bottom + 15), WindowRect(hShadow));

    // Moving the parent moves the shadow; a new offset places it anew.
    SetWindowPos(h.Parent(), nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, 5, 5), WindowRect(hShadow));
    ASSERT_EQ(1, h.host.pm.SetPosition(-3, 8));
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, -3, 8), WindowRect(hShadow));
    // Rejected settings change nothing.
    EXPECT_EQ(0, h.host.pm.SetPosition(0, -36));
    EXPECT_EQ(0, h.host.pm.SetSize(36));
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, -3, 8), WindowRect(hShadow));

    // A shrinking parent gets its shadow at once, a growing one after it painted
    // (the first size the shadow sees counts as growth).
    SetWindowPos(h.Parent(), nullptr, 0, 0, 170, 110, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, -3, 8), WindowRect(hShadow));
    SetWindowPos(h.Parent(), nullptr, 0, 0, 120, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, -3, 8), WindowRect(hShadow));
    VeskTest::PumpUntilIdle();
    SetWindowPos(h.Parent(), nullptr, 0, 0, 200, 130, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(140, WindowRect(hShadow).Width()) << "rebuilt before the parent repainted";
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, -3, 8), WindowRect(hShadow));
}

TEST(ShadowWindow, MaximiseHidesRestoreShowsAndRebuilds)
{
    ShadowHost h;
    ASSERT_TRUE(h.Open(160, 100, 10));
    HWND hShadow = h.Shadow();
    ASSERT_TRUE(IsWindowVisible(hShadow));

    ShowWindow(h.Parent(), SW_MAXIMIZE);
    VeskTest::PumpUntilIdle();
    ASSERT_TRUE(IsZoomed(h.Parent()));
    EXPECT_FALSE(IsWindowVisible(hShadow));
    EXPECT_EQ(0, h.shadow->GetStatus() & 2);
    // Changed while hidden: nothing is rebuilt now...
    ASSERT_EQ(1, h.host.pm.SetSize(20));

    ShowWindow(h.Parent(), SW_RESTORE);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(hShadow));
    EXPECT_EQ(2, h.shadow->GetStatus() & 2);
    // ...but restoring rebuilds the shadow with the new size.
    EXPECT_EQ(ExpectedComputed(h.Parent(), 20, 5, 5), WindowRect(hShadow));

    ShowWindow(h.Parent(), SW_MINIMIZE);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(hShadow));
    ShowWindow(h.Parent(), SW_RESTORE);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(hShadow));
    EXPECT_EQ(ExpectedComputed(h.Parent(), 20, 5, 5), WindowRect(hShadow));
}

TEST(ShadowWindow, HidingTheParentAndDisablingHideTheShadow)
{
    ShadowHost h;
    ASSERT_TRUE(h.Open(160, 100, 10));
    HWND hShadow = h.Shadow();

    ShowWindow(h.Parent(), SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(hShadow));
    EXPECT_EQ(1, h.shadow->GetStatus());
    SetWindowPos(h.Parent(), nullptr, 0, 0, 180, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(h.Parent(), SW_SHOW);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(hShadow));
    EXPECT_EQ(7, h.shadow->GetStatus());
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, 5, 5), WindowRect(hShadow));

    h.host.pm.DisableShadow(1);
    EXPECT_EQ(1, h.shadow->IsDisableShadow());
    EXPECT_FALSE(IsWindowVisible(hShadow));
    CRect before = WindowRect(hShadow);
    SetWindowPos(h.Parent(), nullptr, 200, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(before, WindowRect(hShadow)) << "no tracking while disabled";

    h.host.pm.DisableShadow(0);
    EXPECT_TRUE(IsWindowVisible(hShadow));
    EXPECT_EQ(7, h.shadow->GetStatus());
    EXPECT_EQ(ExpectedComputed(h.Parent(), 10, 5, 5), WindowRect(hShadow));
}

TEST(ShadowWindow, ImageModePlacesTheImageAroundTheParent)
{
    ShadowHost h;
    ASSERT_TRUE(h.Open());
    // The file is not there: the bitmap stays transparent, but it is still
    // sized and placed by the corner rectangle.
    h.host.pm.SetShadowImage(L"no-such-shadow.png", CRect(12, 6, 8, 14));
    CRect p = WindowRect(h.Parent());
    EXPECT_EQ(CRect(p.left - 12, p.top - 6, p.right + 8, p.bottom + 14), WindowRect(h.Shadow()));
    SetWindowPos(h.Parent(), nullptr, 90, 95, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    p = WindowRect(h.Parent());
    EXPECT_EQ(CRect(p.left - 12, p.top - 6, p.right + 8, p.bottom + 14), WindowRect(h.Shadow()));
}

TEST(ShadowWindow, ParentDestructionDestroysTheShadowAndTheEntry)
{
    ShadowHost h;
    ASSERT_TRUE(h.Open(160, 100, 10));
    HWND hParent = h.Parent(), hShadow = h.Shadow();
    ASSERT_TRUE(HasEntry(hParent));
    h.host.Close();
    EXPECT_FALSE(IsWindow(hShadow));
    EXPECT_FALSE(HasEntry(hParent));
    EXPECT_EQ(nullptr, h.shadow->GetShadowWnd());
    EXPECT_EQ(0, h.shadow->GetStatus());
    // Settings still work on the window-less shadow.
    EXPECT_EQ(1, h.host.pm.SetSize(4));
}

namespace {

WNDPROC g_pfnBelowSpy = nullptr;
int g_spyCalls = 0;

LRESULT CALLBACK SpyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    ++g_spyCalls;
    return CallWindowProcW(g_pfnBelowSpy, hWnd, uMsg, wParam, lParam);
}

} // namespace

TEST(ShadowWindow, ADestroyedShadowUnhooksALivingParent)
{
    VeskTest::HostWindow host;
    ASSERT_TRUE(host.Open(140, 90));
    HWND hParent = host.Handle();
    LONG_PTR original = GetWindowLongPtrW(hParent, GWLP_WNDPROC);

    TestShadow* pShadow = new TestShadow;
    pShadow->ShowShadow(1);
    pShadow->SetSize(8);
    pShadow->Create(&host.pm);
    HWND hShadow = pShadow->GetShadowWnd();
    ASSERT_TRUE(hShadow);
    EXPECT_EQ((LONG_PTR)&TestShadow::ParentProc, GetWindowLongPtrW(hParent, GWLP_WNDPROC));
    // Creating again neither hooks twice nor makes a second window.
    pShadow->Create(&host.pm);
    EXPECT_EQ(hShadow, pShadow->GetShadowWnd());
    EXPECT_EQ(original, (LONG_PTR)pShadow->OriginalProc());
    // Another shadow cannot take over a followed parent.
    TestShadow second;
    second.ShowShadow(1);
    second.Create(&host.pm);
    EXPECT_EQ(nullptr, second.GetShadowWnd());
    EXPECT_TRUE(IsMapped(hParent, pShadow));

    delete pShadow;
    EXPECT_EQ(original, GetWindowLongPtrW(hParent, GWLP_WNDPROC));
    EXPECT_FALSE(IsWindow(hShadow));
    EXPECT_FALSE(HasEntry(hParent));
    SetWindowPos(hParent, nullptr, 70, 70, 150, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(150, WindowRect(hParent).Width());

    // Hooked again, then subclassed by someone else on top: the shadow cannot
    // take itself out of the chain, and messages still reach the window.
    pShadow = new TestShadow;
    pShadow->ShowShadow(1);
    pShadow->SetSize(8);
    pShadow->Create(&host.pm);
    g_pfnBelowSpy = (WNDPROC)SetWindowLongPtrW(hParent, GWLP_WNDPROC, (LONG_PTR)&SpyProc);
    delete pShadow;
    EXPECT_EQ((LONG_PTR)&SpyProc, GetWindowLongPtrW(hParent, GWLP_WNDPROC));
    SetWindowPos(hParent, nullptr, 0, 0, 160, 110, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(160, WindowRect(hParent).Width());
    WCHAR szText[64] = { 0 };
    GetWindowTextW(hParent, szText, 64);
    EXPECT_STREQ(L"Vesk test host", szText);

    // A new shadow takes over the hook still in the chain instead of hooking twice.
    TestShadow again;
    again.ShowShadow(1);
    again.SetSize(8);
    again.Create(&host.pm);
    ASSERT_TRUE(again.GetShadowWnd());
    EXPECT_EQ((LONG_PTR)&SpyProc, GetWindowLongPtrW(hParent, GWLP_WNDPROC));
    EXPECT_EQ(original, (LONG_PTR)again.OriginalProc());
    g_spyCalls = 0;
    SetWindowPos(hParent, nullptr, 90, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_GT(g_spyCalls, 0);
    EXPECT_EQ(ExpectedComputed(hParent, 8, 5, 5), WindowRect(again.GetShadowWnd()));
    host.Close();
    EXPECT_FALSE(HasEntry(hParent));
    EXPECT_EQ(nullptr, again.GetShadowWnd());
}

TEST(ShadowWindow, UnknownWindowsAndMissingSettingsAreNeutral)
{
    VeskTest::HostWindow host;
    ASSERT_TRUE(host.Open(100, 60));
    HWND hWnd = host.Handle();
    // A window the shadow map does not know gets the default procedure.
    EXPECT_EQ(DefWindowProcW(hWnd, WM_GETTEXTLENGTH, 0, 0), TestShadow::ParentProc(hWnd, WM_GETTEXTLENGTH, 0, 0));
    TestShadow::ParentProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));

    // Without the show setting, or without a window, Create does nothing.
    TestShadow shadow;
    shadow.Create(&host.pm);
    EXPECT_EQ(nullptr, shadow.GetShadowWnd());
    shadow.ShowShadow(1);
    shadow.Create(nullptr);
    Vesk::PaintManager unbound;
    shadow.Create(&unbound);
    EXPECT_EQ(nullptr, shadow.GetShadowWnd());
    shadow.DisableShadow(1);
    shadow.DisableShadow(0);
    EXPECT_FALSE(HasEntry(hWnd));
}
