// Bad skin files: every setter that reads an image (or a face) from the
// skins folder is handed files that are empty, cut short, not images at all,
// images too large to decode, or missing. Each answers its failure value, a
// control keeps the image it had, and the window still paints. The balloon,
// loading and tips windows get the same files and a GIF cut short.
#include "TestSupport.h"

#include "transient/TransientWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Vesk;
using VeskTest::ReportDialog;
using VeskTest::SkinFile;

namespace {

// Colours here come in two layouts: kGood is alpha, red, green, blue from the top byte down, while
// kBack is a COLORREF with red in the lowest byte. That is why kBack goes through RgbOf before it
// is compared with a captured pixel, and kGood does not.
const uint32_t kGood = 0xFF20C040;  // every good image is this green
const COLORREF kBack = RGB(40, 40, 90);

// ---- PNG bytes ----------------------------------------------------------

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from)
{
    // The CRC-32 that PNG chunks carry, worked out bit by bit without a table: it starts from all
    // ones, takes in the bytes from index from onwards, and is inverted at the end. A range with
    // no bytes gives 0. Over the four letters IEND alone it gives AE426082, the last four bytes of
    // a usual PNG.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        // Eight shifts, one for each bit of the byte just mixed in. The expression 0u - (crc & 1u)
        // is all ones when the lowest bit is set and zero otherwise, so the polynomial is applied
        // just when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends v with its highest byte first, the order PNG uses for lengths, sizes and CRCs and zlib
// for its checksum. 30000 is 0x7530, so it goes out as 00 00 75 30.
void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    // shift has to be signed: the loop ends when it goes from 0 to -8, and an unsigned counter
    // would wrap round and never end.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

// Appends one complete chunk: length, type, data, CRC. The length counts the data alone, while the
// CRC covers type and data together. The 13 bytes of an IHDR are thus written with length 13 and a
// CRC over 17 bytes. type must have at least four characters, as exactly four are copied.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, (uint32_t)data.size());
    // Type and data are gathered in one buffer first, so that the CRC can run over both in a
    // single pass; the length written above stays outside it.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(body, 0));
}

const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };

