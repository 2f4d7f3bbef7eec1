// The factory table: every class name the window's and the panel's
// factories know, and the creator of each. A control family joins by giving
// its entries their creators (one line each) and including its header here.
#include "windows/ControlFactory.h"

#include "buttons/PushButtons.h"
#include "buttons/StatusButtons.h"
#include "buttons/ToggleButtons.h"
#include "device/MouseFunction.h"
#include "lists/ComboBox.h"
#include "lists/Menu.h"
#include "lists/Tabs.h"
#include "controls/MScrollView.h"
#include "core/Diagnostics.h"
#include "core/Lock.h"
#include "display/Pictures.h"
#include "display/Progress.h"
#include "display/Text.h"
#include "input/Edit.h"
#include "input/NumberEdit.h"
#include "input/RichEditVariants.h"
#include "input/SpinBox.h"

#include <cwchar>
#include <vector>

namespace Vesk {

namespace {

struct FactoryEntry {
    const wchar_t* pszName;
    Internal::ControlCreator pfnCreate;
    int nUsers;  // which factories accept the name (Internal::FactoryUser bits)
};

const int kBoth = Internal::kFactoryManager | Internal::kFactoryPanel;
const int kManagerOnly = Internal::kFactoryManager;
const int kPanelOnly = Internal::kFactoryPanel;

// The class names the factories know. Names are unique, so the order does
// not decide anything. A family switches its name on by putting its creator
// in the entry (the templates of ControlFactory.h); names without one create
// nothing yet. The window's factory and the panel's accept different sets.
std::vector<FactoryEntry>& FactoryTable()
{
    static std::vector<FactoryEntry> s_table = {
        { L"CArea", Factory::VisibleOne<CArea>, kBoth },
        { L"MText", Factory::TitleVisible<MText>, kBoth },
        { L"MPicture", Factory::VisibleSecond<MPicture>, kBoth },
        { L"CPhotoFrame", Factory::VisibleSecond<CPhotoFrame>, kBoth },
        { L"CSliderPicture", Factory::VisibleSecond<CSliderPicture>, kBoth },
        { L"CGifPicture", Factory::VisibleSecond<CGifPicture>, kBoth },
        { L"MProgress", Factory::VisibleSecond<MProgress>, kBoth },
        { L"MSlider", nullptr, kBoth },
        { L"LightSlider", nullptr, kBoth },
        { L"DPISlider", nullptr, kBoth },
        { L"MLevelCtrl", nullptr, kBoth },
        { L"MButton", Factory::TitleVisibleSecond<MButton>, kBoth },
        { L"CImageButton", Factory::TitleVisibleSecond<CImageButton>, kBoth },
        { L"CTextButton", Factory::TitleVisibleSecond<CTextButton>, kBoth },
        { L"CCheckButton", Factory::TitleVisibleSecond<CCheckButton>, kBoth },
        { L"CRadioButton", Factory::TitleVisibleSecond<CRadioButton>, kBoth },
        { L"CSelectButton", Factory::TitleVisibleSecond<CSelectButton>, kBoth },
        { L"CColorButton", nullptr, kBoth },
        { L"MSpinButton", Factory::VisibleSecond<MSpinButton>, kBoth },
        { L"CSpinButton", Factory::VisibleSecond<CSpinButton>, kBoth },
        { L"CSwitchButton", Factory::VisibleSecond<CSwitchButton>, kBoth },
        { L"CIconButton", Factory::TitleVisibleSecond<CIconButton>, kBoth },
        { L"CTimerButton", Factory::TitleVisibleSecond<CTimerButton>, kBoth },
        { L"CHelpButton", Factory::TitleVisibleSecond<CHelpButton>, kBoth },
        { L"MEdit", Factory::TitleVisibleSecond<MEdit>, kBoth },
        { L"MRichEdit", Factory::TitleVisibleSecond<MRichEdit>, kBoth },
        { L"MEditEx", Factory::TitleVisibleSecond<MEditEx>, kBoth },
        { L"MComboBox", Factory::VisibleSecond<MComboBox>, kBoth },
        { L"MTabCtrl", Factory::VisibleSecond<MTabCtrl>, kBoth },
        { L"MTabLayout", Factory::Visible<MTabLayout>, kBoth },
        { L"MListBox", nullptr, kBoth },
        { L"DListBox", nullptr, kBoth },
        { L"MPalette", nullptr, kBoth },
        { L"CColorPalette", nullptr, kBoth },
        { L"CColorSelect", nullptr, kBoth },
        { L"CirclePalette", nullptr, kBoth },
        { L"MenuItem", Factory::TitleVisibleOne<MenuItem>, kBoth },
        { L"CComboBoxList", Factory::VisibleOne<CComboBoxList>, kManagerOnly },
        { L"TextCheckButton", Factory::TitleVisibleOne<TextCheckButton>, kManagerOnly },
        { L"CDeviceState", nullptr, kManagerOnly },
        { L"BatteryCtrl", nullptr, kManagerOnly },
        { L"UpgradeButton", Factory::TitleVisibleOne<UpgradeButton>, kPanelOnly },
        { L"DownloadButton", Factory::TitleVisibleOne<DownloadButton>, kPanelOnly },
        { L"MacroList", nullptr, kPanelOnly },
        { L"CRecordList", nullptr, kPanelOnly },
        { L"DPIControl", nullptr, kPanelOnly },
        { L"LongPressButton", Factory::TitleVisibleOne<LongPressButton>, kPanelOnly },
        { L"MouseKeyCtrl", nullptr, kPanelOnly },
        { L"MouseCtrl", nullptr, kPanelOnly },
        { L"ColorButtonEx", nullptr, kPanelOnly },
        { L"MComboBox2", Factory::VisibleOne<MComboBox2>, kPanelOnly },
        { L"MButton2", Factory::VisibleOne<MButton2>, kPanelOnly },
        { L"MButton3", Factory::VisibleOne<MButton3>, kPanelOnly },
        { L"PaletteBar", nullptr, kPanelOnly },
        { L"NumberEdit", Factory::Visible<NumberEdit>, kPanelOnly },
        { L"NumberEdit2", Factory::Visible<NumberEdit2>, kPanelOnly },
        // Names of the library's own beyond the classic set.
        { L"MScrollView", Factory::Visible<MScrollView>, kBoth },
    };
    return s_table;
}

CRITICAL_SECTION& FactoryLock()
{
    static CRITICAL_SECTION* s_cs = [] {
        auto* cs = new CRITICAL_SECTION;
        InitializeCriticalSection(cs);
        return cs;
    }();
    return *s_cs;
}

// Why a factory made nothing, for the developer: a name no factory knows
// (names match exactly, case and all), one the other factory makes, or one
// whose family is not part of this build of the library.
void NoteUnmade(const wchar_t* pszClassName, int nUser)
{
    if (!pszClassName || !*pszClassName) {
        Internal::NoteOnce(nullptr, L"CreateControl was given no class name; it returns null");
        return;
    }
    const wchar_t* pszFactory = nUser == Internal::kFactoryPanel ? L"a panel's" : L"the window's";
    const FactoryEntry* pEntry = nullptr;
    {
        ScopedLock lock(FactoryLock());
        for (const FactoryEntry& entry : FactoryTable())
            if (wcscmp(entry.pszName, pszClassName) == 0)
                pEntry = &entry;
    }
    if (!pEntry)
        Internal::NoteOnce(nullptr,
                           L"no control class is named \"%ls\" (class names match exactly, case and all); "
                           L"CreateControl returns null",
                           pszClassName);
    else if (!(pEntry->nUsers & nUser))
        Internal::NoteOnce(nullptr, L"%ls CreateControl does not make \"%ls\" (the other factory does); it returns null",
                           pszFactory, pszClassName);
    else
        Internal::NoteOnce(nullptr, L"\"%ls\" is not in this build of the library yet; CreateControl returns null",
                           pszClassName);
}

} // namespace

namespace Internal {

void RegisterControlClassForTesting(const wchar_t* pszClassName, ControlCreator pfnCreate)
{
    if (!pszClassName || !*pszClassName)
        return;
    ScopedLock lock(FactoryLock());
    for (FactoryEntry& entry : FactoryTable()) {
        if (wcscmp(entry.pszName, pszClassName) == 0) {
            entry.pfnCreate = pfnCreate;
            return;
        }
    }
    // Names are kept for the process's life; a copy is made once. A new
    // name is known to both factories.
    size_t n = wcslen(pszClassName) + 1;
    wchar_t* pszCopy = new wchar_t[n];
    wmemcpy(pszCopy, pszClassName, n);
    FactoryTable().push_back(FactoryEntry{ pszCopy, pfnCreate, kBoth });
}

MControl* MakeControl(const wchar_t* pszClassName, int nUser, MObject* pParent, unsigned int uID, CRect rect,
                      const wchar_t* pszTitle, int bVisible, int nSecond)
{
    ControlCreator pfnCreate = FindControlCreator(pszClassName, nUser);
    if (!pfnCreate) {
        NoteUnmade(pszClassName, nUser);
        return nullptr;
    }
    return pfnCreate(pParent, uID, rect, pszTitle ? pszTitle : L"", bVisible, nSecond);
}

ControlCreator FindControlCreator(const wchar_t* pszClassName, int nUser)
{
    if (!pszClassName || !*pszClassName)
        return nullptr;
    ScopedLock lock(FactoryLock());
    for (const FactoryEntry& entry : FactoryTable())
        if (wcscmp(entry.pszName, pszClassName) == 0)
            return (entry.nUsers & nUser) ? entry.pfnCreate : nullptr;
    return nullptr;
}

} // namespace Internal

} // namespace Vesk
