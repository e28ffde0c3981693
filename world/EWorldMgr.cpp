#include "world/EWorldMgr.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BoundedFile.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/NumericHelpers.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshMgr.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/MeshParams.h"
#include "platform/os/Files.h"
#include "platform/xfile/Mesh.h"
#include "render/ESky.h"
#include "world/ActionScriptLines.h"
#include "world/BezierMgr.h"
#include "world/CVisibilityBlockers.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/ObjectCreateParams.h"
#include "world/TextLines.h"
#include "world/WorldLine.h"
#include "world/WorldNumbers.h"

EWorldMgr g_WorldMgr;

namespace {

using angles::kDegrees;
constexpr const char* kBlockerFile = "visibility_blocker.x";

// The state of one load: the descriptor of the next object, the object made by the last header
// with that header's kind, and whether its block is open.
struct Load {
    ObjectCreateParams params;
    EObjectSlot* object = nullptr;
    uint8_t kind = OT_MESH;
    bool inBlock = false;
    // The line read, the objects made and the vertices and faces of their meshes.
    size_t lineNumber = 0;
    std::string_view line;
    std::vector<EObjectSlot*> made;
    uint64_t geometry = 0;
    // The file read, and the faults of its lines said once each when it is read.
    const char* source = "";
    FaultTable numbersOutside;
    FaultTable modelNames;
    // Whether a model's name stopped the game: said once, for the first.
    bool stopped = false;
};

// The vertices and faces the meshes of one world may hold together (the demo's largest world holds
// about 230,000). Each mesh object keeps its own collision record of its model's geometry, so a
// world of thousands of copies of a large model would cost without bound.
constexpr uint64_t kWorldGeometry = 2000000;

uint64_t Geometry(const EObjectSlot& object) {
    const EMesh* mesh = object.Mesh();
    const xfile::Mesh* model = mesh ? mesh->m_pMesh : nullptr;
    return model ? uint64_t{model->GetNumVertices()} + model->GetNumFaces() : 0;
}

// Which kinds' blocks read a property line.
constexpr uint8_t kMesh = 1;
constexpr uint8_t kSkin = 2;
constexpr uint8_t kLight = 4;
constexpr uint8_t kAnyKind = kMesh | kSkin | kLight;

uint8_t KindBit(uint8_t kind) { return kind == OT_SKINMESH ? kSkin : kind == OT_LIGHT ? kLight : kMesh; }

using Apply = void (*)(EWorldMgr& world, EObjectSlot* object, const WorldLine& line);

// Where a line applies: to the current object wherever it stands, as a world setting (some end
// the block), or in the block of one of the kinds.
struct WorldRow {
    enum Scope : uint8_t { Current, Setting, EndingSetting, Block } scope;
    uint8_t kinds;
    Apply apply;
};

// ---- Lines of the current object ---------------------------------------------------------------

void ReadIds(uint32_t* ids, const WorldLine& l) {
    for (int i = 0; i < 3; ++i) ids[i] = l.Uint(i + 1);
}

// The slot of a light set or fog set: the low byte, above 3 the last slot.
uint8_t SetSlot(const WorldLine& l) {
    const uint8_t slot = static_cast<uint8_t>(l.Int(1));
    return slot > 3 ? 3 : slot;
}

// A tie to a socket of another object, the names at most limit - 1 characters.
template <size_t Limit>
void Tie(EObjectSlot* o, const WorldLine& l) {
    char target[Limit], socket[Limit];
    CopyField(target, l.Word(2), "szObjectName");
    CopyField(socket, l.Word(3), "szSocketName");
    g_Engine.TieToSocket(o, l.Bool(1), target, socket);
}

// ---- Property lines --------------------------------------------------------------------------

void SetCoordinate(EObjectSlot* o, float DV::* axis, const WorldLine& l) {
    DV position;
    g_Engine.GetObjectPosition(o, &position);
    position.*axis = l.Float(1);
    g_Engine.SetObjectPosition(o, position, false);
}

// The object sound: the values the object has, some of them replaced by the line.
struct Sound {
    char file[256] = {};
    float distance = 0;
    char variable[64] = {};
};

Sound ObjectSound(EObjectSlot* o) {
    Sound s;
    g_Engine.GetSoundParams(o, s.file, sizeof s.file, &s.distance, s.variable, sizeof s.variable);
    return s;
}

void SetObjectSound(EObjectSlot* o, const Sound& s) { g_Engine.SetSoundParams(o, s.file, s.distance, s.variable); }

template <class Change>
void ChangePlotek(EObjectSlot* o, Change change) {
    strPlotek plotek;
    if (const strPlotek* current = g_Engine.GetPlotek(o)) plotek = *current;
    change(plotek);
    g_Engine.SetPlotek(o, &plotek);
}

template <class Change>
void ChangePaint(EObjectSlot* o, Change change) {
    strTexturePaint paint;
    g_Engine.GetTexturePaint(o, &paint);
    change(paint);
    g_Engine.SetTexturePaint(o, &paint);
}

// A texture-paint line naming a slot (word 1), one of the three its declaration lets through.
template <class Change>
void ChangePaintSlot(EObjectSlot* o, const WorldLine& l, Change change) {
    const int slot = l.Int(1);
    ChangePaint(o, [&](strTexturePaint& p) { change(p, slot); });
}

// The three per-slot values of a texture-paint line.
template <float (strTexturePaint::*Values)[strTexturePaint::kSlots]>
void PaintValues(EWorldMgr&, EObjectSlot* o, const WorldLine& l) {
    ChangePaint(o, [&](strTexturePaint& p) {
        for (int i = 0; i < strTexturePaint::kSlots; ++i) (p.*Values)[i] = l.Float(i + 1);
    });
}

template <class Change>
void ChangeBody(EObjectSlot* o, Change change) {
    RigidBodyPhysicsParams body;
    g_Engine.GetRigidBodyPhysicsParams(o, &body);
    change(body);
    g_Engine.SetRigidBodyPhysicsParams(o, &body);
}

template <uint8_t RigidBodyPhysicsParams::*Field>
void BodyBool(EWorldMgr&, EObjectSlot* o, const WorldLine& l) {
    ChangeBody(o, [&](RigidBodyPhysicsParams& b) { b.*Field = l.Bool(1); });
}

template <float RigidBodyPhysicsParams::*Field>
void BodyFloat(EWorldMgr&, EObjectSlot* o, const WorldLine& l) {
    ChangeBody(o, [&](RigidBodyPhysicsParams& b) { b.*Field = l.Float(1); });
}

template <auto Field>
void BodyName(EWorldMgr&, EObjectSlot* o, const WorldLine& l) {
    ChangeBody(o, [&](RigidBodyPhysicsParams& b) { CopyField(b.*Field, l.Word(1), std::string(l.Keyword()).c_str()); });
}

template <uint8_t EObjectSlot::*Field>
void ObjectBool(EWorldMgr&, EObjectSlot* o, const WorldLine& l) {
    o->*Field = l.Bool(1);
}

// ---- World settings --------------------------------------------------------------------------

template <int Set>
void Fog(EWorldMgr&, EObjectSlot*, const WorldLine& l) {
    g_Sky.SetFogColour(l.Uint(1), Set);
    g_Sky.SetFogFar(l.Float(2), Set);
    g_Sky.SetFogNear(l.Float(3), Set);
}

void SwitchFog(EWorldMgr& w, bool on) {
    if (on) g_Sky.EnableFog();
    else g_Sky.DisableFog();
    w.m_bFogEnabled = on;
}

template <int Set>
void Ambient(EWorldMgr&, EObjectSlot*, const WorldLine& l) {
    g_Sky.SetAmbientLight(l.Uint(1), Set);
}

template <float ESky::*Field>
void SkyFloat(EWorldMgr&, EObjectSlot*, const WorldLine& l) {
    g_Sky.*Field = l.Float(1);
}

template <DV ESky::*Field>
void SkyColour(EWorldMgr&, EObjectSlot*, const WorldLine& l) {
    g_Sky.*Field = DV{l.Float(1), l.Float(2), l.Float(3)};
}

void NoEffect(EWorldMgr&, EObjectSlot*, const WorldLine&) {}

// ---- The keywords ------------------------------------------------------------------------------

using W = EWorldMgr;
using O = EObjectSlot*;
using Ln = const WorldLine&;

const std::unordered_map<std::string_view, WorldRow>& WorldKeywords() {
    static const std::unordered_map<std::string_view, WorldRow> keywords = {
        // The current object, wherever the line stands.
        {"editor_undo_pesel", {WorldRow::Current, kAnyKind, [](W& w, O, Ln l) { ReadIds(w.m_uUndoPesel, l); }}},
        {"pesel", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { ReadIds(o->pesel, l); }}},
        {"container_pesel", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { ReadIds(o->m_uContainerPesel, l); }}},
        {"ambient_light_idx", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { o->m_bAmbientLightIdx = SetSlot(l); }}},
        {"fog_idx", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { o->m_bFogIdx = SetSlot(l); }}},
        {"sector_idx", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { o->m_iSector = static_cast<uint8_t>(l.Int(1)); }}},
        {"env_texture_idx",
         {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { o->m_bEnvTextureIdx = static_cast<uint8_t>(l.Int(1)); }}},
        {"ignore_calculating_player_visibility",
         {WorldRow::Current, kLight, [](W&, O o, Ln l) { o->m_bIgnorePlayerVisibility = l.Bool(1); }}},
        {"light_linear_scatter", {WorldRow::Current, kLight, [](W&, O o, Ln l) { o->m_bLightLinearScatter = l.Bool(1); }}},
        {"disappear_range", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { g_Engine.SetViewDistance(o, l.Int(1)); }}},
        {"link_by_socket", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) { Tie<1000>(o, l); }}},
        {"blinking1", {WorldRow::Current, kAnyKind, [](W&, O o, Ln l) {
             strLightBlinking blinking;
             blinking.m_bOn = l.Bool(1);
             for (int i = 0; i < 6; ++i) blinking.m_fValues[i] = l.Float(i + 2);
             g_Engine.SetLightBlinking(o, &blinking);
         }}},

        // World settings.
        {"world_general_properties", {WorldRow::EndingSetting, 0, NoEffect}},
        {"fog", {WorldRow::EndingSetting, 0, [](W& w, O o, Ln l) {
             Fog<0>(w, o, l);
             SwitchFog(w, l.Bool(4));
         }}},
        {"fog_in_game", {WorldRow::Setting, 0, [](W& w, O, Ln l) { SwitchFog(w, l.Bool(1)); }}},
        {"fog0", {WorldRow::EndingSetting, 0, Fog<0>}},
        {"fog1", {WorldRow::EndingSetting, 0, Fog<1>}},
        {"fog2", {WorldRow::EndingSetting, 0, Fog<2>}},
        {"fog3", {WorldRow::EndingSetting, 0, Fog<3>}},
        {"farz", {WorldRow::EndingSetting, 0, [](W&, O, Ln l) { g_Camera.SetFarZ(l.Float(1)); }}},
        {"ambient_occlusion_depth", {WorldRow::EndingSetting, 0, NoEffect}},
        {"ambient_occlusion_intensity", {WorldRow::EndingSetting, 0, NoEffect}},
        {"global_ambient_light", {WorldRow::EndingSetting, 0, Ambient<0>}},
        {"global_ambient_light0", {WorldRow::EndingSetting, 0, Ambient<0>}},
        {"global_ambient_light1", {WorldRow::EndingSetting, 0, Ambient<1>}},
        {"global_ambient_light2", {WorldRow::EndingSetting, 0, Ambient<2>}},
        {"global_ambient_light3", {WorldRow::EndingSetting, 0, Ambient<3>}},
        {"background_color", {WorldRow::EndingSetting, 0, [](W&, O, Ln l) { g_Engine.SetBackgroundColour(l.Uint(1)); }}},
        {"sounds_world_bank", {WorldRow::Setting, 0, [](W&, O, Ln l) {
             char bank[260];
             CopyField(bank, l.Word(1), "sounds_world_bank");
         }}},
        {"vertex_ambient_brightness", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fVertexAmbientBrightness>}},
        {"vertex_ambient_contrast", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fVertexAmbientContrast>}},
        {"vertex_ambient_color", {WorldRow::Setting, 0, SkyColour<&ESky::m_vVertexAmbientColour>}},
        {"vertex_ambient_inside_brightness", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fVertexAmbientInsideBrightness>}},
        {"vertex_ambient_inside_contrast", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fVertexAmbientInsideContrast>}},
        {"vertex_ambient_inside_color", {WorldRow::Setting, 0, SkyColour<&ESky::m_vVertexAmbientInsideColour>}},
        {"sky_light_use", {WorldRow::Setting, 0, [](W&, O, Ln l) { g_Sky.m_bSkyLightUsed = l.Bool(1); }}},
        {"sky_light_direction", {WorldRow::Setting, 0, [](W& w, O, Ln l) {
             w.m_fSkyLightPitch = l.Float(1);
             w.m_fSkyLightRotation = l.Float(2);
             g_Console.SetVariable("SkyLightRotation", w.m_fSkyLightRotation, 0);
             g_Console.SetVariable("SkyLightPitch", w.m_fSkyLightPitch, 0);
             EOrientation sun = EOrientation::EOrientationFromYawPitchRoll(w.m_fSkyLightRotation * kDegrees,
                                                                           w.m_fSkyLightPitch * kDegrees, 0);
             g_Sky.SetSkyLightDirection(sun.m_Front.x, sun.m_Front.y, sun.m_Front.z);
         }}},
        {"sky_light_color", {WorldRow::Setting, 0, [](W&, O, Ln l) { g_Sky.SetSkyLightColour(l.Uint(1)); }}},
        {"sky_light_power", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fSkyLightPower>}},
        {"sky_mesh", {WorldRow::Setting, 0, [](W& w, O, Ln l) {
             const std::string mesh(l.Rest());
             g_Sky.CreateSkyDome(mesh.c_str());
             CopyBounded(w.m_szSkyMesh, mesh.c_str());
             w.m_bSkyMeshLoaded = 1;
         }}},
        {"sky_light_projector", {WorldRow::Setting, 0, [](W&, O, Ln l) {
             g_Sky.SetSkyLightProjector(l.Uint(1), l.Int(2), l.Int(3), l.Float(4));
         }}},
        {"skinmesh_skylight_coef", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fSkinMeshSkyLightCoef>}},
        {"skinmesh_ambient_coef", {WorldRow::Setting, 0, SkyFloat<&ESky::m_fSkinMeshAmbientCoef>}},
        {"bloom_params", {WorldRow::Setting, 0, [](W&, O, Ln l) { g_Sky.SetBloomParams(l.Float(1), l.Float(2)); }}},

        // Property lines of the blocks.
        {"name", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) {
             if (l.Rest().empty()) return;
             char name[32];
             CopyField(name, l.Rest(), "szObjectName");
             std::memcpy(o->m_szName, name, sizeof name);
         }}},
        {"xpos", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) { SetCoordinate(o, &DV::x, l); }}},
        {"ypos", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) { SetCoordinate(o, &DV::y, l); }}},
        {"zpos", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) { SetCoordinate(o, &DV::z, l); }}},
        {"rotation_angles", {WorldRow::Block, kMesh | kSkin, [](W&, O o, Ln l) {
             o->m_vRotationAngles = DV{l.Float(1), l.Float(2), l.Float(3)};
             EOrientation turn = EOrientation::EOrientationFromYawPitchRoll(
                 o->m_vRotationAngles.y * kDegrees, o->m_vRotationAngles.x * kDegrees, o->m_vRotationAngles.z * kDegrees);
             g_Engine.SetObjectOrientation(o, turn);
             o->m_StartOrientation = turn;
             o->m_bOrientationGiven = 1;
         }}},
        {"scaling_axis", {WorldRow::Block, kMesh | kSkin, [](W&, O o, Ln l) {
             g_Engine.SetObjectScaling(o, DV{l.Float(1), l.Float(2), l.Float(3)});
         }}},
        {"flags", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) { g_Engine.SetObjectFlags(o, l.Uint(1), ~0u); }}},
        {"invisible_in_game", {WorldRow::Block, kMesh | kSkin, [](W&, O o, Ln l) {
             if (l.Bool(1)) g_Engine.SetObjectFlags(o, 0, FLAG_VISIBLE);
             g_Engine.SetObjectFlags3(o, l.Bool(1) ? FLAG3_INVISIBLE_IN_GAME : 0, FLAG3_INVISIBLE_IN_GAME);
         }}},
        {"invisible_in_edytor", {WorldRow::Block, kMesh | kSkin, [](W&, O o, Ln l) {
             g_Engine.SetObjectFlags3(o, l.Bool(1) ? FLAG3_INVISIBLE_IN_EDITOR : 0, FLAG3_INVISIBLE_IN_EDITOR);
         }}},
        {"flag2", {WorldRow::Block, kAnyKind, [](W&, O o, Ln l) { g_Engine.SetObjectFlags2(o, l.Uint(1), ~0u); }}},

        // The object sounds: each keeps the values its line does not give.
        {"sound_for_mesh", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             Sound s;
             s.distance = l.Float(1);
             CopyField(s.file, l.Word(2), "sound_for_mesh");
             SetObjectSound(o, s);
         }}},
        {"sound_for_mes_ifset", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             Sound s = ObjectSound(o);
             CopyField(s.variable, 32, l.Rest(), "sound_for_mes_ifset");
             SetObjectSound(o, s);
         }}},
        {"skinmesh_sound_range_and_filename", {WorldRow::Block, kSkin, [](W&, O o, Ln l) {
             Sound s = ObjectSound(o);
             s.distance = l.Float(1);
             CopyField(s.file, 255, l.Word(2), "skinmesh_sound_range_and_filename");
             SetObjectSound(o, s);
         }}},
        {"skinmesh_sound_ifset", {WorldRow::Block, kSkin, [](W&, O o, Ln l) {
             Sound s = ObjectSound(o);
             CopyField(s.variable, 63, l.Word(1), "skinmesh_sound_ifset");
             SetObjectSound(o, s);
         }}},
        {"bush_sound", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             char file[256];
             CopyField(file, l.Word(2), "bush_sound");
             g_Engine.SetBushSound(o, file, l.Float(1));
         }}},

        {"land_mine", {WorldRow::Block, kMesh, ObjectBool<&EObjectSlot::m_bLandMine>}},
        {"green_point", {WorldRow::Block, kMesh, ObjectBool<&EObjectSlot::m_bGreenPoint>}},
        {"red_point", {WorldRow::Block, kMesh, ObjectBool<&EObjectSlot::m_bRedPoint>}},
        {"is_it_tree", {WorldRow::Block, kMesh, [](W&, O o, Ln l) { o->m_bTree = l.Bool(1); }}},
        {"item_dropped", {WorldRow::Block, kMesh, ObjectBool<&EObjectSlot::m_bItemDropped>}},

        // Fences along the roads.
        {"plotek_use", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangePlotek(o, [&](strPlotek& p) {
                 p.m_bLeft = l.Bool(1);
                 p.m_bRight = l.Bool(2);
             });
         }}},
        {"plotek_prefab", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             const int side = l.Int(1), index = l.Int(2);
             ChangePlotek(o, [&](strPlotek& p) {
                 char* file = side == 0 ? p.m_szLeft[index] : p.m_szRight[index];
                 CopyField(file, 254, l.Word(3), side == 0 ? "Plotek.Prefab.Lewy" : "Plotek.Prefab.Prawy");
             });
         }}},

        // Texture painting.
        {"texture_paint_slot_used", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangePaintSlot(o, l, [&](strTexturePaint& p, int slot) { p.m_bSlotUsed[slot] = l.Bool(2); });
         }}},
        {"texture_paint_texture_name", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangePaintSlot(o, l, [&](strTexturePaint& p, int slot) {
                 CopyField(p.m_szTextureName[slot], 254, l.Word(2), "TP.TextureName");
             });
         }}},
        {"texture_paint_texture_density", {WorldRow::Block, kMesh, PaintValues<&strTexturePaint::m_fDensity>}},
        {"texture_paint_texture_sharpness", {WorldRow::Block, kMesh, PaintValues<&strTexturePaint::m_fSharpness>}},
        {"texture_paint_texture_brightness", {WorldRow::Block, kMesh, PaintValues<&strTexturePaint::m_fBrightness>}},
        {"texture_paint_texture_add_color_saturation",
         {WorldRow::Block, kMesh, PaintValues<&strTexturePaint::m_fSaturation>}},
        {"texture_paint_texture_additional_color", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangePaintSlot(o, l, [&](strTexturePaint& p, int slot) {
                 for (int i = 0; i < 3; ++i) p.m_fAdditionalColour[slot][i] = l.Float(i + 2);
             });
         }}},
        {"texture_paint_subset_used", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             const int row = l.Int(1);
             const uint32_t mask = l.Uint(2);
             ChangePaint(o, [&](strTexturePaint& p) {
                 for (int i = 0; i < 16; ++i) p.m_bSubsetUsed[row][i] = (mask >> i) & 1;
             });
         }}},

        {"mesh_link_by_socket", {WorldRow::Block, kMesh, [](W&, O o, Ln l) { Tie<1000>(o, l); }}},
        {"light_link_by_socket", {WorldRow::Block, kLight, [](W&, O o, Ln l) { Tie<32>(o, l); }}},

        // Rigid-body physics of loose meshes.
        {"rigid_body_physics_general", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 b.m_uBodyKind = l.Uint(1);
                 b.m_fMass = l.Float(2);
                 b.m_bGeneral = l.Bool(3);
             });
         }}},
        {"rigid_body_physics_react_after_bullet_hit",
         {WorldRow::Block, kMesh, BodyBool<&RigidBodyPhysicsParams::m_bReactAfterBulletHit>}},
        {"rigid_body_physics_react_after_explosion",
         {WorldRow::Block, kMesh, BodyBool<&RigidBodyPhysicsParams::m_bReactAfterExplosion>}},
        {"rigid_body_physics_friction_coef", {WorldRow::Block, kMesh, BodyFloat<&RigidBodyPhysicsParams::m_fFrictionCoef>}},
        {"rigid_body_physics_joint_general", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 b.m_bJoint = l.Bool(1);
                 b.m_fJointValue = l.Float(2);
             });
         }}},
        {"rigid_body_physics_joint_my_socket",
         {WorldRow::Block, kMesh, BodyName<&RigidBodyPhysicsParams::m_szJointMySocket>}},
        {"rigid_body_physics_joint_to_object",
         {WorldRow::Block, kMesh, BodyName<&RigidBodyPhysicsParams::m_szJointToObject>}},
        {"rigid_body_physics_joint_object_socket",
         {WorldRow::Block, kMesh, BodyName<&RigidBodyPhysicsParams::m_szJointObjectSocket>}},
        {"rigid_body_physics_give_action_to", {WorldRow::Block, kMesh, BodyName<&RigidBodyPhysicsParams::m_szGiveActionTo>}},
        {"rigid_body_physics_disable_collision_with_1", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 CopyField(b.m_szDisableCollisionWith[0], l.Word(1), "rigid_body_physics_disable_collision_with_1");
             });
         }}},
        {"rigid_body_physics_disable_collision_with_list", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             const int entry = l.Int(1);
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 CopyField(b.m_szDisableCollisionWith[entry], l.Word(2), "rigid_body_physics_disable_collision_with_list");
             });
         }}},
        {"rigid_body_physics_sound_filename", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 CopyField(b.m_szSoundFileName, 254, l.Word(1), "rigid_body_physics_sound_filename");
             });
         }}},
        {"rigid_body_physics_sound_params", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 b.m_bSound = l.Bool(1);
                 b.m_fSoundParam = l.Float(2);
             });
         }}},
        {"rigid_body_physics_silence_between_sounds",
         {WorldRow::Block, kMesh, BodyFloat<&RigidBodyPhysicsParams::m_fSilenceBetweenSounds>}},
        {"rigid_body_physics_collision_sound", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             ChangeBody(o, [&](RigidBodyPhysicsParams& b) {
                 b.m_fCollisionSoundDistance = l.Float(1);
                 CopyField(b.m_szCollisionSound, 254, l.Word(2), "rigid_body_physics_collision_sound");
             });
         }}},
        {"rigid_body_physics_disable_all_collisions",
         {WorldRow::Block, kMesh, BodyBool<&RigidBodyPhysicsParams::m_bDisableAllCollisions>}},
        {"rigid_body_physics_disable_collisions_with_other_physics",
         {WorldRow::Block, kMesh, BodyBool<&RigidBodyPhysicsParams::m_bDisableCollisionsWithOtherPhysics>}},
        {"rigid_body_physics_not_important", {WorldRow::Block, kMesh, BodyBool<&RigidBodyPhysicsParams::m_bNotImportant>}},
        {"rigid_body_physics_construction_prefab_filename",
         {WorldRow::Block, kMesh, BodyName<&RigidBodyPhysicsParams::m_szConstructionPrefab>}},
        {"path_generation", {WorldRow::Block, kMesh, [](W&, O o, Ln l) {
             PathGenerationParams p;
             p.m_bEnabled = l.Bool(1);
             for (int i = 0; i < 3; ++i) p.m_fValues[i] = l.Float(i + 2);
             p.m_iCount = l.Int(5);
             g_Engine.SetPathGenerationParams(o, &p);
         }}},

        // Lights.
        {"range", {WorldRow::Block, kLight, [](W&, O o, Ln l) { g_Engine.SetLightRange(o, l.Float(1)); }}},
        {"power", {WorldRow::Block, kLight, [](W&, O o, Ln l) { o->m_fLightValues[0] = o->m_fLightValues[1] = l.Float(1); }}},
        {"diffuse", {WorldRow::Block, kLight, [](W&, O o, Ln l) { o->m_vDiffuse = DV{l.Float(1), l.Float(2), l.Float(3)}; }}},
    };
    return keywords;
}

