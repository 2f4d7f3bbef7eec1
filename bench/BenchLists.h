#pragma once

// The drop-down lists the benchmark compares: a Vesk MComboBox of N rows in
// a skinned dialog, and a native CBS_DROPDOWNLIST COMBOBOX of N strings in a
// plain window. Opening shows the list with its first paint; a scroll is one
// wheel notch over the open list and the repaint it causes.
#include "Vesk.h"

namespace VeskBench {

class VeskComboScene {
public:
    explicit VeskComboScene(int nRows);
    ~VeskComboScene();
    VeskComboScene(const VeskComboScene&) = delete;
    VeskComboScene& operator=(const VeskComboScene&) = delete;

    // Opens the drop-down and paints it (with no paint pause, as the other
    // scenes); false when no drop-down window appeared.
    bool Open();
    void Close();
    // One notch down (even steps) or up (odd steps) over the open list,
    // then its repaint.
    void Scroll(int nStep);

private:
    class Dialog;
    Dialog* m_pDialog;
    Vesk::MComboBox* m_pCombo = nullptr;
    HWND m_hDrop = nullptr;
};

class NativeComboScene {
public:
    explicit NativeComboScene(int nRows);
    ~NativeComboScene();
    NativeComboScene(const NativeComboScene&) = delete;
    NativeComboScene& operator=(const NativeComboScene&) = delete;

    bool Open();
    void Close();
    void Scroll(int nStep);

private:
    HWND m_hWnd = nullptr;
    HWND m_hCombo = nullptr;
    HWND m_hList = nullptr;
};

} // namespace VeskBench
