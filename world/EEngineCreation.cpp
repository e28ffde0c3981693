// The engine's objects made and deleted: a free slot of the kind's range filled from the creation
// parameters, the copies, and the deletion with everything hung on the object.
#include "world/EEngine.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "audio/CSoundCache.h"
#include "audio/CSoundMgr.h"
#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshMgr.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"
#include "render/EFXMgr.h"
#include "render/ERenderer.h"
#include "world/ECamera.h"
#include "world/EEngineBlocks.h"
#include "world/EEngineObject.h"
#include "world/GameAI.h"
#include "world/WorldHooks.h"

using namespace engine_blocks;

namespace {

// One full turn in radians, about 6.2832, stored in each new slot's m_fFullTurn.
constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;

}  // namespace

EObjectSlot* EEngine::AddObject(const ObjectCreateParams* params) {
    if (!params) return nullptr;
    int first = 0, end = 0;
    // KindSlots gives the kind's slot range [first, end). An unknown kind is refused before
    // anything is allocated.
    if (!KindSlots(params->m_bKind, &first, &end)) {
        g_Console.Print("Adding object of UNKNOWN type!");
        return nullptr;
    }
    // The slot keeps 126 characters of the model's name: a longer name would be another file, so
    // the object is not made at all.
    if (strnlen(params->m_szFileName, sizeof params->m_szFileName) > EObjectSlot::kLongestFileName) {
        g_Console.Print("AddObject FileName>126");
        LogError("AddObject FileName>126");
        return nullptr;
    }
    // The first free slot in the range is taken. With first 10, end 13 and slots 10 and 11 used,
    // slot 12 is chosen; with all three used, slot equals end and the add fails.
    int slot = first;
    while (slot < end && m_Objects[slot].m_bUsed) ++slot;
    if (slot == end) {
        g_Console.Print("*** Over Objects Limit!");
        return nullptr;
    }

    EObjectSlot* o = &m_Objects[slot];
    *o = EObjectSlot{};
    // Every kind gets the two Bezier blocks, which is why abandon frees them on failure.
    o->m_pBezierParams = NewBlock<strBezierMovingParameters>("strBezierMovingParameters");
    o->m_pBezierState = NewBlock<strBezierMovingState>("strBezierMovingState");
    o->m_fFullTurn = kFullTurn;
    o->m_uIndex = static_cast<uint32_t>(slot);
    o->m_cSignedByte = -1;
    std::memcpy(o->m_szFileName, params->m_szFileName, sizeof o->m_szFileName);
    o->m_fRadius = params->m_fLightRange;
    // The three pesel words come from the clock in milliseconds, a random number and the slot
    // index.
    o->pesel[0] = plat::MillisecondTime();
    o->pesel[1] = static_cast<uint32_t>(plat::Random());
    o->pesel[2] = static_cast<uint32_t>(slot);
    o->Type = params->m_bKind;
    if (g_Settings.m_bEditor) AssignDefaultName(o, slot);
    o->m_bUsed = 1;
    o->m_fLightValues[0] = o->m_fLightValues[1] = 2.0f;
    o->m_uIndexCopy = static_cast<uint32_t>(slot);
    o->m_fRadius = kDefaultLightRange;
    o->m_vScale = DV{1, 1, 1};

    // For meshes, flags are set before SetObjectTransform because UpdateObjectLinks reads
    // FLAG_VISIBLE and FLAG_NO_FAR_TRACKING.
    auto setFlags = [&] {
        o->m_uFlags = params->m_uFlags;
        o->m_uFlags2 = params->m_uFlags2;
        o->m_uFlags3 = params->m_uFlags3;
        o->m_bVisibleThisFrame = static_cast<uint8_t>(o->m_uFlags & FLAG_VISIBLE);
    };
    // Undoes the slot on a failed create. The blocks are freed and the slot reset, so m_bUsed is 0
    // again and the slot stays free.
    auto abandon = [&] {
        FreeBlock(o->m_pBezierParams, "strBezierMovingParameters");
        FreeBlock(o->m_pBezierState, "strBezierMovingState");
        *o = EObjectSlot{};
    };
    if (o->Type == OT_MESH) {
        g_Debug.AddAlloc("EMesh");
        EMesh* mesh = new EMesh;
        mesh->m_hObject = o;
        mesh->Create(o->m_szFileName);
        // A mesh that failed to load is deleted along with its counted allocation, and no object
        // is made.
        if (!mesh->m_bCreated) {
            delete mesh;
            g_Debug.RemoveAlloc("EMesh");
            abandon();
            return nullptr;
        }
        o->Object = mesh;
        o->m_pDrawMesh = &mesh->m_Draw;
        o->m_fRadius = mesh->m_fRadius;
        setFlags();
        // keepStart false makes the creation position the start position, and updatePhysics true
        // moves any body.
        SetObjectTransform(o, params->m_vPosition, params->m_Orientation, false, true);
        SetObjectScaling(o, params->m_vScaling);
        // In the editor, a mesh starts with enabled light control parameters.
        if (g_Settings.m_bEditor) {
            strLightControlParams enabled;
            enabled.m_bEnabled = 1;
            SetLightControlParams(o, &enabled);
        }
        g_MeshMgr.PrepareObjectLods(o);
    } else if (o->Type == OT_SKINMESH) {
        g_Debug.AddAlloc("ESkinMesh");
        ESkinMesh* skin = new ESkinMesh;
        skin->m_hObject = o;
        // A model that failed in this world was said then; the objects naming it after are not.
        const bool failedBefore = g_SkinMeshMgr.FailedBefore(o->m_szFileName);
        if (!skin->Create(o->m_szFileName)) {
            skin->Destroy();
            delete skin;
            g_Debug.RemoveAlloc("ESkinMesh");
            if (!failedBefore) {
                g_Console.Print(params->m_szFileName);
                g_Console.Print("SkinMesh Nie Created!");
            }
            abandon();
            return nullptr;
        }
        o->Object = skin;
        // The skin's radius is a double and is narrowed to float here.
        o->m_fRadius = static_cast<float>(skin->m_dRadius);
        setFlags();
        SetObjectTransform(o, params->m_vPosition, params->m_Orientation, false, true);
        SetObjectScaling(o, params->m_vScaling);
    } else {
        // Any other kind in its range is made a light and marked used and on in the light tables,
        // indexed by its offset from kFirstLightSlot.
        o->m_bIsLight = 1;
        o->m_bLightByte = 1;
        o->m_fLightValues[0] = o->m_fLightValues[1] = params->m_fLightValue;
        o->m_fRadius = params->m_fLightRange;
        SetObjectTransform(o, params->m_vPosition, params->m_Orientation, false, true);
        m_bLightUsed[slot - kFirstLightSlot] = 1;
        m_bLightOn[slot - kFirstLightSlot] = 1;
    }
    setFlags();
    // Truncated toward zero: 99.9 gives 99.
    o->m_iViewDistance = static_cast<int32_t>(params->m_fViewDistance);
    ++TotalObjects;
    // The kind's mark is one past its highest used slot. Adding slot 7 with a mark of 5 raises the
    // mark to 8; adding slot 3 leaves it.
    int& mark = KindMark(o->Type);
    if (slot >= mark) mark = slot + 1;
    // Lights return here, so they never enter the collision or segment tables.
    if (o->Type == OT_LIGHT) return o;

    g_CollisionMgr.AddObject(o);
    g_IntersectSegment.AddEngineObject(o);
    if (EMesh* mesh = o->Mesh()) {
        mesh->ComputeSubsetsBoundProbes();
        // Objects loaded with a world are offered at their first update instead.
        if (!m_bStartWorld && !params->m_bMachineByMaker) g_WorldHooks.createTruckForObject(o);
    }
    return o;
}