// An object header: the object is made at once from the kind and the file alone. Once the world's
// meshes pass the geometry a world may hold, no more objects are made: the world is refused.
void Create(EWorldMgr& w, Load& load, uint8_t kind, std::string_view file) {
    load.object = nullptr;
    if (w.LeftOut()) return w.LeaveOut(load.lineNumber, load.line);
    load.params.Reset();
    load.params.m_bKind = kind;
    load.kind = kind;
    char name[256] = {};
    if (kind != OT_LIGHT) {
        CopyField(name, file, kind == OT_MESH ? "mesh file name" : "skin mesh file name");
        // A name too long for the descriptor fills it, and the engine refuses it.
        CopyBounded(load.params.m_szFileName, name);
    }
    load.object = g_Engine.AddObject(&load.params);
    if (!load.object) {
        w.m_bError = 1;
        if (kind == OT_LIGHT) {
            w.AddErrorLine("Light failed!");
        } else {
            w.AddErrorLine(kind == OT_MESH ? "Mesh loading failed:" : "SkinMesh loading failed:");
            w.AddErrorLine(name);
        }
        w.AddErrorLine("");
        return;
    }
    load.geometry += Geometry(*load.object);
    if (load.geometry > kWorldGeometry) {
        g_Engine.DeleteObject(load.object);
        load.object = nullptr;
        return w.LeaveOut(load.lineNumber, load.line);
    }
    load.object->m_bSpawned = 1;
    load.made.push_back(load.object);
    load.inBlock = true;
}