// A well-formed little file whose header claims 30 000 x 30 000 RGBA pixels
// (3.6 GB decoded): every CRC is right, the pixel data is one stored
// deflate block of a first row's worth of zeros at most.
std::vector<uint8_t> HugePng()
{
    // The checksums are kept right on purpose: a decoder that checks them finds nothing wrong in
    // the chunks, so it is the claimed size, or the lack of pixel data for it, that has to stop
    // the load. Changing any byte of a chunk means building it again through PutChunk.
    std::vector<uint8_t> png(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    PutBig32(ihdr, 30000);
    PutBig32(ihdr, 30000);
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", ihdr);
    // Far less than the header promises: one row of 30000 RGBA pixels takes 1 + 4 x 30000 = 120001
    // bytes, filter byte included. The value must fit in 16 bits, since a stored deflate block
    // gives its length in two.
    const uint16_t kStored = 1024;
    // A stored block states its length twice, low byte first, the second time with all bits
    // inverted. 1024 is 0x0400, so the bytes are 00 04 and then FF FB; a decoder rejects the block
    // if the two do not match. Both are computed from kStored so that they cannot drift apart.
    std::vector<uint8_t> zlib = { 0x78, 0x01, 0x01, (uint8_t)(kStored & 0xFF), (uint8_t)(kStored >> 8),
                                  (uint8_t)(~kStored & 0xFF), (uint8_t)((uint16_t)~kStored >> 8) };
    zlib.insert(zlib.end(), kStored, 0);
    // Adler-32 keeps two sums. The low one starts at 1 and zeros leave it there; the high one adds
    // the low one once per byte and so ends at 1024. Together they give 0x04000001. This shortcut
    // holds for zeros and for counts below 65521, the modulus; other data would need the real sum.
    PutBig32(zlib, (uint32_t)kStored << 16 | 1u);  // Adler-32 of the zeros
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

// Reads a whole file into memory. A file that cannot be opened and a file of no bytes both come
// back as an empty vector, so callers that must tell them apart need another sign, and callers
// that need content check the size.
std::vector<uint8_t> ReadFile(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    // Binary mode matters: in text mode the C runtime would turn CR LF pairs into LF and stop at a
    // 0x1A byte, and a PNG has both within its first eight bytes.
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    return bytes;
}

// A real PNG cut in the middle of its first IDAT chunk: signature and
// header intact, the pixel data ending half way.
std::vector<uint8_t> TruncatedPng(const std::wstring& scratchPath)
{
    // Sixteen different colours give the encoder something to store. The largest, 15 x 0x0F1E2D =
    // 0xE2C4A3, still fits in 24 bits, so the multiplication never reaches the alpha byte and all
    // of them stay opaque.
    std::vector<uint32_t> colours;
    for (int i = 0; i < 16; ++i)
        colours.push_back(0xFF000000u | (uint32_t)(i * 0x0F1E2D));
    if (!VeskTest::WriteStrip(scratchPath, 16 * 8, 24, colours))
        return {};
    // From here on the work is done on the bytes in memory. The scratch file is deleted at once,
    // so that no whole image stays behind next to the bad ones.
    std::vector<uint8_t> png = ReadFile(scratchPath);
    DeleteFileW(scratchPath.c_str());
    // Looks for the first IDAT byte by byte, not chunk by chunk. i stands on a chunk's length
    // field and its type is four bytes on; the search starts behind the 8-byte signature, and the
    // bound i + 8 <= size keeps both fields readable.
    for (size_t i = 8; i + 8 <= png.size(); ++i) {
        if (memcmp(&png[i + 4], "IDAT", 4) != 0)
            continue;
        // The chunk's length, highest byte first. The casts to size_t come before the shifts, so
        // that a top byte of 0x80 or more is not shifted into the sign of an int.
        const size_t length = (size_t)png[i] << 24 | (size_t)png[i + 1] << 16 | (size_t)png[i + 2] << 8 | png[i + 3];
        // Keeps everything up to the IDAT's length and type, then half of its data. With the IDAT
        // at 33, right after the header, and 200 bytes long, the file ends at 33 + 8 + 100 = 141,
        // without the chunk's CRC and without an IEND.
        png.resize(i + 8 + length / 2);
        return png;
    }
    // No IDAT was found. The empty result fails the size check in SkinFiles::Write, so the test
    // stops there instead of running with a file that is bad in some other way.
    return {};
}

// ---- the bad files ------------------------------------------------------

enum class Kind { Empty, Truncated, Text, Huge, Missing };

// One way for a skin file to be bad. kind decides what SkinFiles::Write puts on disk, label names
// the case in a failure's trace, and name is what the setters are handed.
struct BadFile {
    Kind kind;
    const char* label;
    const wchar_t* name;
};

// The order counts: SkinFiles builds its bad list by walking this table, and Write then uses one
// index for both. A new row with an existing kind needs nothing else; a new kind also needs its
// case in Write's switch, or no file is written for it.
const BadFile kBadFiles[] = {
    { Kind::Empty, "zero-byte file", L"bad_empty.png" },
    { Kind::Truncated, "truncated PNG", L"bad_truncated.png" },
    { Kind::Text, "text named .png", L"bad_text.png" },
    { Kind::Huge, "30000 x 30000 header", L"bad_huge.png" },
    { Kind::Missing, "missing file", L"bad_missing.png" },
};

// The good images each setter starts from, and the bad files, for the life
// of the test.
struct SkinFiles {
    SkinFile button{ L"bad_good_button.png" };  // 4 frames of 80 x 30
    SkinFile mark{ L"bad_good_mark.png" };      // 8 frames of 16 x 16
    SkinFile icon{ L"bad_good_icon.png" };      // 12 x 12
    SkinFile lever{ L"bad_good_switch.png" };   // 4 frames of 40 x 20
    SkinFile vbar{ L"bad_good_vbar.png" };      // 3 frames of 8 x 40
    SkinFile hbar{ L"bad_good_hbar.png" };      // 60 x 32
    SkinFile back{ L"bad_good_back.png" };      // 320 x 200
    SkinFile anim{ L"bad_good_anim.gif" };      // 2 frames of 16 x 16
    // Owned by this struct and parallel to kBadFiles: bad[i] is the file for kBadFiles[i]. The
    // constructor only makes the entries; the contents come with Write.
    std::vector<SkinFile*> bad;

    SkinFiles()
    {
        for (const BadFile& b : kBadFiles)
            bad.push_back(new SkinFile(b.name));
    }
    ~SkinFiles()
    {
        for (SkinFile* p : bad)
            delete p;
    }
    // Copying is ruled out because the destructor deletes what bad points to: a copy would hold
    // the same pointers and delete them a second time.
    SkinFiles(const SkinFiles&) = delete;
    SkinFiles& operator=(const SkinFiles&) = delete;

    // Puts all the files on disk and has to succeed before a setter is tried; the tests assert its
    // answer. It stops at the first file that cannot be written, since a good image that was never
    // there would make later failures misleading.
    bool Write()
    {
        // Png is given the width of the whole strip, so four frames of 80 are 320. With a single
        // colour all frames look alike, and a probe finds the green whichever state's frame a
        // control happens to draw.
        if (!button.Png(4 * 80, 30, { kGood }) || !mark.Png(8 * 16, 16, { kGood }) || !icon.Png(12, 12, { kGood }) ||
            !lever.Png(4 * 40, 20, { kGood }) || !vbar.Png(3 * 8, 40, { kGood }) || !hbar.Png(60, 32, { kGood }) ||
            !back.Png(320, 200, { kGood }) || !anim.Gif(16, 16, { kGood, kGood }))
            return false;
        for (size_t i = 0; i < bad.size(); ++i) {
            const std::wstring path = bad[i]->Path();
            bool ok = true;
            switch (kBadFiles[i].kind) {
            case Kind::Empty: ok = VeskTest::WriteBytes(path, "", 0); break;
            case Kind::Text: ok = bad[i]->Text("This is a skin file's name, but not a picture.\r\n"); break;
            // Removing is the whole preparation: a file of this name left in the folder would turn
            // the missing case into a different one. ok stays true, as nothing is written.
            case Kind::Missing: bad[i]->Remove(); break;
            case Kind::Truncated: {
                const std::vector<uint8_t> png = TruncatedPng(path + L".whole.png");
                // 41 is the earliest place where pixel data can start: 8 bytes of signature, 25 of
                // IHDR chunk, 8 of IDAT length and type. Anything not longer than that was not cut
                // inside the pixel data, and an empty result from TruncatedPng fails here as well.
                ok = png.size() > 41 && VeskTest::WriteBytes(path, png.data(), png.size());
                break;
            }
            case Kind::Huge: {
                const std::vector<uint8_t> png = HugePng();
                ok = VeskTest::WriteBytes(path, png.data(), png.size());
                break;
            }
            }
            if (!ok)
                return false;
        }
        return true;
    }
};

// ---- the setters --------------------------------------------------------

// One image setter: make() builds what it acts on with a good image in a
// fresh dialog; apply() hands it a file and answers what the setter answered
// (pointers as 0 or 1). probe is a pixel that shows the good image; after the
// bad file it still shows it when keepsGood, else the window's back colour.
struct Setter {
    const char* name;
    // Answers null when the control could not be made or did not take the good image. The test
    // then stops at that row, because a refusal proves little about a setter that takes nothing.
    std::function<MControl*(ReportDialog&, const SkinFiles&)> make;
    // The control passed in is the one make built for the same row. The static_cast in each row
    // relies on that, so the class in make and the class in apply have to be changed together.
    std::function<int(ReportDialog&, MControl*, const wchar_t*)> apply;
    int failure;
    // In window coordinates. A negative x means that no pixel is checked for this row; the
    // setter's answer and the window's own corner pixel still are.
    POINT probe;
    // Read only when there is a probe, so its value has no effect in rows with { -1, -1 }.
    bool keepsGood;
};

// Makes the control through the dialog's factory by class name. dynamic_cast turns both a refused
// name and an object of another class into null, which is why the rows using it test p first. Rows
// that call dlg.Add with new construct the control directly and skip that test.
template <class T>
T* Made(ReportDialog& dlg, const wchar_t* pszClass, CRect rc)
{
    return dynamic_cast<T*>(dlg.CreateControl(pszClass, 7, rc, L"", 1, 1));
}

// The table of setters under test. To add one, give it a make that shows kGood at the probe, an
// apply that turns the answer into an int, and a rectangle that keeps clear of the window's pixel
// (315, 195), which has to stay background in all rows.
std::vector<Setter> Setters()
{
    return {
        { "MControlFont::SetImage (push button)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<MButton>(dlg, L"MButton", CRect(20, 20, 100, 50));
              return p && p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MButton*>(p)->SetImage(f, 4); }, 0,
          { 60, 35 }, true },
        { "MControlFont::SetImage (help picture)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CHelpButton>(dlg, L"CHelpButton", CRect(20, 20, 60, 60));
              return p && p->SetImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CHelpButton*>(p)->SetImage(f, 1); },
          0, { 40, 40 }, true },
        { "CCheckButton::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CCheckButton>(dlg, L"CCheckButton", CRect(20, 20, 140, 44));
              return p && p->SetImage(s.mark.Name(), 8) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CCheckButton*>(p)->SetImage(f, 8); },
          0, { 28, 32 }, true },
        { "CRadioButton::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CRadioButton>(dlg, L"CRadioButton", CRect(20, 20, 140, 44));
              return p && p->SetImage(s.mark.Name(), 8) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CRadioButton*>(p)->SetImage(f, 8); },
          0, { 28, 32 }, true },
        { "CSelectButton::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              // The strip is 8 x 16 = 128 wide but is taken here as 4 frames, so a frame is 32
              // wide and not 16. The probe's x follows from that: 20 + 32 / 2 = 36, where the
              // check and radio rows use 20 + 16 / 2 = 28.
              auto* p = Made<CSelectButton>(dlg, L"CSelectButton", CRect(20, 20, 140, 44));
              return p && p->SetImage(s.mark.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CSelectButton*>(p)->SetImage(f, 4); },
          0, { 36, 32 }, true },
        { "MButton::SetIconImage (image button)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CImageButton>(dlg, L"CImageButton", CRect(20, 20, 80, 60));
              return p && p->SetIconImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              return static_cast<CImageButton*>(p)->SetIconImage(f, 1);
          },
          0, { 52, 36 }, true },
        { "CIconButton::SetIconImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CIconButton>(dlg, L"CIconButton", CRect(20, 20, 120, 50));
              if (!p)
                  return nullptr;
              // The second rectangle is 12 x 12 like the icon and starts 4 from the button's left
              // edge. That puts the icon at window x 24 to 36, with the probe's x of 30 in its
              // middle.
              p->SetTextRect(CRect(), CRect(4, 0, 16, 12));
              return p->SetIconImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CIconButton*>(p)->SetIconImage(f, 1); },
          0, { 30, 35 }, true },
        { "MEdit::SetIconImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<MEdit>(dlg, L"MEdit", CRect(20, 20, 160, 50));
              return p && p->SetIconImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MEdit*>(p)->SetIconImage(f, 1); }, 0,
          { 145, 35 }, true },
        { "MControlFont::SetImage (edit field, stretched)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<MEdit>(dlg, L"MEdit", CRect(20, 20, 160, 50));
              return p && p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MEdit*>(p)->SetImage(f, 4); }, 0,
          { 90, 35 }, true },
        { "CSwitchButton::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CSwitchButton>(dlg, L"CSwitchButton", CRect(20, 20, 60, 50));
              return p && p->SetImage(s.lever.Name(), s.lever.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              // One bad file stands in for both pictures of the switch, just as make gives it one
              // good strip for both.
              return static_cast<CSwitchButton*>(p)->SetImage(f, f, 4);
          },
          0, { 40, 35 }, true },
        { "CScrollVertical::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              // A bar 10 wide from x 200 and 100 high from y 10; the probe (205, 60) is its exact
              // middle. The bar gets its scroll values before the image, so it has a range when it
              // is first drawn.
              auto* p = dlg.Add(new CScrollVertical(&dlg, 7, CRect(200, 10, 210, 110)));
              p->SetScrollInfo(1000, 0, 100, 10);
              return p->SetImage(s.vbar.Name(), 3) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CScrollVertical*>(p)->SetImage(f, 3); },
          0, { 205, 60 }, true },
        { "CScrollHorizontal::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new CScrollHorizontal(&dlg, 7, CRect(10, 150, 200, 160)));
              p->SetScrollInfo(1000, 0, 100, 10);
              return p->SetImage(s.hbar.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              return static_cast<CScrollHorizontal*>(p)->SetImage(f, 1);
          },
          0, { 30, 152 }, true },
        // The editors' frame, seen beside the text area, and the log-on icon.
        { "MRichEdit::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              // The probe sits two pixels inside the top left corner, on the frame. The middle of
              // the field belongs to the text area and would not show the image.
              auto* p = dlg.Add(new MRichEdit(&dlg, 7, CRect(20, 20, 140, 80)));
              return p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MRichEdit*>(p)->SetImage(f, 4); }, 0,
          { 22, 22 }, true },
        { "MRichEdit::SetIconImage (log-on field)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new CLogonEdit(&dlg, 7, CRect(20, 20, 260, 70), L"Account"));
              return p->SetIconImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CLogonEdit*>(p)->SetIconImage(f, 1); },
          0, { 30, 42 }, true },
        { "MControlFont::SetImage (panel)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MPanel(&dlg, 7, CRect(10, 10, 150, 100)));
              return p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MPanel*>(p)->SetImage(f, 4); }, 0,
          { -1, -1 }, true },
        { "MComboBox::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MComboBox(&dlg, 7, CRect(20, 20, 200, 50)));
              return p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MComboBox*>(p)->SetImage(f, 4); },
          0, { 60, 35 }, true },
        { "MComboBox::SetBackImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MComboBox(&dlg, 7, CRect(20, 20, 200, 50)));
              return p->SetBackImage(s.back.Name()) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MComboBox*>(p)->SetBackImage(f); },
          0, { -1, -1 }, true },
        { "MComboBox2::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MComboBox2(&dlg, 7, CRect(20, 20, 200, 50)));
              return p->SetImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MComboBox2*>(p)->SetImage(f, 4); },
          0, { -1, -1 }, true },
        { "CColorCombo::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new CColorCombo(&dlg, 7, CRect(20, 20, 60, 50)));
              return p->SetImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CColorCombo*>(p)->SetImage(f, 1); },
          0, { -1, -1 }, true },
        { "MButton3::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MButton3(&dlg, 7, CRect(20, 20, 100, 50)));
              return p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MButton3*>(p)->SetImage(f, 4); },
          0, { 60, 35 }, true },
        // A tab whose icon cannot be read is a tab without an icon.
        { "MTabCtrl::InsertItem (icon)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new MTabCtrl(&dlg, 7, CRect(20, 20, 200, 100)));
              p->InsertItem(1, L"Good", s.icon.Name(), nullptr, 1, 0);
              return p->GetItemInfo(0)->pImage ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              // InsertItem's own answer is no use here, as a tab is inserted even when its icon
              // cannot be read. The answer is taken from the new tab instead: it is the last one,
              // index 1 after the good tab at 0, and a null pImage counts as the refusal.
              auto* tabs = static_cast<MTabCtrl*>(p);
              tabs->InsertItem(2, L"Bad", f, nullptr, 2, 0);
              return tabs->GetItemInfo(tabs->GetItemCount() - 1)->pImage ? 1 : 0;
          },
          0, { -1, -1 }, true },
        // Pictures own their images: a bad file leaves the one they had.
        { "MPicture::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<MPicture>(dlg, L"MPicture", CRect(20, 20, 60, 60));
              if (!p)
                  return nullptr;
              // Stretched, the 12 x 12 icon covers the whole 40 x 40 rectangle, so the probe in
              // its centre does not depend on how the picture would place a smaller image.
              p->SetShowMode(SHOW_MODE_STRETCH, 0);
              return p->SetImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<MPicture*>(p)->SetImage(f, 1); }, 0,
          { 40, 40 }, true },
        { "CPhotoFrame::SetPhotoFrame",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CPhotoFrame>(dlg, L"CPhotoFrame", CRect(20, 20, 60, 60));
              if (!p)
                  return nullptr;
              p->SetShowMode(SHOW_MODE_STRETCH, 0);
              return p->SetPhotoFrame(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CPhotoFrame*>(p)->SetPhotoFrame(f, 1); },
          0, { 40, 40 }, true },
        { "CPhotoFrame::SetImage (decoration)",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CPhotoFrame>(dlg, L"CPhotoFrame", CRect(20, 20, 80, 60));
              return p && p->SetImage(s.button.Name(), 4) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CPhotoFrame*>(p)->SetImage(f, 4); }, 0,
          { 50, 40 }, true },
        { "CSliderPicture::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CSliderPicture>(dlg, L"CSliderPicture", CRect(20, 20, 120, 60));
              return p && p->SetImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              return static_cast<CSliderPicture*>(p)->SetImage(f, 1);
          },
          0, { -1, -1 }, true },
        { "CGifPicture::SetImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<CGifPicture>(dlg, L"CGifPicture", CRect(20, 20, 60, 60));
              return p && p->SetImage(s.anim.Name(), 0) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) { return static_cast<CGifPicture*>(p)->SetImage(f, 0); }, 0,
          { 40, 40 }, true },
        { "MProgress::SetForeGroundImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = Made<MProgress>(dlg, L"MProgress", CRect(20, 20, 200, 50));
              if (!p || !p->SetBackGroundImage(CString(s.back.Name())) || !p->SetForeGroundImage(CString(s.button.Name())))
                  return nullptr;
              // At 100 the bar is full, so the foreground picture reaches the probe at x 100 as
              // well.
              p->SetProgress(100);
              return p;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              auto* bar = static_cast<MProgress*>(p);
              // Both setters are called whatever the first one answers, and their answers are
              // added: 0 means that both refused, while 1 or 2 means that at least one took the
              // bad file, which fails the comparison with 0.
              return (bar->SetForeGroundImage(CString(f)) ? 1 : 0) + (bar->SetBackGroundImage(CString(f)) ? 1 : 0);
          },
          0, { 100, 35 }, true },
        { "DownloadButton::SetIconImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              auto* p = dlg.Add(new DownloadButton(&dlg, 7, CRect(20, 20, 120, 50), L"Get"));
              return p->SetImage(s.button.Name(), 4) && p->SetIconImage(s.icon.Name(), 1) ? p : nullptr;
          },
          [](ReportDialog&, MControl* p, const wchar_t* f) {
              return static_cast<DownloadButton*>(p)->SetIconImage(f, 1);
          },
          0, { 25, 25 }, true },
        // The background goes first, whether or not the new file loads.
        { "MDialog::LoadBKImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              // The dialog itself is under test here. The SolidControl with an empty rectangle
              // covers nothing; it just gives the test a control that is not null and can be told
              // to redraw.
              return dlg.LoadBKImage(s.back.Name()) ? dlg.Add(new VeskTest::SolidControl(&dlg, 7, CRect())) : nullptr;
          },
          [](ReportDialog& dlg, MControl*, const wchar_t* f) { return dlg.LoadBKImage(f); }, 0, { 300, 150 }, false },
        { "PaintManager::LoadBKImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              return dlg.Manager().LoadBKImage(CString(s.back.Name()))
                         ? dlg.Add(new VeskTest::SolidControl(&dlg, 7, CRect()))
                         : nullptr;
          },
          [](ReportDialog& dlg, MControl*, const wchar_t* f) { return dlg.Manager().LoadBKImage(CString(f)); }, 0,
          { 300, 150 }, false },
        // The shadow answers nothing; without an image it stays transparent.
        { "MDialog::SetShadowImage",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              // The shadow has to exist before it can be given an image. As the setter has no
              // answer, apply returns a fixed 0, and what this row really checks is that the
              // dialog still paints afterwards.
              dlg.CreateShadow(1, false);
              dlg.SetShadowImage(s.back.Name(), CRect(4, 4, 4, 4));
              return dlg.Add(new VeskTest::SolidControl(&dlg, 7, CRect()));
          },
          [](ReportDialog& dlg, MControl*, const wchar_t* f) {
              dlg.SetShadowImage(f, CRect(4, 4, 4, 4));
              return 0;
          },
          0, { -1, -1 }, true },
        { "PaintManager::AddImgResInfo",
          [](ReportDialog& dlg, const SkinFiles& s) -> MControl* {
              return dlg.Manager().AddImgResInfo(s.button.Name(), 4)
                         ? dlg.Add(new VeskTest::SolidControl(&dlg, 7, CRect()))
                         : nullptr;
          },
          [](ReportDialog& dlg, MControl*, const wchar_t* f) { return dlg.Manager().AddImgResInfo(f, 4) ? 1 : 0; }, 0,
          { -1, -1 }, true },
        // Faces are skin files too.
        { "PaintManager::AddTempFont",
          [](ReportDialog& dlg, const SkinFiles&) -> MControl* {
              // Unlike the other rows, this one loads nothing good first: there is no good face
              // among the files, so just the refusal and the painting are checked.
              return dlg.Add(new VeskTest::SolidControl(&dlg, 7, CRect()));
          },
          [](ReportDialog& dlg, MControl*, const wchar_t* f) {
              // AddTempFont is handed a full path, where the image setters get a bare file name,
              // so the skins folder is put in front here.
              const std::wstring path = VeskTest::SkinsFolder() + f;
              return dlg.Manager().AddTempFont(L"Bad Skin Face", path.c_str()) ? 1 : 0;
          },
          0, { -1, -1 }, true },
    };
}

