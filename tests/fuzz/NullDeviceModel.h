#pragma once
// The triangle model "m.x" to make mesh objects from, for the targets whose readers create engine
// objects, with its texture "m.tga", and a null device to load it on unless one is there already;
// made once. A model without a texture would have every object made from it reported to the error
// log. The objects go again after each input.
#include "FuzzSupport.h"
#include "render/D3DDevice.h"
#include "support/TextureFiles.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace fuzz {

inline void PrepareNullDeviceModel() {
    static const bool ready = [] {
        test::WriteWholeFile(StartDirectory() / "m.tga", test::TgaFile(1, 1, 0xFF808080u));
        test::WriteWholeFile(StartDirectory() / "m.x",
                             "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
                             " MeshMaterialList {\n  1;\n  1;\n  0;;\n"
                             "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"m.tga\"; } }\n"
                             " }\n}\n");
        if (g_pd3dDevice) return true;
        g_pD3D = gfx::CreateSystem();
        gfx::PresentParameters pp;
        pp.backBufferWidth = 64;
        pp.backBufferHeight = 64;
        pp.backBufferFormat = gfx::FMT_X8R8G8B8;
        pp.windowed = true;
        g_pD3D->CreateDevice(nullptr, gfx::CREATE_HARDWARE_VERTEXPROCESSING, pp, g_pd3dDevice);
        return true;
    }();
    (void)ready;
}

// Every object of the engine's table deleted. An object of a kind lies below the kind's used-slot
// mark, so the thousands of slots above the marks are not visited.
inline void DeleteEngineObjects() {
    const int ranges[][2] = {{EEngine::kFirstMeshSlot, g_Engine.m_iMeshMark},
                             {EEngine::kFirstSkinMeshSlot, g_Engine.m_iSkinMeshMark},
                             {EEngine::kFirstLightSlot, g_Engine.m_iLightMark}};
    for (const auto& [first, mark] : ranges)
        for (int i = first; i < mark; ++i) g_Engine.DeleteObject(&g_Engine.m_Objects[i]);
}

}  // namespace fuzz
