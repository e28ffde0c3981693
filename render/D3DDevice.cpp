/*
 * Storage for the shared graphics globals; each stays empty until the device is created.
 */
#include "render/D3DDevice.h"

std::unique_ptr<gfx::System> g_pD3D;
std::unique_ptr<gfx::Device> g_pd3dDevice;
std::unique_ptr<gfx::Surface> g_pBackBuffer;
gfx::PresentParameters g_d3dpp;
std::unique_ptr<gfx::VertexDeclaration> g_pVertexDeclaration;
std::unique_ptr<gfx::VertexDeclaration> g_pSkinVertexDeclaration;