EObjectSlot* EEngine::CreateObject(int kind, const char* fileName, uint32_t flags, uint32_t flags2,
                                   const DV* position, const DV* scaling) {
    // One static set of parameters is reused across calls; Reset clears what the last call left
    // before the fields are filled.
    static ObjectCreateParams params;
    params.Reset();
    params.m_bKind = static_cast<uint8_t>(kind);
    // A name too long for the field fills it, and AddObject refuses it.
    CopyBounded(params.m_szFileName, fileName);
    params.m_uFlags = flags;
    params.m_uFlags2 = flags2;
    // A null position or scaling keeps the value Reset gave it.
    if (position) params.m_vPosition = *position;
    if (scaling) params.m_vScaling = *scaling;
    return AddObject(&params);
}

// The engine object pass, the forced look and the level logic keep pointers to objects; a deleted
// object leaves them, so a later object in the same slot is not taken for it.
void EEngine::UntieFrom(EObjectSlot* object) {
    g_GameAI.ForgetObject(object);
    if (object == m_pLookFrom || object == m_pLookAt) ForceCameraToLook(nullptr, nullptr);
    if (g_EngineObject.m_pDirectionPointer == object) g_EngineObject.m_pDirectionPointer = nullptr;
    if (g_EngineObject.m_pLastShaker == object) g_EngineObject.m_pLastShaker = nullptr;
    // Each back link is cleared only when it points at this object, so a link already taken by
    // another object is left alone.
    if (EObjectSlot* marker = object->m_pLinkedObject; marker && marker->m_pOwner == object)
        marker->m_pOwner = nullptr;
    if (EObjectSlot* truck = object->m_pOwner; truck && truck->m_pLinkedObject == object) {
        truck->m_pLinkedObject = nullptr;
        // The owner also drops m_bHitchedToMarker.
        truck->m_bHitchedToMarker = 0;
    }
}

