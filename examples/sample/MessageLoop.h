#pragma once

// The message loop a host should copy. Every message first goes to the
// library window it is for: the window's PreTranslateMessage moves the focus
// between controls with Tab and Shift+Tab and hands the pointer's messages to
// the tooltip, so that tooltips show. A message it takes is not dispatched.
// (Manager::MessageLoop and a plain GetMessage loop skip this step: in a
// window run by either, Tab does nothing and no tooltip appears. ShowModal
// runs its own loop, which does it.)
#include "Vesk.h"

namespace Sample {

// Runs the thread's messages until WM_QUIT and answers its exit code. A host
// with several library windows offers each message to the one whose native
// window is the message's top-level window.
inline int RunMessageLoop(Vesk::MWindow& window)
{
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        HWND hTop = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (hTop && hTop == window.GetSafeHwnd() && window.PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}

} // namespace Sample
