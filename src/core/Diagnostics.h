#pragma once

// Library-internal: telling the host's developer what went wrong. Calls of
// the library that fail keep their neutral results (null, 0, nothing drawn);
// these notes say why, where a developer looks: a debugger's output window,
// DebugView, or Wine's +debugstr channel.
#include "core/Export.h"

namespace Vesk {

class MControl;

namespace Internal {

// Writes "Vesk: <text>" and a line end with OutputDebugStringW, once for
// each cause in the life of the process: a note whose key (the text itself
// when pszKey is null) was written before is dropped. The text is formatted
// as swprintf formats it. Safe from any thread.
void NoteOnce(const wchar_t* pszKey, const wchar_t* pszFormat, ...);

// The C++ class of a control as a reader knows it ("Vesk::MButton", or the
// host's own class), for notes.
const wchar_t* ClassNameOf(const MControl* pControl, wchar_t* pszBuffer, size_t nSize);

// A control is drawing a look that needs its image strip, and has none:
// noted once for each class.
void NoteNoImage(const MControl* pControl);

} // namespace Internal
} // namespace Vesk
