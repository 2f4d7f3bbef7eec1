// The paint manager as OLE drop target: effects, the formats it accepts, the
// pictures it hands its window as STM_SETIMAGE, and hostile drop data.
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using VeskTest::HostWindow;
using VeskTest::Pixels;

namespace {

// A data object offering a fixed set of formats. Each GetData makes a fresh
// medium that the caller owns, as a real source does.
class FakeData : public IDataObject {
public:
    // One offer: `tymed` is both matched against the request and written into the medium, and
    // `make` fills in the handle. A false result from `make` becomes E_OUTOFMEMORY in GetData.
    struct Entry {
        CLIPFORMAT cf;
        DWORD tymed;
        std::function<bool(STGMEDIUM&)> make;
    };
    std::vector<Entry> entries;
    // Counts GetData calls that found an entry, even if `make` then fails. QueryGetData leaves it
    // alone, so zero means the target at most asked about formats.
    int getDataCalls = 0;

    void Add(CLIPFORMAT cf, DWORD tymed, std::function<bool(STGMEDIUM&)> make)
    {
        entries.push_back(Entry{ cf, tymed, std::move(make) });
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Counts without deleting, since the object has automatic storage. A caller that balances its
    // references leaves `refs` at its starting value of 1, which the shared bitmap test checks.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fmt, STGMEDIUM* medium) override
    {
        if (!fmt || !medium)
            return E_INVALIDARG;
        const Entry* entry = Find(fmt);
        if (!entry)
            return DV_E_FORMATETC;
        ++getDataCalls;
        // Clearing the medium leaves pUnkForRelease null, which tells the receiver to free the
        // handle itself according to `tymed`. A `make` function that wants to keep ownership sets
        // the field afterwards.
        std::memset(medium, 0, sizeof(*medium));
        medium->tymed = entry->tymed;
        return entry->make(*medium) ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fmt) override
    {
        // Uses the same lookup as GetData, so a format that is announced here can also be fetched.
        return fmt && Find(fmt) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    ULONG refs = 1;

private:
    // The first entry with the right format and at least one shared medium bit wins. `tymed` is a
    // bit mask, so a request may name several media at once; aspect and index are not compared.
    const Entry* Find(const FORMATETC* fmt) const
    {
        for (const Entry& e : entries) {
            if (e.cf == fmt->cfFormat && (fmt->tymed & e.tymed))
                return &e;
        }
        return nullptr;
    }
};

HGLOBAL GlobalFromBytes(const std::vector<BYTE>& bytes)
{
    // An empty vector still gets a block of one byte, because a movable allocation of zero bytes
    // yields a discarded block that cannot be locked.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!h)
        return nullptr;
    void* p = GlobalLock(h);
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

void OfferGlobal(FakeData& data, CLIPFORMAT cf, std::vector<BYTE> bytes)
{
    // The bytes are captured by value, so every GetData builds a new block from the same content
    // and the caller's vector may change or go away after the offer.
    data.Add(cf, TYMED_HGLOBAL, [bytes](STGMEDIUM& m) {
        m.hGlobal = GlobalFromBytes(bytes);
        return m.hGlobal != nullptr;
    });
}

// A packed 24-bit DIB, bottom-up, whose pixel (x, y) from the top is
// pixel(x, y) as 0x00RRGGBB.
std::vector<BYTE> Dib24(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    // Rows are padded to a multiple of four bytes. A width of 8 gives 192 bits and a stride of 24;
    // a width of 2 gives 48 bits, rounded up to 64, so 8 bytes of which 2 are padding.
    const int stride = ((w * 24 + 31) / 32) * 4;
    std::vector<BYTE> bytes(sizeof(BITMAPINFOHEADER) + (size_t)stride * h, 0);
    BITMAPINFOHEADER hdr = {};
    hdr.biSize = sizeof(hdr);
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 24;
    hdr.biCompression = BI_RGB;
    std::memcpy(bytes.data(), &hdr, sizeof(hdr));
    for (int y = 0; y < h; ++y) {
        // Row 0 of the picture is stored last. With h = 6, y = 0 lands in stored row 5 and y = 5
        // directly behind the header.
        BYTE* row = bytes.data() + sizeof(hdr) + (size_t)stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            // A 24-bit DIB stores blue, green, red in that order, so the low byte of 0x00RRGGBB
            // goes first.
            row[x * 3 + 0] = (BYTE)(c & 0xFF);
            row[x * 3 + 1] = (BYTE)((c >> 8) & 0xFF);
            row[x * 3 + 2] = (BYTE)((c >> 16) & 0xFF);
        }
    }
    return bytes;
}

// Pictures smaller than the 4 x 3 corner come out plain red, as with the 2 x 2 DIBs used where
// only the format matters.
uint32_t Quadrants(int x, int y)
{
    // 8 x 6: red, green / blue, white.
    if (y < 3)
        return x < 4 ? 0xFF0000u : 0x00FF00u;
    return x < 4 ? 0x0000FFu : 0xFFFFFFu;
}

// The vector must hold at least a whole BITMAPINFOHEADER, and the reference dies with the next
// resize that moves the storage.
BITMAPINFOHEADER& HeaderOf(std::vector<BYTE>& dib)
{
    return *reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
}

// A file list of wide names, as the shell builds it.
std::vector<BYTE> FileList(const std::vector<std::wstring>& files, bool terminate = true)
{
    DROPFILES df = {};
    // The offset counts from the start of the block, so the names follow directly behind the
    // structure.
    df.pFiles = sizeof(DROPFILES);
    df.fWide = TRUE;
    std::vector<BYTE> bytes(sizeof(df));
    std::memcpy(bytes.data(), &df, sizeof(df));
    auto put = [&bytes](const wchar_t* s, size_t n) {
        const BYTE* p = reinterpret_cast<const BYTE*>(s);
        bytes.insert(bytes.end(), p, p + n * sizeof(wchar_t));
    };
    // Each name is copied with its own terminating zero, which is why the size is one more than
    // the length.
    for (const std::wstring& f : files)
        put(f.c_str(), f.size() + 1);
    // A further zero, in effect an empty name, ends the list. With no files the list is this zero
    // alone; with `terminate` false the block stops right after the last name's zero.
    if (terminate)
        put(L"", 1);
    return bytes;
}

// A stand-alone drop target that says when it is deleted.
class CountedTarget : public Vesk::CIDropTarget {
public:
    // The flag belongs to the caller and must outlive the target. Copies share the pointer, so a
    // copied target that had a flag would set it too; the copying test passes none.
    explicit CountedTarget(bool* deleted = nullptr) : deleted_(deleted) {}
    CountedTarget(const CountedTarget&) = default;
    ~CountedTarget() override
    {
        if (deleted_)
            *deleted_ = true;
    }
    bool OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) override
    {
        ++drops;
        return true;
    }
    // Opens up the base class's pointer to the matched format, so that a test can compare it with
    // the address of an entry in Formats().
    FORMATETC* Found() const { return m_pSupportedFrmt; }
    std::vector<FORMATETC>& Formats() { return m_vecFormats; }
    long Refs() const { return m_lRefCount; }
    int drops = 0;

private:
    bool* deleted_;
};

// Runs a host window whose paint manager is the drop target. The hook sees the messages the
// manager sends to the window and records them; tests drive the target through DragAndDrop or
// single calls and then look at `received` and `buttonUps`.
class DropTest : public ::testing::Test {
protected:
    HostWindow host;
    std::vector<HBITMAP> received;    // bitmaps sent with STM_SETIMAGE
    std::vector<long> buttonUps;      // lParam of each WM_LBUTTONUP
    bool take = true;                 // the window takes the pictures
    // The fixture owns this bitmap once the hook has taken it. A picture that replaces it passes
    // the old one back to the sender, so just the last one is left for TearDown.
    HBITMAP kept = nullptr;           // the picture the window holds

