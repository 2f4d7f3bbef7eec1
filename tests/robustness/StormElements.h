#pragma once

// Screen readers during a storm: elements of the storm's controls (and of
// its window) held across its messages and asked between them, and their
// patterns driven as a screen reader's user would drive them. Asking changes
// nothing the storm checks; acting reports exactly as the mouse and the
// keys do, so the storm's own checks cover it. Needs only the library.
#include <string>
#include <vector>

struct IRawElementProviderSimple;

namespace Vesk {
class MControl;
class PaintManager;
} // namespace Vesk

namespace VeskStorm {

class Elements {
public:
    Elements();
    ~Elements();
    Elements(const Elements&) = delete;
    Elements& operator=(const Elements&) = delete;

    // Holds the element of a control (the window's root for null); the
    // oldest goes when the bound is reached.
    void Hold(Vesk::PaintManager& pm, Vesk::MControl* pControl);
    // Asks the next nCount held elements their name, type, rectangle and
    // state, and takes one navigation step from each. False (with what)
    // when an answer breaks a rule: every call answers, or says that its
    // element is not available any more.
    bool Ask(unsigned nCount, std::string& failure);
    // Drives a pattern of held element nWhich (modulo the count): invoke,
    // toggle, select, a value (dFraction of the range) or scrolling.
    void Act(unsigned nWhich, double dFraction);
    // Lets every element go. False (with what) when the provider does not
    // get back to the objects it had before the first Hold.
    bool Release(std::string& failure);

    unsigned Asked() const { return m_nAsked; }
    unsigned Gone() const { return m_nGone; }

private:
    std::vector<IRawElementProviderSimple*> m_held;
    size_t m_nNext = 0;
    long m_nObjectsBefore;
    unsigned m_nAsked = 0;
    unsigned m_nGone = 0;  // answers "not available"
};

} // namespace VeskStorm
