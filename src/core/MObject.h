#pragma once

#include "core/Types.h"

namespace Vesk {

class MControl;

// Root of every control and of every window that can parent controls. A
// control reports user actions upward with OnBaseMessage and asks for repaints
// with OnControlUpdate; the base class drops both.
class VESK_API MObject {
public:
    MObject();
    MObject(const MObject& other);
    MObject& operator=(const MObject& other);
    virtual ~MObject();

    // 1 when GetClassNameW() equals pszName exactly (case-sensitive); 0 when
    // they differ or either is null.
    virtual int IsClass(const wchar_t* pszName);
    virtual const wchar_t* GetClassNameW() const;
    virtual const wchar_t* GetObjectClass();
    virtual const wchar_t* BaseObjectClassName();

    virtual long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam);
    virtual long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl);
};

} // namespace Vesk
