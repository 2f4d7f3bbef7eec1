// The default skin the build writes into bin\skins\theme1\, checked against
// the file table of docs/skin.md (copied beside this program as skin.md).
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using VeskTest::ProgramFolder;

namespace {

std::wstring SkinFolder() { return Vesk::Internal::GetSkinPath().GetString(); }

// Sizes are passed explicitly, so n counts no terminator and the string has exactly the converted
// length. Empty input returns early because the conversion call treats a length of 0 as an error.
std::wstring Widen(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n);
    return out;
}

std::string Narrow(const std::wstring& s)
{
    if (s.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n, nullptr, nullptr);
    return out;
}

// Returns the whole file as bytes. A missing file and an empty one both give an empty string, so
// callers that need the difference must test for it themselves.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string data;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        data.append(buffer, got);
    CloseHandle(file);
    return data;
}

// The carriage return counts as blank, so lines of a CRLF file that were split at the line feed
// still end in their bar. All-blank text gives an empty string.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The cells of a table row "| a | b |", trimmed.
std::vector<std::string> Cells(const std::string& line)
{
    // An empty result means that the line is no table row, which DocumentedImages uses to find the
    // table's end.
    std::vector<std::string> cells;
    std::string row = Trim(line);
    if (row.size() < 2 || row.front() != '|' || row.back() != '|')
        return cells;
    // Starting behind the first bar, "| a | b |" finds bars at 4 and 8 and yields "a" and "b"; the
    // search after the last bar fails and ends the loop. A bar inside a cell would split it.
    size_t start = 1;
    for (size_t bar = row.find('|', start); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(Trim(row.substr(start, bar - start)));
        start = bar + 1;
    }
    return cells;
}

// "960 × 600" (the sign is U+00D7); false for anything else.
bool ParseSize(const std::string& text, int* w, int* h)
{
    // The sign takes two bytes in UTF-8, so in "960 × 600" it is found at byte 4 and the second
    // number's text starts at byte 6.
    static const std::string times = "\xC3\x97";
    size_t sign = text.find(times);
    if (sign == std::string::npos)
        return false;
    // Accepts digits alone, at most six so that atoi cannot overflow, and refuses zero. When the
    // second number fails, *w has already been written, so the outputs count only on true.
    auto number = [](const std::string& s, int* out) {
        std::string t = Trim(s);
        if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        *out = std::atoi(t.c_str());
        return *out > 0;
    };
    return number(text.substr(0, sign), w) && number(text.substr(sign + times.size()), h);
}

// One row of the table. The sizes can be relied on only when wellFormed is set; a bad row is still
// kept so that a test can report its line.
struct DocRow {
    std::string line;  // the row as written, for messages
    std::wstring file;
    int width = 0, height = 0, frames = 0, frameWidth = 0, frameHeight = 0;
    bool wellFormed = false;
    // A GIF: its frames follow in time, each the whole picture.
    bool Animation() const { return file.size() > 4 && file.compare(file.size() - 4, 4, L".gif") == 0; }
};

// The rows of the table whose first column is "file".
std::vector<DocRow> DocumentedImages()
{
    std::vector<DocRow> rows;
    std::string text = ReadFileBytes(ProgramFolder() + L"skin.md");
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    size_t i = 0;
    // Looks for a header of six cells starting with "file". Without one i reaches the end, the
    // next loop does not run and the result is empty, which the tests assert against.
    while (i < lines.size() && !(Cells(lines[i]).size() == 6 && Cells(lines[i])[0] == "file"))
        ++i;
    // Two lines are skipped, the header and the row of dashes below it.
    for (i += 2; i < lines.size() && !Cells(lines[i]).empty(); ++i) {
        std::vector<std::string> cells = Cells(lines[i]);
        DocRow row;
        row.line = lines[i];
        if (cells.size() == 6) {
            std::string name = cells[0];
            if (name.size() > 2 && name.front() == '`' && name.back() == '`')
                name = name.substr(1, name.size() - 2);
            row.file = Widen(name);
            row.frames = std::atoi(cells[2].c_str());
            row.wellFormed = !name.empty() && ParseSize(cells[1], &row.width, &row.height) &&
                             ParseSize(cells[3], &row.frameWidth, &row.frameHeight) && row.frames > 0;
        }
        rows.push_back(row);
    }
    return rows;
}

