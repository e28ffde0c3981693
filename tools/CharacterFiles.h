#pragma once
// The files of a skinned character below the game directory: its text files (model, sockets,
// collisions), its clips, and plain cloth textures with a faint weave.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TgaWriter.h"
#include "mesh/ESkinMeshAnimation.h"
#include "platform/os/Files.h"

namespace characterfiles {

inline bool WriteText(const std::string& gamePath, const std::string& text) {
    std::filesystem::create_directories(plat::ResolvePath(gamePath).parent_path());
    FILE* f = plat::OpenFile(gamePath, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

inline bool WriteClip(const std::string& gamePath, const strSkinMeshAnimation& clip) {
    std::filesystem::create_directories(plat::ResolvePath(gamePath).parent_path());
    return Save_Animation_To_Bin_File(&clip, gamePath.c_str());
}

inline uint32_t Argb(double r, double g, double b) {
    auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// A cloth of the colour with a faint weave.
inline bool Cloth(const std::string& gamePath, double r, double g, double b) {
    std::filesystem::create_directories(plat::ResolvePath(gamePath).parent_path());
    return tga::Write(plat::ResolvePath(gamePath), 16, 16, [&](int x, int y) {
        const double weave = ((x + y) % 4 == 0) ? 0.85 : 1.0;
        return Argb(r * weave, g * weave, b * weave);
    });
}

}  // namespace characterfiles
