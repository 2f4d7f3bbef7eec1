#pragma once

// Library-internal: the fonts the library carries as resources, as GDI+
// families. Not part of the host interface.
#include "core/Gdiplus.h"

namespace Vesk {
namespace Internal {

// The bytes of a resource of the library module; null (and dwSize 0) when
// it is missing or empty. Type names match without regard to case, as the
// resource compiler stores them in capitals.
const void* LibraryResource(unsigned int uResID, const wchar_t* pszType, DWORD& dwSize);

// The first family of one of the library's font resources, in a private
// collection of its own; null when the resource is missing or holds no
// usable family. Delete it with DeleteFamily.
Gdiplus::FontFamily* LoadLibraryFamily(unsigned int uResID, const wchar_t* pszType = L"TTF");

// The first family of a filled collection, which from then on lives as long
// as that family; null (and the collection deleted) when it holds none.
Gdiplus::FontFamily* TakeFirstFamily(Gdiplus::PrivateFontCollection* pCollection);

// The family of one of the library's font resources shared by every window
// that only reads it (take a Clone() to keep): loaded on the first request
// and kept until GDI+ shuts down, so windows that come and go neither load
// the face again nor leave a copy of it behind (where deleting a private
// collection frees nothing, as under Wine, each copy was the whole face).
// Null when the resource holds no usable family.
const Gdiplus::FontFamily* SharedLibraryFamily(unsigned int uResID, const wchar_t* pszType = L"TTF");
// Called as GDI+ shuts down: the shared families go with it.
void ReleaseSharedFamilies();

// Deletes a family and, when it came from one, its private collection.
// Families that came from nowhere special (clones, named system faces) are
// simply deleted. Null is ignored.
void DeleteFamily(Gdiplus::FontFamily* pFamily);

} // namespace Internal
} // namespace Vesk
