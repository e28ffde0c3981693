// What the benches that build their own small scene share with the tests that drive the same
// scene: a scratch start directory with the files they write into it, the null video device and a
// closed box as a text .x model.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"

namespace bench {

// The text at a path below the folder, its folders made as needed.
inline void WriteBelow(const std::filesystem::path& folder, const std::string& path, const std::string& text) {
    std::filesystem::create_directories((folder / path).parent_path());
    std::ofstream(folder / path) << text;
}

// A folder of its own under the system's temporary folder ("furrow_<name>_<process id>"), made the
// start directory from which the game's paths resolve; removed with Remove() once the bench ends.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const char* name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("furrow_" + std::string(name) + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
        plat::SetStartDirectory(m_path);
    }
    const std::filesystem::path& Path() const { return m_path; }
    // The text at a path below the directory, its folders made as needed.
    void Write(const std::string& path, const std::string& text) const { WriteBelow(m_path, path, text); }
    void Remove() const { std::filesystem::remove_all(m_path); }

private:
    std::filesystem::path m_path;
};

// The recording device of the null video backend with a 64 x 64 back buffer: meshes load and
// buffers lock as in the game, and nothing is drawn.
inline void CreateNullDevice() {
    plat::BackendChoice choice = plat::Backends();
    choice.video = plat::VideoBackend::Null;
    plat::SetBackends(choice);
    g_pD3D = gfx::CreateSystem();
    gfx::PresentParameters pp;
    pp.backBufferWidth = 64;
    pp.backBufferHeight = 64;
    g_pD3D->CreateDevice(nullptr, gfx::CREATE_HARDWARE_VERTEXPROCESSING, pp, g_pd3dDevice);
}

// A closed box from corner (x0, y0, z0) to corner (x1, y1, z1) as a text .x mesh, its faces
// wound outward.
inline std::string BoxX(float x0, float y0, float z0, float x1, float y1, float z1) {
    char text[768];
    std::snprintf(text, sizeof text,
                  "xof 0303txt 0032\nMesh {\n 8;\n %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;,\n"
                  " %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;;\n 12;\n 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;,"
                  " 3;0,1,5;, 3;0,5,4;, 3;2,3,7;, 3;2,7,6;, 3;1,2,6;, 3;1,6,5;, 3;0,4,7;, 3;0,7,3;;\n}\n",
                  x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1);
    return text;
}

}  // namespace bench