// Each kind's objects lie below its used-slot mark: the slots above it are not searched.
void EEngine::UntieObjectsTiedTo(EObjectSlot* target) {
    // Meshes, skinned meshes and lights are all searched for objects tied to target.
    for (int kind : {OT_MESH, OT_SKINMESH, OT_LIGHT}) {
        int first = 0, end = 0;
        KindSlots(kind, &first, &end);
        for (int i = first; i < KindMark(kind); ++i) {
            EObjectSlot& other = m_Objects[i];
            // Skipped: the target itself, free slots, untied objects and objects tied to something
            // else.
            if (&other == target || !other.m_bUsed || !other.m_bTied || other.m_pTieTargetObject != target) continue;
            other.m_pTieTargetObject = nullptr;
            other.m_bTied = 0;
            // A zero push wakes the untied object's body, so it falls instead of hanging in the air.
            if (other.Type == OT_MESH) PutForceToObject(&other, DV{});
        }
    }
}

void EEngine::DeleteObject(EObjectSlot* object) {
    if (!object || !object->m_bUsed) return;
    // An object named test, in any letter case, is reported on the console as it goes.
    if (StrICmp(object->m_szName, "test") == 0) g_Console.Print("DeleteObject: \"test\".");
    // A part going away is not placed again on its way out.
    object->m_pPlacedBy = nullptr;
    UntieFrom(object);
    object->m_pLinkedObject = nullptr;
    g_Camera.StopConstantShakeFrom(object);

    // The sound is stopped, released and its pointer cleared before its block is freed.
    if (strSoundParams* sound = object->m_pSoundParams; sound && sound->m_pSound) {
        g_SoundMgr.StopSound(sound->m_pSound);
        g_SoundMgr.ReleaseSound(sound->m_pSound);
        sound->m_pSound = nullptr;
    }
    FreeBlock(object->m_pSoundParams, "strSoundParams");
    FreeBlock(object->m_pPlotek, "strPlotek");
    FreeBlock(object->m_pTexturePaint, "strTexturePaint");
    FreeBlock(object->m_pLightBlinking, "strLightBlinking");

    // The physics hook runs for every kind; a mesh that still has a body also goes through
    // RemoveObjectPhysics.
    g_WorldHooks.physicsDeleteObject(object);
    if (object->m_pEffectInstance) {
        g_FXMgr.RemoveFX(object->m_pEffectInstance->m_iIndex);
        object->m_pEffectInstance = nullptr;
    }
    if (object->Mesh() && object->m_pPhysicsBody) RemoveObjectPhysics(object);
    g_MeshSocketsMgr.ReleaseObjectSockets(object);

    FreeName(object->CacheObjectToTieTo, "CacheObjectToTieTo");
    FreeName(object->CacheSocketToTieTo, "CacheSocketToTieTo");
    FreeName(object->FX, "h->FX");
    FreeBlock(object->m_pLightControlParams, "strLightControlParams");
    FreeBlock(object->m_pActionParams, "strActionParams");
    FreeBlock(object->m_pDeathParams, "strDeathParams");

    // Only meshes and skinned meshes are looked for as tie targets, so deleting a light skips the
    // search.
    if (object->Type == OT_MESH || object->Type == OT_SKINMESH) UntieObjectsTiedTo(object);
    g_CollisionMgr.RemoveObject(object);
    g_IntersectSegment.RemoveEngineObject(object);

    // The mesh or skin is destroyed only after the tables have dropped the object, and its counted
    // allocation is removed.
    if (EMesh* mesh = object->Mesh()) {
        mesh->Destroy();
        delete mesh;
        g_Debug.RemoveAlloc("EMesh");
    } else if (ESkinMesh* skin = object->SkinMesh()) {
        skin->Destroy();
        delete skin;
        g_Debug.RemoveAlloc("ESkinMesh");
    }
    object->Object = nullptr;
    object->m_pDrawMesh = nullptr;

    // The slot index comes from the pointer's offset into m_Objects.
    int slot = static_cast<int>(object - m_Objects);
    object->m_fRadius = 0;
    object->m_bUsed = 0;
    int first = 0, end = 0;
    if (KindSlots(object->Type, &first, &end)) {
        int& mark = KindMark(object->Type);
        // The mark shrinks only when the topmost used slot goes, and then drops past every free
        // slot below it. With first 0 and mark 6, deleting slot 5 while slots 4 and 3 are free and
        // slot 2 is used makes the mark 3.
        if (slot + 1 == mark)
            while (mark > first && !m_Objects[mark - 1].m_bUsed) --mark;
    }
    // Light table entries are cleared only for slots within the light range.
    if (object->Type == OT_LIGHT && slot >= kFirstLightSlot && slot < kSearchedSlots)
        m_bLightUsed[slot - kFirstLightSlot] = m_bLightOn[slot - kFirstLightSlot] = 0;

    // The Bezier blocks go last, then the slot is reset and the object count drops.
    FreeBlock(object->m_pBezierParams, "strBezierMovingParameters");
    FreeBlock(object->m_pBezierState, "strBezierMovingState");
    *object = EObjectSlot{};
    --TotalObjects;
}