    void SetUp() override
    {
        ASSERT_TRUE(host.Open(200, 150, 60, 60));
        // Returning true answers the message with `result`; returning false passes it on. Messages
        // other than the two examined here go through untouched, so the window otherwise behaves
        // as usual.
        host.hook = [this](unsigned msg, unsigned wParam, long lParam, long& result) {
            if (msg == WM_LBUTTONUP) {
                buttonUps.push_back(lParam);
                result = 0;
                return true;
            }
            if (msg != STM_SETIMAGE)
                return false;
            EXPECT_EQ((unsigned)IMAGE_BITMAP, wParam);
            received.push_back(reinterpret_cast<HBITMAP>(lParam));
            if (!take)
                return false;   // left to the paint manager, which notes the refusal
            // STM_SETIMAGE answers with the image it replaces, and the sender becomes responsible
            // for that one. On the first picture `kept` is still null, so there is nothing to
            // delete.
            result = reinterpret_cast<long>(kept);   // the previous picture
            kept = reinterpret_cast<HBITMAP>(lParam);
            return true;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture and is removed first, so messages sent while the window
        // closes no longer reach it. The kept picture is deleted after the window is gone.
        host.hook = nullptr;
        host.Close();
        if (kept)
            DeleteObject(kept);
    }

    IDropTarget* Target() { return static_cast<IDropTarget*>(&host.pm); }

    // OLE hands a drop target screen coordinates, while the tests think in client coordinates, so
    // the result depends on where the window stands at the time of the call.
    POINTL ScreenPoint(int x, int y)
    {
        POINT p = { x, y };
        ClientToScreen(host.Handle(), &p);
        return POINTL{ p.x, p.y };
    }

    // A whole drag over client point (x, y) ending in a drop, with the
    // cursor there. Returns the effect of DragEnter.
    DWORD DragAndDrop(IDataObject* data, int x = 30, int y = 40, DWORD keys = 0)
    {
        POINTL pt = ScreenPoint(x, y);
        SetCursorPos(pt.x, pt.y);
        // The effect is an in/out value: allowed effects go in, the chosen one comes out. Each of
        // the three calls therefore needs its own freshly filled variable.
        DWORD enter = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, Target()->DragEnter(data, keys, pt, &enter));
        DWORD over = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, Target()->DragOver(keys, pt, &over));
        EXPECT_EQ(enter, over);
        DWORD drop = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, Target()->Drop(data, keys, pt, &drop));
        // NONE is expected even when the window took the picture, so the effect of Drop says
        // nothing about acceptance. Tests have to look at `received` instead.
        EXPECT_EQ((DWORD)DROPEFFECT_NONE, drop);
        return enter;
    }
};

