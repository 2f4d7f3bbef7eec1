// vesk_bench: Vesk's windows against the platform's own controls, in one
// run, and the soak mode of the input storm.
//
//   vesk_bench.exe                   every scenario at N = 100, 1000, 5000
//   vesk_bench.exe --quick           fewer repetitions, for a fast look
//   vesk_bench.exe --n 100,2000      other control counts
//   vesk_bench.exe --phases          the phase breakdown of a hover change
//                                    and a warm full repaint instead
//   vesk_bench.exe --soak SECONDS [--seed S]
//                                    the input storm for that long
//
// Output: a table for people, then one line per figure, "name value unit",
// with names that stay the same between versions. Every time is the median
// of its repetitions; its spread is the interquartile range as a percentage
// of the median (the figure's name with "_iqr").
#include "Vesk.h"

#include "BenchIdle.h"
#include "BenchListBox.h"
#include "BenchPhases.h"
#include "BenchLists.h"
#include "BenchScenes.h"
#include "BenchScroll.h"
#include "BenchStats.h"
#include "Storm.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace VeskBench;

namespace {

// Filled once by ParseOptions and only read after that. In main, soak wins over phases, and a soak
// run looks at neither quick nor counts.
struct Options {
    bool quick = false;
    bool phases = false;
    // ParseCounts clears this list before it reads, so --n replaces the defaults and does not add
    // to them.
    std::vector<int> counts = { 100, 1000, 5000 };
    bool soak = false;
    unsigned seconds = 0;
    // Tells a seed of 0 given on the command line from no seed at all; without one Soak makes its
    // own.
    bool hasSeed = false;
    uint32_t seed = 0;
};

// Main fills this by position with two brace lists, so a field added or moved here has to be added
// or moved in both lists as well.
struct Reps {
    int create;    // windows filled and emptied per count
    int repaint;   // full repaints, warm and native
    int cold;      // full repaints with every picture stale (slow: kept few)
    int hover;     // hover changes
    int floor;     // blits and copies
    unsigned idleMs;  // each idle window left alone this long
    int scroll;    // wheel notches
};

// One line of the output's second part. The unit is plain text and is printed as it stands.
struct Figure {
    std::string name;
    double value;
    std::string unit;
};

// Shared by the whole run: Add appends, and Report or Phases prints the list in the order of
// insertion. A figure added after that closing loop is not printed by it.
std::vector<Figure> g_figures;

void Add(const std::string& name, double value, const char* unit)
{
    g_figures.push_back({ name, value, unit });
}

// Makes two figures from one summary: "hover_vesk_n100" in us, and "hover_vesk_n100_iqr" in
// percent right after it.
void AddTime(const std::string& name, const Summary& s, const char* unit = "us")
{
    Add(name, s.median, unit);
    Add(name + "_iqr", s.iqrPercent, "%");
}

// Builds the per-count names, so "hover_vesk" and 100 give "hover_vesk_n100". The same count given
// twice therefore yields the same names twice.
std::string WithN(const char* name, int n)
{
    return std::string(name) + "_n" + std::to_string(n);
}

// A divisor of zero or less gives 0 and no division, so a printed ratio of 0.00 can mean that
// there was nothing to compare with, not that Vesk took no time.
double Ratio(double a, double b)
{
    return b > 0.0 ? a / b : 0.0;
}

// Scales a summary of whole-batch times down to one control.
Summary PerControl(Summary s, int n)
{
    // Only the median is divided. The spread is a percentage of that median, so it holds for one
    // control as it did for the batch.
    if (n > 0)
        s.median /= n;
    return s;
}

// The hover walk visits neighbouring buttons from the middle of the list.
int HoverIndex(int n, int step)
{
    // Wraps at the end of the list: with n = 100, step 0 is button 50, step 49 is button 99 and
    // step 50 is button 0. The step must not be negative, or the remainder could be negative too.
    // With n = 1 the index stays 0.
    return (n / 2 + step) % n;
}

// Everything measured at one count. MeasureCount fills it and Report reads it, both for the tables
// and for the named figures.
struct Row {
    int n = 0;
    Summary createVesk, createNative;      // us per control
    Summary firstPaintVesk, firstPaintNative;
    // Taken after the first paint, so they include what painting allocated. A native figure that
    // is not above zero makes Report print "n/a" and leave the ratio figure out.
    double memVesk = 0, memNative = 0;     // bytes per control
    Summary warmVesk, coldVesk, repaintNative;
    Summary hoverVesk, hoverNative;
    // A plain window blitting the two buttons of a hover change from a kept
    // section: the least a hover repaint can cost here.
    Summary smallPaint;
    ScrollRow scroll;  // a wheel notch over N buttons in a scroll view
    Summary typeVesk, typeNative;
};

// Costs that do not depend on N, so they are measured once per run. Report divides every row's
// warm repaint by blitWindow and by copy.
struct Floor {
    Summary blitWindow, blitMemory, copy;
    Summary message;  // a WM_MOUSEMOVE sent to a procedure that does nothing
};

// The union of the two buttons a hover change repaints, the step-th one.
RECT HoverPair(int n, int step)
{
    // Adding n - 1 steps back by one without going below zero: with n = 100 and step 0 the pair is
    // button 49, from (50 + 99) % 100, and button 50.
    const RECT a = GridRect(HoverIndex(n, step + n - 1), n);
    const RECT b = GridRect(HoverIndex(n, step), n);
    RECT u;
    // The result is the smallest rectangle around both buttons, so when the pair is split over two
    // rows it also takes in what lies between them.
    UnionRect(&u, &a, &b);
    return u;
}
// A drop-down list of n rows: opening it with its first paint, and a wheel
// notch over it with its repaint.
struct ListRow {
    int n = 0;
    Summary openVesk, openNative, scrollVesk, scrollNative;
};

struct RichTyping {
    Summary vesk, native;  // us per character typed and repainted
};

// Goes to stderr so that redirected stdout holds only the report. The flush shows the line before
// the long measurement it announces.
void Progress(const char* text)
{
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
}

// Creation, first paint and memory, each repetition in a fresh window.
template <class Scene>
void MeasureCreation(int n, int reps, Summary& create, Summary& firstPaint, double& memory)
{
    std::vector<double> tCreate, tPaint, bytes;
    // Starts at -1 for one extra pass: with reps = 5 six windows are made, five of them timed,
    // while all six give a memory figure.
    for (int r = -1; r < reps; ++r) {
        // Declared inside the loop, so the window is destroyed at the end of each pass and no
        // repetition finds the controls of the one before.
        Scene scene;
        Pump();
        const size_t before = PrivateBytes();
        // The window itself already exists here, so the creation time covers Populate alone and
        // the paint time covers Paint alone.
        const double t0 = NowUs();
        scene.Populate(n);
        const double t1 = NowUs();
        scene.Paint();
        const double t2 = NowUs();
        // Read after the last clock reading, so the query costs neither time. Both sizes are cast
        // to double before they are subtracted: as unsigned values they would wrap to a huge
        // number if the process had shrunk meanwhile.
        const size_t after = PrivateBytes();
        // Memory counts from the warm-up on: a later repetition may reuse
        // pages the one before it freed, so the largest figure is the one
        // least hidden by reuse.
        bytes.push_back(((double)after - (double)before) / n);
        if (r < 0)
            continue;  // the warm-up
        tCreate.push_back(t1 - t0);
        tPaint.push_back(t2 - t1);
    }
    // Creation is given per control, but the first paint below stays a time for the whole window.
    create = PerControl(Summarise(tCreate), n);
    firstPaint = Summarise(tPaint);
    // The warm-up pass always adds an entry, so the vector is not empty and the iterator can be
    // dereferenced even with reps = 0.
    memory = *std::max_element(bytes.begin(), bytes.end());
}

// The point comes in client coordinates and by value, so the conversion changes only this copy.
// SetCursorPos moves the machine's real pointer, so using the mouse during a run disturbs the
// measurement.
void PlacePointer(HWND hWnd, POINT pt)
{
    ClientToScreen(hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
}

// The grid of n buttons painted, the pointer over the first one of the
// hover walk, the system settled.
void Show(VeskScene& scene, int n)
{
    scene.Populate(n);
    scene.Paint();
    PlacePointer(scene.Window(), GridCentre(HoverIndex(n, 0), n));
    Settle();
}

// Brings a window in front of the others, painted whole, the system settled.
void Raise(HWND hWnd)
{
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // stacking order and the visibility change.
    SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // RDW_UPDATENOW makes the window paint before the call returns, so a repaint still owed does
    // not land in the first timed step.
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle();
}

// The three hover series (Vesk, the native buttons, the small-paint floor)
// in rounds, a block of each in turn, its window in front: the window
// system's speed drifts over seconds on a shared machine, and series timed
// one after the other would each meet another speed. The samples of a
// series are pooled over its blocks.
void MeasureHover(VeskScene& vesk, int n, int reps, Row& row)
{
    // Lives through all the rounds beside the caller's Vesk window and the floor window. The three
    // can cover one another, which is why each block raises its own first.
    NativeScene native;
    native.Populate(n);
    native.Paint();
    FloorWindow floor;
    const int kRounds = 5;
    // 300 repetitions become 60 per block and 40 become 8. Below five repetitions the lower bound
    // still gives one sample per block, so no series ends up empty.
    const int per = std::max(1, reps / kRounds);
    std::vector<double> samplesVesk, samplesNative, samplesFloor;
    // Each series keeps its own step across the rounds, so a new block goes on to the next button
    // of the walk and does not start again from the middle.
    int stepVesk = 0, stepNative = 0, stepFloor = 0;
    // Runs fn for the next steps of one series. The step is taken by reference and also advances
    // over the warm-up steps: with 60 samples a block moves it on by 64.
    auto block = [&](std::vector<double>& samples, int& step, const std::function<void(int)>& fn) {
        for (int i = 0; i < per + 4; ++i, ++step) {
            const double t0 = NowUs();
            fn(step);
            if (i >= 4)  // the first few warm the block up
                samples.push_back(NowUs() - t0);
        }
    };
    for (int r = 0; r < kRounds; ++r) {
        Raise(vesk.Window());
        // Sets the pointer on the button that the block's first step will name. That step is one
        // of the four not sampled, so a move that changes nothing does not distort the series.
        PlacePointer(vesk.Window(), GridCentre(HoverIndex(n, stepVesk), n));
        Settle();
        block(samplesVesk, stepVesk, [&](int step) { vesk.HoverTo(HoverIndex(n, step)); });
        Raise(native.Window());
        block(samplesNative, stepNative, [&](int step) { native.HoverTo(HoverIndex(n, step)); });
        Raise(floor.Window());
        // Uses the same n and the same walk as the two series above, so the floor is paid for
        // rectangles of the same size and place.
        block(samplesFloor, stepFloor, [&](int step) { floor.PaintRect(HoverPair(n, step)); });
    }
    row.hoverVesk = Summarise(samplesVesk);
    row.hoverNative = Summarise(samplesNative);
    row.smallPaint = Summarise(samplesFloor);
    // Hands the caller's window back in front and freshly painted, because MeasureCount goes on to
    // time typing in it.
    Raise(vesk.Window());
}

// Runs every series that depends on the count of buttons. The Vesk and the native windows live in
// separate scopes, so the full-repaint and typing series of one kind do not run with the other
// kind's grid still open.
Row MeasureCount(int n, const Reps& reps)
{
    Row row;
    row.n = n;
    char line[128];
    snprintf(line, sizeof(line), "N = %d: creation", n);
    Progress(line);
    MeasureCreation<VeskScene>(n, reps.create, row.createVesk, row.firstPaintVesk, row.memVesk);
    MeasureCreation<NativeScene>(n, reps.create, row.createNative, row.firstPaintNative, row.memNative);

    snprintf(line, sizeof(line), "N = %d: repaint and hover", n);
    Progress(line);
    {
        VeskScene scene;
        Show(scene, n);
        row.warmVesk = TimeEach(5, reps.repaint, [&](int) { scene.RepaintWarm(); });
        std::vector<double> cold;
        // Written out by hand so that MarkStale falls before the clock is read: the cold figure is
        // the repaint alone. The pass with r = -1 is a warm-up and is not kept.
        for (int r = -1; r < reps.cold; ++r) {
            scene.MarkStale();
            const double t0 = NowUs();
            scene.RepaintWarm();
            if (r >= 0)
                cold.push_back(NowUs() - t0);
        }
        row.coldVesk = Summarise(cold);
        MeasureHover(scene, n, reps.hover, row);
        // Opened only after the repaint and hover series, so the edit lies over the grid for the
        // typing series alone.
        scene.OpenEdit();
        row.typeVesk = TimeEach(20, reps.hover, [&](int step) { scene.TypeChar(step); });
    }
    Pump();
    {
        NativeScene scene;
        scene.Populate(n);
        scene.Paint();
        Pump();
        Settle();
        // Native controls have no warm and cold variants here; this one series is what both Vesk
        // repaint figures are divided by.
        row.repaintNative = TimeEach(5, reps.repaint, [&](int) { scene.RepaintAll(); });
        scene.OpenEdit();
        row.typeNative = TimeEach(20, reps.hover, [&](int step) { scene.TypeChar(step); });
    }
    Pump();
    snprintf(line, sizeof(line), "N = %d: scrolling", n);
    Progress(line);
    row.scroll = MeasureScroll(n, 4, reps.scroll);
    return row;
}

template <class Scene>
void MeasureList(int n, const Reps& reps, Summary& open, Summary& scroll)
{
    Scene scene(n);
    // Each call closes the list before opening it, so that every Open starts from a closed list.
    // The time of that Close is part of the sample.
    open = TimeEach(2, reps.repaint, [&](int) {
        scene.Close();
        scene.Open();
    });
    // Opens the list afresh, so the wheel series starts from the same state whatever the series
    // above left behind.
    scene.Close();
    scene.Open();
    scroll = TimeEach(10, reps.hover, [&](int step) { scene.Scroll(step); });
    scene.Close();
}

// Each scene is a local of MeasureList, so the Vesk list is gone before the native one is built.
ListRow MeasureListCount(int n, const Reps& reps)
{
    char line[128];
    snprintf(line, sizeof(line), "N = %d: drop-down list", n);
    Progress(line);
    ListRow row;
    row.n = n;
    MeasureList<VeskComboScene>(n, reps, row.openVesk, row.scrollVesk);
    Pump();
    MeasureList<NativeComboScene>(n, reps, row.openNative, row.scrollNative);
    Pump();
    return row;
}

// Does two jobs in one pass: prints the table and adds the named figures. Report therefore has to
// call it before it prints g_figures.
void ReportLists(const std::vector<ListRow>& rows)
{
    printf("\nDrop-down list of N rows (Vesk MComboBox, native CBS_DROPDOWNLIST): opening it with its first paint,\n"
           "and one wheel notch over the open list with its repaint, us\n");
    printf("%6s | %17s %17s %7s | %17s %17s %7s\n", "N", "open Vesk", "native", "ratio", "scroll Vesk", "native",
           "ratio");
    for (const ListRow& r : rows) {
        printf("%6d | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f\n", r.n,
               r.openVesk.median, r.openVesk.iqrPercent, r.openNative.median, r.openNative.iqrPercent,
               Ratio(r.openVesk.median, r.openNative.median), r.scrollVesk.median, r.scrollVesk.iqrPercent,
               r.scrollNative.median, r.scrollNative.iqrPercent, Ratio(r.scrollVesk.median, r.scrollNative.median));
        AddTime(WithN("list_open_vesk", r.n), r.openVesk);
        AddTime(WithN("list_open_native", r.n), r.openNative);
        Add(WithN("list_open_ratio", r.n), Ratio(r.openVesk.median, r.openNative.median), "x");
        AddTime(WithN("list_scroll_vesk", r.n), r.scrollVesk);
        AddTime(WithN("list_scroll_native", r.n), r.scrollNative);
        Add(WithN("list_scroll_ratio", r.n), Ratio(r.scrollVesk.median, r.scrollNative.median), "x");
    }
}

// One 1 024 x 768 32-bit DIB section blitted into a shown window's DC and
// into a memory DC holding another, and one memcpy of the same bytes.
Floor MeasureFloor(const Reps& reps)
{
    Floor floor;
    // Left without controls; it only supplies a shown window of the bench's size and that window's
    // DC.
    NativeScene window;
    HDC hdcWindow = GetDC(window.Window());
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kClientWidth;
    // A negative height makes the section top-down, with the first row of pixels at the start of
    // the memory.
    bi.bmiHeader.biHeight = -kClientHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pSource = nullptr;
    void* pTarget = nullptr;
    HDC hdcSource = CreateCompatibleDC(hdcWindow);
    HDC hdcTarget = CreateCompatibleDC(hdcWindow);
    HBITMAP hSource = CreateDIBSection(hdcWindow, &bi, DIB_RGB_COLORS, &pSource, nullptr, 0);
    HBITMAP hTarget = CreateDIBSection(hdcWindow, &bi, DIB_RGB_COLORS, &pTarget, nullptr, 0);
    // Four bytes per pixel with no padding, since a 32-bit row always ends on a DWORD boundary:
    // 1024 x 768 x 4 is 3,145,728 bytes.
    const size_t bytes = (size_t)kClientWidth * kClientHeight * 4;
    // The pointer stays null when the section could not be made. Filling it also touches every
    // page beforehand, so the first blits do not pay for bringing the memory in.
    if (pSource)
        memset(pSource, 0x5A, bytes);
    // The bitmaps that the DCs came with are kept, because they have to be selected back before
    // the sections can be deleted.
    HGDIOBJ hOldSource = SelectObject(hdcSource, hSource);
    HGDIOBJ hOldTarget = SelectObject(hdcTarget, hTarget);
    floor.blitWindow = TimeEach(20, reps.floor, [&](int) {
        BitBlt(hdcWindow, 0, 0, kClientWidth, kClientHeight, hdcSource, 0, 0, SRCCOPY);
    });
    floor.blitMemory = TimeEach(20, reps.floor, [&](int) {
        BitBlt(hdcTarget, 0, 0, kClientWidth, kClientHeight, hdcSource, 0, 0, SRCCOPY);
    });
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    // The copied bytes are read into a volatile, which forces the compiler to keep the memcpy;
    // otherwise nothing would use its result and it could be dropped.
    volatile unsigned char sink = 0;
    floor.copy = TimeEach(20, reps.floor, [&](int i) {
        // Changes one source byte per step, so that the copies are not all alike and cannot be
        // folded into one.
        from[(size_t)i % bytes] = (unsigned char)i;
        memcpy(to.data(), from.data(), bytes);
        sink = sink + to[(size_t)i % bytes];
    });
    {
        FloorWindow plain;
        // The x coordinate differs from one step to the next, so two moves in a row do not carry
        // the same position.
        floor.message = TimeEach(20, reps.floor, [&](int i) { plain.SendMove(i % kClientWidth, 10); });
    }
    // The order matters from here on: a bitmap cannot be deleted while it is selected into a DC,
    // so the old ones go back first, then the sections and the memory DCs go, and the window's DC
    // is released while its window still exists.
    SelectObject(hdcSource, hOldSource);
    SelectObject(hdcTarget, hOldTarget);
    DeleteObject(hSource);
    DeleteObject(hTarget);
    DeleteDC(hdcSource);
    DeleteDC(hdcTarget);
    ReleaseDC(window.Window(), hdcWindow);
    return floor;
}

RichTyping MeasureRichTyping(const Reps& reps)
{
    Progress("rich-text typing");
    RichTyping typing;
    {
        // The flag picks the field: false is Vesk's, true below is the native window. Each scene
        // has its own scope, so the first is gone before the second is made.
        RichTypingScene scene(false);
        typing.vesk = TimeEach(40, reps.hover, [&](int step) { scene.Type(step); });
    }
    {
        RichTypingScene scene(true);
        typing.native = TimeEach(40, reps.hover, [&](int step) { scene.Type(step); });
    }
    return typing;
}

// The transient windows' hot paths: a frame of the loading window's
// animation (drawn over its whole 400 x 240 picture and pushed to the layered
// window), a new balloon message (measured, placed, drawn and pushed, as a
// hover over the next image button asks), and a new keyboard tip.
struct Transient {
    Summary loadingFrame, balloonSet, tipsSet;
};

Transient MeasureTransient(const Reps& reps)
{
    Progress("transient windows");
    Transient t;
    // One small scene owns all three transient windows. It is declared outside their scopes and so
    // outlives each of them.
    VeskScene owner;
    owner.Populate(1);
    owner.Paint();
    {
        Vesk::LoadingWnd loading;
        loading.CreateDlg(owner.Window(), Vesk::CRect(100, 100, 500, 340));
        // Stops timer 100, whose ticks the lambda below sends by hand. Left running, it would
        // advance the animation between the samples as well.
        loading.KillTimer(100);
        Pump();
        // Two ticks make a frame.
        t.loadingFrame = TimeEach(10, reps.repaint, [&](int) {
            // SendMessageW returns only once the tick has been handled, so the work of both ticks
            // falls inside the timed call.
            SendMessageW(loading.GetSafeHwnd(), WM_TIMER, 100, 0);
            SendMessageW(loading.GetSafeHwnd(), WM_TIMER, 100, 0);
        });
    }
    {
        Vesk::MAirBladder balloon;
        balloon.Create(owner.Window(), L"AirBladder Window", 0x96000080, 0, Vesk::CRect());
        balloon.LoadBKImage(L"img_tip_bk.png");
        static const wchar_t* const texts[] = { L"Polling rate", L"Lift-off distance", L"Angle snapping",
                                                L"Saved to the mouse" };
        // The text changes with every call and x alternates between 200 and 201, so no call
        // repeats the message or the place of the one before it.
        t.balloonSet = TimeEach(10, reps.repaint, [&](int i) {
            balloon.SetAirBladderMsg(texts[i % 4], POINT{ 200 + i % 2, 200 }, Vesk::AIRBLADDER_TYPE_HOVER,
                                     Vesk::AIRBLADDER_MODE_RIGHT);
        });
    }
    {
        Vesk::CKeyboardTips tips;
        tips.Create(owner.Window(), L"Keyboard tips", WS_POPUP, 0, Vesk::CRect());
        // Shows the tip without activating it, so the active window stays as it was.
        tips.ShowWindow(SW_SHOWNA);
        static const wchar_t* const keys[] = { L"Ctrl + 1", L"Ctrl + 2", L"Ctrl + Alt + 3" };
        // Here only the key text changes, in a cycle of three; the place stays the same, unlike in
        // the balloon series.
        t.tipsSet = TimeEach(10, reps.repaint, [&](int i) {
            tips.SetAirBladderMsg(L"PROFILE", keys[i % 3], L"Gaming", POINT{ 400, 400 });
        });
    }
    Pump();
    return t;
}

// Works in a fixed order: the tables for people, then the named figures into g_figures, then the
// drop-down lists, which do both, and last the dump of all figures.
void Report(const std::vector<Row>& rows, const std::vector<ListRow>& lists, const Floor& floor,
            const Transient& transient, const RichTyping& typing, const std::vector<IdleRun>& idle,
            const Options& options, const Reps& reps)
{
    printf("Vesk benchmark (%s): client %d x %d, paint pause 0; times are medians, (+-x%%) the interquartile "
           "range as %% of the median;\nratios are Vesk / native, below 1 Vesk is faster.\n",
           options.quick ? "quick" : "full", kClientWidth, kClientHeight);
    printf("Repetitions: creation %d, repaint %d (cold %d), hover %d, floor %d, scroll %d, each after a warm-up;\n"
           "idle windows %.0f s each.\n\n",
           reps.create, reps.repaint, reps.cold, reps.hover, reps.floor, reps.scroll, reps.idleMs / 1000.0);

    printf("Creation per control (memory: private bytes after creation and the first paint, which makes the\n"
           "cached pictures, the largest of the repetitions; measured as %s)\n", PrivateBytesSource());
    printf("%6s | %16s %16s %7s | %10s %10s %7s | %14s %14s\n", "N", "Vesk us", "native us", "ratio", "Vesk B",
           "native B", "ratio", "1st paint Vesk", "native us");
    for (const Row& r : rows) {
        // The text is seven characters wide like the %7.2f that replaces it, so the column stays
        // aligned when there is no native memory figure.
        char memRatio[16] = "    n/a";
        if (r.memNative > 0)
            snprintf(memRatio, sizeof(memRatio), "%7.2f", Ratio(r.memVesk, r.memNative));
        printf("%6d | %9.2f (%3.0f%%) %9.2f (%3.0f%%) %7.2f | %10.0f %10.0f %7s | %14.1f %14.1f\n", r.n,
               r.createVesk.median, r.createVesk.iqrPercent, r.createNative.median, r.createNative.iqrPercent,
               Ratio(r.createVesk.median, r.createNative.median), r.memVesk, r.memNative, memRatio,
               r.firstPaintVesk.median, r.firstPaintNative.median);
    }

    printf("\nFull repaint of the window, us (warm: every cached picture current; cold: every one stale)\n");
    printf("%6s | %17s %17s %17s | %6s %6s | %9s %9s\n", "N", "Vesk warm", "Vesk cold", "native", "warm", "cold",
           "warm/blit", "warm/copy");
    for (const Row& r : rows)
        printf("%6d | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %10.1f (%3.0f%%) | %6.2f %6.2f | %9.2f %9.2f\n", r.n,
               r.warmVesk.median, r.warmVesk.iqrPercent, r.coldVesk.median, r.coldVesk.iqrPercent,
               r.repaintNative.median, r.repaintNative.iqrPercent, Ratio(r.warmVesk.median, r.repaintNative.median),
               Ratio(r.coldVesk.median, r.repaintNative.median), Ratio(r.warmVesk.median, floor.blitWindow.median),
               Ratio(r.warmVesk.median, floor.copy.median));

    printf("\nHover change (a move onto the next button and its repaint), us; small-paint floor: a plain window\n"
           "blitting the same two buttons from a kept section (InvalidateRect of their union, UpdateWindow)\n");
    printf("%6s | %17s %17s %7s | %17s %7s\n", "N", "Vesk", "native", "ratio", "small-paint floor", "/floor");
    for (const Row& r : rows)
        printf("%6d | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f | %10.1f (%3.0f%%) %7.2f\n", r.n, r.hoverVesk.median,
               r.hoverVesk.iqrPercent, r.hoverNative.median, r.hoverNative.iqrPercent,
               Ratio(r.hoverVesk.median, r.hoverNative.median), r.smallPaint.median, r.smallPaint.iqrPercent,
               Ratio(r.hoverVesk.median, r.smallPaint.median));

    printf("\nTyping a character into an open edit over the grid (the change mirrored and repainted), us\n");
    printf("%6s | %17s %17s %7s\n", "N", "Vesk", "native", "ratio");
    for (const Row& r : rows)
        printf("%6d | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f\n", r.n, r.typeVesk.median, r.typeVesk.iqrPercent,
               r.typeNative.median, r.typeNative.iqrPercent, Ratio(r.typeVesk.median, r.typeNative.median));

    printf("\nFloor: 1024 x 768 32-bit DIB section BitBlt into the window DC %.1f us (%.0f%%), into a memory DC "
           "%.1f us (%.0f%%); memcpy of the same bytes %.1f us (%.0f%%)\n",
           floor.blitWindow.median, floor.blitWindow.iqrPercent, floor.blitMemory.median, floor.blitMemory.iqrPercent,
           floor.copy.median, floor.copy.iqrPercent);
    printf("Message floor: a WM_MOUSEMOVE sent to a procedure that does nothing %.2f us (%.0f%%)\n",
           floor.message.median, floor.message.iqrPercent);

    printf("\nTransient windows, us: a loading-window frame (400 x 240) %.1f (%.0f%%), a new balloon message "
           "%.1f (%.0f%%), a new keyboard tip %.1f (%.0f%%)\n",
           transient.loadingFrame.median, transient.loadingFrame.iqrPercent, transient.balloonSet.median,
           transient.balloonSet.iqrPercent, transient.tipsSet.median, transient.tipsSet.iqrPercent);
    printf("\nTyping one character into a multi-line rich-text field and its repaint, us: Vesk MRichEdit %.1f "
           "(%.0f%%), native rich-edit window %.1f (%.0f%%), ratio %.2f\n",
           typing.vesk.median, typing.vesk.iqrPercent, typing.native.median, typing.native.iqrPercent,
           Ratio(typing.vesk.median, typing.native.median));

    // Growth between the smallest and the largest count.
    const Row* pLow = rows.empty() ? nullptr : &rows.front();
    const Row* pHigh = pLow;
    // The counts come in the order given on the command line, so the smallest and the largest have
    // to be searched for: --n 2000,100 must still grow from 100 to 2000. With no rows the loop
    // does not run and the null pointers are not touched.
    for (const Row& r : rows) {
        if (r.n < pLow->n)
            pLow = &r;
        if (r.n > pHigh->n)
            pHigh = &r;
    }
    // False for a single count or for equal ones, where dn would be zero. The growth text and the
    // growth figures are then both left out.
    const bool growth = pLow && pHigh && pHigh->n > pLow->n;
    double slopeWarm = 0, slopeCold = 0, slopeNative = 0, slopeHover = 0, slopeHoverNative = 0;
    if (growth) {
        // The medians are in us, hence the factor 1000 to get ns. For example, 300 us at N = 100
        // and 790 us at N = 5000 give 490 x 1000 / 4900 = 100 ns per added control.
        const double dn = (double)(pHigh->n - pLow->n);
        slopeWarm = (pHigh->warmVesk.median - pLow->warmVesk.median) * 1000.0 / dn;
        slopeCold = (pHigh->coldVesk.median - pLow->coldVesk.median) * 1000.0 / dn;
        slopeNative = (pHigh->repaintNative.median - pLow->repaintNative.median) * 1000.0 / dn;
        slopeHover = (pHigh->hoverVesk.median - pLow->hoverVesk.median) * 1000.0 / dn;
        slopeHoverNative = (pHigh->hoverNative.median - pLow->hoverNative.median) * 1000.0 / dn;
        printf("\nGrowth from N = %d to %d, ns per added control: repaint warm %.1f, cold %.1f, native %.1f; "
               "hover %.2f, native %.2f.\nhover(N=%d) / hover(N=%d): Vesk %.2f, native %.2f\n",
               pLow->n, pHigh->n, slopeWarm, slopeCold, slopeNative, slopeHover, slopeHoverNative, pHigh->n,
               pLow->n, Ratio(pHigh->hoverVesk.median, pLow->hoverVesk.median),
               Ratio(pHigh->hoverNative.median, pLow->hoverNative.median));
    }

    printf("\nScrolling: a wheel notch over N rows of buttons (one a row) and its repaint, us: an MScrollView\n"
           "against a native window moving N BUTTON children with ScrollWindowEx by the same step\n");
    printf("%6s | %5s | %17s %17s %7s\n", "N", "step", "Vesk", "native", "ratio");
    for (const Row& r : rows)
        printf("%6d | %5d | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f\n", r.n, r.scroll.nStep, r.scroll.vesk.median,
               r.scroll.vesk.iqrPercent, r.scroll.native.median, r.scroll.native.iqrPercent,
               Ratio(r.scroll.vesk.median, r.scroll.native.median));

    printf("\nIdle windows, shown and left alone (CPU time of the process over the wall time, %% of one core;\n"
           "messages the window procedure handled)\n");
    for (const IdleRun& run : idle)
        printf("  %-16s %6.2f %% %9.1f msg/s over %.1f s: %s\n", run.name.c_str(), run.cpuPercent,
               run.messagesPerSecond, run.seconds, run.what.c_str());

    // A second pass over the rows, so the named figures of one count stand together in the output
    // and do not mix with the tables.
    for (const Row& r : rows) {
        AddTime(WithN("create_vesk", r.n), r.createVesk, "us");
        AddTime(WithN("create_native", r.n), r.createNative, "us");
        Add(WithN("create_ratio", r.n), Ratio(r.createVesk.median, r.createNative.median), "x");
        AddTime(WithN("first_paint_vesk", r.n), r.firstPaintVesk);
        AddTime(WithN("first_paint_native", r.n), r.firstPaintNative);
        Add(WithN("mem_vesk", r.n), r.memVesk, "B");
        Add(WithN("mem_native", r.n), r.memNative, "B");
        // Without a native figure (its memory is not the process's) there is no ratio.
        if (r.memNative > 0)
            Add(WithN("mem_ratio", r.n), Ratio(r.memVesk, r.memNative), "x");
        AddTime(WithN("repaint_warm_vesk", r.n), r.warmVesk);
        AddTime(WithN("repaint_cold_vesk", r.n), r.coldVesk);
        AddTime(WithN("repaint_native", r.n), r.repaintNative);
        Add(WithN("repaint_warm_ratio", r.n), Ratio(r.warmVesk.median, r.repaintNative.median), "x");
        Add(WithN("repaint_cold_ratio", r.n), Ratio(r.coldVesk.median, r.repaintNative.median), "x");
        Add(WithN("repaint_warm_floor_blit", r.n), Ratio(r.warmVesk.median, floor.blitWindow.median), "x");
        Add(WithN("repaint_warm_floor_memcpy", r.n), Ratio(r.warmVesk.median, floor.copy.median), "x");
        Add(WithN("repaint_cold_floor_blit", r.n), Ratio(r.coldVesk.median, floor.blitWindow.median), "x");
        Add(WithN("repaint_cold_floor_memcpy", r.n), Ratio(r.coldVesk.median, floor.copy.median), "x");
        AddTime(WithN("hover_vesk", r.n), r.hoverVesk);
        AddTime(WithN("hover_native", r.n), r.hoverNative);
        Add(WithN("hover_ratio", r.n), Ratio(r.hoverVesk.median, r.hoverNative.median), "x");
        AddTime(WithN("scroll_vesk", r.n), r.scroll.vesk);
        AddTime(WithN("scroll_native", r.n), r.scroll.native);
        Add(WithN("scroll_ratio", r.n), Ratio(r.scroll.vesk.median, r.scroll.native.median), "x");
        AddTime(WithN("floor_small_paint", r.n), r.smallPaint);
        Add(WithN("hover_floor_small_paint", r.n), Ratio(r.hoverVesk.median, r.smallPaint.median), "x");
        AddTime(WithN("type_vesk", r.n), r.typeVesk);
        AddTime(WithN("type_native", r.n), r.typeNative);
        Add(WithN("type_ratio", r.n), Ratio(r.typeVesk.median, r.typeNative.median), "x");
    }
    AddTime("loading_frame_vesk", transient.loadingFrame);
    AddTime("balloon_set_vesk", transient.balloonSet);
    AddTime("tips_set_vesk", transient.tipsSet);
    AddTime("floor_blit_window", floor.blitWindow);
    AddTime("floor_blit_memdc", floor.blitMemory);
    AddTime("floor_memcpy", floor.copy);
    AddTime("floor_message", floor.message);
    for (const IdleRun& run : idle) {
        // The run's own name starts the figure's name, so renaming an idle run also renames its
        // two figures.
        Add(run.name + "_cpu", run.cpuPercent, "%");
        Add(run.name + "_messages", run.messagesPerSecond, "/s");
    }
    AddTime("rich_typing_vesk", typing.vesk);
    AddTime("rich_typing_native", typing.native);
    Add("rich_typing_ratio", Ratio(typing.vesk.median, typing.native.median), "x");
    if (growth) {
        Add("growth_repaint_warm_vesk", slopeWarm, "ns/control");
        Add("growth_repaint_cold_vesk", slopeCold, "ns/control");
        Add("growth_repaint_native", slopeNative, "ns/control");
        Add("growth_hover_vesk", slopeHover, "ns/control");
        Add("growth_hover_native", slopeHoverNative, "ns/control");
        Add("hover_growth_vesk", Ratio(pHigh->hoverVesk.median, pLow->hoverVesk.median), "x");
        Add("hover_growth_native", Ratio(pHigh->hoverNative.median, pLow->hoverNative.median), "x");
    }

    // Has to stay ahead of the loop below, which would otherwise miss the figures of the lists.
    ReportLists(lists);

    printf("\n");
    // %.6g keeps six significant digits and turns to an exponent for large values: 1234567 is
    // printed as 1.23457e+06, which a program reading these lines has to accept.
    for (const Figure& f : g_figures)
        printf("%s %.6g %s\n", f.name.c_str(), f.value, f.unit.c_str());
    fflush(stdout);
}

// Reads whole numbers separated by commas. "100,2000" gives two counts and "100," is accepted as
// one, while an empty text, "100,,200" and "100;200" are refused. On failure the list may be
// partly filled, which does no harm as main then stops.
bool ParseCounts(const char* text, std::vector<int>& counts)
{
    counts.clear();
    while (*text) {
        char* end = nullptr;
        const long value = strtol(text, &end, 10);
        // No progress means that there was no number. The range check also catches values too
        // large for a long, which strtol clamps to its limit.
        if (end == text || value < 1 || value > 100000)
            return false;
        counts.push_back((int)value);
        text = *end == ',' ? end + 1 : end;
        // Looks at the character after the number through end, as text may already have moved past
        // the comma. Anything but a comma or the end of the text is refused.
        if (*end && *end != ',')
            return false;
    }
    return !counts.empty();
}

// Repeated options are allowed and the last one counts. An option that needs a value but stands
// last on the line fails its hasValue test and ends in the final else, like an unknown one.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (strcmp(arg, "--quick") == 0) {
            options.quick = true;
        } else if (strcmp(arg, "--phases") == 0) {
            options.phases = true;
        } else if (strcmp(arg, "--n") == 0 && hasValue) {
            if (!ParseCounts(argv[++i], options.counts))
                return false;
        } else if (strcmp(arg, "--soak") == 0 && hasValue) {
            char* end = nullptr;
            const unsigned long seconds = strtoul(argv[++i], &end, 10);
            // Refuses an empty value, trailing characters, zero and anything above seven days, or
            // 604,800 seconds. An input of -1 wraps to the largest unsigned value and so fails the
            // upper limit.
            if (!*argv[i] || *end || seconds == 0 || seconds > 7 * 24 * 3600UL)
                return false;
            options.soak = true;
            options.seconds = (unsigned)seconds;
        } else if (strcmp(arg, "--seed") == 0 && hasValue) {
            char* end = nullptr;
            // Base 0 lets the seed be written in hexadecimal with 0x; a leading zero means octal,
            // so 010 is 8. Values beyond 32 bits are refused below and not cut off.
            const unsigned long long seed = strtoull(argv[++i], &end, 0);
            if (!*argv[i] || *end || seed > 0xFFFFFFFFULL)
                return false;
            options.hasSeed = true;
            options.seed = (uint32_t)seed;
        } else {
            return false;
        }
    }
    return true;
}

