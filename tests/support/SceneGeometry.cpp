/*
 * Builds test meshes into the vertex and index vectors, then Upload copies them once into managed,
 * write-only device buffers and points one draw range and one DrawGeometry at them. Place hands
 * that geometry to the renderer as a visible object entered in a texture's list. Upload has to
 * come before a placed object is drawn, because only Upload fills the buffers and the geometry.
 * The SceneGeometry must outlive every SceneObject placed from it, since the mesh keeps a pointer
 * to its geometry.
 */
#include "support/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/ERenderer.h"

namespace test {

void SceneGeometry::AddQuad(const DV& centre, const DV& u, const DV& v, float uvScale) {
    DV normal = pmath::Normalize(pmath::Cross(v, u));
    // Indices address the shared vertex array as a whole, so each new shape offsets its own
    // indices by the vertices added before it.
    auto first = static_cast<uint32_t>(vertices.size());
    const DV corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        vertices.push_back(MeshVertex{corners[i], 0xFFFFFFFFu, normal, uvs[i][0] * uvScale, uvs[i][1] * uvScale});
    // Two triangles, corners 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + i);
}

void SceneGeometry::AddBox(const DV& min, const DV& max) {
    DV c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const DV x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Each face passes u and v so that v x u points out of the box. For the top face, z x x = +y;
    // for the bottom, (-z) x x = -y.
    AddQuad(c + y, x, z);
    AddQuad(c - y, x, z * -1.0f);
    AddQuad(c + x, z, y);
    AddQuad(c - x, z * -1.0f, y);
    AddQuad(c + z, x * -1.0f, y);
    AddQuad(c - z, x, y);
}

void SceneGeometry::AddDome(int rings, int segments) {
    auto first = static_cast<uint32_t>(vertices.size());
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        // Polar runs from 0 at the top (y = 1) to pi at the bottom (y = -1).
        float polar = pi * static_cast<float>(r) / static_cast<float>(rings);
        // Each ring has segments + 1 vertices, so the seam at 2*pi gets its own vertices with u =
        // 1 instead of wrapping back to u = 0.
        for (int s = 0; s <= segments; ++s) {
            float around = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            DV p{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            vertices.push_back(MeshVertex{p, 0xFFFFFFFFu, p * -1.0f, static_cast<float>(s) / segments,
                                          static_cast<float>(r) / rings});
        }
    }
    // Row-major index: with segments = 4 a ring is 5 vertices long, so at(1, 2) is first + 7.
    auto at = [&](int r, int s) { return first + static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t triangles[2][3] = {{at(r, s), at(r + 1, s), at(r + 1, s + 1)},
                                              {at(r, s), at(r + 1, s + 1), at(r, s + 1)}};
            for (const auto& t : triangles) {
                uint32_t a = t[0], b = t[1], c = t[2];
                // Front faces look inwards.
                DV n = pmath::Cross(vertices[b].position - vertices[a].position,
                                    vertices[c].position - vertices[a].position);
                // The points lie on a unit sphere around the origin, so a positive dot product
                // means the face points outwards; swapping b and c reverses its winding. At the
                // poles a triangle's corners coincide, n is zero and nothing is swapped.
                if (pmath::Dot(n, vertices[a].position) > 0) std::swap(b, c);
                indices.insert(indices.end(), {a, b, c});
            }
        }
    }
}

bool SceneGeometry::Upload(gfx::Device& device) {
    auto vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(MeshVertex));
    auto indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint32_t));
    // If the vertex buffer fails, the index buffer is not created, and nothing is locked or
    // filled.
    if (gfx::Failed(device.CreateVertexBuffer(vertexBytes, gfx::USAGE_WRITEONLY, 0, gfx::POOL_MANAGED, vertexBuffer)) ||
        gfx::Failed(device.CreateIndexBuffer(indexBytes, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX32, gfx::POOL_MANAGED,
                                             indexBuffer)))
        return false;
    void* data = nullptr;
    vertexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertexBytes);
    vertexBuffer->Unlock();
    indexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indexBytes);
    indexBuffer->Unlock();
    // faceCount counts triangles: a single box gives 36 indices, so 12 faces over 24 vertices.
    range = DrawRange{0, static_cast<uint32_t>(indices.size() / 3), 0, 0, static_cast<uint32_t>(vertices.size())};
    geometry = DrawGeometry{vertexBuffer.get(), indexBuffer.get(), &range, 1, range.faceCount};
    return true;
}

void SceneObject::Place(const SceneGeometry& g, const pmath::Matrix& world, const char* texture) {
    object.m_bVisibleThisFrame = 1;
    object.m_uFlags = FLAG_VISIBLE;
    object.m_pDrawMesh = &mesh;
    mesh.geometry = &g.geometry;
    mesh.world = world;
    mesh.subsets = &subset;
    mesh.subsetCount = 1;
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        const DV& p = g.vertices[i].position;
        // The first vertex seeds both corners of the box. With no vertices the bounds keep
        // whatever they held before.
        const DV& lo = i == 0 ? p : mesh.boundsMin;
        const DV& hi = i == 0 ? p : mesh.boundsMax;
        mesh.boundsMin = DV{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        mesh.boundsMax = DV{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The record keeps this object's address, which is why SceneObject cannot be copied.
    subset.textureId = g_Renderer.AddMeshToTextureLists(texture, DrawRecord{this, "scene object", 0, &object, &mesh});
    // The three flags are copied only when the texture is found; otherwise the subset keeps its
    // defaults.
    if (const strtexture* t = g_Renderer.GetTexture(subset.textureId)) {
        subset.alphaTested = t->m_bTransparent;
        subset.blended = t->m_bTranslucent;
        subset.noShadow = t->m_bDoNotCastShadow;
    }
}

pmath::Matrix Translation(const DV& position) { return ScaleTranslation(DV{1, 1, 1}, position); }

// The scale sits on the diagonal and the offset in the fourth row.
pmath::Matrix ScaleTranslation(const DV& scale, const DV& position) {
    pmath::Matrix m = pmath::Identity();
    m.m[0][0] = scale.x;
    m.m[1][1] = scale.y;
    m.m[2][2] = scale.z;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

}  // namespace test