TEST_F(DropTest, RegistersTheWindowAndRevokesWhenDataIsDestroyed)
{
    // OLE is started by the test program's Manager::InitGdiplus, as a host does.
    CountedTarget other;
    // A stand-alone target deletes itself when its count falls to zero. This extra reference keeps
    // OLE's own AddRef and Release pairs from ever deleting an object on the stack.
    other.AddRef();
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(host.Handle(), &other));

    // Binding the same window again keeps the one registration.
    host.pm.Init(host.Handle(), &host);
    // The error shows that a registration is still in place after the second Init, not that Init
    // dropped it on the way.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(host.Handle(), &other));

    host.pm.DestroyData();
    EXPECT_EQ(S_OK, RegisterDragDrop(host.Handle(), &other));
    // OLE must let go of `other` before it leaves the stack at the end of the test.
    EXPECT_EQ(S_OK, RevokeDragDrop(host.Handle()));
    // OLE gave back every reference it held to the paint manager.
    EXPECT_EQ(1u, host.pm.AddRef());
    EXPECT_EQ(0u, host.pm.Release());
}

TEST_F(DropTest, EmbeddedPaintManagerCountsButNeverDeletes)
{
    IUnknown* unk = nullptr;
    ASSERT_EQ(S_OK, Target()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)));
    EXPECT_EQ(static_cast<IUnknown*>(Target()), unk);
    IDropTarget* dt = nullptr;
    ASSERT_EQ(S_OK, Target()->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&dt)));
    EXPECT_EQ(Target(), dt);
    // Starts as a non-null value so that the check below can tell a pointer that was cleared on
    // failure from one that was left untouched.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, Target()->QueryInterface(IID_IDataObject, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, Target()->QueryInterface(IID_IUnknown, nullptr));

    // Far more releases than references: the object lives on.
    for (int i = 0; i < 8; ++i)
        Target()->Release();
    // The count stops at zero instead of going below it. The AddRef further down confirms this: it
    // answers 1, where a count that had gone negative or wrapped would give something else.
    EXPECT_EQ(0u, Target()->Release());
    host.pm.SetBackColor(RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(RGB(1, 2, 3), host.pm.GetBackColor());
    EXPECT_EQ(1u, Target()->AddRef());
    Target()->Release();
}

TEST(DropTargetObject, StandAloneTargetIsDeletedAtLastReleaseAndCopiesItsOwnState)
{
    bool deleted = false;
    CountedTarget* target = new CountedTarget(&deleted);
    // A new target starts with no references, so the creator has to take the first one. Two AddRef
    // calls and two Release calls bring the count to 0, where the object is deleted.
    EXPECT_EQ(1u, target->AddRef());
    EXPECT_EQ(2u, target->AddRef());
    EXPECT_EQ(1u, target->Release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(0u, target->Release());
    EXPECT_TRUE(deleted);

    // A copy points at its own entry of its own format list, has no
    // references yet, and both can be destroyed (the drag-image service is
    // shared by reference).
    CountedTarget source;
    FORMATETC a = { CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI };
    FORMATETC b = { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    // The bitmap format goes in first and the DIB second, while the data offers a DIB only. The
    // match must therefore be entry 1, which makes it distinguishable from a pointer that simply
    // rests on the first entry.
    source.AddSuportedFormat(a);
    source.AddSuportedFormat(b);
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(2, 2, Quadrants));
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, source.DragEnter(&data, 0, POINTL{ 0, 0 }, &effect));
    ASSERT_EQ(&source.Formats()[1], source.Found());
    // Besides keeping the stack object alive, this makes the source's count non-zero, so the zero
    // count of the copy below shows that references are not copied along.
    source.AddRef();

    {
        CountedTarget copy(source);
        // Copying the pointer member as it is would leave it aimed into the source's list. The
        // copy has to find the same index in its own vector; assignment has to do the same.
        EXPECT_EQ(&copy.Formats()[1], copy.Found());
        EXPECT_EQ(0, copy.Refs());
        CountedTarget assigned;
        assigned = source;
        EXPECT_EQ(&assigned.Formats()[1], assigned.Found());
        // Growing a list keeps the found format on the same entry.
        for (int i = 0; i < 20; ++i)
            assigned.AddSuportedFormat(a);
        // Twenty additions to a list of two make the vector move its storage, so a pointer that
        // had not been adjusted would no longer match the address of entry 1.
        EXPECT_EQ(&assigned.Formats()[1], assigned.Found());
        EXPECT_EQ(CF_DIB, assigned.Found()->cfFormat);
    }
    // Both copies are destroyed by now, and the source must still remember its format and deliver
    // the drop. Its counter is its own, so it shows exactly this one drop.
    EXPECT_EQ(S_OK, source.Drop(&data, 0, POINTL{ 0, 0 }, &effect));
    EXPECT_EQ(1, source.drops);
}

