// Skin images and fonts: the loaders, a window's image and font caches, its
// background image and the image list, through real files in the skins
// folder beside the program, the library's own resources and GDI+ drawing
// read back from DIB sections.
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Vesk::CRect;
using Vesk::CString;
using Vesk::ImgResInfo;
using Vesk::MImageList;
using Vesk::MRender;
using Vesk::PaintManager;
using VeskTest::Pixels;
using VeskTest::ProgramFolder;
using VeskTest::SkinsFolder;
using VeskTest::WriteBytes;
using VeskTest::WriteStrip;

namespace {

// Files of these tests carry a prefix of their own, so that tests of other
// programs never meet them.
class SkinFile : public VeskTest::SkinFile {
public:
    explicit SkinFile(const std::wstring& name) : VeskTest::SkinFile(L"restest_" + name) {}
};

// Sets the host module for a scope and puts the test program's back.
class HostModule {
public:
    explicit HostModule(HINSTANCE hInstance) { Vesk::Manager::SetInstance(hInstance); }
    ~HostModule() { Vesk::Manager::SetInstance(GetModuleHandleW(nullptr)); }
    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;
};

Pixels DrawImage(Gdiplus::Image* image, int width, int height)
{
    return VeskTest::RenderToDib(width, height, [&](HDC dc) {
        Gdiplus::Graphics graphics(dc);
        graphics.Clear(Gdiplus::Color(0xFF000000));
        graphics.DrawImage(image, 0, 0, (INT)image->GetWidth(), (INT)image->GetHeight());
    });
}

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM param)
{
    *reinterpret_cast<bool*>(param) = true;
    return 0;
}

bool GdiKnowsFace(const wchar_t* face)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HDC dc = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// The face GDI chooses when asked for this one.
std::wstring GdiFaceOf(const wchar_t* face)
{
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    std::wstring chosen = VeskTest::GdiFaceOf(font);
    DeleteObject(font);
    return chosen;
}

std::wstring FamilyName(Gdiplus::FontFamily* family)
{
    wchar_t name[LF_FACESIZE] = {};
    if (!family || family->GetFamilyName(name) != Gdiplus::Ok)
        return std::wstring();
    return name;
}

// Dark pixels in a picture of white text on black: how much the text drew.
int InkedPixels(Gdiplus::FontFamily* family)
{
    Pixels p = VeskTest::RenderToDib(120, 30, [&](HDC dc) {
        Gdiplus::Graphics graphics(dc);
        graphics.Clear(Gdiplus::Color(0xFF000000));
        Gdiplus::Font font(family, 18.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawString(L"Vesk", -1, &font, Gdiplus::PointF(2, 2), &white);
    });
    int inked = 0;
    for (uint32_t px : p.argb)
        inked += (px & 0xFF) > 128;
    return inked;
}

} // namespace

// ---- loaders ----------------------------------------------------------

TEST(SkinPath, IsProgramFolderSkinsTheme)
{
    EXPECT_STREQ(Vesk::Internal::GetSkinPath().GetString(), (ProgramFolder() + L"skins\\theme1\\").c_str());
}

TEST(ImageLoaders, FilesThatAreNotImagesGiveNull)
{
    SkinFile text(L"not_an_image.png");
    ASSERT_TRUE(text.Text("this is not a picture"));
    SkinFile empty(L"empty.png");
    ASSERT_TRUE(empty.Text(""));
    const wchar_t* paths[] = { nullptr, L"", text.Path(), empty.Path(), L"Z:\\no\\such\\folder\\x.png" };
    for (const wchar_t* path : paths)
        EXPECT_EQ(MRender::LoadImageFromFile(CString(path)), nullptr) << (path ? path : L"(null)");

    SkinFile png(L"loader.png");
    ASSERT_TRUE(png.Png(7, 5));
    Gdiplus::Image* image = MRender::LoadImageFromFile(png.Path());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 7u);
    EXPECT_EQ(image->GetHeight(), 5u);
    delete image;
}

