#include "GifWriter.h"

#include <windows.h>

#include <algorithm>
#include <unordered_map>

namespace VeskTools {

namespace {

constexpr uint32_t kOpaqueAlpha = 128;  // alpha at or above this is drawn
constexpr int kMaxCodeBits = 12;        // LZW codes never grow past 12 bits
constexpr int kMaxCodes = 1 << kMaxCodeBits;

void PutByte(std::vector<uint8_t>& out, int value)
{
    out.push_back((uint8_t)value);
}

void PutWord(std::vector<uint8_t>& out, int value)
{
    out.push_back((uint8_t)(value & 0xFF));
    out.push_back((uint8_t)((value >> 8) & 0xFF));
}

// One frame as palette indexes.
struct IndexedFrame {
    std::vector<uint32_t> palette;  // 0x00RRGGBB, at most 256 (the transparent slot included)
    std::vector<uint8_t> pixels;
    int transparentIndex = -1;
};

// The frame's colours, reduced until they fit the palette. Colours are keyed
// by their top (8 - shift) bits of each channel; shift 0 keeps them exact.
IndexedFrame IndexFrame(const std::vector<uint32_t>& argb)
{
    bool anyTransparent = false;
    for (uint32_t p : argb)
        if ((p >> 24) < kOpaqueAlpha) {
            anyTransparent = true;
            break;
        }
    const size_t limit = anyTransparent ? 255 : 256;

    auto keyOf = [](uint32_t p, int shift) {
        uint32_t r = ((p >> 16) & 0xFF) >> shift, g = ((p >> 8) & 0xFF) >> shift, b = (p & 0xFF) >> shift;
        return (r << 16) | (g << 8) | b;
    };

    int shift = 0;
    std::unordered_map<uint32_t, uint32_t> slots;  // key -> palette index
    for (; shift < 8; ++shift) {
        slots.clear();
        bool fits = true;
        for (uint32_t p : argb) {
            if ((p >> 24) < kOpaqueAlpha)
                continue;
            if (slots.emplace(keyOf(p, shift), (uint32_t)slots.size()).second && slots.size() > limit) {
                fits = false;
                break;
            }
        }
        if (fits)
            break;
    }

    IndexedFrame frame;
    struct Sum {
        uint64_t r = 0, g = 0, b = 0, n = 0;
    };
    std::vector<Sum> sums(slots.size());
    frame.pixels.resize(argb.size());
    // The transparent colour comes first: the screen's background is index
    // 0 (there is no global table), and decoders that restore a disposed
    // frame to the background (Wine's GDI+ does) then restore it to clear
    // rather than to an opaque colour.
    const uint32_t first = anyTransparent ? 1 : 0;
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t p = argb[i];
        if ((p >> 24) < kOpaqueAlpha) {
            frame.pixels[i] = 0;
            continue;
        }
        uint32_t slot = slots[keyOf(p, shift)];
        frame.pixels[i] = (uint8_t)(slot + first);
        Sum& s = sums[slot];
        s.r += (p >> 16) & 0xFF;
        s.g += (p >> 8) & 0xFF;
        s.b += p & 0xFF;
        ++s.n;
    }
    if (anyTransparent) {
        frame.transparentIndex = 0;
        frame.palette.push_back(0);
    }
    for (const Sum& s : sums) {
        uint32_t r = (uint32_t)((s.r + s.n / 2) / s.n), g = (uint32_t)((s.g + s.n / 2) / s.n),
                 b = (uint32_t)((s.b + s.n / 2) / s.n);
        frame.palette.push_back((r << 16) | (g << 8) | b);
    }
    return frame;
}

// Bits of the smallest power-of-two table (2 at least) holding `colours`.
int TableBits(size_t colours)
{
    int bits = 1;
    while (((size_t)1 << bits) < colours)
        ++bits;
    return bits;
}

// Packs LZW codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Write(int code, int bits)
    {
        m_accumulator |= (uint32_t)code << m_count;
        m_count += bits;
        while (m_count >= 8) {
            PutData((uint8_t)(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_count -= 8;
        }
    }

    void Finish()
    {
        if (m_count > 0)
            PutData((uint8_t)(m_accumulator & 0xFF));
        FlushBlock();
        PutByte(m_out, 0);  // block terminator
    }

private:
    void PutData(uint8_t byte)
    {
        m_block[m_blockSize++] = byte;
        if (m_blockSize == 255)
            FlushBlock();
    }

    void FlushBlock()
    {
        if (m_blockSize == 0)
            return;
        PutByte(m_out, m_blockSize);
        m_out.insert(m_out.end(), m_block, m_block + m_blockSize);
        m_blockSize = 0;
    }

    std::vector<uint8_t>& m_out;
    uint32_t m_accumulator = 0;
    int m_count = 0;
    uint8_t m_block[255] = {};
    int m_blockSize = 0;
};

// The image data: LZW with variable code width, the dictionary restarted
// with a clear code whenever it is full.
void WriteImageData(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixels, int minCodeBits)
{
    PutByte(out, minCodeBits);
    CodeWriter writer(out);
    const int clearCode = 1 << minCodeBits, endCode = clearCode + 1;
    std::unordered_map<uint32_t, int> dictionary;  // (prefix code << 8 | index) -> code
    int codeBits = minCodeBits + 1;
    int lastCode = endCode;  // the most recent code given out

    writer.Write(clearCode, codeBits);
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const uint32_t key = ((uint32_t)current << 8) | pixels[i];
        auto found = dictionary.find(key);
        if (found != dictionary.end()) {
            current = found->second;
            continue;
        }
        writer.Write(current, codeBits);
        dictionary.emplace(key, ++lastCode);
        if (lastCode >= (1 << codeBits) && codeBits < kMaxCodeBits)
            ++codeBits;
        if (lastCode == kMaxCodes - 1) {
            writer.Write(clearCode, codeBits);
            dictionary.clear();
            codeBits = minCodeBits + 1;
            lastCode = endCode;
        }
        current = pixels[i];
    }
    writer.Write(current, codeBits);
    // A decoder adds one more entry on reading that last code (it stays one
    // code behind the writer) and widens its codes when that entry fills the
    // current width: the end code must be read at the width it expects.
    if (lastCode > endCode && lastCode + 1 >= (1 << codeBits) && codeBits < kMaxCodeBits)
        ++codeBits;
    writer.Write(endCode, codeBits);
    writer.Finish();
}

}  // namespace