TEST_F(DropTest, EffectFollowsTheKeysAndWhatTheSourceAllows)
{
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(2, 2, Quadrants));
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Ctrl asks for copy, Shift for move and both together for link; if the source does not allow
    // the requested effect the answer is none, without falling back to another. With neither key
    // the first allowed of copy, move, link is taken, and a pressed mouse button changes nothing.
    struct Case {
        DWORD keys, allowed, expected;
    } cases[] = {
        { MK_CONTROL, all, DROPEFFECT_COPY },
        { MK_SHIFT, all, DROPEFFECT_MOVE },
        { MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK },
        { 0, all, DROPEFFECT_COPY },
        { 0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE },
        { 0, DROPEFFECT_LINK, DROPEFFECT_LINK },
        { 0, DROPEFFECT_NONE, DROPEFFECT_NONE },
        { MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE },
        { MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE },
        { MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE },
        { MK_LBUTTON, all, DROPEFFECT_COPY },
    };
    for (const Case& c : cases) {
        DWORD effect = c.allowed;
        EXPECT_EQ(S_OK, Target()->DragEnter(&data, c.keys, ScreenPoint(5, 5), &effect));
        EXPECT_EQ(c.expected, effect) << "keys " << c.keys << " allowed " << c.allowed;
        effect = c.allowed;
        EXPECT_EQ(S_OK, Target()->DragOver(c.keys, ScreenPoint(6, 6), &effect));
        EXPECT_EQ(c.expected, effect) << "keys " << c.keys << " allowed " << c.allowed;
        // The inner assignment refills `effect` with the allowed set before its address is passed,
        // since the calls above have overwritten it. QueryDrop's result must agree with whether
        // any effect is left.
        EXPECT_EQ(c.expected != DROPEFFECT_NONE, host.pm.QueryDrop(c.keys, &(effect = c.allowed)));
        Target()->DragLeave();
    }

    // Data without a supported format is never accepted.
    FakeData text;
    // The four zero bytes are just filler: the format is not on the target's list, and the count
    // checked at the end shows that the block is never fetched.
    OfferGlobal(text, CF_UNICODETEXT, std::vector<BYTE>(4, 0));
    DWORD effect = all;
    EXPECT_EQ(S_OK, Target()->DragEnter(&text, MK_CONTROL, ScreenPoint(5, 5), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    effect = all;
    EXPECT_EQ(S_OK, Target()->Drop(&text, 0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_EQ(0, text.getDataCalls);
}

TEST_F(DropTest, DragLeaveForgetsTheDataAndNullArgumentsAreRefused)
{
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(2, 2, Quadrants));
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, Target()->DragEnter(&data, 0, ScreenPoint(5, 5), &effect));
    ASSERT_EQ((DWORD)DROPEFFECT_COPY, effect);
    EXPECT_EQ(S_OK, Target()->DragLeave());
    effect = DROPEFFECT_COPY;
    // The keys and allowed effects are the same ones that gave COPY before the leave, so NONE can
    // only come from the forgotten match.
    EXPECT_EQ(S_OK, Target()->DragOver(0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    effect = DROPEFFECT_COPY;
    // Drop works from what DragEnter found and does not search the object again: it answers S_OK,
    // fetches nothing and sends no picture, although the data does offer a DIB.
    EXPECT_EQ(S_OK, Target()->Drop(&data, 0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ(0, data.getDataCalls);
    EXPECT_TRUE(received.empty());

    effect = DROPEFFECT_COPY;
    EXPECT_EQ(E_INVALIDARG, Target()->DragEnter(nullptr, 0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ(E_INVALIDARG, Target()->Drop(nullptr, 0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ(E_INVALIDARG, Target()->DragEnter(&data, 0, ScreenPoint(5, 5), nullptr));
    EXPECT_EQ(E_INVALIDARG, Target()->DragOver(0, ScreenPoint(5, 5), nullptr));
    EXPECT_EQ(E_INVALIDARG, Target()->Drop(&data, 0, ScreenPoint(5, 5), nullptr));
    EXPECT_FALSE(host.pm.QueryDrop(0, nullptr));
    // Neither a drop after a leave nor a call refused for a null argument may send the window a
    // button release.
    EXPECT_TRUE(buttonUps.empty());
}

TEST_F(DropTest, DibBecomesTheWindowsBitmapAndTheButtonReleaseIsInClientCoordinates)
{
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(8, 6, Quadrants));
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, DragAndDrop(&data, 30, 40));

    ASSERT_EQ(1u, buttonUps.size());
    // The coordinates are packed as two 16-bit halves, x low and y high. The casts to short keep
    // the sign, as a point left of or above the client area would need.
    EXPECT_EQ(30, (short)LOWORD(buttonUps[0]));
    EXPECT_EQ(40, (short)HIWORD(buttonUps[0]));
    ASSERT_EQ(1u, received.size());
    Pixels px = VeskTest::CaptureBitmap(received[0]);
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"drop_dib.png"));
    ASSERT_EQ(8, px.width);
    ASSERT_EQ(6, px.height);
    // Both sides count y from the top, so this also catches a picture that came out upside down:
    // the white corner has to end at the bottom right.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Quadrants(x, y), px.RgbAt(x, y)) << x << "," << y;

    // A second drop: the window answers with the picture it had, which is deleted.
    HBITMAP first = received[0];
    DragAndDrop(&data, 31, 41);
    ASSERT_EQ(2u, received.size());
    // GetObjectType answers 0 for a handle that is no longer a GDI object. The hook returned
    // `first` as the previous picture, so the paint manager was the one to delete it.
    EXPECT_EQ(0u, GetObjectType(first));
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(received[1]));
}

TEST_F(DropTest, OtherDibLayoutsAreRead)
{
    // 1-bit with a two-entry palette, top-down; 32-bit with bit fields.
    struct {
        // Header, table and rows follow each other without padding, 40 + 8 + 8 bytes, so the
        // structure can be copied out as a packed DIB.
        BITMAPINFOHEADER hdr;
        RGBQUAD table[2];
        DWORD rows[2];
    } mono = {};
    // The negative height marks the rows as top-down. A colour count of 0 stands for the full
    // table, which is two entries at 1 bit per pixel.
    mono.hdr = { sizeof(BITMAPINFOHEADER), 2, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0 };
    mono.table[0] = RGBQUAD{ 0, 0, 0xFF, 0 };       // red
    mono.table[1] = RGBQUAD{ 0xFF, 0, 0, 0 };       // blue
    // The leftmost pixel is the highest bit of the first byte. 0x40 is binary 01000000, so the
    // first pixel uses entry 0 and the second entry 1; 0x80 gives the reverse.
    mono.rows[0] = 0x40;                            // top row: red, blue
    mono.rows[1] = 0x80;                            // bottom row: blue, red
    struct {
        BITMAPINFOHEADER hdr;
        DWORD masks[3];
        DWORD pixels[2];
    } fields = {};
    // With a 40-byte header and BI_BITFIELDS the three masks stand between header and pixels and
    // are not part of biSize, so a reader has to add 12 bytes to find the first pixel.
    fields.hdr = { sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0 };
    fields.masks[0] = 0x00FF0000;
    fields.masks[1] = 0x0000FF00;
    fields.masks[2] = 0x000000FF;
    fields.pixels[0] = 0x00123456;
    fields.pixels[1] = 0x00ABCDEF;

    auto bytesOf = [](const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        return std::vector<BYTE>(b, b + n);
    };
    FakeData monoData, fieldsData;
    OfferGlobal(monoData, CF_DIB, bytesOf(&mono, sizeof(mono)));
    OfferGlobal(fieldsData, CF_DIB, bytesOf(&fields, sizeof(fields)));

    DragAndDrop(&monoData);
    ASSERT_EQ(1u, received.size());
    Pixels px = VeskTest::CaptureBitmap(received[0]);
    ASSERT_EQ(2, px.width);
    ASSERT_EQ(2, px.height);
    EXPECT_EQ(0xFF0000u, px.RgbAt(0, 0));
    EXPECT_EQ(0x0000FFu, px.RgbAt(1, 0));
    EXPECT_EQ(0x0000FFu, px.RgbAt(0, 1));
    EXPECT_EQ(0xFF0000u, px.RgbAt(1, 1));

    DragAndDrop(&fieldsData);
    ASSERT_EQ(2u, received.size());
    px = VeskTest::CaptureBitmap(received[1]);
    ASSERT_EQ(2, px.width);
    EXPECT_EQ(0x123456u, px.RgbAt(0, 0));
    EXPECT_EQ(0xABCDEFu, px.RgbAt(1, 0));
}

TEST_F(DropTest, LyingDibHeadersAreIgnored)
{
    // Each case spoils a valid DIB of 184 bytes: a 40-byte header and 6 rows of 24. Several
    // numbers are picked to wrap in 32 bits: 0x40000000 colours of 4 bytes come to 0, and a width
    // of 0x40000001 at 24 bits comes to 24 bits, a stride of just 4. Others merely ask for too
    // much, such as 32 bits per pixel, which needs 192 bytes of pixels where 144 are present.
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> spoil;
    } cases[] = {
        { "huge colour count", [](std::vector<BYTE>& d) { HeaderOf(d).biClrUsed = 0x40000000; } },
        { "colour count past the block", [](std::vector<BYTE>& d) { HeaderOf(d).biClrUsed = 200; } },
        { "huge height", [](std::vector<BYTE>& d) { HeaderOf(d).biHeight = 0x7FFFFFFF; } },
        { "most negative height", [](std::vector<BYTE>& d) { HeaderOf(d).biHeight = INT_MIN; } },
        { "huge width", [](std::vector<BYTE>& d) { HeaderOf(d).biWidth = 0x40000001; } },
        { "zero width", [](std::vector<BYTE>& d) { HeaderOf(d).biWidth = 0; } },
        { "negative width", [](std::vector<BYTE>& d) { HeaderOf(d).biWidth = -8; } },
        { "zero height", [](std::vector<BYTE>& d) { HeaderOf(d).biHeight = 0; } },
        { "header size 0", [](std::vector<BYTE>& d) { HeaderOf(d).biSize = 0; } },
        { "header size 39", [](std::vector<BYTE>& d) { HeaderOf(d).biSize = 39; } },
        { "header size past the block", [](std::vector<BYTE>& d) { HeaderOf(d).biSize = 0x10000; } },
        { "header size wraps", [](std::vector<BYTE>& d) { HeaderOf(d).biSize = 0xFFFFFFF0; } },
        { "two planes", [](std::vector<BYTE>& d) { HeaderOf(d).biPlanes = 2; } },
        { "7 bits", [](std::vector<BYTE>& d) { HeaderOf(d).biBitCount = 7; } },
        { "48 bits", [](std::vector<BYTE>& d) { HeaderOf(d).biBitCount = 48; } },
        { "compressed", [](std::vector<BYTE>& d) { HeaderOf(d).biCompression = BI_RLE8; } },
        { "bit fields at 24 bits", [](std::vector<BYTE>& d) { HeaderOf(d).biCompression = BI_BITFIELDS; } },
        { "8 bits, 257 colours",
          [](std::vector<BYTE>& d) {
              // An 8-bit index can reach 256 entries, so a count of 257 is wrong in itself; its
              // table of 1028 bytes would not fit into the 184-byte block either.
              HeaderOf(d).biBitCount = 8;
              HeaderOf(d).biClrUsed = 257;
          } },
        { "8 bits, table past the block", [](std::vector<BYTE>& d) { HeaderOf(d).biBitCount = 8; } },
        { "32 bits, pixels past the block", [](std::vector<BYTE>& d) { HeaderOf(d).biBitCount = 32; } },
        { "block a row short", [](std::vector<BYTE>& d) { d.resize(d.size() - 24); } },
        { "only a header", [](std::vector<BYTE>& d) { d.resize(sizeof(BITMAPINFOHEADER)); } },
        { "shorter than a header", [](std::vector<BYTE>& d) { d.resize(20); } },
        { "empty block", [](std::vector<BYTE>& d) { d.clear(); } },
    };
    for (const Case& c : cases) {
        std::vector<BYTE> dib = Dib24(8, 6, Quadrants);
        c.spoil(dib);
        FakeData data;
        OfferGlobal(data, CF_DIB, dib);
        size_t ups = buttonUps.size();
        DragAndDrop(&data);
        // The block has to be fetched once before it can be judged, so these cases are turned down
        // after GetData and not already by the format check.
        EXPECT_EQ(1, data.getDataCalls) << c.what;
        // The button release is sent even though no picture comes of the drop.
        EXPECT_EQ(ups + 1, buttonUps.size()) << c.what;
        EXPECT_TRUE(received.empty()) << c.what;
        // Keeps one failing case from making all the following ones fail as well.
        received.clear();
    }
    // A null global block from the source.
    FakeData nullBlock;
    nullBlock.Add(CF_DIB, TYMED_HGLOBAL, [](STGMEDIUM& m) {
        // GetData reports success here, so the target has to check the handle itself and not just
        // the return code.
        m.hGlobal = nullptr;
        return true;
    });
    DragAndDrop(&nullBlock);
    EXPECT_TRUE(received.empty());
}

TEST_F(DropTest, GdiBitmapIsHandedOverOrGivenBack)
{
    HBITMAP given = nullptr;
    FakeData data;
    // `given` is captured by reference and holds the handle made by the latest GetData, which lets
    // the test follow each bitmap after the drop.
    data.Add(CF_BITMAP, TYMED_GDI, [&given](STGMEDIUM& m) {
        given = CreateBitmap(4, 4, 1, 32, nullptr);
        m.hBitmap = given;
        return given != nullptr;
    });

    // Taken: the window holds the very handle, and the medium is not released.
    DragAndDrop(&data);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(given, received[0]);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(given));

    // Not taken: releasing the medium deletes the bitmap.
    take = false;
    // This drop creates a second bitmap and overwrites `given`. The first one stays in `kept` and
    // is not touched by the refusal.
    DragAndDrop(&data);
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ(given, received[1]);
    EXPECT_EQ(0u, GetObjectType(given));

    // The source keeps the bitmap (it releases it itself): the window gets a copy.
    take = true;
    HBITMAP sourceOwned = CreateBitmap(3, 2, 1, 32, nullptr);
    FakeData shared;
    shared.Add(CF_BITMAP, TYMED_GDI, [&](STGMEDIUM& m) {
        m.hBitmap = sourceOwned;
        // A non-null pUnkForRelease means that releasing the medium calls Release on this object
        // instead of deleting the bitmap. The AddRef is the reference that Release gives back,
        // hence the count of 1 afterwards.
        m.pUnkForRelease = &shared;
        shared.AddRef();
        return true;
    });
    DragAndDrop(&shared);
    ASSERT_EQ(3u, received.size());
    EXPECT_NE(sourceOwned, received[2]);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(sourceOwned));
    EXPECT_EQ(1u, shared.refs);
    BITMAP bm = {};
    // The size shows that the new handle is a copy of the 3 x 2 source and not some other bitmap,
    // such as the 4 x 4 one from before.
    ASSERT_TRUE(GetObjectW(received[2], sizeof(bm), &bm));
    EXPECT_EQ(3, bm.bmWidth);
    EXPECT_EQ(2, bm.bmHeight);
    DeleteObject(sourceOwned);

    // A handle that is not a bitmap reaches nobody.
    FakeData bogus;
    bogus.Add(CF_BITMAP, TYMED_GDI, [](STGMEDIUM& m) {
        // A brush is a valid GDI handle of another kind, so a test for null would let it pass; the
        // type of the object has to be checked.
        m.hBitmap = reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH));
        m.pUnkForRelease = nullptr;
        return true;
    });
    DragAndDrop(&bogus);
    EXPECT_EQ(3u, received.size());
}