// The object whose block the line stands in is not made after all: the line places it outside the
// world.
void LeaveObjectOut(Load& load) {
    if (!load.inBlock || !load.object) return;
    load.geometry -= Geometry(*load.object);
    load.made.erase(std::find(load.made.begin(), load.made.end(), load.object));
    g_Engine.DeleteObject(load.object);
    load.object = nullptr;
    load.inBlock = false;
}

// The name as a console line shows it: its first 80 characters, and "..." when it goes on.
std::string Shown(std::string_view name) {
    constexpr size_t kShown = 80;
    return name.size() <= kShown ? std::string(name) : std::string(name.substr(0, kShown)) + "...";
}

// Whether the header's model name is one the engine can load as written: one word (a world file
// ends a name at its first blank, so "my oak.x" would name "my", another file) that the object's
// slot keeps whole. Otherwise the object is left out, and the name is said as written, with the
// line it stands on, once for the file with the count of the other lines like it.
bool ModelNameAsWritten(Load& load, const WorldLine& line) {
    const std::string_view keyword = line.Keyword(), name = line.Rest();
    const bool blank = name.size() != line.Word(1).size();
    if (!blank && name.size() <= static_cast<size_t>(EObjectSlot::kLongestFileName)) return true;
    const std::string where = std::string("ERROR: ") + load.source + " line " + std::to_string(load.lineNumber) + ": " +
                              std::string(keyword) + " \"" + Shown(name) + "\"";
    if (blank)
        load.modelNames.Note("blank", where + ": a name in a world file ends at its first blank, so it cannot hold one; "
                                              "the object is left out");
    else
        load.modelNames.Note("long", where + " is " + std::to_string(name.size()) + " characters long, more than the " +
                                         std::to_string(EObjectSlot::kLongestFileName) +
                                         " a model's name may hold; the object is left out");
    return false;
}

