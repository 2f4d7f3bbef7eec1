/*
 * Builds the Macros page as one panel with two columns of controls and answers the reports they
 * send. Create makes the panel first, because the labels, editors and buttons are its children,
 * and keeps pointers to the notes editor and the file line. A click on Load or Save arrives in
 * OnReport, which has the notes editor read or write the file and shows the outcome in the file
 * line. Those pointers are null until Create has run, so the other methods test them first.
 */
#include "MacrosPage.h"

#include <cwchar>
#include <string>

using namespace Vesk;

namespace Sample {

namespace {

const int kLabelHeight = 20;
const int kRowGap = 10;
const int kSectionGap = 16;
const int kNotesHeight = 100;

// "notes.rtf" in the program's folder.
std::wstring NotesPath()
{
    wchar_t szPath[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    // A return of 0 means the call failed and MAX_PATH that the path was cut short. Both give an
    // empty path here, so the answer becomes the bare file name, which Windows resolves against
    // the current directory.
    std::wstring path(szPath, n < MAX_PATH ? n : 0);
    const size_t slash = path.find_last_of(L"\\/");
    // The slash is kept: "C:\Apps\sample.exe" has its last one at index 7, so the first 8
    // characters, "C:\Apps\", remain.
    path = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    return path + L"notes.rtf";
}

// The editors of a dark skin: the skin's field, light text in the regular
// face. A single-line field centres a 16-pixel line, which a 12-pixel face
// fills.
void DarkField(MRichEdit* pEdit, int nSize)
{
    // The name field and the repeat count are passed here too, so their classes must stay derived
    // from MRichEdit.
    pEdit->SetImage(L"edit_rich.png", 4);
    pEdit->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
    pEdit->SetFontWidth(nSize);
    pEdit->SetTextFont(L"Open Sans");
}

} // namespace

MPanel* MacrosPage::Create(MDialog* pDialog, PaintManager* pManager, CRect rcPage)
{
    m_pPanel = new MPanel(pDialog, kIdPanel, rcPage);
    pManager->AddControl(m_pPanel, 1);

    int left = rcPage.left, y = rcPage.top;
    // Labels take their ids in call order: the six made below get 520 to 525. OnReport claims ids
    // up to 551, which bounds how many can be added.
    unsigned int nLabel = kIdLabelFirst;
    auto label = [&](CRect rc, const wchar_t* pszText, Gdiplus::ARGB clr, const wchar_t* pszFont = L"Open Sans Semibold") {
        MText* pLabel = NewLabel(m_pPanel, nLabel++, rc, pszText, pszFont, 13, clr);
        // NewLabel only constructs and sets up the label, so joining the panel's list and getting
        // the manager are done by hand.
        m_pPanel->GetControls()->push_back(pLabel);
        pLabel->SetManager(pManager);
        return pLabel;
    };
    // Callers cast the result to the class named in pszClass without a check, so the name and the
    // cast must change together.
    auto create = [&](const wchar_t* pszClass, unsigned int uID, CRect rc, const wchar_t* pszTitle) {
        return m_pPanel->CreateControl(pszClass, uID, rc, pszTitle, 1, 1);
    };

    // Left column: the macro.
    label(CRect(left, y, left + 300, y + kLabelHeight), L"Macro name", Palette::kTextPrimary);
    // y is the top of the next row. From the page's top, the name field starts at 20 + 10 = 30 and
    // the next label at 30 + 36 + 16 = 82.
    y += kLabelHeight + kRowGap;
    // The factory's title is the editor's placeholder.
    auto* pName = static_cast<MEditEx*>(create(L"MEditEx", kIdName, CRect(left, y, left + 300, y + 36),
                                               L"Name of the macro"));
    DarkField(pName, 12);
    pName->SetControlTitle(L"Triple tap");
    y += 36 + kSectionGap;

    label(CRect(left, y, left + 300, y + kLabelHeight), L"Repeat count", Palette::kTextPrimary);
    y += kLabelHeight + kRowGap;
    auto* pRepeat = static_cast<CSpinButton*>(create(L"CSpinButton", kIdRepeat, CRect(left, y, left + 96, y + 24),
                                                     nullptr));
    DarkField(pRepeat, 12);
    pRepeat->SetRange(1, 99);
    pRepeat->SetCurValue(3);
    label(CRect(left + 108, y + 2, left + 300, y + 22), L"times, 1 to 99", Palette::kTextSecondary, L"Open Sans");
    y += 24 + kSectionGap;

    label(CRect(left, y, left + 300, y + kLabelHeight), L"Notes", Palette::kTextPrimary);
    y += kLabelHeight + kRowGap;
    m_pNotes = static_cast<MRichEdit*>(create(L"MRichEdit", kIdNotes, CRect(left, y, left + 400, y + kNotesHeight),
                                              L"Notes about this macro"));
    DarkField(m_pNotes, 13);
    m_pNotes->SetLimitText(0);
    m_pNotes->SetTooltip(L"Right-click for Undo, Cut, Copy, Paste, Clear and Select all");
    m_pNotes->SetControlTitle(L"Fires three quick left clicks, 40 ms apart.\r"
                              L"Bound to the thumb button in the shooter profile.\r"
                              L"Keep the delays above 30 ms: some games drop faster clicks.\r"
                              L"Recorded on the desk mat; re-record on the glass pad.\r"
                              L"Last tested with firmware 1.4.2.\r"
                              L"Next: a variant with a 60 ms pause for the slower games.\r"
                              L"Export it to the team's shared profile when it is final.");
    m_pNotes->HomeUp();
    y += kNotesHeight + kRowGap;
    auto* pLoad = static_cast<MButton*>(create(L"MButton", kIdLoad, CRect(left, y, left + 96, y + 32), L"Load"));
    auto* pSave = static_cast<MButton*>(create(L"MButton", kIdSave, CRect(left + 108, y, left + 204, y + 32),
                                               L"Save"));
    for (MButton* p : { pLoad, pSave }) {
        p->SetImage(L"btn_push.png", 4);
        p->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
    }
    // This line reaches x = 520, past the right column's start at 460. They do not collide: that
    // column's last field ends 146 below the page's top, and this line starts at 298.
    m_pFileLine = label(CRect(left + 216, y + 6, left + 520, y + 26), L"notes.rtf beside the program",
                        Palette::kTextSecondary, L"Open Sans");

    // Right column: the sync account, clear of the Settings page's banner,
    // which slides in at the top right of the panel.
    left = rcPage.left + 460;
    y = rcPage.top;
    label(CRect(left, y, left + 270, y + kLabelHeight), L"Sync account", Palette::kTextPrimary);
    y += kLabelHeight + kRowGap;
    const struct {
        unsigned int uID;
        const wchar_t* pszLabel;
        bool bPassword;
    } fields[] = { { kIdAccount, L"Account", false }, { kIdPassword, L"Password", true } };
    for (const auto& f : fields) {
        // Constructed by hand: no factory makes a log-on field.
        auto* pField = new CLogonEdit(m_pPanel, f.uID, CRect(left, y, left + 270, y + 50), f.pszLabel);
        m_pPanel->GetControls()->push_back(pField);
        pField->SetManager(pManager);
        pField->SetIconImage(L"icon_logon.png", 1);
        pField->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
        pField->SetTextFont(L"Open Sans");
        if (f.bPassword) {
            pField->SetPassword(1);
            pField->SetControlTitle(L"hunter22");
        }
        y += 50 + kSectionGap;
    }
    m_pPanel->SetControlRect(rcPage);
    return m_pPanel;
}

void MacrosPage::SetVisible(int bVisible)
{
    if (m_pPanel)
        m_pPanel->SetVisible(bVisible);
}

void MacrosPage::ShowFileResult(bool bSaved, long lResult)
{
    // 0 is success; anything else is the error of opening, reading or writing.
    wchar_t szLine[96];
    // The longest text, with an error such as -2147483648, is 44 characters, so 96 leaves ample
    // room.
    if (lResult == 0)
        swprintf(szLine, 96, L"%ls notes.rtf", bSaved ? L"Saved" : L"Loaded");
    else
        swprintf(szLine, 96, L"Could not %ls notes.rtf (error %ld)", bSaved ? L"save" : L"load", lResult);
    if (m_pFileLine)
        m_pFileLine->SetTitle(szLine);
}

int MacrosPage::OnReport(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    // The code is tested as well as the id, so other reports from the two buttons start no file
    // access.
    if (uCode == kCodeClick && m_pNotes && (uID == kIdLoad || uID == kIdSave)) {
        const std::wstring path = NotesPath();
        if (uID == kIdLoad)
            ShowFileResult(false, m_pNotes->LoadRtf(path.c_str()));
        else
            ShowFileResult(true, m_pNotes->SaveRtf(path.c_str()));
        return 1;
    }
    // Ids 500 to 551 are claimed whatever the code, so that the dialog does not pass this page's
    // reports on to its base class.
    return uID >= kIdPanel && uID < kIdLabelFirst + 32 ? 1 : 0;
}

} // namespace Sample