// Pixels of two frames that a person would see as different: some channel
// of the premultiplied colour (or the alpha) apart by at least 24 levels.
int VisiblyDifferentPixels(const VeskTest::Pixels& image, int frameWidth, int a, int b)
{
    // Scaling by alpha makes colour count only as far as it shows: white and black at alpha 16
    // become 16 and 0, less than 24 apart, and so look alike.
    auto premultiplied = [](uint32_t p, int shift) {
        uint32_t alpha = p >> 24;
        return shift == 24 ? (int)alpha : (int)(((p >> shift) & 0xFF) * alpha / 255);
    };
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            // The frames lie side by side in one image, so frame a starts at column a *
            // frameWidth; the caller makes sure both fit in.
            uint32_t p = image.At(a * frameWidth + x, y), q = image.At(b * frameWidth + x, y);
            for (int shift : {24, 16, 8, 0})
                if (std::abs(premultiplied(p, shift) - premultiplied(q, shift)) >= 24) {
                    ++count;
                    break;
                }
        }
    return count;
}

// Every image on a mid-grey backdrop, small ones also enlarged four times
// (nearest neighbour), shelf by shelf.
void SaveContactSheet(const std::vector<VeskTest::Pixels>& images)
{
    const int sheetWidth = 1000, margin = 16, zoom = 4;
    struct Item {
        const VeskTest::Pixels* image;
        int scale, x, y;
    };
    // Positions are worked out first because the sheet's height is known only after the last
    // shelf; painting follows. Items point into images, which must not change in between.
    std::vector<Item> items;
    int x = margin, y = margin, shelf = 0;
    for (const VeskTest::Pixels& image : images)
        for (int scale : {1, zoom}) {
            // The usable width is 1000 - 32 = 968, so the enlarged copy appears only for images up
            // to 242 wide.
            if (image.Empty() || (scale > 1 && image.width * scale > sheetWidth - 2 * margin))
                continue;
            int w = image.width * scale, h = image.height * scale;
            // A new shelf starts below the tallest item of the current one. The test x > margin
            // keeps an item that is first in its row from opening another.
            if (x + w > sheetWidth - margin && x > margin) {
                x = margin;
                y += shelf + margin;
                shelf = 0;
            }
            items.push_back({&image, scale, x, y});
            x += w + margin;
            shelf = std::max(shelf, h);
        }
    VeskTest::Pixels sheet;
    sheet.width = sheetWidth;
    sheet.height = y + shelf + margin;
    sheet.argb.assign((size_t)sheet.width * sheet.height, 0xFF808080u);
    for (const Item& item : items)
        for (int iy = 0; iy < item.image->height * item.scale; ++iy)
            for (int ix = 0; ix < item.image->width * item.scale; ++ix) {
                uint32_t p = item.image->At(ix / item.scale, iy / item.scale);
                uint32_t alpha = p >> 24;
                uint32_t& dst = sheet.argb[(size_t)(item.y + iy) * sheet.width + item.x + ix];
                uint32_t out = 0xFF000000u;
                for (int shift : {16, 8, 0}) {
                    uint32_t s = (p >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
                    // Blends over the backdrop, with 127 added to round to nearest: white at alpha
                    // 128 over 128 gives (32640 + 16256 + 127) / 255 = 192.
                    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                }
                dst = out;
            }
    EXPECT_TRUE(VeskTest::SavePng(sheet, VeskTest::ArtifactPath(L"skin_contact_sheet.png")));
}

// Runs the generator and waits for it to end. A start that fails gives (DWORD)-1, which no caller
// can take for the success code 0.
DWORD RunSkingen(const std::wstring& folder)
{
    std::wstring exe = ProgramFolder() + L"vesk_skingen.exe";
    // Backslashes before the closing quote are doubled, or the last one
    // would escape the quote.
    std::wstring argument = folder;
    // For a folder that ends in one backslash, one more is added and the program receives a single
    // one again. A text of backslashes only has no last other character, so all of them count as
    // trailing.
    size_t last = argument.find_last_not_of(L'\\');
    size_t trailing = last == std::wstring::npos ? argument.size() : argument.size() - last - 1;
    argument.append(trailing, L'\\');
    std::wstring command = L"\"" + exe + L"\" \"" + argument + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return (DWORD)-1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// A fresh folder of this run in the temporary folder, with a trailing backslash.
std::wstring ScratchFolder()
{
    // The process id keeps runs at the same time apart, the serial keeps the folders within one
    // run apart. The caller empties and removes the folder.
    static int serial = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"vesk_skin_tests_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                          std::to_wstring(++serial);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

// The PNG and GIF files below a folder, named relative to it ("sub\\a.png").
void ListSkinFiles(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& names)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The entries . and .. lead back to this folder and its parent, so following them
            // would recurse without end.
            if (name != L"." && name != L"..")
                ListSkinFiles(folder, prefix + name + L"\\", names);
        } else if (name.size() > 4 && (name.compare(name.size() - 4, 4, L".png") == 0 ||
                                       name.compare(name.size() - 4, 4, L".gif") == 0)) {
            names.push_back(prefix + name);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Sorted, because the file system decides the order of a search; a list compared with this one has
// to be sorted the same way.
std::vector<std::wstring> SkinFiles(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    ListSkinFiles(folder, L"", names);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SkinTest, EveryDocumentedImageIsThereWithItsSizeAndFrames)
{
    std::vector<DocRow> rows = DocumentedImages();
    ASSERT_FALSE(rows.empty()) << "no file table in skin.md beside the program";
    std::wstring folder = SkinFolder();
    for (const DocRow& row : rows) {
        SCOPED_TRACE(row.line);
        if (!row.wellFormed) {
            ADD_FAILURE() << "a row needs | `file` | w × h | frames | w × h | used by | what |";
            continue;
        }
        // Frames of a strip lie side by side: four frames of 24 need a width of 96.
        EXPECT_EQ(row.Animation() ? row.width : row.frameWidth * row.frames, row.width);
        EXPECT_EQ(row.frameHeight, row.height);
        VeskTest::Pixels image = VeskTest::LoadImagePixels(folder + row.file);
        if (image.Empty()) {
            ADD_FAILURE() << "missing or not decodable by GDI+";
            continue;
        }
        EXPECT_EQ(image.width, row.width);
        EXPECT_EQ(image.height, row.height);
        if (row.Animation()) {
            Gdiplus::Bitmap gif((folder + row.file).c_str());
            EXPECT_EQ((UINT)row.frames, gif.GetFrameCount(&Gdiplus::FrameDimensionTime));
            EXPECT_TRUE(std::all_of(image.argb.begin(), image.argb.end(),
                                    [](uint32_t p) { return (p >> 24) == 255 || (p >> 24) == 0; }))
                << "an animation's pixels are opaque or clear";
        }
    }
}

TEST(SkinTest, ImagesAreDrawnAndTheirStatesAreDistinguishable)
{
    std::vector<DocRow> rows = DocumentedImages();
    ASSERT_FALSE(rows.empty());
    std::vector<VeskTest::Pixels> images;
    for (const DocRow& row : rows) {
        SCOPED_TRACE(row.line);
        VeskTest::Pixels image = VeskTest::LoadImagePixels(SkinFolder() + row.file);
        if (image.Empty())
            continue;  // reported by the test of sizes
        EXPECT_TRUE(std::any_of(image.argb.begin(), image.argb.end(), [](uint32_t p) { return (p >> 24) != 0; }))
            << "blank image";
        if (row.wellFormed && row.Animation()) {
            // Each frame moves on from the one before; half a cycle apart
            // they are plainly different.
            std::vector<VeskTest::Pixels> frames;
            for (int f = 0; f < row.frames; ++f)
                frames.push_back(VeskTest::LoadImagePixels(SkinFolder() + row.file, f));
            for (int f = 0; f + 1 < row.frames; ++f)
                EXPECT_NE(frames[f].argb, frames[f + 1].argb) << "frames " << f << " and " << f + 1 << " are equal";
            // The two frames are placed side by side so that the strip comparison can be used on
            // them; with 8 frames it sees frame 0 and frame 4.
            VeskTest::Pixels pair;
            pair.width = 2 * row.width;
            pair.height = row.height;
            pair.argb.resize((size_t)pair.width * pair.height);
            for (int y = 0; y < row.height; ++y)
                for (int x = 0; x < row.width; ++x) {
                    pair.argb[(size_t)y * pair.width + x] = frames[0].At(x, y);
                    pair.argb[(size_t)y * pair.width + row.width + x] = frames[row.frames / 2].At(x, y);
                }
            EXPECT_GE(VisiblyDifferentPixels(pair, row.width, 0, 1), 8);
        } else if (row.wellFormed && row.frames > 1 && image.width == row.width) {
            // The width has to agree first, or reading a later frame could go outside the image;
            // the test of sizes reports the mismatch. Each pair is compared once: four frames give
            // six pairs.
            for (int a = 0; a < row.frames; ++a)
                for (int b = a + 1; b < row.frames; ++b)
                    EXPECT_GE(VisiblyDifferentPixels(image, row.frameWidth, a, b), 8)
                        << "frames " << a << " and " << b << " look alike";
        }
        images.push_back(image);
    }
    SaveContactSheet(images);
}

// Into a folder of its own the generator writes exactly the documented
// images (the build's skins folder may also hold other tests' files), the
// same bytes as the build's copies.
TEST(SkinTest, GeneratorWritesExactlyTheDocumentedImages)
{
    std::vector<std::wstring> documented;
    for (const DocRow& row : DocumentedImages())
        documented.push_back(row.file);
    std::sort(documented.begin(), documented.end());
    ASSERT_FALSE(documented.empty());

    std::wstring root = ScratchFolder();
    std::wstring target = root + L"nested\\theme\\";  // neither folder exists yet
    ASSERT_EQ(RunSkingen(target), 0u);
    std::vector<std::wstring> written = SkinFiles(target);
    EXPECT_EQ(written, documented);
    for (const std::wstring& file : written) {
        EXPECT_EQ(ReadFileBytes(target + file), ReadFileBytes(SkinFolder() + file)) << Narrow(file);
        DeleteFileW((target + file).c_str());
    }
    // RemoveDirectoryW takes only empty folders, so the files go first, then their subfolders,
    // then the outer folders from the inside out. When several files share a subfolder, the calls
    // after the first simply fail.
    for (const std::wstring& file : written) {
        const size_t slash = file.find_last_of(L'\\');
        if (slash != std::wstring::npos)
            RemoveDirectoryW((target + file.substr(0, slash)).c_str());
    }
    RemoveDirectoryW(target.c_str());
    RemoveDirectoryW((root + L"nested").c_str());
    RemoveDirectoryW(root.c_str());
}

TEST(SkinTest, GeneratorReportsAFolderItCannotMake)
{
    // A folder below a plain file cannot exist: a failure code, no crash.
    std::wstring root = ScratchFolder();
    std::wstring blocker = root + L"file";
    HANDLE file = CreateFileW(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Closed before the run, so that the generator meets a plain file and not a sharing conflict.
    CloseHandle(file);
    EXPECT_NE(RunSkingen(blocker + L"\\sub\\"), 0u);
    DeleteFileW(blocker.c_str());
    RemoveDirectoryW(root.c_str());
}