// Whether a model's name holds only what a game file's name may: otherwise the game stops, as the
// model manager stops it for any model's name, and here the stop names the world's file and line.
// Once a world, for the first such name; the objects of the others are left out too.
bool ModelNameAllowed(Load& load, std::string_view name) {
    const std::string model(name);
    if (IsValidName(model.c_str())) return true;
    if (load.stopped) return false;
    load.stopped = true;
    const std::string why = InvalidNameReason("model", model.c_str()) + " It stands in " + load.source + " line " +
                            std::to_string(load.lineNumber) + ".";
    LogError(why.c_str());
    g_CoreHooks.quitOnError(why.c_str());
    return false;
}

// Applies the line; false when its keyword is none of the language's (a blank line included).
bool ParseLine(EWorldMgr& w, Load& load, const WorldLine& line) {
    const std::string_view keyword = line.Keyword();
    if (keyword.empty()) return false;
    if (keyword == "mesh" || keyword == "skinmesh" || keyword == "light") {
        load.inBlock = false;
        if (keyword == "light") {
            Create(w, load, OT_LIGHT, {});
        } else if (line.Word(1).size() >= 2) {
            const bool mesh = keyword == "mesh";
            if (ModelNameAsWritten(load, line) && (!mesh || ModelNameAllowed(load, line.Word(1))))
                Create(w, load, mesh ? OT_MESH : OT_SKINMESH, line.Word(1));
            else load.object = nullptr;
        }
        return true;
    }
    if (keyword == "sky_mesh" && !ModelNameAllowed(load, line.Rest())) return true;
    auto found = WorldKeywords().find(keyword);
    if (found == WorldKeywords().end()) return ActionScriptLines::Apply(load.object, load.inBlock, line);
    const WorldRow& row = found->second;
    switch (row.scope) {
        case WorldRow::Current:
            if (load.object && (row.kinds & KindBit(load.object->Type))) row.apply(w, load.object, line);
            break;
        case WorldRow::EndingSetting:
            load.inBlock = false;
            row.apply(w, load.object, line);
            break;
        case WorldRow::Setting:
            row.apply(w, load.object, line);
            break;
        case WorldRow::Block:
            if (load.inBlock && load.object && (row.kinds & KindBit(load.kind))) row.apply(w, load.object, line);
            break;
    }
    return true;
}