int Soak(const Options& options)
{
    uint32_t seed = options.seed;
    if (!options.hasSeed) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // Folds both halves of the counter together with the tick count and the process id, so
        // that two soaks started close together are still likely to get different seeds.
        seed = (uint32_t)now.QuadPart ^ (uint32_t)(now.QuadPart >> 32) ^ (GetTickCount() * 2654435761u) ^
               GetCurrentProcessId();
    }
    // Printed and flushed before the storm starts, so the seed is known even if the process dies
    // on the way.
    printf("soak seed %u seconds %u\n", seed, options.seconds);
    fflush(stdout);
    VeskStorm::Options storm;
    storm.seed = seed;
    storm.seconds = options.seconds;
    storm.messages = UINT_MAX;  // the time bounds the run
    // Flushes after each line for the same reason: the last lines before a crash are not lost in a
    // buffer.
    storm.log = [](const std::string& text) {
        printf("%s\n", text.c_str());
        fflush(stdout);
    };
    const VeskStorm::Result result = VeskStorm::Run(storm);
    printf("soak %s seed %u messages %u reports %u recreated %u\n", result.ok ? "ok" : "FAILED", result.seed,
           result.messages, result.reports, result.recreated);
    if (!result.ok)
        printf("soak failure: %s\n", result.failure.c_str());
    printf("To repeat: ./build.sh bench --soak %u --seed %u\n", options.seconds, seed);
    fflush(stdout);
    // The result becomes the exit code of the process: 0 for a clean soak and 1 for a failed one,
    // while main returns 2 for bad arguments.
    return result.ok ? 0 : 1;
}

