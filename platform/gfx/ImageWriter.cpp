/*
 * Saves the back buffer as a 24-bit BMP. The device reads every pixel as ARGB, the pixels are
 * repacked into RGB bytes, and stb_image_write encodes them through a callback that writes into a
 * file opened by the file layer. The result is OK only when the read, the encoder, every write and
 * the close all succeed.
 */
#include "platform/gfx/ImageWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/os/Files.h"

namespace gfx {

Result SaveBackBufferToBmp(Device& device, const char* gamePath) {
    const uint32_t width = device.Parameters().backBufferWidth, height = device.Parameters().backBufferHeight;
    std::vector<uint32_t> argb(size_t{width} * height);
    if (!gamePath || argb.empty() || Failed(device.ReadBackBuffer(0, 0, width, height, argb.data())))
        return ERR_INVALIDCALL;
    std::vector<uint8_t> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
        // Alpha is dropped, so 0xFF102030 becomes the bytes 0x10, 0x20 and 0x30.
        rgb[3 * i] = static_cast<uint8_t>(argb[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(argb[i]);
    }
    // Written through the file layer, whose rules every file the game writes keeps.
    FILE* file = plat::OpenFile(gamePath, "wb");
    if (!file) return ERR_FAIL;
    bool written = true;
    // Captures nothing, so it converts to the plain function pointer stb calls; the file and the
    // failure flag arrive through the context.
    const auto write = [](void* context, void* data, int size) {
        auto* to = static_cast<std::pair<FILE*, bool*>*>(context);
        if (std::fwrite(data, 1, static_cast<size_t>(size), to->first) != static_cast<size_t>(size)) *to->second = false;
    };
    std::pair<FILE*, bool*> context{file, &written};
    written = stbi_write_bmp_to_func(write, &context, static_cast<int>(width), static_cast<int>(height), 3, rgb.data()) &&
              written;
    // The file is closed even after a failed write, and a failed close also fails the save.
    written = std::fclose(file) == 0 && written;
    return written ? OK : ERR_FAIL;
}

}  // namespace gfx