const char* KindName(uint8_t kind) { return kind == OT_SKINMESH ? "skinmesh" : kind == OT_LIGHT ? "light" : "mesh"; }

// How many objects of a kind a world may make: the engine's slots of the kind but for those the game
// keeps for what it makes while the level runs (the machines with their wheels and parts, bales
// and markers; the drivers, the front loader, the crowd and the animals). The game makes no light.
struct WorldShare {
    uint8_t kind;
    const char* object;
    const char* objects;
    int limit;
};

constexpr WorldShare kWorldShares[] = {
    {OT_MESH, "mesh", "meshes", 4000},
    {OT_SKINMESH, "skinned mesh", "skinned meshes", 500},
    {OT_LIGHT, "light", "lights", EEngine::kLightSlots},
};

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", ... "101st".
std::string Ordinal(int n) {
    const int tens = n % 100, units = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// The header of a world's object (as the loader reads it: a mesh or skinned mesh names a file of
// two characters or more), or null.
const WorldShare* ObjectHeader(const WorldLine& line) {
    const std::string_view keyword = line.Keyword();
    const uint8_t kind = keyword == "mesh" ? OT_MESH : keyword == "skinmesh" ? OT_SKINMESH : keyword == "light" ? OT_LIGHT : 0xFF;
    if (kind == 0xFF || (kind != OT_LIGHT && line.Word(1).size() < 2)) return nullptr;
    for (const WorldShare& share : kWorldShares)
        if (share.kind == kind) return &share;
    return nullptr;
}

// The objects of a kind beyond the world's share: the kind, how many its headers are and the
// first header left out.
struct Overflow {
    const WorldShare* share = nullptr;
    int count = 0;
    size_t lineNumber = 0;
    std::string line;
};

// Counts the world's object headers before anything is made, so that a world whose objects
// overflow their share is refused at once, at the cost of reading its lines.
Overflow FindOverflow(std::string_view text) {
    Overflow overflow;
    int counts[std::size(kWorldShares)] = {};
    TextLines lines(text, EWorldMgr::kLineLimit);
    for (std::string_view chunk; lines.Next(chunk);) {
        const WorldLine line(chunk);
        const WorldShare* share = ObjectHeader(line);
        if (!share) continue;
        const int count = ++counts[share - kWorldShares];
        if (overflow.share || count <= share->limit) continue;
        overflow.share = share;
        overflow.lineNumber = lines.LineNumber();
        overflow.line = std::string(chunk.substr(0, EWorldMgr::kErrorLineSize));
    }
    if (overflow.share) overflow.count = counts[overflow.share - kWorldShares];
    return overflow;
}

}  // namespace

