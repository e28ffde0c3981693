#include "render/EShadowCasters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool IsEmpty(const TexelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

TexelRect Union(const TexelRect& a, const TexelRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return TexelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

// Grows a rectangle of unrounded texel coordinates outwards to whole texels, by margin texels more
// on every side, and cuts it to the map.
class TexelBounds {
public:
    void Add(float u, float v) {
        m_minU = std::min(m_minU, u);
        m_maxU = std::max(m_maxU, u);
        m_minV = std::min(m_minV, v);
        m_maxV = std::max(m_maxV, v);
    }
    // A point of the light's clip space (x and y -1..1 across the map, y up).
    void AddClip(const pmath::Vec4& p, uint32_t size) {
        const float s = static_cast<float>(size);
        Add((p.x / p.w * 0.5f + 0.5f) * s, (0.5f - p.y / p.w * 0.5f) * s);
    }
    TexelRect Rect(int32_t margin, uint32_t size) const {
        // Far outside the map is as good as just outside it, and keeps the values in range.
        const float s = static_cast<float>(size);
        auto edge = [s](float value) { return std::clamp(value, -1.0f, s + 1.0f); };
        const int32_t limit = static_cast<int32_t>(size);
        auto cut = [limit](float value) { return std::clamp(static_cast<int32_t>(value), 0, limit); };
        TexelRect r{cut(std::floor(edge(m_minU)) - margin), cut(std::floor(edge(m_minV)) - margin),
                    cut(std::ceil(edge(m_maxU)) + margin), cut(std::ceil(edge(m_maxV)) + margin)};
        return IsEmpty(r) ? TexelRect{} : r;
    }

private:
    float m_minU = INFINITY, m_maxU = -INFINITY, m_minV = INFINITY, m_maxV = -INFINITY;
};

}  // namespace

bool ShadowArea::Reaches(const DrawMesh& mesh) const {
    const TexelRect r = EShadowCasters::MeshTexels(mesh, lightViewProjection, size);
    return r.left < texels.right && texels.left < r.right && r.top < texels.bottom && texels.top < r.bottom;
}

bool EShadowCasters::CastsAnyShadow(const DrawVisibility& o) {
    return o.m_pDrawMesh && o.m_pDrawMesh->geometry && !o.m_bShadowSkip && !(o.m_uFlags & FLAG_NO_SHADOW);
}

bool EShadowCasters::CastsIntoSkyMap(const DrawVisibility& o) { return CastsAnyShadow(o) && !o.m_bNoStaticShadow; }

TexelRect EShadowCasters::WholeMap(uint32_t size) {
    return TexelRect{0, 0, static_cast<int32_t>(size), static_cast<int32_t>(size)};
}

TexelRect EShadowCasters::MeshTexels(const DrawMesh& mesh, const pmath::Matrix& lightViewProjection, uint32_t size) {
    const DV& lo = mesh.boundsMin;
    const DV& hi = mesh.boundsMax;
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return WholeMap(size);
    const pmath::Matrix toMap = mesh.world * lightViewProjection;
    TexelBounds bounds;
    for (int corner = 0; corner < 8; ++corner) {
        const DV p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const pmath::Vec4 clip = pmath::Transform(p, toMap);
        // A projection that puts a corner behind the light: no bounds to trust.
        if (!(clip.w > 0.0f)) return WholeMap(size);
        bounds.AddClip(clip, size);
    }
    // A triangle fills the texels whose centres it covers: those within its corners' rectangle.
    return bounds.Rect(1, size);
}

TexelRect EShadowCasters::ViewTexels(const DrawCamera& camera, const pmath::Matrix& lightViewProjection,
                                     uint32_t size) {
    pmath::Matrix unproject;
    if (!pmath::Inverse(camera.view * camera.projection, &unproject)) return WholeMap(size);
    TexelBounds bounds;
    // The corners of the view's clip space, x and y -1..1, depth 0..1 (near, far), back in the world
    // and onto the map: everything seen lies within them.
    for (int corner = 0; corner < 8; ++corner) {
        const pmath::Vec4 world = pmath::Transform(
            DV{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : 0.0f}, unproject);
        if (!(world.w > 0.0f)) return WholeMap(size);
        const DV point{world.x / world.w, world.y / world.w, world.z / world.w};
        const pmath::Vec4 clip = pmath::Transform(point, lightViewProjection);
        if (!(clip.w > 0.0f)) return WholeMap(size);
        bounds.AddClip(clip, size);
    }
    // A filtered read takes the texel under a point and its neighbours on the far sides.
    return bounds.Rect(2, size);
}

EShadowCasters::Kept EShadowCasters::Take(const DrawVisibility& o, const Kept& kept) {
    Kept k;
    if (!CastsIntoSkyMap(o)) return k;
    k.mesh = o.m_pDrawMesh;
    k.geometry = k.mesh->geometry;
    // The enabled bit decides whether the alpha-tested sub-pass draws the object.
    k.flags = o.m_uFlags & FLAG_VISIBLE;
    k.world = k.mesh->world;
    const bool sameMesh = k.mesh == kept.mesh && k.geometry == kept.geometry;
    k.moving = sameMesh && (kept.moving || std::memcmp(&k.world, &kept.world, sizeof k.world) != 0);
    return k;
}

bool EShadowCasters::Unchanged(const DrawVisibility& o, const Kept& kept) {
    // Most slots of the table cast nothing, now as before: they are passed over without a copy.
    if (!CastsIntoSkyMap(o)) return !kept.mesh;
    // A caster kept with the same mesh, flags and place is taken the same, moving as it was.
    const DrawMesh* mesh = o.m_pDrawMesh;
    return mesh == kept.mesh && mesh->geometry == kept.geometry && (o.m_uFlags & FLAG_VISIBLE) == kept.flags &&
           std::memcmp(&mesh->world, &kept.world, sizeof kept.world) == 0;
}

void EShadowCasters::Reset() {
    std::fill(m_kept, m_kept + m_uKeptSlots, Kept{});
    m_uKeptSlots = 0;
    m_bForgotten = true;
}

bool EShadowCasters::StandsStill(const DrawObjectTable& objects, const DrawVisibility& object) const {
    const int64_t slot = objects.IndexOf(&object);
    return slot < 0 || StandsStill(static_cast<uint32_t>(slot));
}

TexelRect EShadowCasters::ChangedTexels(const DrawObjectTable& objects, const pmath::Matrix& lightViewProjection,
                                        uint32_t size) {
    const uint32_t slots = std::min(objects.count, kTrackedSlots);
    const bool whole = m_bForgotten || m_bDrawWhole || objects.count > kTrackedSlots;
    TexelRect changed = whole ? WholeMap(size) : TexelRect{};
    for (uint32_t i = 0; i < slots; ++i) {
        Kept& kept = m_kept[i];
        if (!whole && Unchanged(objects[i], kept)) continue;
        Kept now = Take(objects[i], kept);
        if (now.InMap()) now.texels = MeshTexels(*now.mesh, lightViewProjection, size);
        if (!whole) changed = Union(changed, Union(kept.InMap() ? kept.texels : TexelRect{}, now.texels));
        kept = now;
    }
    // Slots the table no longer has cast nothing now.
    for (uint32_t i = slots; i < m_uKeptSlots; ++i) {
        if (!whole && m_kept[i].InMap()) changed = Union(changed, m_kept[i].texels);
        m_kept[i] = Kept{};
    }
    m_uKeptSlots = slots;
    m_bForgotten = false;
    return changed;
}
