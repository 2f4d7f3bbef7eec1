#pragma once

// Library-internal: the styles every skinned window of the library (dialogs,
// pop-ups, menus, balloon tips) takes when it is created.
#include <windows.h>

namespace Vesk {
namespace Internal {

// No system caption or sizing frame, whatever style the window was created
// with: it draws its own.
constexpr DWORD kSkinnedRemovedStyles = WS_CAPTION | WS_THICKFRAME;
// Children and siblings clipped, and the low style bit 0x8, which names no
// style of a top-level window; these windows have always carried it.
constexpr DWORD kSkinnedStyleBit = 0x8;
constexpr DWORD kSkinnedAddedStyles = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kSkinnedStyleBit;

} // namespace Internal
} // namespace Vesk