TEST(ImageLoaders, LibraryResourceImagesDecodeAndDraw)
{
    HMODULE lib = Vesk::Internal::LibraryModule();
    struct Case {
        unsigned id;
        const wchar_t* type;
        unsigned width, height;
    } cases[] = { { 101, L"PNG", 22, 20 }, { 102, L"png", 12, 72 } };
    for (const Case& c : cases) {
        Gdiplus::Image* image = MRender::LoadImageFromIDResource(c.id, c.type, lib);
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
        // The image reads its bytes while it draws: the copy behind it must
        // still be there now that the loader has returned.
        Pixels p = DrawImage(image, (int)c.width, (int)c.height);
        int coloured = 0;
        for (uint32_t px : p.argb)
            coloured += (px & 0x00FFFFFF) != 0;
        EXPECT_GT(coloured, 0) << c.id;
        VeskTest::SavePng(p, VeskTest::ArtifactPath(L"resource_png_" + std::to_wstring(c.id) + L".png"));
        delete image;
    }
    // The horizontal strip: an empty first frame, then yellows.
    Gdiplus::Image* image = MRender::LoadImageFromIDResource(101, L"PNG", lib);
    ASSERT_NE(image, nullptr);
    Pixels p = DrawImage(image, 22, 20);
    EXPECT_EQ(p.RgbAt(11, 2), 0u);
    EXPECT_EQ(p.RgbAt(11, 7), 0xE8B420u);
    EXPECT_EQ(p.RgbAt(11, 12), 0xFFD040u);
    delete image;

    EXPECT_EQ(MRender::LoadImageFromIDResource(999, L"PNG", lib), nullptr);
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, L"", lib), nullptr);
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, L"BMP", lib), nullptr);
    // The test program carries no image 101.
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, L"PNG", GetModuleHandleW(nullptr)), nullptr);
}

// Resource bytes that do not decode fail to load, as such a file does, and
// a window or control asking for them keeps what it had.
TEST(ImageLoaders, ResourceBytesThatDoNotDecodeGiveNull)
{
    HMODULE exe = GetModuleHandleW(nullptr);
    for (unsigned id : { 201u, 202u })
        EXPECT_EQ(nullptr, MRender::LoadImageFromIDResource(id, L"PNG", exe)) << id;

    VeskTest::HostWindow host;
    ASSERT_TRUE(host.Open(60, 40));
    EXPECT_EQ(0, host.pm.LoadBKImage(201, L"PNG"));
    EXPECT_EQ(nullptr, host.pm.m_pBKImage);
    EXPECT_EQ(nullptr, host.pm.AddImgResInfo(202, L"PNG", 1, 1));
}

TEST(ImageLoaders, IconOfAFile)
{
    // A system file with icons of its own.
    wchar_t shell[MAX_PATH] = {};
    GetSystemDirectoryW(shell, MAX_PATH);
    wcscat(shell, L"\\shell32.dll");
    HICON icon = MRender::LoadIconFromFile(shell);
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(icon);
    EXPECT_EQ(MRender::LoadIconFromFile(CString()), nullptr);
    EXPECT_EQ(MRender::LoadIconFromFile(CString(L'x', 400)), nullptr);
}

// ---- the window's image cache ----------------------------------------

TEST(ImageCache, OneRecordPerNameAndTheFirstCountWins)
{
    SkinFile file(L"strip120.png");
    ASSERT_TRUE(file.Png(120, 30));
    {
        PaintManager pm;
        ImgResInfo* first = pm.AddImgResInfo(file.Name(), 4);
        ASSERT_NE(first, nullptr);
        ImgResInfo* second = pm.AddImgResInfo(file.Name(), 2);
        EXPECT_EQ(second, first);
        EXPECT_EQ(first->nCount, 4u);
        EXPECT_EQ(first->nWidth, 30);
        EXPECT_EQ(first->nHeight, 30u);
        EXPECT_STREQ(first->strName.GetString(), file.Name());
        EXPECT_EQ(first->nResID, 0u);
        EXPECT_EQ(pm.m_mapImgRes.size(), 1u);

        // Another window decodes its own copy.
        PaintManager other;
        ImgResInfo* theirs = other.AddImgResInfo(file.Name(), 4);
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, first);
        EXPECT_NE(theirs->pImage, first->pImage);

        pm.ClearImgResInfo();
        EXPECT_TRUE(pm.m_mapImgRes.empty());
        // After a clear the file is loaded again.
        ImgResInfo* again = pm.AddImgResInfo(file.Name(), 3);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->nCount, 3u);
        EXPECT_EQ(again->nWidth, 40);
    }
}

