#pragma once

// Library-internal: the one failure policy at the edges where the system
// calls into the library.
//
// Inside the library a failure is a value: a null, a 0, a false, the
// neutral answer of the operation; allocations that can fail use the
// nothrow forms or are caught where the operation can still answer. What is
// left (a standard container's std::bad_alloc, an exception of a host's
// override) must never unwind through the system's frames: window
// procedures, the multimedia timer's callback and the OLE interfaces catch
// it here and give the system their neutral answer.
namespace Vesk {
namespace Internal {

template <class Result, class Call>
Result CallNoThrow(Result neutral, Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return neutral;
    }
}

template <class Call>
void CallNoThrow(Call&& call) noexcept
{
    try {
        call();
    } catch (...) {
    }
}

} // namespace Internal
} // namespace Vesk
