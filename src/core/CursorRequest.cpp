#include "core/CursorRequest.h"

namespace Vesk {
namespace Internal {

namespace {

struct Batch {
    int nDepth = 0;
    bool bRequested = false;
    HCURSOR hCursor = nullptr;
};

thread_local Batch t_batch;

} // namespace

void RequestCursor(HCURSOR hCursor)
{
    if (t_batch.nDepth > 0) {
        t_batch.bRequested = true;
        t_batch.hCursor = hCursor;
        return;
    }
    ::SetCursor(hCursor);
}

HCURSOR SystemCursor(LPCWSTR pszId)
{
    // The ids are small integers (MAKEINTRESOURCE): a short table of the
    // ones asked for so far.
    struct Entry {
        LPCWSTR pszId;
        HCURSOR hCursor;
    };
    static thread_local Entry s_entries[16];
    static thread_local int s_nEntries = 0;
    for (int i = 0; i < s_nEntries; ++i)
        if (s_entries[i].pszId == pszId)
            return s_entries[i].hCursor;
    HCURSOR hCursor = ::LoadCursorW(nullptr, pszId);
    if (hCursor && s_nEntries < 16)
        s_entries[s_nEntries++] = { pszId, hCursor };
    return hCursor;
}

namespace {

void ShowRequested()
{
    if (!t_batch.bRequested)
        return;
    t_batch.bRequested = false;
    ::SetCursor(t_batch.hCursor);
}

} // namespace

// A batch opened inside another is a nested message loop (a handler that
// runs a modal loop while the pointer moves): what the outer walk asked for
// so far is shown first, and every batch shows its requests when it ends,
// so none waits for the outer walk to finish.
CursorBatch::CursorBatch()
{
    ShowRequested();
    ++t_batch.nDepth;
}

CursorBatch::~CursorBatch()
{
    --t_batch.nDepth;
    ShowRequested();
}

} // namespace Internal
} // namespace Vesk