// The breakdown of a hover change and of a warm and a cold full repaint at each count,
// beside the floors they are held against.
void Phases(const Options& options, const Reps& reps)
{
    // Collects the runs of all counts, three per count, so they can be reported together at the
    // end.
    std::vector<PhaseRun> runs;
    for (int n : options.counts) {
        char line[64];
        snprintf(line, sizeof(line), "N = %d: phases", n);
        Progress(line);
        VeskScene scene;
        Show(scene, n);
        runs.push_back(MeasurePhases(WithN("hover", n), 20, reps.hover,
                                     [&](int step) { scene.HoverTo(HoverIndex(n, step)); }));
        Settle();
        runs.push_back(MeasurePhases(WithN("repaint_warm", n), 5, reps.repaint, [&](int) { scene.RepaintWarm(); }));
        // Every picture stale: where a cold paint's time goes.
        Settle();
        // Here MarkStale runs inside the measured call, unlike in the cold series of MeasureCount,
        // so the two cold figures do not cover quite the same work.
        runs.push_back(MeasurePhases(WithN("repaint_cold", n), 1, reps.cold, [&](int) {
            scene.MarkStale();
            scene.RepaintWarm();
        }));
    }
    printf("Vesk phase breakdown (%s): client %d x %d, paint pause 0.\n", options.quick ? "quick" : "full",
           kClientWidth, kClientHeight);
    // The callback passes the phase figures on to g_figures, so this call has to come before the
    // loop that prints them.
    ReportPhases(runs, [](const std::string& name, double value, const char* unit) { Add(name, value, unit); });
    printf("\n");
    for (const Figure& f : g_figures)
        printf("%s %.6g %s\n", f.name.c_str(), f.value, f.unit.c_str());
    fflush(stdout);
}