// The fields' step buttons load images of fixed names when the field is
// made.
const wchar_t* const kStepImages[] = { L"img_btn_addvalue.png", L"img_btn_subtract.png", L"img_btn_value_up.png",
                                       L"img_btn_value_down.png", L"img_spin_up.png", L"img_spin_down.png" };

// Pixels are compared as text so that a failure prints readable colours. The alpha byte is masked
// off: 0xFF20C040 and 0x0020C040 both become 20C040, which lets kGood be compared with pixels that
// carry no alpha.
std::string Hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof(text), "%06X", (unsigned)(v & 0xFFFFFF));
    return text;
}

} // namespace

// An animation cut short, in its first frame or in a later one, and one of
// a single frame: the picture loads nothing or does not animate, ticking it
// is harmless, and the window still paints.
TEST(BadSkins, AnimationsCutShortOrStillDoNotAnimate)
{
    SkinFile whole(L"bad_anim_whole.gif"), cutEarly(L"bad_anim_cut_early.gif"), cutLate(L"bad_anim_cut_late.gif"),
        still(L"bad_anim_still.gif"), good(L"bad_anim_good.gif");
    // Three frames in three colours, written only to be cut. The good animation has two frames of
    // the same green, so its probe does not depend on which frame is showing.
    ASSERT_TRUE(whole.Gif(24, 24, { 0xFF902020, 0xFF209020, 0xFF202090 }));
    ASSERT_TRUE(good.Gif(24, 24, { kGood, kGood }));
    ASSERT_TRUE(still.Gif(24, 24, { 0xFF909020 }));
    const std::vector<uint8_t> bytes = ReadFile(whole.Path());
    // Guards the cuts below: 40 bytes must exist to be written, and three quarters of more than
    // 100 bytes is always a longer piece than 40, so the two files really end at different places.
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_TRUE(VeskTest::WriteBytes(cutEarly.Path(), bytes.data(), 40));
    ASSERT_TRUE(VeskTest::WriteBytes(cutLate.Path(), bytes.data(), bytes.size() * 3 / 4));
    whole.Remove();

    for (const SkinFile* file : { &cutEarly, &cutLate, &still }) {
        SCOPED_TRACE(std::string(file == &still ? "one frame" : file == &cutEarly ? "cut in its first frame"
                                                                                 : "cut in a later frame"));
        ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(320, 200));
        dlg.Manager().SetBackColor(kBack, kBack);
        auto* gif = dlg.Add(new CGifPicture(&dlg, 7, CRect(20, 20, 68, 68)));
        gif->AddMTimer();
        // The good animation goes in first, so that a refused file leaves something known behind:
        // two frames that can run, and green at the probe.
        ASSERT_EQ(1, gif->SetImage(good.Name(), 0));
        // For the two cut files either answer is allowed, as it depends on how much the decoder
        // makes of them. The branches below check what must follow from the answer that came.
        const int loaded = gif->SetImage(file->Name(), 0);
        if (file == &still) {
            EXPECT_EQ(1, loaded);
            EXPECT_EQ(0, gif->SetRunState(1, 0)) << "one frame: nothing to animate";
        } else if (loaded) {
            // The answer is left unchecked: a cut file that did load may have kept one frame or
            // several. What counts is that starting it and ticking it does no harm.
            gif->SetRunState(1, 2);
        } else {
            EXPECT_EQ(1, gif->SetRunState(1, 0)) << "the good animation stays";
        }
        dlg.Tick(25);
        const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
        EXPECT_EQ(Hex(px.RgbAt(315, 195)), Hex(VeskTest::RgbOf(kBack))) << "the window's own pixels";
        // The picture's centre, 20 + 48 / 2 = 44, is known to be green only if the good animation
        // was kept. A cut file that loaded may show whatever its decoder made of it.
        if (!loaded) {
            EXPECT_EQ(Hex(px.RgbAt(44, 44)), Hex(kGood));
        }
        dlg.Close();
    }
}