bool EWorldMgr::LoadWorld(const char* fileName) {
    m_bError = 0;
    m_uErrorLines = 0;
    m_szFailedWorld[0] = 0;
    if (!FileExists(fileName)) {
        m_bError = 1;
        ReportFailure(fileName, std::strerror(errno));
        return false;
    }
    m_bFogEnabled = 0;
    m_bSkyMeshLoaded = 0;
    m_szSkyMesh[0] = 0;
    m_fSkyLightPitch = m_fSkyLightRotation = 0;
    std::vector<char> bytes;
    bool longer = false;
    if (!ReadBounded(fileName, bytes, kWorldFileBytes, &longer)) {
        ReportFailure(fileName, std::strerror(errno));
        return false;
    }
    if (bytes.empty()) {
        ReportFailure(fileName, longer ? "its first line goes on past what its reader takes" : "the file is empty");
        return false;
    }
    if (ReportOverflow(fileName, std::string_view(bytes.data(), bytes.size()))) return false;
    ParseWorld(std::string_view(bytes.data(), bytes.size()), fileName);
    // A model many objects name is said once when it fails, and once here with their count.
    g_MeshMgr.SayRefusedModels();
    g_SkinMeshMgr.SayRefusedModels();
    if (ReportGeometryOverflow(fileName)) return false;
    RemoveVisibilityBlockers();
    g_BezierMgr.LoadPaths(PathFileName(fileName).c_str());
    if (g_Settings.m_iDebug > 0) LogObjects();
    return true;
}