TEST(ImageCache, FrameWidthIsImageWidthOverCount)
{
    struct Case {
        int width, height, count;
        int frameWidth;
        unsigned storedCount;
    } cases[] = {
        { 120, 30, 4, 30, 4 }, { 100, 30, 3, 33, 3 }, { 100, 30, 1, 100, 1 },
        // Counts below one are one frame, not a division by zero.
        { 100, 30, 0, 100, 1 }, { 100, 30, -3, 100, 1 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SkinFile file(L"frames" + std::to_wstring(n++) + L".png");
        ASSERT_TRUE(file.Png(c.width, c.height));
        PaintManager pm;
        ImgResInfo* info = pm.AddImgResInfo(file.Name(), c.count);
        ASSERT_NE(info, nullptr) << c.width << "/" << c.count;
        EXPECT_EQ(info->nWidth, c.frameWidth) << c.width << "/" << c.count;
        EXPECT_EQ(info->nHeight, (unsigned)c.height);
        EXPECT_EQ(info->nCount, c.storedCount);
        pm.ClearImgResInfo();
    }
}

TEST(ImageCache, NamesAreCaseSensitiveKeys)
{
    SkinFile file(L"Case.png");
    ASSERT_TRUE(file.Png(10, 10));
    PaintManager pm;
    // The file system finds the same file under both names; the cache keeps two.
    ImgResInfo* upper = pm.AddImgResInfo(L"restest_Case.png", 1);
    ImgResInfo* lower = pm.AddImgResInfo(L"restest_case.png", 1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(pm.m_mapImgRes.size(), 2u);
    EXPECT_EQ(pm.AddImgResInfo(L"restest_Case.png", 1), upper);
    pm.ClearImgResInfo();
}

TEST(ImageCache, FailuresAreNotCached)
{
    SkinFile file(L"late.png");
    SkinFile bad(L"bad.png");
    ASSERT_TRUE(bad.Text("GIF89a? no"));
    PaintManager pm;
    EXPECT_EQ(pm.AddImgResInfo(file.Name(), 2), nullptr);
    EXPECT_EQ(pm.AddImgResInfo(bad.Name(), 2), nullptr);
    EXPECT_EQ(pm.AddImgResInfo(static_cast<const wchar_t*>(nullptr), 2), nullptr);
    EXPECT_EQ(pm.AddImgResInfo(L"", 2), nullptr);
    EXPECT_TRUE(pm.m_mapImgRes.empty());

    ASSERT_TRUE(file.Png(20, 8));
    ImgResInfo* info = pm.AddImgResInfo(file.Name(), 2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nWidth, 10);
    EXPECT_EQ(info->nHeight, 8u);
    pm.ClearImgResInfo();
}

TEST(ImageCache, ResourceImagesArePerModuleAndKeyedById)
{
    PaintManager pm;
    ImgResInfo* lib = pm.AddImgResInfo(101, L"PNG", 1, 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->nWidth, 22);
    EXPECT_EQ(lib->nHeight, 20u);
    EXPECT_EQ(lib->nResID, 101u);
    EXPECT_TRUE(lib->strName.IsEmpty());
    // The type is not part of the key, and a later count is ignored.
    EXPECT_EQ(pm.AddImgResInfo(101, L"png", 5, 0), lib);
    EXPECT_EQ(lib->nCount, 1u);

    ImgResInfo* vertical = pm.AddImgResInfo(102, L"PNG", 4, 0);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->nWidth, 3);
    EXPECT_EQ(vertical->nHeight, 72u);

    // The test program has no image 101, and the library's is no fallback.
    EXPECT_EQ(pm.AddImgResInfo(101, L"PNG", 1, 1), nullptr);
    EXPECT_TRUE(pm.m_mapImgResApp.empty());
    {
        // A host module that does carry one: a record of its own.
        HostModule host(Vesk::Internal::LibraryModule());
        ImgResInfo* app = pm.AddImgResInfo(101, L"PNG", 2, 1);
        ASSERT_NE(app, nullptr);
        EXPECT_NE(app, lib);
        EXPECT_NE(app->pImage, lib->pImage);
        EXPECT_EQ(app->nWidth, 11);
    }
    EXPECT_EQ(pm.m_mapImgResApp.size(), 1u);
    EXPECT_EQ(pm.m_mapImgResDll.size(), 2u);

    EXPECT_EQ(pm.AddImgResInfo(999, L"PNG", 1, 0), nullptr);
    EXPECT_EQ(pm.AddImgResInfo(103, L"", 1, 0), nullptr);
    // Bytes that are not an image (a font) are no image record.
    EXPECT_EQ(pm.AddImgResInfo(117, L"TTF", 1, 0), nullptr);
    EXPECT_EQ(pm.m_mapImgResDll.size(), 2u);

    pm.ClearImgResInfo();
    EXPECT_TRUE(pm.m_mapImgResDll.empty());
    EXPECT_TRUE(pm.m_mapImgResApp.empty());
}

// ---- background image ------------------------------------------------

TEST(BackgroundImage, LoadsReplacesAndPaints)
{
    SkinFile file(L"back.png");
    ASSERT_TRUE(file.Png(40, 30, { 0xFF2080C0 }));
    VeskTest::HostWindow host;
    ASSERT_TRUE(host.Open(60, 40));
    PaintManager& pm = host.pm;
    pm.SetPaintPause(0);

    ASSERT_EQ(pm.LoadBKImage(CString(file.Name())), 1);
    ASSERT_NE(pm.m_pBKImage, nullptr);
    EXPECT_EQ(pm.m_nBKWidth, 40);
    EXPECT_EQ(pm.m_nBKHeight, 30);
    pm.Invalidate();
    Pixels shown = VeskTest::CaptureClient(host.Handle());
    VeskTest::SavePng(shown, VeskTest::ArtifactPath(L"background_image.png"));
    EXPECT_EQ(shown.RgbAt(10, 10), 0x2080C0u);

    // A failed load leaves no image: the previous one is gone as well.
    EXPECT_EQ(pm.LoadBKImage(CString(L"restest_no_such_back.png")), 0);
    EXPECT_EQ(pm.m_pBKImage, nullptr);
    EXPECT_EQ(pm.m_nBKWidth, 0);
    pm.Invalidate();
    shown = VeskTest::CaptureClient(host.Handle());
    // The back colour, RGB (3, 6, 11), within what the screen's depth keeps.
    uint32_t back = shown.RgbAt(10, 10);
    EXPECT_NEAR((int)(back >> 16), 3, 2);
    EXPECT_NEAR((int)((back >> 8) & 0xFF), 6, 2);
    EXPECT_NEAR((int)(back & 0xFF), 11, 2);

    EXPECT_EQ(pm.LoadBKImage(CString(file.Name())), 1);
    EXPECT_EQ(pm.LoadBKImage(CString()), 0);
    EXPECT_EQ(pm.m_pBKImage, nullptr);

    // The resource form reads the host module.
    EXPECT_EQ(pm.LoadBKImage(101, L"PNG"), 0);
    {
        HostModule module(Vesk::Internal::LibraryModule());
        EXPECT_EQ(pm.LoadBKImage(101, L"PNG"), 1);
        EXPECT_EQ(pm.m_nBKWidth, 22);
        EXPECT_EQ(pm.m_nBKHeight, 20);
        EXPECT_EQ(pm.LoadBKImage(999, L"PNG"), 0);
        EXPECT_EQ(pm.m_pBKImage, nullptr);
    }
    host.Close();
}

// ---- fonts -----------------------------------------------------------

TEST(Fonts, LibraryFacesReachGdiWhileTheWindowLives)
{
    const wchar_t* faces[] = { L"Open Sans", L"Open Sans Light", L"Open Sans Semibold" };
    bool installed = false;
    for (const wchar_t* face : faces)
        installed = installed || GdiKnowsFace(face);

    {
        VeskTest::HostWindow host;
        ASSERT_TRUE(host.Open(40, 40));
        EXPECT_EQ(host.pm.m_vecGDIFont.size(), 3u);
        for (const wchar_t* face : faces) {
            EXPECT_TRUE(GdiKnowsFace(face)) << face;
            EXPECT_EQ(GdiFaceOf(face), std::wstring(face));
        }
        host.Close();
        EXPECT_TRUE(host.pm.m_vecGDIFont.empty());
    }
    // Only when no one else provides them can their removal be seen.
    if (!installed) {
        for (const wchar_t* face : faces)
            EXPECT_FALSE(GdiKnowsFace(face)) << face;
    }

    PaintManager pm;
    pm.AddGDITempFont(999, L"TTF");
    pm.AddGDITempFont(117, L"");
    pm.AddGDITempFont(101, L"PNG");  // not a font
    EXPECT_TRUE(pm.m_vecGDIFont.empty());
}

TEST(Fonts, PrivateFamiliesFromResourceAndFile)
{
    PaintManager pm;
    Gdiplus::FontFamily* semibold = pm.AddTempFont(L"Semibold", 117u);
    ASSERT_NE(semibold, nullptr);
    EXPECT_EQ(FamilyName(semibold), L"Open Sans Semibold");
    EXPECT_EQ(pm.AddTempFont(L"Semibold", 117u), semibold);
    EXPECT_EQ(pm.FindTempFont(L"Semibold"), semibold);
    // The family still draws after the call that made it has returned.
    EXPECT_GT(InkedPixels(semibold), 20);

    // A font file: the library's Light face written out.
    HMODULE lib = Vesk::Internal::LibraryModule();
    HRSRC res = FindResourceW(lib, MAKEINTRESOURCEW(111), L"TTF");
    ASSERT_NE(res, nullptr);
    SkinFile ttf(L"light.ttf");
    ASSERT_TRUE(WriteBytes(ttf.Path(), LockResource(LoadResource(lib, res)), SizeofResource(lib, res)));
    Gdiplus::FontFamily* light = pm.AddTempFont(L"Open Sans Light", ttf.Path());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(FamilyName(light), L"Open Sans Light");
    EXPECT_GT(InkedPixels(light), 20);
    EXPECT_EQ(pm.m_mapTempFont.size(), 2u);

    SkinFile text(L"not_a_font.ttf");
    ASSERT_TRUE(text.Text("no glyphs here"));
    EXPECT_EQ(pm.AddTempFont(L"Broken", text.Path()), nullptr);
    EXPECT_EQ(pm.AddTempFont(L"Missing", L"Z:\\no\\such\\font.ttf"), nullptr);
    EXPECT_EQ(pm.AddTempFont(L"NoRes", 999u), nullptr);
    EXPECT_EQ(pm.AddTempFont(L"NotTtf", 101u), nullptr);
    EXPECT_EQ(pm.AddTempFont(nullptr, 117u), nullptr);
    EXPECT_EQ(pm.AddTempFont(L"", ttf.Path()), nullptr);
    EXPECT_EQ(pm.AddTempFont(L"NoFile", static_cast<const wchar_t*>(nullptr)), nullptr);
    EXPECT_EQ(pm.m_mapTempFont.size(), 2u);

    pm.ClearTempFont();
    EXPECT_TRUE(pm.m_mapTempFont.empty());
    // The collection let go of the file with its family.
    EXPECT_TRUE(DeleteFileW(ttf.Path()));
}

TEST(Fonts, FindTempFontCachesInstalledFaces)
{
    // Any face the system has; the first of the installed collection.
    Gdiplus::InstalledFontCollection installed;
    int count = installed.GetFamilyCount();
    ASSERT_GT(count, 0);
    std::vector<Gdiplus::FontFamily> families(count);
    int found = 0;
    ASSERT_EQ(installed.GetFamilies(count, families.data(), &found), Gdiplus::Ok);
    ASSERT_GT(found, 0);
    std::wstring face = FamilyName(&families[0]);
    ASSERT_FALSE(face.empty());

    PaintManager pm;
    Gdiplus::FontFamily* family = pm.FindTempFont(face.c_str());
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(FamilyName(family), face);
    EXPECT_EQ(pm.FindTempFont(face.c_str()), family);
    EXPECT_EQ(pm.FindTempFont(L"Vesk No Such Face 7"), nullptr);
    EXPECT_EQ(pm.FindTempFont(nullptr), nullptr);
    EXPECT_EQ(pm.FindTempFont(L""), nullptr);
    EXPECT_EQ(pm.m_mapTempFont.size(), 1u);
    pm.ClearTempFont();
}

// ---- image list ------------------------------------------------------

TEST(ImageList, InsertRules)
{
    SkinFile file(L"icons.png");
    ASSERT_TRUE(file.Png(40, 10));
    MImageList list;
    // On an empty list only -1 (append) is accepted.
    for (int index : { 0, 1, -2 })
        EXPECT_EQ(list.InsertImage(index, file.Path(), 1, 4), -1) << index;
    EXPECT_EQ(list.InsertImage(-1, file.Path(), 10, 4), 0);
    EXPECT_EQ(list.AddImage(file.Path(), 20, 4), 1);
    struct Case {
        int index, expected;
    } cases[] = { { 2, -1 }, { 5, -1 }, { -7, -1 }, { 1, 1 }, { 0, 0 }, { -1, 4 } };
    int id = 30;
    for (const Case& c : cases)
        EXPECT_EQ(list.InsertImage(c.index, file.Path(), id++, 4), c.expected) << c.index;
    EXPECT_EQ(list.GetImageCount(), 5);
    // Each inserted before the entry at its index: 33 at 1, then 34 at 0;
    // 35 appended.
    const unsigned order[] = { 34, 10, 33, 20, 35 };
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(list.GetItemImageData(i), nullptr);
        EXPECT_EQ(list.GetItemImageData(i)->nID, order[i]);
    }

    EXPECT_EQ(list.AddImage(nullptr, 1, 1), -1);
    EXPECT_EQ(list.AddImage(L"", 1, 1), -1);
    EXPECT_EQ(list.GetImageCount(), 5);
    EXPECT_EQ(list.DelAllImages(), 1);
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(list.InsertImage(0, file.Path(), 1, 1), -1);
}

