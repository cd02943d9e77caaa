/*
 * Turns a file's first bytes and size into an Explanation, and that into the detail of an error
 * message. ExplainFile reads the file and hands its bytes to ExplainBytes, which picks the bitmap
 * path or the plain size check for textures and palettes. A bitmap is looked at twice: the
 * conversion's own header tests give the refusal, while a wider reading of the header, which also
 * knows other header kinds, gives the description, the causes and the advice. DetailOf adds the
 * system's reason, and DetailLine and DetailText lay the result out.
 */
#include "engine/explain.h"

#include "engine/formats.h"

#include <algorithm>
#include <array>

namespace {

// 14 + 40 bytes of headers, 1,024 of colour table and 65,536 of pixels.
constexpr std::uint64_t kBitmapBytes = 66614;
constexpr char kCleanLayout[] = "8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256";
// Begins in lower case because it follows a colon or a semicolon in the advice.
const std::string kCleanBitmap = std::string("save it as ") + kCleanLayout;

// Little-endian fields at fixed offsets; a field past the end of `bytes` reads as 0.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool Has(std::size_t offset, std::size_t size) const { return offset + size <= m_bytes.size(); }
    std::uint32_t U16(std::size_t offset) const { return Bytes(offset, 2); }
    std::uint32_t U32(std::size_t offset) const { return Bytes(offset, 4); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(Bytes(offset, 4)); }

private:
    std::uint32_t Bytes(std::size_t offset, std::size_t count) const
    {
        std::uint32_t v = 0;
        // Each byte is tested on its own, so a field cut by the end keeps its low bytes: with 16
        // bytes given, U32(14) holds the two that are there and zeros above them.
        for (std::size_t i = 0; i < count; ++i)
            if (offset + i < m_bytes.size())
                v |= std::uint32_t(m_bytes[offset + i]) << (8 * i);
        return v;
    }
    std::span<const std::uint8_t> m_bytes;
};

// The first `count` bytes of `head`, zeros past its end: what a conversion reads.
template<std::size_t count>
std::array<std::uint8_t, count> Piece(std::span<const std::uint8_t> head, std::size_t offset)
{
    std::array<std::uint8_t, count> piece{};
    for (std::size_t i = 0; i < count && offset + i < head.size(); ++i)
        piece[i] = head[offset + i];
    return piece;
}

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    // An empty result marks the first part, so the separator goes only between parts.
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

