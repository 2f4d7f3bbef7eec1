// The default images of the control families: the table a family joins with
// one line, in the order in which classes are tried (a class before the one
// it derives from). docs/skin.md lists the same.
#include "controls/DefaultLook.h"

#include "buttons/PushButtons.h"
#include "buttons/StatusButtons.h"
#include "buttons/ToggleButtons.h"
#include "display/Pictures.h"
#include "display/Progress.h"
#include "input/RichEditVariants.h"

namespace Vesk {
namespace Internal {

namespace {

struct LookEntry {
    bool (*pfnIs)(MControl* pControl);
    const wchar_t* pszFile;  // null: the family has no default image
    int nCount;
};

template <class T>
bool Is(MControl* pControl)
{
    return dynamic_cast<T*>(pControl) != nullptr;
}

const LookEntry kLooks[] = {
    // Image buttons show a glyph of the host's choosing: no default fits.
    { Is<CImageButton>, nullptr, 0 },
    { Is<LongPressButton>, nullptr, 0 },
    { Is<MButton>, L"btn_push.png", 4 },
    { Is<CIconButton>, L"btn_push.png", 4 },
    { Is<CHelpButton>, L"btn_help.png", 1 },
    { Is<CCheckButton>, L"chk_check.png", 8 },
    { Is<CRadioButton>, L"chk_radio.png", 8 },
    { Is<CSelectButton>, L"btn_select.png", 4 },
    { Is<TextCheckButton>, L"btn_textcheck.png", 8 },
    { Is<CTimerButton>, L"btn_push.png", 4 },
    { Is<UpgradeButton>, L"btn_upgrade.png", 4 },
    { Is<DownloadButton>, L"btn_download.png", 4 },
    { Is<CPhotoFrame>, L"img_photo_ring.png", 2 },
    { Is<MProgress>, L"img_progress.png", 2 },
    // Pictures show the host's own images: no default fits.
    { Is<MPicture>, nullptr, 0 },
    { Is<CSliderPicture>, nullptr, 0 },
    { Is<CGifPicture>, nullptr, 0 },
    // The log-on field draws a line, not a frame.
    { Is<CLogonEdit>, nullptr, 0 },
    { Is<MRichEdit>, L"edit_rich.png", 4 },
};

} // namespace

void TakeDefaultLook(MControl* pControl)
{
    if (!pControl)
        return;
    // The switch draws two strips of its own, one per value.
    if (auto* pSwitch = dynamic_cast<CSwitchButton*>(pControl)) {
        if (!pSwitch->HasImage())
            pSwitch->SetImage(L"switch_on.png", L"switch_off.png", 4);
        return;
    }
    for (const LookEntry& look : kLooks) {
        if (!look.pfnIs(pControl))
            continue;
        auto* pFont = static_cast<MControlFont*>(pControl);
        if (look.pszFile && !pFont->HasImage())
            pFont->SetImage(look.pszFile, look.nCount);
        return;
    }
}

} // namespace Internal
} // namespace Vesk
