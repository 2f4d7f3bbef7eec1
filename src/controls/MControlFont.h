#pragma once

#include "controls/MControl.h"
#include "core/Gdiplus.h"

namespace Vesk {

struct ImgResInfo;

// Base of every control that shows a title or a skin image: the title, a
// font description (face, size, style), the text colour with its brush,
// alignment, the text rendering hint, a cached GDI font, a GDI+ font family
// and one image strip from the window's image cache. It draws nothing itself;
// each derived control draws with these members.
//
// Image strips: one image holds m_nImageCount frames of equal width side by
// side; the frame width is image width / count, every frame the full height.
// Frame i is the cell (i * m_nImageWidth, 0, m_nImageWidth, m_nImageHeight).
// The strip belongs to the paint manager's cache, never to the control.
//
// Face and size are copied from Manager when the control is made; later
// changes of the process defaults do not reach existing controls.
//
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API MControlFont : public MControl {
public:
    MControlFont(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                 int bVisible = 1, int bEnabled = 1, int bResponse = 1);
    // A copy shares the image strip (the cache owns it) and makes its own
    // brush, GDI font and font family.
    MControlFont(const MControlFont& other);
    MControlFont& operator=(const MControlFont& other);
    ~MControlFont() override;

    virtual void SetTextFont(CString strFontName);
    virtual void SetTextColor(Gdiplus::Color clrText);
    // A strip from an image resource of the host program.
    virtual int SetImage(unsigned int uResID, CString strType, int nCount);
    // A strip from a file of the skins folder.
    virtual int SetImage(const wchar_t* pszFileName, int nCount);
    virtual void SetControlTitle(const wchar_t* pszTitle);
    virtual CString GetControlTitle();

    // Title: SetTitle discards the GDI font and repaints; SetControlTitle
    // only stores.
    void SetTitle(const wchar_t* pszTitle);
    CString GetTitle();

    // Alignment codes are DrawTextW flag values: horizontal 0 left, 1 centre,
    // 2 right; vertical 0 top, 4 centre, 8 bottom. A change repaints.
    void SetAlignment(unsigned int uAlignment);
    void SetVAlignment(unsigned int uVAlignment);
    void SetAlignment(unsigned int uAlignment, unsigned int uVAlignment);
    void GetAlignment(unsigned int& uAlignment, unsigned int& uVAlignment) const;

    // Font: SetFont, SetFontName and SetFontWidth discard the cached GDI
    // font; SetTextFont and SetFontStyle keep it until the next discard.
    void SetFont(const wchar_t* pszFontName, int nFontWidth, Gdiplus::FontStyle nFontStyle);
    void SetFontName(CString strFontName);
    CString GetTextFont() const;
    void SetFontWidth(int nFontWidth);
    int GetFontWidth() const { return m_nFontWidth; }
    void SetFontStyle(Gdiplus::FontStyle nFontStyle) { m_nFontStyle = nFontStyle; }
    Gdiplus::FontStyle GetFontStyle() const { return m_nFontStyle; }
    Gdiplus::Color GetTextColor() const { return m_clrText; }
    void SetTextRenderingHint(Gdiplus::TextRenderingHint nHint) { m_nTextRenderingHint = nHint; }
    Gdiplus::TextRenderingHint GetTextRenderingHint() const { return m_nTextRenderingHint; }

    // The GDI font of the face, size and style, made on first use and kept
    // until discarded. Owned by the control.
    HFONT GetGDIFont();
    void ClearGDIFont();
    // A family of the face for this control (owned by it; null without a
    // paint manager or when the face is neither cached, installed nor one of
    // the library's own).
    Gdiplus::FontFamily* GetFontFamily(const wchar_t* pszFontName);

    // Stores the count only: the frame width stays that of the strip taken.
    void SetImageCount(int nCount) { m_nImageCount = nCount; }
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    // 1 when the control has an image strip to draw.
    int HasImage() const { return m_pImage ? 1 : 0; }
    const wchar_t* GetImagePath() const { return m_strImagePath; }

    // An image strip the control owns (icons, second looks), read straight
    // from a file of the skins folder. On success the image it replaces is
    // deleted, the frame size is width / count (a count below 1 counts as 1)
    // by height, and 1 is returned. A file that is missing, not an image, or
    // too narrow for one pixel per frame returns 0 and changes nothing.
    static int LoadOwnedStrip(const wchar_t* pszFileName, int nCount, Gdiplus::Image*& pImage, int& nFrameWidth,
                              int& nFrameHeight);
    // The same from an image resource (type such as L"PNG") of hModule.
    static int LoadOwnedStrip(unsigned int uResID, const wchar_t* pszType, HMODULE hModule, int nCount,
                              Gdiplus::Image*& pImage, int& nFrameWidth, int& nFrameHeight);
    // A copy of an owned image for a copied control (null for null).
    static Gdiplus::Image* CloneOwnedImage(Gdiplus::Image* pImage);
    // Frame nFrame (fw x fh, frames side by side) of any strip, unscaled with
    // its top-left at (x, y); nothing for a missing image, an empty frame or
    // a frame outside the image.
    static void DrawFrameOf(Gdiplus::Graphics& graphics, Gdiplus::Image* pImage, int fw, int fh, int nFrame, int x,
                            int y);
    // The same frame stretched into rc keeping nCorner-pixel corners
    // unscaled, drawn into a device context: with GDI where the image is a
    // bitmap (far cheaper), else with GDI+.
    static void DrawFrameOf(HDC hdc, Gdiplus::Image* pImage, int fw, int fh, int nFrame, const CRect& rc,
                            int nCorner);

protected:
    // The text colour as a GDI colour (alpha dropped).
    COLORREF GetGDITextColor() const;

    // Draws one line of text into rc of hdc in the control's font and
    // alignment, cut with an ellipsis when it does not fit: with GDI in the
    // cached GDI font, or, when m_bGDIText is 0, with GDI+ in the control's
    // family, size, style and rendering hint (no family: no text). The text
    // colour is the control's unless another is given (states drawn side by
    // side often differ only in it).
    void DrawControlText(HDC hdc, const RECT& rc, const wchar_t* pszText);
    void DrawControlText(HDC hdc, const RECT& rc, const wchar_t* pszText, Gdiplus::Color clrText);
    // The size of one line of text as DrawControlText draws it.
    CSize MeasureControlText(const wchar_t* pszText);

    // Frame nFrame of the image strip: unscaled with its top-left at (x, y),
    // or stretched into rc keeping nCorner-pixel corners unscaled. Nothing
    // is drawn without a strip, for a frame of zero size, or for a frame
    // that lies outside the image.
    void DrawStripFrame(Gdiplus::Graphics& graphics, int nFrame, int x, int y);
    void DrawStripFrame(Gdiplus::Graphics& graphics, int nFrame, const CRect& rc, int nCorner);
    // The stretched frame drawn straight into a device context: with GDI
    // where the strip is a bitmap (far cheaper), else with GDI+.
    void DrawStripFrame(HDC hdc, int nFrame, const CRect& rc, int nCorner);
    // The same with four borders kept unscaled (left, top, right, bottom):
    // skins whose one side holds a picture (a combo's arrow).
    void DrawStripFrame(HDC hdc, int nFrame, const CRect& rc, int nLeft, int nTop, int nRight, int nBottom);

    CString m_strTitle;
    CString m_strFontName;
    CString m_strImagePath;
    int m_nFontWidth;
    Gdiplus::Color m_clrText;
    Gdiplus::SolidBrush* m_pTextBrush;
    Gdiplus::FontStyle m_nFontStyle;
    Gdiplus::FontFamily* m_pFontFamily;
    unsigned int m_uAlignment;
    unsigned int m_uVAlignment;
    Gdiplus::TextRenderingHint m_nTextRenderingHint;
    HFONT m_hGDIFont;
    int m_bGDIText;
    Gdiplus::Image* m_pImage;
    int m_nImageWidth;
    int m_nImageHeight;
    int m_nImageCount;

private:
    void TakeImage(const ImgResInfo* pInfo, int nCount);
    void CopyFontProperties(const MControlFont& other);
};

namespace Internal {
// The GDI font of the controls: the system GUI font's logical font with the
// face (cut to fit), the height -size and the Gdiplus::FontStyle bits (bold
// heavier, underline, italic). Owned by the caller.
HFONT CreateControlFont(const wchar_t* pszFace, int nSize, int nStyle);
} // namespace Internal

} // namespace Vesk
