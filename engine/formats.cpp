/*
 * Computes bitmap sizes and offsets, converts the two headers between structs and their byte
 * layout, and judges whether a bitmap is accepted. StandardTextureHeader is the reference: its
 * file size, worked out through PixelOffset and RowBytes, is the one FileHeaderRefusal demands.
 * Encoding and decoding pass through two small cursors that step over a byte buffer, so the order
 * of the calls alone fixes where each field lands.
 */
#include "engine/formats.h"

#include "engine/messages.h"

namespace {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* out) : m_out(out) {}
    void U16(std::uint16_t v) { Bytes(v, 2); }
    void U32(std::uint32_t v) { Bytes(v, 4); }
    void I32(std::int32_t v) { Bytes(static_cast<std::uint32_t>(v), 4); }

private:
    // Emits the low byte first whatever the machine's own byte order: 19778 (0x4D42) becomes 0x42,
    // 0x4D, which reads "BM". No length is kept, so the buffer must hold every field written.
    void Bytes(std::uint32_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            *m_out++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::uint8_t* m_out;
};

class LittleEndianReader {
public:
    explicit LittleEndianReader(const std::uint8_t* in) : m_in(in) {}
    std::uint16_t U16() { return static_cast<std::uint16_t>(Bytes(2)); }
    std::uint32_t U32() { return Bytes(4); }
    std::int32_t I32() { return static_cast<std::int32_t>(Bytes(4)); }

private:
    // Mirror of the writer: each byte is widened before its shift, so the fourth can reach the top
    // bits without signed overflow.
    std::uint32_t Bytes(int count)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= std::uint32_t(*m_in++) << (8 * i);
        return v;
    }
    const std::uint8_t* m_in;
};

} // namespace

platform::BitmapInfoHeader StandardTextureHeader()
{
    platform::BitmapInfoHeader h;
    h.biSize = kInfoHeaderBytes;
    h.biWidth = kTextureSide;
    h.biHeight = kTextureSide;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = platform::kUncompressed;
    // Spelled out as 256 because PixelOffset multiplies this count to find the colour table's
    // size.
    h.biClrUsed = 1u << h.biBitCount;
    // Must come after width, height and bit count, which it is computed from: 256 * 256 = 65536.
    h.biSizeImage = static_cast<std::uint32_t>(PixelBufferBytes(h));
    return h;
}

std::size_t RowBytes(const platform::BitmapInfoHeader& header)
{
    // Rows are padded to whole 4-byte units: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, so
    // 8 bytes.
    return ((std::size_t(header.biBitCount) * std::size_t(header.biWidth) + 31) / 32) * 4;
}

std::size_t PixelBufferBytes(const platform::BitmapInfoHeader& header)
{
    // A negative height counts by its magnitude. It is widened to 64 bits first, as the lowest
    // 32-bit value has no positive 32-bit counterpart.
    return RowBytes(header) * std::size_t(header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight);
}

std::uint32_t PixelOffset(const platform::BitmapInfoHeader& header)
{
    // For the standard header: 256 * 4 + 40 + 14 = 1078.
    return header.biClrUsed * 4 + header.biSize + kFileHeaderBytes;
}

std::uint32_t BitmapFileBytes(const platform::BitmapInfoHeader& header)
{
    // Takes biSizeImage as stored rather than recomputing it, so the header must have it filled
    // in: 1078 + 65536 = 66614.
    return PixelOffset(header) + header.biSizeImage;
}

BitmapFileHeader FileHeaderFor(const platform::BitmapInfoHeader& header)
{
    BitmapFileHeader f;
    f.bfType = kBitmapType;
    f.bfSize = BitmapFileBytes(header);
    f.bfOffBits = PixelOffset(header);
    return f;
}

std::array<std::uint8_t, kFileHeaderBytes> EncodeFileHeader(const BitmapFileHeader& header)
{
    std::array<std::uint8_t, kFileHeaderBytes> bytes{};
    LittleEndianWriter w(bytes.data());
    w.U16(header.bfType);      // 0: "BM"
    w.U32(header.bfSize);      // 2: whole file
    w.U16(header.bfReserved1); // 6
    w.U16(header.bfReserved2); // 8
    w.U32(header.bfOffBits);   // 10: start of the pixel array
    return bytes;
}

std::array<std::uint8_t, kInfoHeaderBytes> EncodeInfoHeader(const platform::BitmapInfoHeader& header)
{
    std::array<std::uint8_t, kInfoHeaderBytes> bytes{};
    LittleEndianWriter w(bytes.data());
    w.U32(header.biSize);          // 14
    w.I32(header.biWidth);         // 18
    w.I32(header.biHeight);        // 22
    w.U16(header.biPlanes);        // 26
    w.U16(header.biBitCount);      // 28
    w.U32(header.biCompression);   // 30
    w.U32(header.biSizeImage);     // 34
    w.I32(header.biXPelsPerMeter); // 38
    w.I32(header.biYPelsPerMeter); // 42
    w.U32(header.biClrUsed);       // 46
    w.U32(header.biClrImportant);  // 50
    return bytes;
}

std::uint16_t DecodeType(std::span<const std::uint8_t, 2> bytes)
{
    return LittleEndianReader(bytes.data()).U16();
}

// Offsets here start after the type, so bfSize is at byte 0 of `bytes`, not 2.
BitmapFileHeader DecodeFileHeaderRest(std::uint16_t type, std::span<const std::uint8_t, 12> bytes)
{
    LittleEndianReader r(bytes.data());
    BitmapFileHeader f;
    f.bfType = type;
    f.bfSize = r.U32();
    f.bfReserved1 = r.U16();
    f.bfReserved2 = r.U16();
    f.bfOffBits = r.U32();
    return f;
}

platform::BitmapInfoHeader DecodeInfoHeader(std::span<const std::uint8_t, kInfoHeaderBytes> bytes)
{
    LittleEndianReader r(bytes.data());
    platform::BitmapInfoHeader h;
    h.biSize = r.U32();
    h.biWidth = r.I32();
    h.biHeight = r.I32();
    h.biPlanes = r.U16();
    h.biBitCount = r.U16();
    h.biCompression = r.U32();
    h.biSizeImage = r.U32();
    h.biXPelsPerMeter = r.I32();
    h.biYPelsPerMeter = r.I32();
    h.biClrUsed = r.U32();
    h.biClrImportant = r.U32();
    return h;
}

bool HasTextureShape(const platform::BitmapInfoHeader& header)
{
    // An unsigned copy, so that comparing it with biClrUsed does not mix signs.
    constexpr std::uint32_t side = kTextureSide;
    return header.biHeight == kTextureSide || header.biWidth == kTextureSide || header.biClrUsed == side;
}

std::string_view FileHeaderRefusal(const BitmapFileHeader& header)
{
    if (header.bfType != kBitmapType)
        return messages::kP11;
    // Compares the size the header states, not the file's real length.
    if (header.bfSize != BitmapFileBytes(StandardTextureHeader()))
        return messages::kP12;
    return {};
}

std::string_view InfoHeaderRefusal(const platform::BitmapInfoHeader& header)
{
    return HasTextureShape(header) ? std::string_view() : messages::kP14;
}
