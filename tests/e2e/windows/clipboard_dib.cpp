// What a Windows paint program gets when it pastes: the clipboard's
// device-independent bitmap (CF_DIB), written out as a .bmp file.
// Usage: clipboard_dib OUTPUT.bmp
// Exit status 0 with the file written; 1 when the clipboard holds no CF_DIB,
// naming the formats it does hold.

#include <windows.h>

#include <cstdio>
#include <fstream>

namespace {

bool OpenClipboardSoon()
{
    // The program that copied may still hold the clipboard open for a moment.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(100);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_dib OUTPUT.bmp\n");
        return 2;
    }
    if (!OpenClipboardSoon()) {
        std::fprintf(stderr, "the clipboard could not be opened\n");
        return 1;
    }
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data) {
        std::fprintf(stderr, "no CF_DIB on the clipboard; formats:");
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
            std::fprintf(stderr, " %u", format);
        std::fprintf(stderr, "\n");
        CloseClipboard();
        return 1;
    }
    const auto* dib = static_cast<const unsigned char*>(GlobalLock(data));
    const SIZE_T size = GlobalSize(data);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // The pixels follow the header, its colour masks and its colour table.
    DWORD masks = header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    DWORD colours = header->biClrUsed ? header->biClrUsed : (header->biBitCount <= 8 ? 1u << header->biBitCount : 0);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfSize = static_cast<DWORD>(sizeof file + size);
    file.bfOffBits = static_cast<DWORD>(sizeof file + header->biSize + masks + colours * sizeof(RGBQUAD));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(dib), static_cast<std::streamsize>(size));
    std::printf("CF_DIB %ldx%ld, %u bits per pixel\n", header->biWidth, header->biHeight, header->biBitCount);
    GlobalUnlock(data);
    CloseClipboard();
    return out ? 0 : 1;
}