std::string Capitalised(std::string text)
{
    // Only a to z change; a text that begins with a digit, such as "24-bit colour", stays as it
    // is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string Bytes(std::uint64_t count)
{
    return Grouped(count) + (count == 1 ? " byte" : " bytes");
}

std::string SizeAgainst(std::uint64_t size, std::uint64_t expected)
{
    return size == expected ? Bytes(size) : Bytes(size) + " where " + Grouped(expected) + " are expected";
}

std::string HeaderKind(std::uint32_t size)
{
    switch (size) {
    case 12: return "OS/2 1.x header (12 bytes)";
    case 16:
    case 64: return "OS/2 2.x header (" + std::to_string(size) + " bytes)";
    case 40: return "Windows 3 header (40 bytes)";
    case 52: return "V2 header with colour masks (52 bytes)";
    case 56: return "V3 header with colour and alpha masks (56 bytes)";
    case 108: return "V4 header (108 bytes)";
    case 124: return "V5 header (124 bytes)";
    default: return "unknown header of " + Bytes(size);
    }
}

// A header other than Windows 3 in the words a paint program's save options use.
std::string HeaderCause(std::uint32_t size)
{
    switch (size) {
    case 12:
    case 16:
    case 64: return "OS/2 header";
    case 52:
    case 56:
    case 108:
    case 124: return std::to_string(size) + "-byte header";
    default: return "unknown header";
    }
}

std::string CompressionName(std::uint32_t compression)
{
    switch (compression) {
    case 0: return "uncompressed";
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "BITFIELDS";
    case 4: return "JPEG";
    case 5: return "PNG";
    case 6: return "ALPHABITFIELDS";
    default: return "compression " + std::to_string(compression);
    }
}

// What a file that is no BMP at all seems to be, from its first bytes.
bool StartsWith(std::span<const std::uint8_t> head, std::string_view magic)
{
    // The size test comes first so that the comparison cannot run past `head`. Characters are
    // compared as unsigned bytes: where char is signed, '\x89' would be negative and never equal
    // the byte 0x89.
    return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin(),
        [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A PNG whose header chunk says 256 x 256: colour remapping reads it.
bool IsTexturePng(std::span<const std::uint8_t> head)
{
    // Reads four bytes without a bounds check, so it may run only after the test for 24 bytes
    // below. PNG stores its numbers high byte first: the width is at 16 and the height at 20.
    auto bigEndian = [&](std::size_t at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 | std::uint32_t(head[at + 2]) << 8
            | head[at + 3];
    };
    return StartsWith(head, "\x89PNG\r\n\x1A\n") && head.size() >= 24 && bigEndian(16) == std::uint32_t(kTextureSide)
        && bigEndian(20) == std::uint32_t(kTextureSide);
}

std::string OtherFormat(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    auto starts = [&](std::string_view magic) { return StartsWith(head, magic); };
    if (starts("\x89PNG"))
        return "a PNG picture";
    if (starts("\xFF\xD8\xFF"))
        return "a JPEG picture";
    if (starts("GIF8"))
        return "a GIF picture";
    if (starts("BA"))
        return "an OS/2 bitmap array";
    // A texture has no signature, so its exact size is the only hint; it is tried after the known
    // signatures, which win at any size.
    if (fileSize == kTextureBytes)
        return "a texture (65,536 bytes, no header)";
    return "not a BMP file (it does not begin with \"BM\")";
}

// Width and height are 64-bit so that the lowest 32-bit height can be negated without overflow.
struct BitmapShape {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: top-down
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t entries = 0;    // colour-table entries
    std::size_t entryBytes = 4;   // 3 in an OS/2 1.x table
};

BitmapShape ReadShape(const Fields& f)
{
    BitmapShape s;
    s.headerSize = f.U32(14);
    // The 12-byte header holds 16-bit sizes, which moves the bit count to 24; the others read here
    // hold 32-bit sizes and have it at 28.
    if (s.headerSize == 12) {
        s.width = f.U16(18);
        s.height = f.U16(20);
        s.bitCount = f.U16(24);
        s.entryBytes = 3;
    } else {
        s.width = f.I32(18);
        s.height = f.I32(22);
        s.bitCount = f.U16(28);
        if (s.headerSize >= 20)
            s.compression = f.U32(30);
    }
    // This count lies 32 bytes into the header, so a shorter header has none and the depth
    // decides: 4 bits give 16 entries, 8 bits give 256, and more than 8 give none.
    const std::uint32_t used = s.headerSize >= 40 ? f.U32(46) : 0;
    s.entries = used != 0 ? used : s.bitCount >= 1 && s.bitCount <= 8 ? 1u << s.bitCount : 0;
    // A table cannot reach past where the pixels start.
    const std::uint32_t offBits = f.U32(10);
    // Added in 64 bits, since a header size near the 32-bit limit would wrap round to a small
    // start. With a 40-byte header the table starts at 54; pixels at 118 then leave room for (118
    // - 54) / 4 = 16 entries, even if the header claims 256.
    const std::uint64_t tableStart = 14 + std::uint64_t(s.headerSize);
    if (offBits > tableStart)
        s.entries = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.entries, (offBits - tableStart) / s.entryBytes));
    return s;
}

std::vector<std::uint8_t> ColourTable(std::span<const std::uint8_t> head, const BitmapShape& s)
{
    std::vector<std::uint8_t> colours;
    // The header size comes from the file and can be anything. The cap keeps the sum small, and a
    // start that far out is past any `head` of kExplainHeadBytes, so the loop stops at once.
    const std::size_t start = 14 + std::size_t(std::min<std::uint32_t>(s.headerSize, 1u << 20));
    const std::uint32_t entries = std::min<std::uint32_t>(s.entries, 256);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Only entries wholly inside `head` are taken, so the result can hold fewer colours than
        // s.entries says.
        const std::size_t at = start + i * s.entryBytes;
        if (at + s.entryBytes > head.size())
            break;
        // Three-byte and four-byte entries both come out as four bytes, with the last one set to 0
        // whatever the file holds there.
        colours.insert(colours.end(), {head[at], head[at + 1], head[at + 2], 0});
    }
    return colours;
}