// Runs every setter against every bad file, each pair in a new dialog, so that nothing one pair
// leaves behind can help or hurt the next. The ASSERT lines end the whole test and skip the
// remaining pairs; the EXPECT lines record a failure and go on.
TEST(BadSkins, EverySetterRefusesEveryBadFileAndTheWindowStillPaints)
{
    SkinFiles files;
    ASSERT_TRUE(files.Write());
    for (const Setter& setter : Setters()) {
        for (const BadFile& bad : kBadFiles) {
            SCOPED_TRACE(std::string(setter.name) + " given a " + bad.label);
            ReportDialog dlg;
            ASSERT_TRUE(dlg.Open(320, 200));
            dlg.Manager().SetBackColor(kBack, kBack);
            MControl* pControl = setter.make(dlg, files);
            ASSERT_NE(pControl, nullptr) << "the good image was not taken";
            // Checked before the bad file comes in: if the good image were not visible at this
            // point, finding green there afterwards would say nothing about whether it was kept.
            if (setter.probe.x >= 0) {
                const VeskTest::Pixels before = VeskTest::CaptureClient(dlg.Handle());
                ASSERT_EQ(Hex(before.RgbAt(setter.probe.x, setter.probe.y)), Hex(kGood)) << "the good image shows";
            }

            EXPECT_EQ(setter.apply(dlg, pControl, bad.name), setter.failure);

            // Drawn again from scratch: whatever the control holds now is what shows.
            pControl->UpdateControl(1);
            const VeskTest::Pixels after = VeskTest::CaptureClient(dlg.Handle());
            ASSERT_FALSE(after.Empty());
            // Five pixels in from the right and bottom edges, clear of the rectangles in the
            // table. It also shows that a lost background image is really gone, since the good one
            // is 320 x 200 and would cover this spot too.
            EXPECT_EQ(Hex(after.RgbAt(315, 195)), Hex(VeskTest::RgbOf(kBack)))
                << "the window's own pixels";
            if (setter.probe.x >= 0) {
                const uint32_t want = setter.keepsGood ? kGood : VeskTest::RgbOf(kBack);
                EXPECT_EQ(Hex(after.RgbAt(setter.probe.x, setter.probe.y)), Hex(want));
            }
            dlg.Close();
        }
    }
}