TEST_F(DropTest, RefusedPicturesAreDeleted)
{
    take = false;
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(8, 6, Quadrants));
    DragAndDrop(&data);
    ASSERT_EQ(1u, received.size());
    // The hook left the message to the paint manager, so nobody took ownership and the bitmap made
    // from the DIB must be deleted there. `kept` stays null, and TearDown does not delete it a
    // second time.
    EXPECT_EQ(0u, GetObjectType(received[0]));
}

TEST_F(DropTest, MetafileIsPlayedIntoABitmap)
{
    // Left half red, right half blue, away from the origin.
    HDC hdc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hdc);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The two rectangles span x from 10 to 70 and y from 10 to 50. Moved to the origin this gives
    // a picture of 60 x 40 with the colour change at x = 30.
    RECT left = { 10, 10, 40, 50 };
    RECT right = { 40, 10, 70, 50 };
    FillRect(hdc, &left, red);
    FillRect(hdc, &right, blue);
    HENHMETAFILE emf = CloseEnhMetaFile(hdc);
    DeleteObject(red);
    DeleteObject(blue);
    ASSERT_NE(nullptr, emf);

    FakeData data;
    data.Add(CF_ENHMETAFILE, TYMED_ENHMF, [emf](STGMEDIUM& m) {
        // Each request gets its own copy because the receiver deletes the metafile along with the
        // medium; the original stays with the test until the end.
        m.hEnhMetaFile = CopyEnhMetaFileW(emf, nullptr);
        return m.hEnhMetaFile != nullptr;
    });
    DragAndDrop(&data);
    ASSERT_EQ(1u, received.size());
    Pixels px = VeskTest::CaptureBitmap(received[0]);
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"drop_emf.png"));
    // The picture fills the bitmap: its bounds are 60 x 40 pixels.
    EXPECT_NEAR(60, px.width, 1);
    EXPECT_NEAR(40, px.height, 1);
    // With the offset of 10 left in, this pixel would fall outside the red rectangle. The next two
    // points lie on either side of the colour change, and the last keeps 4 pixels off the corner
    // to allow for the rounding of the size.
    EXPECT_EQ(0xFF0000u, px.RgbAt(3, 3));
    EXPECT_EQ(0xFF0000u, px.RgbAt(25, 20));
    EXPECT_EQ(0x0000FFu, px.RgbAt(35, 20));
    EXPECT_EQ(0x0000FFu, px.RgbAt(px.width - 4, px.height - 4));

    // Metafiles without a sensible size are ignored.
    HDC big = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(big, 0, 0, 9000, 20);
    HENHMETAFILE huge = CloseEnhMetaFile(big);
    HENHMETAFILE empty = CloseEnhMetaFile(CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr));
    for (HENHMETAFILE bad : { huge, empty, (HENHMETAFILE) nullptr }) {
        FakeData badData;
        badData.Add(CF_ENHMETAFILE, TYMED_ENHMF, [bad](STGMEDIUM& m) {
            // The null case passes a null handle together with a success code, which
            // CopyEnhMetaFileW could not produce from a real metafile.
            m.hEnhMetaFile = bad ? CopyEnhMetaFileW(bad, nullptr) : nullptr;
            return true;
        });
        DragAndDrop(&badData);
        EXPECT_EQ(1u, received.size());
    }
    DeleteEnhMetaFile(huge);
    DeleteEnhMetaFile(empty);
    DeleteEnhMetaFile(emf);
}

