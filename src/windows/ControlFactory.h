#pragma once

// How the factory calls each control family's constructor: after the parent,
// id and rectangle come the title and/or the visible flag and the factory's
// second integer (or the constant 1), as the family's constructor takes them.
// A family joins the factory with one line in its table entry, for example
//   { L"MButton", Factory::TitleVisibleSecond<MButton> },
#include "controls/MControl.h"
#include "windows/PaintManager.h"

#include <new>

namespace Vesk {

namespace Internal {
// The factories that accept a class name: the window's (the paint manager's)
// and the container panel's.
enum FactoryUser { kFactoryManager = 1, kFactoryPanel = 2 };
// The creator of a class name for one factory; null when that factory does
// not accept the name or its class does not exist yet.
ControlCreator FindControlCreator(const wchar_t* pszClassName, int nUser);
// Constructs a control of the class name for one factory, with the factory's
// arguments after the parent (a null title counts as empty); null for an
// empty or unknown name, a name that factory does not accept, or no memory.
MControl* MakeControl(const wchar_t* pszClassName, int nUser, MObject* pParent, unsigned int uID, CRect rect,
                      const wchar_t* pszTitle, int bVisible, int nSecond);
} // namespace Internal

namespace Factory {

template <class T>
MControl* TitleVisibleSecond(MObject* p, unsigned int id, CRect rc, const wchar_t* title, int visible, int second)
{
    return new (std::nothrow) T(p, id, rc, title, visible, second);
}

template <class T>
MControl* TitleVisibleOne(MObject* p, unsigned int id, CRect rc, const wchar_t* title, int visible, int)
{
    return new (std::nothrow) T(p, id, rc, title, visible, 1);
}

template <class T>
MControl* TitleVisible(MObject* p, unsigned int id, CRect rc, const wchar_t* title, int visible, int)
{
    return new (std::nothrow) T(p, id, rc, title, visible);
}

template <class T>
MControl* VisibleSecond(MObject* p, unsigned int id, CRect rc, const wchar_t*, int visible, int second)
{
    return new (std::nothrow) T(p, id, rc, visible, second);
}

template <class T>
MControl* VisibleOne(MObject* p, unsigned int id, CRect rc, const wchar_t*, int visible, int)
{
    return new (std::nothrow) T(p, id, rc, visible, 1);
}

template <class T>
MControl* Visible(MObject* p, unsigned int id, CRect rc, const wchar_t*, int visible, int)
{
    return new (std::nothrow) T(p, id, rc, visible);
}

} // namespace Factory
} // namespace Vesk