namespace {

// The transient windows' pushed pictures, for the pixel checks.
struct BalloonView : MAirBladder {
    // Reads the window's own picture rather than the screen, alpha in the top byte. It goes
    // straight through m_pPicture, so it is for use after the window has painted.
    uint32_t At(int x, int y) const { return m_pPicture->Pixel(x, y); }
    int Width() const { return m_pPicture->Width(); }
};
struct LoadingView : LoadingWnd {
    uint32_t At(int x, int y) const { return m_pPicture->Pixel(x, y); }
    int GifFrames() const { return m_nGifFrameCount; }
    // The stored size of one animation image. It lets the test see that a picture was kept without
    // finding where it is drawn; n is not checked against the array.
    CSize Slot(int n) const { return m_sizeAnimate[n]; }
};
struct TipsView : CKeyboardTips {
    uint32_t At(int x, int y) const { return m_pPicture->Pixel(x, y); }
};

} // namespace

TEST(BadSkins, TransientWindowsRefuseEveryBadFileAndStillPaint)
{
    SkinFiles files;
    ASSERT_TRUE(files.Write());
    SkinFile goodGif(L"bad_good.gif"), cutGif(L"bad_cut.gif");
    ASSERT_TRUE(goodGif.Gif(232, 58, { kGood, 0xFF2040C0 }));
    ASSERT_TRUE(VeskTest::WriteGifFrames(cutGif.Path(), 232, 58, { kGood, 0xFF2040C0, 0xFFC02040 }));
    {
        std::vector<uint8_t> bytes = ReadFile(cutGif.Path());
        // Half of a three-frame GIF. Some decoders still get a picture out of that, so the loops
        // below accept either answer for this one file and check the rest according to it.
        bytes.resize(bytes.size() / 2);
        ASSERT_TRUE(VeskTest::WriteBytes(cutGif.Path(), bytes.data(), bytes.size()));
    }
    std::vector<std::pair<std::string, const wchar_t*>> bad;
    for (const BadFile& b : kBadFiles)
        bad.push_back({ b.label, b.name });
    // The loop below recognises this entry by comparing pointers, not text, so it has to hold the
    // very pointer that cutGif.Name() gives, and cutGif has to outlive the list.
    bad.push_back({ "GIF cut short", cutGif.Name() });

    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 100));
    BalloonView balloon;
    ASSERT_TRUE(balloon.Create(dlg.Handle(), L"AirBladder Window", 0x96000080, 0, CRect()));
    LoadingView loading;
    ASSERT_TRUE(loading.CreateDlg(dlg.Handle(), CRect(300, 100, 700, 400)));
    // Stops the window's own timer. The test sends WM_TIMER with the same id 100 itself further
    // down, so the animation moves when the test says so and not with the clock.
    loading.KillTimer(100);
    TipsView tips;
    ASSERT_TRUE(tips.Create(dlg.Handle(), L"Tips", WS_POPUP | WS_VISIBLE, 0, CRect()));

    // Each load: the good file first, then the bad one; what shows after.
    struct Load {
        const char* name;
        std::function<int(const wchar_t*)> load;
        const wchar_t* good;
        std::function<void()> paint;
        std::function<uint32_t()> probe;  // a pixel of the good image, or 0 where none is drawn
    };
    // Shared by the balloon's and the tips' paint functions, which hold it by reference and count
    // it up, so no two messages in this test have the same text.
    int text = 0;
    auto paintBalloon = [&] {
        // A new message each time, so that it is measured and painted again.
        const std::wstring msg = L"Balloon " + std::to_wstring(++text);
        balloon.SetAirBladderMsg(msg.c_str(), { 500, 300 }, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_RIGHT);
    };
    // The middle of the second row from the top. The width is read at each call, because the
    // balloon is sized anew for each message.
    auto balloonPixel = [&] { return balloon.At(balloon.Width() / 2, 1); };
    // Answers the expected colour itself, so the comparison always holds: for these loads just the
    // answer and the painting are tested.
    auto noPixel = [] { return kGood; };
    // In the animation image's row the probe is no pixel either: it turns the stored size of slot
    // 18 into a colour. Still 12 x 12 gives kGood; a slot that was emptied or resized by the
    // refused file gives 0 and fails as 000000 against 20C040.
    const Load loads[] = {
        { "MAirBladder::LoadBKImage", [&](const wchar_t* f) { return balloon.LoadBKImage(f); }, files.back.Name(),
          paintBalloon, balloonPixel },
        { "MAirBladder::LoadArrowLImage", [&](const wchar_t* f) { return balloon.LoadArrowLImage(f); },
          files.icon.Name(), paintBalloon, noPixel },
        { "MAirBladder::LoadArrowRImage", [&](const wchar_t* f) { return balloon.LoadArrowRImage(f); },
          files.icon.Name(), paintBalloon, noPixel },
        { "MAirBladder::LoadArrowTImage", [&](const wchar_t* f) { return balloon.LoadArrowTImage(f); },
          files.icon.Name(), paintBalloon, noPixel },
        { "LoadingWnd::LoadBKImage", [&](const wchar_t* f) { return loading.LoadBKImage(f); }, files.back.Name(),
          [&] { loading.DrawWindow(); }, [&] { return loading.At(1, 1); } },
        { "LoadingWnd::LoadAnimateImage", [&](const wchar_t* f) { return loading.LoadAnimateImage(f, 18); },
          files.icon.Name(), [&] { loading.DrawWindow(); },
          [&] { return loading.Slot(18) == CSize(12, 12) ? kGood : 0u; } },
        { "CKeyboardTips::LoadBKImage", [&](const wchar_t* f) { return tips.LoadBKImage(f); }, files.back.Name(),
          [&] {
              tips.SetAirBladderMsg(L"Tips", std::to_wstring(++text).c_str(), L"", { 500, 400 });
          },
          noPixel },
    };
    for (const Load& l : loads) {
        for (const auto& b : bad) {
            SCOPED_TRACE(std::string(l.name) + " given a " + b.first);
            // The good image is loaded again before each bad file, so a bad one that was taken, as
            // the cut GIF may be, cannot spoil the check of the next.
            ASSERT_EQ(l.load(l.good), 1) << "the good image was not taken";
            const int answer = l.load(b.second);
            // A GIF cut short may still decode as a picture of its first frame.
            if (b.second != cutGif.Name()) {
                EXPECT_EQ(answer, 0);
            }
            // Painted whatever the answer was: a file that was taken must not break the drawing
            // any more than one that was refused.
            l.paint();
            if (answer == 0) {
                EXPECT_EQ(Hex(l.probe()), Hex(kGood)) << "the picture before is kept";
            }
        }
    }
    EXPECT_EQ(tips.At(1, 1) & 0xFFFFFF, 0x141414u) << "the tips still paint";

    // The animation: a bad file ends it (no picture, no frames); the window
    // paints its plain background there.
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string("LoadingWnd::LoadGifImage given a ") + b.first);
        // Starts from two running frames each time, so that a count of 0 afterwards is the bad
        // file's doing. Unlike the picture loaders above, a refused animation does not leave the
        // old one in place.
        ASSERT_EQ(loading.LoadGifImage(goodGif.Name()), 1);
        ASSERT_EQ(loading.GifFrames(), 2);
        const int answer = loading.LoadGifImage(b.second);
        // Six ticks go straight to the window procedure, enough to pass the end of a two- or
        // three-frame animation; with no frames left they must simply do no harm.
        for (int tick = 0; tick < 6; ++tick)
            SendMessageW(loading.GetSafeHwnd(), WM_TIMER, 100, 0);
        loading.DrawWindow();
        if (answer == 0) {
            EXPECT_EQ(loading.GifFrames(), 0);
        }
        // Background picture (the last good one) under no animation, or an
        // animation frame: never nothing.
        EXPECT_NE(loading.At(200, 150) >> 24, 0u);
    }
    // The three windows were created with the dialog's handle, so they are destroyed first and the
    // dialog closes last.
    loading.DestroyWindow();
    balloon.DestroyWindow();
    tips.DestroyWindow();
    dlg.Close();
}

