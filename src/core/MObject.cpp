/*
 * Gives the root class its neutral defaults: null names, and reports and repaint requests answered
 * with 0. Copying does nothing, as there are no data members.
 */
#include "core/MObject.h"

#include <cwchar>

namespace Vesk {

MObject::MObject() {}
MObject::MObject(const MObject&) {}
MObject& MObject::operator=(const MObject&) { return *this; }
MObject::~MObject() {}

int MObject::IsClass(const wchar_t* pszName)
{
    // A virtual call, so an override in a derived class supplies the name compared.
    const wchar_t* pszMine = GetClassNameW();
    if (!pszMine || !pszName)
        return 0;
    return wcscmp(pszMine, pszName) == 0 ? 1 : 0;
}

const wchar_t* MObject::GetClassNameW() const { return nullptr; }
const wchar_t* MObject::GetObjectClass() { return nullptr; }
const wchar_t* MObject::BaseObjectClassName() { return nullptr; }

long MObject::OnBaseMessage(unsigned int, unsigned int, unsigned int, long) { return 0; }
long MObject::OnControlUpdate(CRect, int, MControl*) { return 0; }

} // namespace Vesk