// A file cut short loads up to the cut. Its last line is whole when its keyword is one of the
// language and the words its reader takes stand on it; a blank last line is no line at all.
void EWorldMgr::ParseWorld(std::string_view text, const char* source) {
    Load load;
    load.source = source;
    m_uLeftOut = 0;
    TextLines lines(text, kLineLimit);
    for (std::string_view chunk; lines.Next(chunk);) {
        load.lineNumber = lines.LineNumber();
        load.line = chunk;
        WorldLine line(chunk);
        const WorldNumbers numbers =
            TakeWorldNumbers(line, source, load.lineNumber, load.inBlock && load.object, load.numbersOutside);
        if (numbers == WorldNumbers::ObjectRefused) LeaveObjectOut(load);
        if (numbers != WorldNumbers::Taken) continue;
        const bool known = ParseLine(*this, load, line);
        const bool whole = line.Keyword().empty() || (known && line.HasWordsAsked());
        if (lines.EndsUnterminated() && !whole) ReportEndInsideRecord(source, "a record", lines.LineNumber(), chunk);
    }
    lines.ReportOverlong(source);
    load.numbersOutside.Report();
    load.modelNames.Report(SaidIn::ConsoleAndFaultReport);
    // A world with objects left out is not played: what it made goes with it.
    if (m_uLeftOut)
        for (EObjectSlot* o : load.made) g_Engine.DeleteObject(o);
}

