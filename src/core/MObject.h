#pragma once

#include "core/Types.h"

namespace Vesk {

class MControl;

// Root of every control and of every window that can parent controls. A
// control reports user actions upward with OnBaseMessage and asks for repaints
// with OnControlUpdate; the base class drops both. Objects are owned by
// whoever made them (a dialog by the host, a control by the list that holds
// it) and used on the window's thread only.
class VESK_API MObject {
public:
    MObject();
    MObject(const MObject& other);
    MObject& operator=(const MObject& other);
    virtual ~MObject();

    // 1 when GetClassNameW() equals pszName exactly (case-sensitive); 0 when
    // they differ or either is null.
    virtual int IsClass(const wchar_t* pszName);
    // The object's class name: "MControl" for most controls, a few answer
    // their own ("RadioButton", ...), a dialog "MDialog". Never null.
    virtual const wchar_t* GetClassNameW() const;
    // Names of the object's own classes for derived families; null here.
    virtual const wchar_t* GetObjectClass();
    virtual const wchar_t* BaseObjectClassName();

    // A report of a child control: its id, the code (ReportCodes.h) and the
    // code's two values. Containers pass it on, a dialog hands it to
    // OnMessage; here it is dropped (0). The sender may be deleted by the
    // time this returns.
    virtual long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam);
    // A child asks for the repaint of a rectangle; with bRebuild its cached
    // picture (and those drawn above it there) is made again. Dropped here.
    virtual long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl);
};

} // namespace Vesk