// A bitmap colour remapping reads whole: 256 x 256 in a layout the image
// library knows, its pixels all there when they are stored uncompressed.
bool Remappable(const BitmapShape& s, std::uint32_t offBits, std::uint64_t fileSize)
{
    const std::int64_t rows = s.height < 0 ? -s.height : s.height;
    if (s.width != kTextureSide || rows != kTextureSide)
        return false;
    // Not the V2 and V3 headers (52 and 56 bytes): the image library refuses them.
    const bool knownHeader = s.headerSize == 12 || s.headerSize == 40 || s.headerSize == 64 || s.headerSize == 108
        || s.headerSize == 124;
    const bool knownDepth = s.bitCount == 1 || s.bitCount == 4 || s.bitCount == 8 || s.bitCount == 16
        || s.bitCount == 24 || s.bitCount == 32;
    // Each run-length coding goes with one depth only, RLE8 with 8 bits and RLE4 with 4; BITFIELDS
    // goes with 16 or 32.
    const bool knownCompression = s.compression == 0 || (s.compression == 1 && s.bitCount == 8)
        || (s.compression == 2 && s.bitCount == 4) || (s.compression == 3 && (s.bitCount == 16 || s.bitCount == 32));
    if (!knownHeader || !knownDepth || !knownCompression)
        return false;
    // Rows are padded to whole groups of four bytes: 24 bits give 6,144 bits, or 768 bytes, a row,
    // and 1 bit gives 32 bytes.
    const std::uint64_t rowBytes = (std::uint64_t(s.bitCount) * kTextureSide + 31) / 32 * 4;
    // Run-length data has no size known beforehand, so some bytes after the pixel offset are
    // enough. Otherwise every row must fit: a 24-bit picture with its pixels at 54 needs 54 + 768
    // x 256 = 196,662 bytes.
    return s.compression != 0 && s.compression != 3 ? fileSize > offBits : fileSize >= offBits + rowBytes * rows;
}