// With all false, only objects marked m_bSpawned are deleted, except lights: the light pass
// deletes every used light. The last pass covers every slot, so skinned meshes are handled there.
void EEngine::DeleteAllObjects(bool all) {
    for (int i = kFirstMeshSlot; i < kFirstSkinMeshSlot; ++i)
        if (m_Objects[i].m_bUsed && (all || m_Objects[i].m_bSpawned)) DeleteObject(&m_Objects[i]);
    for (int i = kFirstLightSlot; i < kSearchedSlots; ++i)
        if (m_Objects[i].m_bUsed) DeleteObject(&m_Objects[i]);
    for (EObjectSlot& o : m_Objects)
        if (o.m_bUsed && (all || o.m_bSpawned)) DeleteObject(&o);
}

void EEngine::DeleteFlaggedObjects() {
    // Deletes each used object whose flags carry FLAG_NOT_IMPORTANT.
    for (EObjectSlot& o : m_Objects)
        if (o.m_bUsed && (o.m_uFlags & FLAG_NOT_IMPORTANT)) DeleteObject(&o);
}

void EEngine::DeleteSectorObjects(int sector) {
    // Sector 0 is never wiped by this call.
    if (sector == 0) return;
    for (EObjectSlot& o : m_Objects)
        if (o.m_bUsed && o.m_iSector == sector) DeleteObject(&o);
}

void EEngine::WipeOut(float distance) {
    DV camera = g_Camera.m_vPosition;
    for (EObjectSlot& o : m_Objects) {
        if (!o.m_bUsed) continue;
        // Truncated as a float: objects far outside the world (the sky dome) lie beyond any int.
        float away = std::trunc(pmath::Length(o.m_vPosition - camera)) - o.m_fRadius;
        if (away >= distance) DeleteObject(&o);
    }
    g_Console.PrintFloat("WipeOut complete for ", distance);
}

void EEngine::PreloadResource(const char* name, int kind) {
    if (!name) return;
    // Kind 1 loads a texture, 4 a mesh, 16 a skinned mesh and 8 a sound; any other kind does
    // nothing.
    switch (kind) {
        case 1: g_Renderer.GetTextureByName(name, false, false); break;
        case 4:
        case 16:
            // The object is made with kDefaultObjectFlags and the default place and scale, then
            // deleted at once. A failed create gives null, which DeleteObject ignores.
            DeleteObject(CreateObject(kind == 4 ? OT_MESH : OT_SKINMESH, name, kDefaultObjectFlags, 0, nullptr, nullptr));
            break;
        case 8:
            // A sound the level names that cannot be read is said; the level plays without it.
            if (FileExists(name)) PreloadSound(name);
            else SayUnreadable(name, "the level plays without the sound");
            break;
        default: break;
    }
}