TEST(ImageList, EntriesPathsAndIds)
{
    SkinFile file(L"entries.png");
    ASSERT_TRUE(file.Png(30, 12));
    std::wstring missing = SkinsFolder() + L"restest_missing_icon.png";
    MImageList list;
    EXPECT_EQ(list.GetIconSize().cx, 0);
    EXPECT_EQ(list.SetDrawImgSize(16, 14), 1);
    EXPECT_EQ(list.GetIconSize().cx, 16);
    EXPECT_EQ(list.GetIconSize().cy, 14);

    ASSERT_EQ(list.AddImage(file.Path(), 7, 3), 0);
    ASSERT_EQ(list.AddImage(missing.c_str(), 8, 2), 1);  // kept, without an image
    ASSERT_EQ(list.AddImage(file.Path(), 7, 0), 2);      // same id again; count 0 is one frame

    const Vesk::_M_IAMGELIST* first = list.GetItemImageData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->pImage, nullptr);
    EXPECT_EQ(first->nWidth, 10);
    EXPECT_EQ(first->nHeight, 12u);
    EXPECT_EQ(first->nCount, 3u);
    const Vesk::_M_IAMGELIST* lost = list.GetItemImageData(1);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->pImage, nullptr);
    EXPECT_EQ(lost->nWidth, 0);
    EXPECT_EQ(list.GetItemImageData(2)->nWidth, 30);
    EXPECT_EQ(list.GetItemImageData(2)->nCount, 1u);

    EXPECT_EQ(list.GetImageDataByID(7), first);
    EXPECT_EQ(list.GetImageDataByID(8), lost);
    EXPECT_EQ(list.GetImageDataByID(9), nullptr);
    EXPECT_STREQ(list.GetImagePath(1).GetString(), missing.c_str());
    EXPECT_STREQ(list.GetImagePathByID(7).GetString(), file.Path());
    EXPECT_TRUE(list.GetImagePathByID(9).IsEmpty());
    for (int index : { -1, 3, 1000 }) {
        EXPECT_EQ(list.GetItemImageData(index), nullptr);
        EXPECT_TRUE(list.GetImagePath(index).IsEmpty());
    }

    // Copies own their entries: emptying or destroying one leaves the other whole.
    MImageList copy(list);
    ASSERT_EQ(copy.GetImageCount(), 3);
    EXPECT_NE(copy.GetItemImageData(0), first);
    EXPECT_NE(copy.GetItemImageData(0)->pImage, first->pImage);
    EXPECT_EQ(copy.GetItemImageData(0)->nWidth, 10);
    EXPECT_EQ(copy.GetIconSize().cx, 16);
    MImageList assigned;
    assigned.AddImage(file.Path(), 99, 1);
    assigned = list;
    assigned = assigned;
    ASSERT_EQ(assigned.GetImageCount(), 3);
    EXPECT_EQ(assigned.GetImageDataByID(99), nullptr);
    list.DelAllImages();
    EXPECT_STREQ(copy.GetImagePath(2).GetString(), file.Path());
    EXPECT_EQ(assigned.GetItemImageData(1)->pImage, nullptr);
    Pixels p = VeskTest::RenderToDib(10, 12, [&](HDC dc) {
        Gdiplus::Graphics graphics(dc);
        copy.DrawItemIcon(&graphics, CRect(0, 0, 10, 12), 0);
        assigned.DrawItemIcon(&graphics, CRect(0, 0, 10, 12), 1);  // no image: nothing
    });
    EXPECT_EQ(p.RgbAt(5, 6), 0x3060A0u);
}