Explanation ExplainBitmap(std::span<const std::uint8_t> head, std::uint64_t fileSize, std::string_view remap)
{
    Explanation e;
    const BitmapFileHeader file = DecodeFileHeaderRest(DecodeType(Piece<2>(head, 0)), Piece<12>(head, 2));
    // The info header is tested only when the file header passes, so the refusal is the first one
    // the conversion would meet. It is set before the early returns below, which therefore carry
    // it too.
    e.refusal = FileHeaderRefusal(file);
    if (e.refusal.empty())
        e.refusal = InfoHeaderRefusal(DecodeInfoHeader(Piece<kInfoHeaderBytes>(head, kFileHeaderBytes)));

    if (fileSize == 0) {
        e.description = "An empty file (0 bytes)";
        e.advice = std::string("Save the bitmap again as ") + kCleanLayout;
        return e;
    }
    if (file.bfType != kBitmapType) {
        e.description = Capitalised(OtherFormat(head, fileSize)) + ", " + Bytes(fileSize);
        // Set whether or not `remap` is given, so a caller can tell that the picture is readable
        // by colour even where the advice cannot offer it.
        e.remapReads = IsTexturePng(head);
        e.advice = !remap.empty() && e.remapReads ? Capitalised(std::string(remap))
                                                        : std::string("Save it as a BMP file, ") + kCleanLayout;
        return e;
    }
    const Fields f(head);
    // Bytes 14 to 29 hold the header size, the picture size and the bit count in both layouts.
    // Later fields may be missing and then read as 0.
    if (!f.Has(14, 16)) {
        e.description = "A BMP file cut short after " + Bytes(fileSize) + ", before its picture's size";
        e.advice = std::string("Save the bitmap again as ") + kCleanLayout;
        return e;
    }

    const BitmapShape s = ReadShape(f);
    e.colours = ColourTable(head, s);
    const std::int64_t rows = s.height < 0 ? -s.height : s.height;
    std::vector<std::string> parts{"BMP", std::to_string(s.bitCount) + "-bit",
        std::to_string(s.width) + " x " + std::to_string(rows), s.height < 0 ? "top-down" : "bottom-up",
        CompressionName(s.compression), HeaderKind(s.headerSize),
        s.entries == 0 ? "no colour table" : std::to_string(s.entries) + "-colour table",
        SizeAgainst(fileSize, kBitmapBytes)};
    if (file.bfSize != fileSize)
        parts.push_back("its header says " + Bytes(file.bfSize));
    e.description = Join(parts, ", ");

    // What keeps the picture from converting as it is, in the words of a paint program's save options.
    std::vector<std::string> causes;
    // The causes are collected whether or not the bitmap was refused: an accepted one can still
    // give a wrong picture. Their order here is their order in the advice.
    if (s.bitCount != 8)
        causes.push_back(std::to_string(s.bitCount) + (s.bitCount > 8 ? "-bit colour" : "-bit indexed colour"));
    if (s.compression != platform::kUncompressed)
        causes.push_back(CompressionName(s.compression) + " compression");
    if (s.headerSize != kInfoHeaderBytes)
        causes.push_back(HeaderCause(s.headerSize));
    if (s.width != kTextureSide || rows != kTextureSide)
        causes.push_back(std::to_string(s.width) + " x " + std::to_string(rows) + " pixels");
    // Asked at 8 bits only, as a lower depth is already named above and has a smaller table by
    // nature.
    if (s.bitCount == 8 && s.entries < 256)
        causes.push_back(std::to_string(s.entries) + "-colour palette");
    // Named only when nothing else is wrong, because another header or a smaller table moves the
    // pixels as well and is the better thing to tell.
    if (causes.empty() && file.bfOffBits != PixelOffset(StandardTextureHeader()))
        causes.push_back("pixels at byte " + Grouped(file.bfOffBits) + " instead of 1,078");

    // Saving again as 8-bit most often sorts the colour table anew, so the
    // indices are not the palette's: remapping by colour is the way, where the
    // program has it and it reads the picture.
    e.remapReads = Remappable(s, file.bfOffBits, fileSize);
    const bool remapped = !remap.empty() && e.remapReads;
    const std::string remedy = remapped ? std::string(remap) : kCleanBitmap;
    const bool shortFile = fileSize < kBitmapBytes;
    if (e.refusal.empty()) {
        // Being top-down does not count against a bitmap, as the conversion turns its rows; nor do
        // extra bytes after the pixels.
        e.intact = causes.empty() && !shortFile;
        if (!causes.empty())
            e.advice = Capitalised(Join(causes, ", ")) + ": it converts, but the texture is not this picture; "
                + remedy;
        else if (shortFile)
            e.advice = "The file ends " + Bytes(kBitmapBytes - fileSize)
                + " early: the missing pixels become palette index 0; save the bitmap again";
        else if (s.height < 0)
            e.advice = "Its rows are turned the right way up in the texture";
    } else if (!causes.empty()) {
        // A refused bitmap with a cause in its format gets that cause first; the branches below
        // are for a standard layout whose sizes do not agree.
        e.advice = Capitalised(Join(causes, ", ")) + ": " + remedy;
    } else if (fileSize == kBitmapBytes) {
        // Several tools write 0 (or the headers' 54) there: the pixels are all present.
        e.advice = "Only the size in its header is wrong; its pixels are whole: "
            + (remapped ? std::string(remap) + ", or save it again" : std::string("save it again"))
            + " as " + kCleanLayout;
    } else if (file.bfSize != fileSize || shortFile) {
        // Either the header's size is not the real one, or the file ends before 66,614 bytes.
        e.advice = std::string("The file is damaged or cut short: save the bitmap again as ") + kCleanLayout;
    } else {
        // What is left is a file longer than 66,614 bytes whose header states its true size.
        e.advice = std::string("Its size is off: save it again as ") + kCleanLayout + ", which makes exactly 66,614 bytes";
    }
    return e;
}

Explanation ExplainRaw(std::span<const std::uint8_t> head, std::uint64_t fileSize, std::uint64_t expected,
    const std::string& name, const std::string& missing)
{
    Explanation e;
    // A file of exactly the expected size is never taken for a bitmap, since its first two values
    // may happen to be 66 and 77, the codes of "BM".
    if (fileSize >= 2 && head.size() >= 2 && head[0] == 'B' && head[1] == 'M' && fileSize != expected) {
        e.description = "A BMP file of " + Bytes(fileSize) + ", not a " + name;
        // `name` chooses the advice as well as filling the text, so a change to the word passed
        // for a texture must be made here too.
        e.advice = name == "texture" ? "Convert it from bitmap to texture instead" : "Use the simulator's pal.bin";
        return e;
    }
    e.intact = fileSize == expected;
    // An empty file has a description of its own but still gets the advice for a short one below.
    e.description = fileSize == 0 ? "An empty file where a " + name + " of " + Bytes(expected) + " is expected"
                                  : Capitalised(name) + ", " + SizeAgainst(fileSize, expected);
    if (fileSize < expected)
        e.advice = Capitalised(missing) + "; take the file again from the simulator";
    else if (fileSize > expected)
        e.advice = "Only its first " + Bytes(expected) + " are used";
    return e;
}

} // namespace

std::string Explanation::Text() const
{
    // The full stops are added here, so neither text may end with one.
    return description + "." + (advice.empty() ? "" : " " + advice + ".");
}