TEST_F(DropTest, FirstDroppedBitmapFileIsLoaded)
{
    // A .bmp file: file header, then the packed DIB.
    std::vector<BYTE> dib = Dib24(8, 6, Quadrants);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = (DWORD)(sizeof(file) + dib.size());
    // At 24 bits there is no colour table, so the pixels begin right after both headers, at 14 +
    // 40 = 54.
    file.bfOffBits = sizeof(file) + sizeof(BITMAPINFOHEADER);
    std::wstring path = VeskTest::ArtifactPath(L"drop_source.bmp");
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        WriteFile(h, &file, sizeof(file), &written, nullptr);
        WriteFile(h, dib.data(), (DWORD)dib.size(), &written, nullptr);
        // The file was opened without sharing, so it has to be closed before the drop can open it
        // for reading.
        CloseHandle(h);
    }
    std::wstring missing = VeskTest::ArtifactPath(L"no_such_file.bmp");
    // Makes sure that a file left by an earlier run does not turn the missing name into an
    // existing one.
    DeleteFileW(missing.c_str());

    FakeData data;
    OfferGlobal(data, CF_HDROP, FileList({ path, missing }));
    DragAndDrop(&data);
    ASSERT_EQ(1u, received.size());
    Pixels px = VeskTest::CaptureBitmap(received[0]);
    ASSERT_EQ(8, px.width);
    ASSERT_EQ(6, px.height);
    EXPECT_EQ(0xFF0000u, px.RgbAt(0, 0));
    EXPECT_EQ(0xFFFFFFu, px.RgbAt(7, 5));

    // Lists that give nothing: a missing first file, a path too long, an
    // empty list, a list that runs off its block, a file that is no bitmap,
    // an offset past the block.
    std::wstring notBitmap = VeskTest::ArtifactPath(L"drop_not_a_bitmap.bmp");
    {
        // The path is narrowed character by character, which gives the right name only as long as
        // it is plain ASCII.
        std::ofstream out(std::string(notBitmap.begin(), notBitmap.end()), std::ios::binary);
        out << "this is not a bitmap";
    }
    std::vector<BYTE> badOffset = FileList({ path });
    reinterpret_cast<DROPFILES*>(badOffset.data())->pFiles = 0x7FFFFFF0;
    // The first list puts a good file behind a missing one, so it also shows that later names are
    // not tried instead. The last block, of 8 bytes, is shorter than the DROPFILES structure
    // itself.
    std::vector<std::vector<BYTE>> lists = {
        FileList({ missing, path }),
        FileList({ std::wstring(600, L'a') + L".bmp" }),
        FileList({}),
        FileList({ path }, false),
        FileList({ notBitmap }),
        badOffset,
        std::vector<BYTE>(8, 0),
    };
    // Leaving out the list's end still keeps the zero of the name itself. Cutting off two more
    // bytes, one wide character, removes that too, so a reader has to stop at the end of the
    // block.
    lists[3].resize(lists[3].size() - 2);   // no terminating zero at all
    for (const std::vector<BYTE>& list : lists) {
        FakeData bad;
        OfferGlobal(bad, CF_HDROP, list);
        DragAndDrop(&bad);
        EXPECT_EQ(1u, received.size());
    }
}

} // namespace

// A container out of memory while a drop is delivered (injected into the
// paint manager's drop) never goes back into OLE: the drop answers as one
// that took nothing.
TEST_F(DropTest, NoExceptionLeavesTheDrop)
{
    FakeData data;
    OfferGlobal(data, CF_DIB, Dib24(2, 2, Quadrants));
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, Target()->DragEnter(&data, 0, ScreenPoint(5, 5), &effect));
    // Set after DragEnter, so that the format is already matched and the failure falls into Drop
    // itself.
    Vesk::Internal::InjectBadAllocForTesting(Vesk::Internal::kFailDrop);
    EXPECT_EQ(S_OK, Target()->Drop(&data, 0, ScreenPoint(5, 5), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_TRUE(received.empty());
    // The next drop is delivered.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, DragAndDrop(&data, 30, 40));
}