std::string EWorldMgr::PathFileName(const char* worldFile) {
    std::string name = worldFile ? worldFile : "";
    // Only a "." of the file's own name counts, not one of a folder.
    const size_t folder = name.find_last_of('\\');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return name + ".bzr";
    return name.substr(0, dot + 1) + "bzr";
}

bool EWorldMgr::FailedToLoad(const char* worldFile) const {
    return m_szFailedWorld[0] && worldFile && StrICmp(m_szFailedWorld, worldFile) == 0;
}

// Said once, when the load fails: the console's line, the fault report's (the level is refused,
// as one whose machine cannot be made is) and the error lines the player is shown.
void EWorldMgr::ReportFailure(const char* fileName, const char* why, const char* where) {
    CopyBounded(m_szFailedWorld, fileName);
    std::string said = std::string("The world file ") + fileName + " could not be loaded: " + why;
    if (where) said += std::string("; ") + where;
    g_Console.Print(said.c_str());
    LogError(said.c_str());
    char line[kErrorLineSize];
    std::snprintf(line, sizeof line, "The world file %s could not be loaded:", fileName);
    AddErrorLine(line);
    AddErrorLine(why);
    if (where) AddErrorLine(where);
}

void EWorldMgr::ReportLevelRefused(const char* worldFile, const std::vector<std::string>& lines) {
    CopyBounded(m_szFailedWorld, worldFile);
    m_bError = 1;
    m_uErrorLines = 0;
    std::string said;
    for (const std::string& line : lines) {
        said += (said.empty() ? "" : " ") + line;
        AddErrorLine(line.c_str());
    }
    g_Console.Print(said.c_str());
    LogError(said.c_str());
}

// A world whose objects overflow the table would push the level's own objects and the player's
// machine out of it, and building thousands of copies costs without bound: it is refused, as a
// damaged world is, before anything is made.
bool EWorldMgr::ReportOverflow(const char* fileName, std::string_view text) {
    const Overflow overflow = FindOverflow(text);
    if (!overflow.share) return false;
    m_bError = 1;
    char why[kErrorLineSize], where[kErrorLineSize + 64];
    std::snprintf(why, sizeof why, "it holds %d %s, %d more than the %d a world may hold", overflow.count,
                  overflow.share->objects, overflow.count - overflow.share->limit, overflow.share->limit);
    // The line of the first object past the limit, with its count among its kind: told only "the
    // first left out", a modder who added lines before the world's own takes the world's own
    // ground named there for the fault.
    std::snprintf(where, sizeof where, "the %s %s is line %zu: %s", Ordinal(overflow.share->limit + 1).c_str(),
                  overflow.share->object, overflow.lineNumber, overflow.line.c_str());
    ReportFailure(fileName, why, where);
    return true;
}

bool EWorldMgr::ReportGeometryOverflow(const char* fileName) {
    if (!m_uLeftOut) return false;
    m_bError = 1;
    char why[kErrorLineSize], where[kErrorLineSize + 64];
    std::snprintf(why, sizeof why, "its meshes hold more than the %llu vertices and faces a world may hold; %u objects left out",
                  static_cast<unsigned long long>(kWorldGeometry), m_uLeftOut);
    std::snprintf(where, sizeof where, "the first left out is line %zu: %s", m_uFirstLeftOutLine, m_szFirstLeftOut);
    ReportFailure(fileName, why, where);
    return true;
}

void EWorldMgr::LeaveOut(size_t lineNumber, std::string_view line) {
    if (m_uLeftOut++) return;
    m_uFirstLeftOutLine = lineNumber;
    CopyBounded(m_szFirstLeftOut, std::string(line.substr(0, sizeof m_szFirstLeftOut - 1)).c_str());
}

void EWorldMgr::AddErrorLine(const char* text) {
    if (m_uErrorLines >= kErrorLines) return;
    CopyBounded(m_szErrorLines[m_uErrorLines++], kErrorLineSize, text);
}

void EWorldMgr::RemoveVisibilityBlockers() {
    for (int i = 0; i < g_Engine.m_iMeshMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        const EMesh* mesh = o.m_bUsed ? o.Mesh() : nullptr;
        if (!mesh) continue;
        const char* file = std::strrchr(mesh->m_szFileName, '\\');
        if (StrICmp(file ? file + 1 : mesh->m_szFileName, kBlockerFile) != 0) continue;
        if (!g_VisibilityBlockers.AddFromObject(&o)) g_Console.Print("visibility blocker FAILED...");
        g_Engine.DeleteObject(&o);
    }
}

void EWorldMgr::LogObjects() const {
    for (const EObjectSlot& o : g_Engine.m_Objects)
        if (o.m_bUsed && o.m_bSpawned)
            g_Console.PrintStr5("World object ", KindName(o.Type), " \"", o.m_szName, "\"");
    for (uint32_t i = 0; i < m_uErrorLines; ++i) g_Console.PrintStr2("World error line: ", m_szErrorLines[i]);
}