void Usage()
{
    fprintf(stderr, "usage: vesk_bench [--quick] [--phases] [--n 100,1000,5000]\n"
                    "       vesk_bench --soak SECONDS [--seed S]\n");
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Checked before GDI+ is started, so this early return has nothing to shut down.
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    Vesk::Manager::SetInstance(GetModuleHandleW(nullptr));
    Vesk::Manager::InitGdiplus();
    int rc = 0;
    if (options.soak) {
        rc = Soak(options);
    } else {
        // The values follow the order of the fields in Reps: quick means 2 creations, 8 repaints,
        // 2 cold ones, 40 hover changes, 50 floor passes, 2000 ms per idle window and 10 wheel
        // notches.
        const Reps reps = options.quick ? Reps{ 2, 8, 2, 40, 50, 2000, 10 } : Reps{ 5, 30, 10, 300, 300, 10000, 40 };
        if (options.phases) {
            Phases(options, reps);
            // This branch returns early, past the shutdown at the end of main, and so needs its
            // own.
            Vesk::Manager::UnInitGdiplus();
            return 0;
        }
        std::vector<Row> rows;
        const Floor floor = MeasureFloor(reps);
        std::vector<ListRow> lists;
        // Every count gets one Row and one ListRow in the order given; that is also the order of
        // the lines in the tables.
        for (int n : options.counts) {
            rows.push_back(MeasureCount(n, reps));
            lists.push_back(MeasureListCount(n, reps));
        }
        const Transient transient = MeasureTransient(reps);
        const RichTyping typing = MeasureRichTyping(reps);
        Progress("idle windows");
        const std::vector<IdleRun> idle = MeasureIdle(reps.idleMs);
        Report(rows, lists, floor, transient, typing, idle, options, reps);
        Progress("list box");
        // Comes after Report has printed its figures, so whatever this prints follows them. It
        // uses its own fixed sizes and ignores --n; only the repetitions depend on --quick.
        ReportListBoxes(MeasureListBoxes(100000, 10, reps.hover));
    }
    // The scenes made by the functions above are their locals and are already destroyed here, so
    // none of them is left to draw after GDI+ has gone.
    Vesk::Manager::UnInitGdiplus();
    return rc;
}