// Step buttons whose images are bad files: the fields are made, their
// buttons still step (a button without a picture keeps its rectangle, or the
// spin box's an empty one), and the window paints.
TEST(BadSkins, FieldsWithBadStepImagesStillStep)
{
    SkinFiles files;
    ASSERT_TRUE(files.Write());
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.label);
        // Empty for the missing file and for the zero-byte one alike. The check of kind below
        // tells them apart: one gets no file at all, the other a file with nothing in it.
        const std::vector<uint8_t> bytes = ReadFile(VeskTest::SkinsFolder() + bad.name);
        std::vector<SkinFile*> images;
        for (const wchar_t* name : kStepImages) {
            // The names are the fixed ones the fields ask for when they are made, so these files
            // have to be in place before the dialog below creates its controls; writing them later
            // would test nothing.
            images.push_back(new SkinFile(name));
            if (bad.kind != Kind::Missing) {
                ASSERT_TRUE(VeskTest::WriteBytes(images.back()->Path(), bytes.data(), bytes.size()));
            }
        }
        {
            // The inner block makes sure that the dialog and its fields are gone before the image
            // files are deleted after it.
            ReportDialog dlg;
            ASSERT_TRUE(dlg.Open(320, 200));
            dlg.Manager().SetBackColor(kBack, kBack);
            auto* panel = dlg.Add(new MPanel(&dlg, 5, CRect(0, 0, 320, 200)));
            auto* first = dynamic_cast<NumberEdit*>(panel->CreateControl(L"NumberEdit", 6, CRect(10, 10, 90, 40), L"", 1, 1));
            auto* second = dynamic_cast<NumberEdit2*>(panel->CreateControl(L"NumberEdit2", 7, CRect(100, 10, 180, 40), L"", 1, 1));
            auto* spin = dynamic_cast<MSpinButton*>(dlg.CreateControl(L"MSpinButton", 8, CRect(200, 10, 300, 34), L"", 1, 1));
            ASSERT_TRUE(first && second && spin);
            first->SetTitle(L"5");
            second->SetTitle(L"5");
            spin->SetCurValue(5);
            // The two step buttons' messages are handed straight to each field's OnMessage. No
            // pointer is involved, so this works whatever rectangle a button without a picture
            // ends up with. One step up and one step down bring the 5 back to 5.
            for (unsigned button : { 20u, 21u }) {
                first->OnMessage(button, 2, 0, 0);
                second->OnMessage(button, 2, 0, 0);
            }
            // Just one step for the spin box, so its value must really move, from 5 to 6.
            spin->OnMessage(30, 2, 0, 0);
            EXPECT_EQ(L"5", std::wstring(first->GetTitleEx()));
            EXPECT_EQ(L"5", std::wstring(second->GetTitleEx()));
            EXPECT_EQ(6, spin->GetCurValue());
            const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
            ASSERT_FALSE(px.Empty());
            EXPECT_EQ(Hex(px.RgbAt(315, 195)), Hex(VeskTest::RgbOf(kBack)));
            dlg.Close();
        }
        for (SkinFile* p : images)
            delete p;
    }
}
