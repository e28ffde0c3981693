#pragma once
// The shadow maps' casters as the sun sees them: which texels of a map each caster can darken, which
// texels the camera can see, and which casters of the sky-shadow map stand still.
// - Map 1 holds the world's casters that stand still. It keeps what it holds while it keeps its
//   aim; a caster that moves leaves it for good (from then on it casts into map 0 while it is near
//   the camera), and when one comes, goes or leaves, only the texels it covered and covers are
//   cleared and drawn again: no shadow stays behind where a machine stood.
// - Map 0, drawn every frame, is drawn only over the texels under what the camera sees.
// Each map is drawn with only the casters that fall on the texels drawn. The scene reads a map only
// under what the camera sees, so the picture is the one that drawing both maps whole gives.
#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "platform/math/Matrix.h"
#include "render/DrawRecord.h"

// Texels of a map: a rectangle of the platform's kind, top row first as the map is drawn and read.
using TexelRect = gfx::Rect;

// Where a draw into a shadow map goes: the texels to fill, and what puts a caster on the map.
struct ShadowArea {
    TexelRect texels;
    pmath::Matrix lightViewProjection;
    uint32_t size = 0;

    bool Empty() const { return texels.right <= texels.left || texels.bottom <= texels.top; }
    // Whether the mesh, placed where it stands, can darken a texel of the area.
    bool Reaches(const DrawMesh& mesh) const;
};

class EShadowCasters {
public:
    // Object-table slots whose map-1 casters are followed one by one; a table with more slots has
    // its map drawn whole whenever it is drawn (the engine's table is checked against it where the
    // program hands it to the renderer).
    static constexpr uint32_t kTrackedSlots = 8192;

    // Whether an object casts into the shadow maps at all, and whether its flags let it cast into
    // the sky-shadow map (map 1).
    static bool CastsAnyShadow(const DrawVisibility& object);
    static bool CastsIntoSkyMap(const DrawVisibility& object);
    // The texels of a size x size map, seen through the light's view x projection, that the mesh
    // can cover where it stands: its box's corners projected, a texel more on every side, cut to the
    // map. The whole map for a mesh whose box is not known.
    static TexelRect MeshTexels(const DrawMesh& mesh, const pmath::Matrix& lightViewProjection, uint32_t size);
    // The texels of the map that the scene can read through the camera: everything in its view,
    // projected onto the map, with the two texels around each that a filtered read takes.
    static TexelRect ViewTexels(const DrawCamera& camera, const pmath::Matrix& lightViewProjection, uint32_t size);
    static TexelRect WholeMap(uint32_t size);

    // The texels of map 1 to draw again now: the whole map after Forget, else the texels of the
    // casters that came, went or started to move since the last call, where they were and are
    // (none when nothing changed). The casters are taken as they stand, as the map will hold them
    // once drawn.
    TexelRect ChangedTexels(const DrawObjectTable& objects, const pmath::Matrix& lightViewProjection, uint32_t size);
    // Map 1 holds nothing to keep (re-aimed, made anew, or left undrawn): it is drawn whole next.
    void Forget() { m_bForgotten = true; }
    // A world starts: no caster is known, none has moved.
    void Reset();
    // Whether a caster of the table, found standing still by ChangedTexels, belongs in map 1.
    bool StandsStill(uint32_t slot) const { return slot >= m_uKeptSlots || !m_kept[slot].moving; }
    bool StandsStill(const DrawObjectTable& objects, const DrawVisibility& object) const;

    // Both maps drawn whole, with every caster, every frame: the picture the culling must keep.
    bool m_bDrawWhole = false;

private:
    // A slot as map 1 last took it.
    struct Kept {
        const DrawMesh* mesh = nullptr;  // null: the slot has nothing to cast into the map
        const DrawGeometry* geometry = nullptr;
        uint32_t flags = 0;
        pmath::Matrix world;
        // The mesh has been placed anew since it came: it casts into map 0 only.
        bool moving = false;
        TexelRect texels;
        bool InMap() const { return mesh && !moving; }
    };
    // The slot as it stands now, moving when its mesh was kept in another place.
    static Kept Take(const DrawVisibility& object, const Kept& kept);
    // Whether the slot would be taken as it was kept: nothing to draw again for it.
    static bool Unchanged(const DrawVisibility& object, const Kept& kept);

    Kept m_kept[kTrackedSlots];
    uint32_t m_uKeptSlots = 0;
    bool m_bForgotten = true;
};
