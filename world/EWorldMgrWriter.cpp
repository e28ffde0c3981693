// The world writer of the editor: the objects the world file placed, meshes, skinned meshes and
// lights, each block in the order the loader reads it back, then the world-wide settings, and the
// world's path file beside it.
#include "core/StringHelpers.h"
#include "mesh/MeshParams.h"
#include "render/EPostProcess.h"
#include "render/ESky.h"
#include "world/ActionScriptLines.h"
#include "world/BezierMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EWorldMgr.h"
#include "world/TextLineWriter.h"

namespace {

using Out = TextLineWriter;

// The marker mesh of the player's start: its place is written as a setting, not as a mesh.
constexpr const char* kStartPointFile = "gamestartpoint";

// Objects made by code (the sky dome, the machines) are not part of the world file, nor are the
// editor's own helpers.
bool Written(const EObjectSlot& o, uint8_t kind) {
    return o.m_bUsed && o.Type == kind && o.m_bSpawned && !(o.m_uFlags3 & FLAG3_NOT_SAVED);
}

void Ids(Out& out, const char* keyword, const uint32_t* ids) {
    out.Line("%s %u %u %u", keyword, ids[0], ids[1], ids[2]);
}

void Vector(Out& out, const char* keyword, const DV& v) { out.Line("%s %f %f %f", keyword, v.x, v.y, v.z); }

// The blank line and the id every object's block starts with.
void Opening(Out& out, const EObjectSlot& o) {
    out.Line("%s", "");
    Ids(out, "editor_undo_pesel", o.pesel);
}

// The header's object: its name, id and position.
void Placement(Out& out, const EObjectSlot& o) {
    out.Line("name %s", o.m_szName);
    Ids(out, "pesel", o.pesel);
    out.Line("xpos %f", o.m_vPosition.x);
    out.Line("ypos %f", o.m_vPosition.y);
    out.Line("zpos %f", o.m_vPosition.z);
}

// The angles, the scale and the flags of a mesh or skinned mesh.
void Shape(Out& out, const EObjectSlot& o) {
    Vector(out, "rotation_angles", o.m_vRotationAngles);
    Vector(out, "scaling_axis", o.m_vScale);
    out.Line("flags %u", o.m_uFlags);
    out.Line("invisible_in_game %d", (o.m_uFlags3 & FLAG3_INVISIBLE_IN_GAME) != 0);
    out.Line("invisible_in_edytor %d", (o.m_uFlags3 & FLAG3_INVISIBLE_IN_EDITOR) != 0);
}

// A tie asked for while no world runs waits to be made at the world's start: it is the object's
// tie all the same.
void Tie(Out& out, const EObjectSlot& o) {
    if (o.CacheObjectToTieTo && o.CacheSocketToTieTo)
        out.Line("link_by_socket 1 %s %s", o.CacheObjectToTieTo, o.CacheSocketToTieTo);
    else
        out.Line("link_by_socket %d %s %s", o.m_bTied, o.m_szTieTarget, o.m_szTieSocket);
}

void Effect(Out& out, const EObjectSlot& o) { out.Line("set_fx %s", o.FX ? o.FX : ""); }

void Behaviour(Out& out, const EObjectSlot& o) {
    ActionScriptLines::WriteActionLines(out, o);
    ActionScriptLines::WriteDeathLines(out, o);
}

struct SoundLine {
    const char* file = "";
    float distance = 0;
    const char* variable = "";
};

SoundLine Sound(const EObjectSlot& o) {
    if (!o.m_pSoundParams) return {};
    return {o.m_pSoundParams->m_szFile, o.m_pSoundParams->m_fDistance, o.m_pSoundParams->m_szVariable};
}

void RigidBody(Out& out, const RigidBodyPhysicsParams& b) {
    out.Line("rigid_body_physics_general %u %f %d", b.m_uBodyKind, b.m_fMass, b.m_bGeneral);
    out.Line("rigid_body_physics_react_after_bullet_hit %d", b.m_bReactAfterBulletHit);
    out.Line("rigid_body_physics_react_after_explosion %d", b.m_bReactAfterExplosion);
    out.Line("rigid_body_physics_friction_coef %f", b.m_fFrictionCoef);
    out.Line("rigid_body_physics_joint_general %d %f", b.m_bJoint, b.m_fJointValue);
    out.Line("rigid_body_physics_joint_my_socket %s", b.m_szJointMySocket);
    out.Line("rigid_body_physics_joint_to_object %s", b.m_szJointToObject);
    out.Line("rigid_body_physics_joint_object_socket %s", b.m_szJointObjectSocket);
    out.Line("rigid_body_physics_disable_collision_with_1 %s", b.m_szDisableCollisionWith[0]);
    int entry = 0;
    for (const char* name : b.m_szDisableCollisionWith)
        out.Line("rigid_body_physics_disable_collision_with_list %d %s", entry++, name);
    out.Line("rigid_body_physics_give_action_to %s", b.m_szGiveActionTo);
    out.Line("rigid_body_physics_sound_filename %s", b.m_szSoundFileName);
    out.Line("rigid_body_physics_sound_params %d %f", b.m_bSound, b.m_fSoundParam);
    out.Line("rigid_body_physics_silence_between_sounds %f", b.m_fSilenceBetweenSounds);
    out.Line("rigid_body_physics_collision_sound %f %s", b.m_fCollisionSoundDistance, b.m_szCollisionSound);
    out.Line("rigid_body_physics_disable_all_collisions %d", b.m_bDisableAllCollisions);
    out.Line("rigid_body_physics_disable_collisions_with_other_physics %d", b.m_bDisableCollisionsWithOtherPhysics);
    out.Line("rigid_body_physics_not_important %d", b.m_bNotImportant);
    out.Line("rigid_body_physics_construction_prefab_filename %s", b.m_szConstructionPrefab);
}

void Plotek(Out& out, const strPlotek& p) {
    out.Line("plotek_use %d %d", p.m_bLeft, p.m_bRight);
    for (int i = 0; i < strPlotek::kPrefabs; ++i) out.Line("plotek_prefab 0 %d %s", i, p.m_szLeft[i]);
    for (int i = 0; i < strPlotek::kPrefabs; ++i) out.Line("plotek_prefab 1 %d %s", i, p.m_szRight[i]);
}

void PaintValues(Out& out, const char* keyword, const float (&values)[strTexturePaint::kSlots]) {
    out.Line("%s %f %f %f", keyword, values[0], values[1], values[2]);
}

void TexturePaint(Out& out, const strTexturePaint& p) {
    for (int slot = 0; slot < strTexturePaint::kSlots; ++slot) {
        out.Line("texture_paint_slot_used %d %d", slot, p.m_bSlotUsed[slot]);
        out.Line("texture_paint_texture_name %d %s", slot, p.m_szTextureName[slot]);
    }
    PaintValues(out, "texture_paint_texture_density", p.m_fDensity);
    PaintValues(out, "texture_paint_texture_sharpness", p.m_fSharpness);
    PaintValues(out, "texture_paint_texture_brightness", p.m_fBrightness);
    PaintValues(out, "texture_paint_texture_add_color_saturation", p.m_fSaturation);
    for (int slot = 0; slot < strTexturePaint::kSlots; ++slot) {
        const float* c = p.m_fAdditionalColour[slot];
        out.Line("texture_paint_texture_additional_color %d %f %f %f", slot, c[0], c[1], c[2]);
    }
    for (int row = 0; row < strTexturePaint::kRows; ++row) {
        // One bit a subset. Written as a plain test and set: GCC 12's bounds sanitizer at -Og
        // miscompiles the branch-free form of this loop (the mask came out 0).
        const uint8_t* used = p.m_bSubsetUsed[row];
        uint32_t mask = 0;
        for (int i = 0; i < 16; ++i)
            if (used[i]) mask |= 1u << i;
        out.Line("texture_paint_subset_used %d %u", row, mask);
    }
}

void Mesh(Out& out, EObjectSlot& o) {
    out.Line("mesh %s", o.m_szFileName);
    Placement(out, o);
    Shape(out, o);
    out.Line("flag2 %u", o.m_uFlags2);
    out.Line("disappear_range %i", o.m_iViewDistance);
    ActionScriptLines::WriteBezierMovingLines(out, o);
    const SoundLine sound = Sound(o);
    out.Line("sound_for_mesh %f %s", sound.distance, sound.file);
    out.Line("sound_for_mes_ifset %s", sound.variable);
    out.Line("bush_sound %f %s", o.m_fBushSoundVolume, o.m_szBushSound);
    out.Line("ambient_light_idx %d", o.m_bAmbientLightIdx);
    out.Line("fog_idx %d", o.m_bFogIdx);
    out.Line("env_texture_idx %d", o.m_bEnvTextureIdx);
    out.Line("sector_idx %d", o.m_iSector);
    Effect(out, o);
    // The editor's files carry the path movement twice; the second copy reads as the first.
    ActionScriptLines::WriteBezierMovingLines(out, o);
    Behaviour(out, o);
    ActionScriptLines::WriteLightControlLines(out, o);
    Tie(out, o);
    RigidBodyPhysicsParams body;
    g_Engine.GetRigidBodyPhysicsParams(&o, &body);
    RigidBody(out, body);
    PathGenerationParams path;
    g_Engine.GetPathGenerationParams(&o, &path);
    out.Line("path_generation %d %f %f %f %d", path.m_bEnabled, path.m_fValues[0], path.m_fValues[1],
             path.m_fValues[2], path.m_iCount);
    out.Line("land_mine %d", o.m_bLandMine);
    out.Line("green_point %d", o.m_bGreenPoint);
    out.Line("red_point %d", o.m_bRedPoint);
    out.Line("is_it_tree %d", o.m_bTree);
    out.Line("item_dropped %d", o.m_bItemDropped);
    // The fence and texture-paint lines make their blocks when read: only an object that has one
    // gets them, so that a world read back has no blocks it did not have.
    if (o.m_pPlotek) Plotek(out, *o.m_pPlotek);
    if (o.m_pTexturePaint) TexturePaint(out, *o.m_pTexturePaint);
    out.Line("container_pesel %d %d %d", o.m_uContainerPesel[0], o.m_uContainerPesel[1], o.m_uContainerPesel[2]);
}

void SkinMesh(Out& out, const EObjectSlot& o) {
    out.Line("skinmesh %s", o.m_szFileName);
    Placement(out, o);
    Shape(out, o);
    out.Line("sector_idx %d", o.m_iSector);
    out.Line("ambient_light_idx %d", o.m_bAmbientLightIdx);
    out.Line("fog_idx %d", o.m_bFogIdx);
    out.Line("flag2 %u", o.m_uFlags2);
    Tie(out, o);
    const SoundLine sound = Sound(o);
    out.Line("skinmesh_sound_range_and_filename %f %s", sound.distance, sound.file);
    out.Line("skinmesh_sound_ifset %s", sound.variable);
    Effect(out, o);
    ActionScriptLines::WriteBezierMovingLines(out, o);
    Behaviour(out, o);
    ActionScriptLines::WriteLightControlLines(out, o);
    out.Line("container_pesel %d %d %d", o.m_uContainerPesel[0], o.m_uContainerPesel[1], o.m_uContainerPesel[2]);
}

void Light(Out& out, const EObjectSlot& o) {
    out.Line("light");
    Placement(out, o);
    out.Line("flags %u", o.m_uFlags);
    out.Line("flag2 %u", o.m_uFlags2);
    out.Line("range %f", o.m_fRadius);
    out.Line("power %f", o.m_fLightValues[0]);
    out.Line("disappear_range %i", o.m_iViewDistance);
    out.Line("sector_idx %d", o.m_iSector);
    out.Line("ignore_calculating_player_visibility %d", o.m_bIgnorePlayerVisibility);
    out.Line("light_linear_scatter %d", o.m_bLightLinearScatter);
    Vector(out, "diffuse", o.m_vDiffuse);
    ActionScriptLines::WriteBezierMovingLines(out, o);
    Effect(out, o);
    Behaviour(out, o);
    Tie(out, o);
    // A blinking block is made by its line: only a light that blinks gets one.
    if (const strLightBlinking* b = o.m_pLightBlinking) {
        const float* v = b->m_fValues;
        out.Line("blinking1 %d %f %f %f %f %f %f", b->m_bOn, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    out.Line("container_pesel %d %d %d", o.m_uContainerPesel[0], o.m_uContainerPesel[1], o.m_uContainerPesel[2]);
}

// Where the player starts: the start-point marker's place, or the origin without one.
struct StartPoint {
    DV position;
    DV angles;
};

void Settings(Out& out, const EWorldMgr& world, const StartPoint& start) {
    out.Line("%s", "");
    out.Line("%s", "");
    out.Line("world_general_properties");
    out.Line("%s", "");
    out.Line("background_color %u", g_Engine.m_uBackgroundColour);
    for (int set = 0; set < ESky::kSets; ++set) out.Line("global_ambient_light%d %u", set, g_Sky.m_uAmbientColour[set]);
    out.Line("fog_in_game %d", g_Sky.m_bFog);
    for (int set = 0; set < ESky::kSets; ++set)
        out.Line("fog%d %u %f %f", set, g_Sky.m_uFogColour[set], g_Sky.m_fFogFar[set], g_Sky.m_fFogNear[set]);
    out.Line("vertex_ambient_brightness %f", g_Sky.m_fVertexAmbientBrightness);
    out.Line("vertex_ambient_contrast %f", g_Sky.m_fVertexAmbientContrast);
    const DV& outside = g_Sky.m_vVertexAmbientColour;
    out.Line("vertex_ambient_color %.9f %.9f %.9f", outside.x, outside.y, outside.z);
    out.Line("vertex_ambient_inside_brightness %f", g_Sky.m_fVertexAmbientInsideBrightness);
    out.Line("vertex_ambient_inside_contrast %f", g_Sky.m_fVertexAmbientInsideContrast);
    const DV& inside = g_Sky.m_vVertexAmbientInsideColour;
    out.Line("vertex_ambient_inside_color %.9f %.9f %.9f", inside.x, inside.y, inside.z);
    float farZ = 0;
    g_Camera.GetFarZ(farZ);
    out.Line("farz %f", farZ);
    Vector(out, "game_start_point_pos", start.position);
    Vector(out, "game_start_point_rot_angles", start.angles);
    out.Line("skinmesh_skylight_coef %f", g_Sky.m_fSkinMeshSkyLightCoef);
    out.Line("skinmesh_ambient_coef %f", g_Sky.m_fSkinMeshAmbientCoef);
    out.Line("sky_light_use %d", g_Sky.m_bSkyLightUsed);
    out.Line("sky_light_direction %f %f", world.m_fSkyLightPitch, world.m_fSkyLightRotation);
    out.Line("sky_light_color %u", g_Sky.m_uSkyLightColour);
    out.Line("sky_light_power %f", g_Sky.m_fSkyLightPower);
    uint32_t size = 0, extent = 0, depthRange = 0;
    float bias = 0;
    g_Sky.GetSkyLightProjector(size, extent, depthRange, bias);
    out.Line("sky_light_projector %u %u %u %f", size, extent, depthRange, bias);
    out.Line("bloom_params %f %f", g_PostProcess.m_fBloomCone, g_PostProcess.m_fBloomPower);
    // A sky line makes a dome when read: only a world that has its sky gets one.
    if (world.m_bSkyMeshLoaded) out.Line("sky_mesh %s", world.m_szSkyMesh);
}

}  // namespace

bool EWorldMgr::SaveWorld(const char* fileName) const {
    if (!fileName) return false;
    Out out;
    StartPoint start;
    for (EObjectSlot& o : g_Engine.m_Objects) {
        if (!Written(o, OT_MESH)) continue;
        Opening(out, o);
        if (StrIContains(o.m_szFileName, kStartPointFile)) start = {o.m_vPosition, o.m_vRotationAngles};
        else Mesh(out, o);
    }
    for (const EObjectSlot& o : g_Engine.m_Objects)
        if (Written(o, OT_SKINMESH)) {
            Opening(out, o);
            SkinMesh(out, o);
        }
    for (const EObjectSlot& o : g_Engine.m_Objects)
        if (Written(o, OT_LIGHT)) {
            Opening(out, o);
            Light(out, o);
        }
    Settings(out, *this, start);
    out.Line("%s", "");
    const bool world = out.Save(fileName);
    return g_BezierMgr.SavePaths(PathFileName(fileName).c_str()) && world;
}
