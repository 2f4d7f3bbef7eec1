#pragma once

// Library-internal: the cursor controls ask for while the pointer moves.
//
// One mouse move walks every control of a window: the button the pointer
// left gives the arrow back and the one it entered asks for the hand. Each
// SetCursor is a trip through the window system, so inside a CursorBatch
// (the paint manager opens one around the walk of a mouse move) the
// requests are only recorded and the last one is shown once, when the batch
// ends: the cursor the pointer ends up with is the same, without the arrow
// in between. Outside a batch a request is shown at once.
//
// Thread: the state is the calling thread's; a batch is opened and closed
// on one thread.
#include "core/Export.h"

namespace Vesk {
namespace Internal {

void RequestCursor(HCURSOR hCursor);
// A system cursor (IDC_ARROW, IDC_HAND, ...), loaded once: they are shared
// and never freed.
HCURSOR SystemCursor(LPCWSTR pszId);

class CursorBatch {
public:
    CursorBatch();
    ~CursorBatch();
    CursorBatch(const CursorBatch&) = delete;
    CursorBatch& operator=(const CursorBatch&) = delete;
};

} // namespace Internal
} // namespace Vesk
