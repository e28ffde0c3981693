/*
 * Builds small image files in memory for texture tests: TGA and BMP files as byte strings and DDS
 * files as byte vectors, each a fixed header followed by the texels. Multi-byte values go in low
 * byte first. The one-colour TGA overload fills a texel vector and hands it to the per-texel
 * overload. WriteScreenTextures writes 4x4 TGAs through WriteWholeFile into a start directory's
 * textures folder.
 */
#include "support/TextureFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/TestSupport.h"

namespace test {

std::string TgaFile(uint32_t width, uint32_t height, uint32_t argb) {
    // size_t{width} makes the product size_t-wide, so the texel count is not computed in 32 bits.
    return TgaFile(width, height, std::vector<uint32_t>(size_t{width} * height, argb));
}

std::string TgaFile(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
    std::string file(18, '\0');
    file[2] = 2;  // uncompressed true colour
    // Width and height take two bytes each, low byte first: a width of 300 is written as 44, then
    // 1.
    file[12] = static_cast<char>(width & 0xFF);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xFF);
    file[15] = static_cast<char>(height >> 8);
    file[16] = 32;
    file[17] = 0x28;  // top row first, eight alpha bits
    for (uint32_t texel : argb)
        for (int shift : {0, 8, 16, 24}) file += static_cast<char>((texel >> shift) & 0xFF);
    return file;
}

std::string BmpFile(uint32_t width, uint32_t height, uint32_t rgb) {
    // Each row is rounded up to a multiple of four bytes: width 5 gives 15 bytes, stored as 16.
    const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    std::string file;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    file = "BM";
    // The file size is 54 header bytes plus the padded rows: 5x2 pixels gives 54 + 16 * 2 = 86.
    put(54 + rowBytes * height, 4);
    put(0, 4);
    put(54, 4);  // the pixels' offset
    put(40, 4);  // the info header's size
    put(width, 4);
    put(height, 4);
    put(1, 2);   // planes
    put(24, 2);  // bits per pixel
    // Compression 0, the pixel data's size, two resolution fields and two colour counts.
    for (uint32_t v : {0u, rowBytes * height, 2835u, 2835u, 0u, 0u}) put(v, 4);
    for (uint32_t y = 0; y < height; ++y) {
        // The RGB value's low byte goes first, so each pixel is stored as blue, green, red.
        for (uint32_t x = 0; x < width; ++x) put(rgb, 3);
        file.append(rowBytes - width * 3, '\0');
    }
    return file;
}

std::vector<uint8_t> DdsFile(uint32_t width, uint32_t height, uint32_t fourCC, uint32_t levels, bool cube,
                             const std::vector<uint8_t>& payload) {
    // The 128 header bytes start zeroed, so any field not put below stays 0.
    std::vector<uint8_t> file(128 + payload.size());
    // Offsets count from the start of the file, past the 4-byte "DDS " tag, so height at 12 comes
    // before width at 16.
    auto put = [&](size_t offset, uint32_t v) { std::memcpy(file.data() + offset, &v, 4); };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    put(12, height);
    put(16, width);
    put(28, levels);
    put(76, 32);
    if (fourCC) {
        put(80, 0x4);
        put(84, fourCC);
    } else {
        put(80, 0x41);
        put(88, 32);
        put(92, 0x00FF0000);
        put(96, 0x0000FF00);
        put(100, 0x000000FF);
        put(104, 0xFF000000);
    }
    // 0xFE00 in the second caps field marks a cube map with all six faces present.
    if (cube) put(112, 0xFE00);
    // The payload is copied as given; its length is not checked against size, levels or faces.
    std::copy(payload.begin(), payload.end(), file.begin() + 128);
    return file;
}

void WriteScreenTextures(const std::filesystem::path& startDir) {
    const std::filesystem::path dir = startDir / "textures";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, uint32_t> textures[] = {
        {"czarne.tga", 0xFF000000}, {"hud_loading.tga", 0xFF406020}, {"hud_progress_bar.tga", 0x40FFFFFF},
        {"menu_pasek_pod_menu.tga", 0xC0203010}};
    // The four screen textures each get their own colour; the menu's below are all plain white.
    for (const auto& [name, colour] : textures) WriteWholeFile(dir / name, TgaFile(4, 4, colour));
    // The menu's, which a start into a world that cannot be loaded opens to say so.
    for (const char* name : {"hud_kursor.tga", "hud_button_5.tga", "hud_button_6.tga", "hud_menu_profil.tga",
                             "hud_menu_pusty.tga", "hud_menu_zloto.tga", "hud_menu_srebro.tga", "hud_menu_braz.tga",
                             "hud_menu_slider_bar.tga", "hud_menu_slider.tga", "hud_wygrana_opona.tga",
                             "menu_strzalka_lewo.tga", "menu_strzalka_prawo.tga"})
        WriteWholeFile(dir / name, TgaFile(4, 4, 0xFFFFFFFF));
}

}  // namespace test