Explanation ExplainBytes(FileRole role, std::span<const std::uint8_t> head, std::uint64_t fileSize,
    std::string_view remap)
{
    // Bytes past `fileSize` are dropped as well, so a caller's buffer filled up with zeros does
    // not pass for a longer file.
    head = head.first(std::min<std::size_t>(head.size(), std::min<std::uint64_t>(fileSize, kExplainHeadBytes)));
    switch (role) {
    case FileRole::Bitmap:
        return ExplainBitmap(head, fileSize, remap);
    case FileRole::Texture: {
        // The sizes are unsigned, so the subtraction is made only for a short file: 65,000 bytes
        // leave 536 pixels missing. The text built from it is used only then.
        const std::uint64_t lost = fileSize < kTextureBytes ? kTextureBytes - fileSize : 0;
        return ExplainRaw(head, fileSize, kTextureBytes, "texture",
            "the missing " + Grouped(lost) + " pixels become palette index 0");
    }
    case FileRole::Palette: {
        // Four bytes make a colour: a file of 768 bytes has 192 whole ones, numbered 0 to 191, so
        // the text begins at 192.
        const std::uint64_t whole = std::min<std::uint64_t>(fileSize, kPaletteBytes) / 4;
        return ExplainRaw(head, fileSize, kPaletteBytes, "palette",
            "colours " + std::to_string(whole) + " to 255 are black");
    }
    }
    // Reached only by a value outside the enumeration.
    return {};
}

Explanation ExplainFile(std::string_view path, FileRole role, std::string_view remap)
{
    platform::File file = platform::File::OpenForReading(path);
    const std::optional<std::uint64_t> size = file.Size();
    // An unknown size gives an empty buffer, and the test below then goes to the failure branch.
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(size.value_or(0), kExplainHeadBytes));
    std::size_t obtained = 0;
    if (file.IsOpen() && size && file.Read(head, &obtained)) {
        // Keeps only what was really read, in case the file became shorter after its size was
        // asked.
        head.resize(obtained);
        return ExplainBytes(role, head, *size, remap);
    }
    Explanation e;
    e.opened = false;
    // Getting this far with an open file means that asking its size or reading it failed.
    e.readFailed = file.IsOpen();
    e.systemReason = file.FailureReason();
    // An unreadable bitmap is judged as one without any bytes, because the conversion goes on with
    // zeros in that case and refuses by the same test.
    e.refusal = role == FileRole::Bitmap ? ExplainBytes(role, {}, 0).refusal : std::string_view();
    if (e.readFailed) {
        // Its name and permissions are fine: the disk or the share behind it failed.
        e.description = "The file opens but cannot be read";
        e.advice = "Check the disk or the network share it is on, or copy the file again";
    } else {
        e.description = "The file cannot be opened";
        e.advice = "Check its name and folder, that you may read it, and that it is a file, not a folder";
    }
    return e;
}

ErrorDetail DetailOf(std::string_view path, FileRole role, const platform::File* handle, std::string_view remap)
{
    const Explanation e = ExplainFile(path, role, remap);
    // ExplainFile opens the path anew and may succeed where the caller's handle failed. The
    // handle's reason therefore comes first, and the new attempt's reason is used only when the
    // handle has none.
    std::string reason = handle ? handle->FailureReason() : std::string();
    return {std::string(path), e.Text(), reason.empty() ? e.systemReason : reason};
}

std::string DetailLine(const ErrorDetail& detail)
{
    // The explanation already ends in a full stop; the system's reason gets one here.
    return detail.systemReason.empty() ? detail.explanation : detail.systemReason + ". " + detail.explanation;
}

std::string DetailText(const ErrorDetail& detail)
{
    std::string text = "File: " + detail.file + "\n" + detail.explanation;
    if (!detail.systemReason.empty())
        text += "\nThe system says: " + detail.systemReason + ".";
    return text;
}

std::uint32_t ColourTableEntries(const platform::BitmapInfoHeader& info)
{
    // A count in the header is passed on as it stands, with no upper limit here; unlike ReadShape,
    // this does not weigh it against where the pixels start.
    if (info.biClrUsed != 0)
        return info.biClrUsed;
    return info.biBitCount >= 1 && info.biBitCount <= 8 ? 1u << info.biBitCount : 0;
}

std::string Grouped(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Works from the right so that the places still to come do not shift: 1234567 becomes 1234,567
    // and then 1,234,567. The index is signed because it falls to zero or below at the end, and at
    // once for numbers of up to three digits.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}