TEST(ImageList, DrawsStretchedAndFramed)
{
    SkinFile file(L"draw.png");
    const std::vector<uint32_t> colours = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
    ASSERT_TRUE(file.Png(40, 10, colours));
    MImageList list;
    ASSERT_EQ(list.AddImage(file.Path(), 1, 4), 0);

    const uint32_t grey = 0x404040;
    auto draw = [&](const std::function<void(Gdiplus::Graphics&)>& paint) {
        return VeskTest::RenderToDib(60, 40, [&](HDC dc) {
            Gdiplus::Graphics graphics(dc);
            graphics.Clear(Gdiplus::Color(0xFF000000 | grey));
            paint(graphics);
        });
    };

    // The first frame stretched over 40 x 30 at (10, 5).
    Pixels stretched = draw([&](Gdiplus::Graphics& g) { list.DrawItemIcon(&g, CRect(10, 5, 50, 35), 0); });
    VeskTest::SavePng(stretched, VeskTest::ArtifactPath(L"imagelist_stretched.png"));
    EXPECT_EQ(stretched.RgbAt(30, 20), 0xFF0000u);
    EXPECT_EQ(stretched.RgbAt(14, 9), 0xFF0000u);
    EXPECT_EQ(stretched.RgbAt(46, 31), 0xFF0000u);
    // The edges are the frame's own colour: nothing of the next frame bleeds
    // in. Wine's GDI+ applies the wrap mode at the image's edges, not at the
    // source cell's, so the neighbour frame still bleeds into the last column.
    if (!VeskTest::RunningOnWine()) {
        for (int y = 6; y < 34; ++y)
            EXPECT_EQ(stretched.RgbAt(49, y) & 0x00FF00, 0u) << y;
    }
    EXPECT_EQ(stretched.RgbAt(5, 20), grey);
    EXPECT_EQ(stretched.RgbAt(55, 20), grey);
    EXPECT_EQ(stretched.RgbAt(30, 38), grey);

    // One frame, unscaled and centred: a 10 x 10 square at (25, 15) of 60 x 40.
    struct Case {
        int frame;
        uint32_t colour;
    } cases[] = { { 0, 0xFF0000 }, { 1, 0x00FF00 }, { 2, 0x0000FF }, { 3, 0xFFFFFF }, { 4, 0xFFFFFF },
                  { 50, 0xFFFFFF }, { -1, 0xFF0000 } };
    for (const Case& c : cases) {
        Pixels framed = draw([&](Gdiplus::Graphics& g) { list.DrawItemIcon(&g, CRect(0, 0, 60, 40), 0, c.frame); });
        if (c.frame == 4)
            VeskTest::SavePng(framed, VeskTest::ArtifactPath(L"imagelist_frame_past_last.png"));
        EXPECT_EQ(framed.RgbAt(25, 15), c.colour) << c.frame;
        EXPECT_EQ(framed.RgbAt(34, 24), c.colour) << c.frame;
        EXPECT_EQ(framed.RgbAt(24, 20), grey) << c.frame;
        EXPECT_EQ(framed.RgbAt(35, 20), grey) << c.frame;
        EXPECT_EQ(framed.RgbAt(30, 14), grey) << c.frame;
        EXPECT_EQ(framed.RgbAt(30, 25), grey) << c.frame;
    }

    // Out-of-range indexes and a null graphics draw nothing.
    Pixels none = draw([&](Gdiplus::Graphics& g) {
        list.DrawItemIcon(&g, CRect(0, 0, 60, 40), 1);
        list.DrawItemIcon(&g, CRect(0, 0, 60, 40), -1, 0);
        list.DrawItemIcon(nullptr, CRect(0, 0, 60, 40), 0);
        list.DrawItemIcon(nullptr, CRect(0, 0, 60, 40), 0, 0);
    });
    for (uint32_t px : none.argb)
        ASSERT_EQ(px & 0x00FFFFFF, grey);
}