std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<GifFrame>& frames)
{
    std::vector<uint8_t> out;
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || frames.empty())
        return out;
    const size_t pixelCount = (size_t)width * (size_t)height;
    for (const GifFrame& frame : frames)
        if (frame.argb.size() != pixelCount)
            return out;

    static const char kHeader[] = "GIF89a";
    out.insert(out.end(), kHeader, kHeader + 6);
    PutWord(out, width);
    PutWord(out, height);
    PutByte(out, 0);  // no global colour table
    PutByte(out, 0);  // background index
    PutByte(out, 0);  // square pixels

    if (frames.size() > 1) {
        static const char kLoop[] = "NETSCAPE2.0";
        PutByte(out, 0x21);
        PutByte(out, 0xFF);
        PutByte(out, 11);
        out.insert(out.end(), kLoop, kLoop + 11);
        PutByte(out, 3);
        PutByte(out, 1);
        PutWord(out, 0);  // loop for ever
        PutByte(out, 0);
    }

    for (const GifFrame& source : frames) {
        const IndexedFrame frame = IndexFrame(source.argb);
        const int tableBits = TableBits(std::max<size_t>(frame.palette.size(), 2));

        // Graphic control: delay, and for a frame with holes, its transparent
        // index and disposal to the background, so the holes of one frame do
        // not show the one before.
        const bool transparent = frame.transparentIndex >= 0;
        PutByte(out, 0x21);
        PutByte(out, 0xF9);
        PutByte(out, 4);
        PutByte(out, ((transparent ? 2 : 1) << 2) | (transparent ? 1 : 0));
        PutWord(out, std::clamp(source.nDelayCs, 0, 65535));
        PutByte(out, transparent ? frame.transparentIndex : 0);
        PutByte(out, 0);

        PutByte(out, 0x2C);
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, width);
        PutWord(out, height);
        PutByte(out, 0x80 | (tableBits - 1));  // local colour table, not interlaced
        for (int i = 0; i < (1 << tableBits); ++i) {
            uint32_t c = i < (int)frame.palette.size() ? frame.palette[i] : 0;
            PutByte(out, (c >> 16) & 0xFF);
            PutByte(out, (c >> 8) & 0xFF);
            PutByte(out, c & 0xFF);
        }
        WriteImageData(out, frame.pixels, std::max(2, tableBits));
    }
    PutByte(out, 0x3B);
    return out;
}

bool WriteGif(const std::wstring& path, int width, int height, const std::vector<GifFrame>& frames)
{
    const std::vector<uint8_t> bytes = EncodeGif(width, height, frames);
    if (bytes.empty() || path.empty())
        return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    if (!ok)
        DeleteFileW(path.c_str());
    return ok;
}

}  // namespace VeskTools
