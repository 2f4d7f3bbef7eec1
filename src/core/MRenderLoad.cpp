// Image loaders of MRender and the skins folder.
#include "core/MRender.h"

#include "core/Diagnostics.h"
#include "core/Internal.h"
#include "core/Manager.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

namespace Vesk {

namespace Internal {

CString GetSkinPath()
{
    // The buffer grows until the whole path fits: a program installed
    // deeper than MAX_PATH must not get a truncated folder.
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
        if (length == 0)
            return CString();
        if (length < buffer.size())
            break;
        if (buffer.size() >= 32768)
            return CString();
        buffer.resize(buffer.size() * 2);
    }
    // Drop the file name, keep the folder with its trailing backslash.
    DWORD folder = length;
    while (folder > 0 && buffer[folder - 1] != L'\\' && buffer[folder - 1] != L'/')
        --folder;
    CString strPath(buffer.data(), (int)folder);
    if (strPath.IsEmpty())
        return CString();
    if (strPath[strPath.GetLength() - 1] == L'/')
        strPath = strPath.Left(strPath.GetLength() - 1);
    if (strPath[strPath.GetLength() - 1] != L'\\')
        strPath += L'\\';
    strPath += L"skins\\";
    strPath += Manager::GetTheme();
    return strPath;
}

} // namespace Internal

namespace {

// GDI+ reads a file's header when it opens it and decodes the pixels only
// when they are first drawn: a file cut short, or one whose header claims
// more pixels than the process can hold, opens without complaint and then
// draws nothing, after the caller has let its previous image go. Drawing it
// once here makes GDI+ decode it (it keeps the pixels for later draws), so
// such a file fails to load instead.
bool Decodes(Gdiplus::Image& image)
{
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetWidth() == 0 || image.GetHeight() == 0)
        return false;
    Gdiplus::Bitmap probe(1, 1, PixelFormat32bppARGB);
    if (probe.GetLastStatus() != Gdiplus::Ok)
        return false;
    Gdiplus::Graphics graphics(&probe);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    return graphics.DrawImage(&image, Gdiplus::Rect(0, 0, 1, 1), 0, 0, (INT)image.GetWidth(),
                              (INT)image.GetHeight(), Gdiplus::UnitPixel) == Gdiplus::Ok;
}

} // namespace

Gdiplus::Image* MRender::LoadImageFromFile(CString strPath)
{
    if (strPath.IsEmpty())
        return nullptr;
    // GDI+ allocates its objects itself and answers null when it cannot.
    Gdiplus::Image* pImage = new Gdiplus::Image(strPath.GetString());
    // A missing file or one GDI+ cannot decode still yields an object; it is
    // of no use to anyone, so it goes at once.
    if (!pImage || !Decodes(*pImage)) {
        delete pImage;
        if (GetFileAttributesW(strPath.GetString()) == INVALID_FILE_ATTRIBUTES)
            Internal::NoteOnce(nullptr, L"the image file \"%ls\" does not exist; nothing was loaded",
                               strPath.GetString());
        else
            Internal::NoteOnce(nullptr, L"the image file \"%ls\" could not be decoded; nothing was loaded",
                               strPath.GetString());
        return nullptr;
    }
    return pImage;
}

Gdiplus::Image* MRender::LoadImageFromIDResource(unsigned int uResID, CString strType, HMODULE hModule)
{
    if (strType.IsEmpty())
        return nullptr;
    HRSRC hResInfo = FindResourceW(hModule, MAKEINTRESOURCEW(uResID), strType.GetString());
    if (!hResInfo)
        return nullptr;
    DWORD dwSize = SizeofResource(hModule, hResInfo);
    HGLOBAL hResData = LoadResource(hModule, hResInfo);
    const void* pData = hResData ? LockResource(hResData) : nullptr;
    if (!pData || dwSize == 0) {
        if (hResData)
            FreeResource(hResData);
        return nullptr;
    }

    // GDI+ reads the image from its stream for as long as the image lives,
    // so the copy of the bytes belongs to the stream: the stream frees it
    // when GDI+ lets go of its last reference, that is when the image is
    // deleted.
    HGLOBAL hBuffer = GlobalAlloc(GMEM_MOVEABLE, dwSize);
    void* pBuffer = hBuffer ? GlobalLock(hBuffer) : nullptr;
    if (!pBuffer) {
        if (hBuffer)
            GlobalFree(hBuffer);
        FreeResource(hResData);
        return nullptr;
    }
    memcpy(pBuffer, pData, dwSize);
    GlobalUnlock(hBuffer);
    FreeResource(hResData);

    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(hBuffer, TRUE, &pStream)) || !pStream) {
        GlobalFree(hBuffer);
        return nullptr;
    }
    // Bytes that do not decode fail here, as a file's do.
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(pStream);
    pStream->Release();
    if (pImage && !Decodes(*pImage)) {
        delete pImage;
        return nullptr;
    }
    return pImage;
}

HICON MRender::LoadIconFromFile(CString strPath)
{
    // ExtractAssociatedIconW may write the path of the associated program
    // back into its argument, so it gets a buffer of its own.
    if (strPath.IsEmpty() || strPath.GetLength() >= MAX_PATH)
        return nullptr;
    wchar_t szPath[MAX_PATH];
    memcpy(szPath, strPath.GetString(), (strPath.GetLength() + 1) * sizeof(wchar_t));
    WORD wIndex = 0;
    return ExtractAssociatedIconW(nullptr, szPath, &wIndex);
}

} // namespace Vesk
