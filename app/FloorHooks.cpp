/*
 * Connects the lower modules (core, audio, render, mesh, collision, world, cutscene, vehicles,
 * game and platform) to game-level objects. Each module has a hook table, and this file fills it
 * with lambdas that read or call the global engine, game, menu, physics, sound, profile and HUD
 * objects. InstallFloorHooks fills the tables in a fixed order, then gives the console its
 * commands and view. The lambdas look the globals up each time they run, not at install time, so
 * those objects only need to exist when a hook is called. Hooks that take an object pointer mostly
 * accept null and answer with a neutral value.
 */
#include "app/FloorHooks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/ConsoleCommands.h"
#include "app/EDebugOverlays.h"
#include "app/EFocusMgr.h"
#include "app/WinMain.h"
#include "audio/AudioHooks.h"
#include "audio/CSoundMgr.h"
#include "collision/CollisionHooks.h"
#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "collision/MeshCollision.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "game/CHudPanel.h"
#include "game/CLoadingScreen.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/CSpectators.h"
#include "game/GameHooks.h"
#include "game/MachineSkin.h"
#include "game/PAutoMap.h"
#include "mesh/ECharacterRagDoll.h"
#include "mesh/MeshHooks.h"
#include "platform/os/Files.h"
#include "render/EConsoleView.h"
#include "render/EShadowCasters.h"
#include "render/RenderHooks.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PGroundMgr.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/VehiclesHooks.h"
#include "world/CRoutesMgr.h"
#include "vehicles/Truck.h"
#include "world/CutsceneMgr.h"
#include "world/CutsceneMgrHooks.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/ERigidBodyCharacter.h"
#include "world/IntersectFilters.h"
#include "world/WorldHooks.h"

namespace {

void InstallCoreHooks() {
    CoreHooks& h = g_CoreHooks;
    // Byte flags become bools by comparing with 0, so any nonzero value reads as true.
    h.hasFocus = [] { return g_FocusMgr.m_bOnFocus != 0; };
    h.mainWindow = [] { return g_hWnd; };
    h.gameFrame = [] { return g_MainGame.m_uFrameCounter; };
    h.gameKeyInputEnabled = [] { return g_MainGame.m_bKeyInputEnabled != 0; };
    h.enableGameKeyInput = [] { g_MainGame.EnableKeyInput(); };
    h.menuActive = [] { return g_Menu.m_bActive != 0; };
    h.loadingScreenActive = [] { return g_LoadingScreen.m_bActive != 0; };
    h.cameraOverride = [] { return g_Camera.m_bOverride != 0; };
    h.cameraPositioning = [] { return g_Camera.m_bPositioning != 0; };
    h.hudDiscardsMouse = [] { return g_HudPanel.m_bDiscardMouse != 0; };
    h.surfaceForceFeedback = [] { return g_Player.m_bSurfaceForceFeedback != 0; };
    h.getGamma = [] {
        // 1.0 is what the hook returns if GetGamma leaves the value untouched.
        float gamma = 1.0f;
        g_Camera.GetGamma(gamma);
        return gamma;
    };
    h.setGamma = [](float gamma) { g_Camera.SetGamma(gamma); };
    h.applyMusic = [](float volume, bool playing) {
        // The volume is set before the music is resumed or paused.
        g_SoundMgr.Music_SetVolume(volume);
        if (playing) g_SoundMgr.Music_Resume();
        else g_SoundMgr.Music_Pause();
    };
    h.keysFileOptions = [] {
        // The keys-file code gets pointers into the player's and main game's fields, so it reads
        // and writes the live values.
        return KeysFileOptions{&g_Player.m_bSimpleDriving,         &g_Player.m_bStoredOption,
                               &g_Player.m_uCameraMode,        &g_MainGame.m_bOverviewMap,
                               &g_MainGame.m_fSteeringSpeed, &g_MainGame.m_fSteeringReturnSpeed,
                               &g_MainGame.m_bKeysLoaded,     &g_MainGame.m_fSteeringLinearity};
    };
    h.acquireKeyboard = [] { g_Engine.AcquireKeyboard(); };
    h.releaseKeyboard = [] { g_Engine.ReleaseKeyboard(); };
    h.requestScreenshot = [] { g_Engine.RequestScreenshot(); };
    h.quit = [] { g_Engine.Quit(); };
    h.quitOnError = QuitOnError;
    h.currentRouteTasks = [] { return g_RoutesMgr.CurrentRouteTasks(); };
    h.loadingScreenUpdate = [] { g_LoadingScreen.Update(); };
    h.loadingScreenDrawTips = [] { g_LoadingScreen.DrawTips(); };
}

void InstallAudioHooks() {
    g_AudioHooks.gameFrame = [] { return g_MainGame.m_uFrameCounter; };
    g_AudioHooks.levelTime = [] { return g_Engine.m_fLevelTime; };
}

// The mesh reads its object's position and tells it its radius; the rest of the object's side
// (scale, orientation, extra angles, collision) comes with the engine's full object slot.
void InstallMeshHooks() {
    MeshHooks& h = g_MeshHooks;
    // The implicit conversion means the object is its own visibility record; null stays null.
    h.ownerVisibility = [](const EObjectSlot* o) -> const DrawVisibility* { return o; };
    // A null owner gives a default-built placement.
    h.ownerPlacement = [](const EObjectSlot* o) { return o ? o->MeshPlacement() : MeshOwnerPlacement{}; };
    h.ownerTransformed = [](EObjectSlot* o, const DV& scale, const pmath::Quaternion& rotation) {
        if (!o) return;
        o->m_vScale = scale;
        // The object was mostly just given this rotation (unless extra angles turned its mesh), and
        // its frame already follows from it.
        const pmath::Quaternion& kept = o->m_Orientation.m_Quaternion;
        // The rotation is compared component by component, and SetQuaternion runs only when one
        // differs. The collision update below runs either way.
        if (kept.x != rotation.x || kept.y != rotation.y || kept.z != rotation.z || kept.w != rotation.w)
            o->m_Orientation.SetQuaternion(&rotation);
        // The facts are taken after scale and rotation are stored, so the segment tester and the
        // collision manager both see the new shape, in that order.
        const CollisionObjectFacts facts = o->CollisionFacts(false);
        g_IntersectSegment.UpdateEngineObject(o, facts);
        g_CollisionMgr.UpdateObject(o, facts);
    };
    h.setOwnerRadius = [](EObjectSlot* o, float radius) {
        if (o) o->m_fRadius = radius;
    };
    // A mesh is asked for to read where it is (its matrix, its sockets): a machine's part takes its
    // place first.
    h.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o && o->m_bUsed ? o->PlacedMesh() : nullptr; };
    h.ownerClass = [](const EObjectSlot* o) { return o ? o->m_uFlags3 : 0u; };
    h.ownerFlags = [](const EObjectSlot* o) { return o ? o->m_uFlags : 0u; };
    h.ownerFlags2 = [](const EObjectSlot* o) { return o ? o->m_uFlags2 : 0u; };
    // A null owner gives an empty string, not a null pointer.
    h.ownerName = [](const EObjectSlot* o) -> const char* { return o ? o->m_szName : ""; };
    h.objectSkinMesh = [](const EObjectSlot* o) -> ESkinMesh* { return o && o->m_bUsed ? o->SkinMesh() : nullptr; };
    h.excludedObject = [] { return g_IntersectSegment.m_pExcluded; };
    h.setOwnerFlags = [](EObjectSlot* o, uint32_t flags) {
        if (o) o->m_uFlags = flags;
    };
    h.gatherTriangles = [](void** finder, const DV& min, const DV& max, CharacterCollisionTriangle* out,
                           uint32_t capacity) -> uint32_t {
        // The first call for a ragdoll finds *finder null and creates a box finder, storing it
        // through `finder`; later calls move the same finder's box. If creation fails, 0 triangles
        // are returned and the next call tries again.
        auto* f = static_cast<ECollisionFinder*>(*finder);
        if (f) g_CollisionMgr.UpdateBoxFinder(f, &min, &max);
        else *finder = f = g_CollisionMgr.AddBoxFinder(&min, &max);
        if (!f) return 0;
        // One buffer for every ragdoll: the gathering runs on the main thread only.
        static CollisionTriangle delivered[ECharacterRagDoll::kMaxTriangles];
        uint32_t count = 0;
        // The count is capped at the smaller of the caller's capacity and the shared buffer, so
        // neither `out` nor `delivered` is overrun. With a capacity of 10, at most 10 triangles
        // come back.
        g_CollisionMgr.GetBoxFinderObjects(f, delivered, &count, std::min<uint32_t>(capacity, ECharacterRagDoll::kMaxTriangles));
        for (uint32_t i = 0; i < count; ++i) {
            const CollisionTriangle& t = delivered[i];
            out[i] = CharacterCollisionTriangle{{t.m_vCorners[0], t.m_vCorners[1], t.m_vCorners[2]}, t.m_vNormal, t.m_vMin,
                                               t.m_vMax, -1, 0.0f};
        }
        return count;
    };
    // Takes the finder stored by gatherTriangles.
    h.removeTriangleFinder = [](void* f) { g_CollisionMgr.RemoveFinder(static_cast<ECollisionFinder*>(f)); };
    h.releaseCharacterBody = [](const ESkinMesh* mesh) { ERigidBodyCharacter::ReleaseOwnedBy(mesh); };
}

// Collision reads the objects' kinds, flags and meshes, and walks the engine's table.
void InstallCollisionHooks() {
    CollisionHooks& h = g_CollisionHooks;
    // A null object gives default-built facts.
    h.objectFacts = [](EObjectSlot* o) { return o ? o->CollisionFacts() : CollisionObjectFacts{}; };
    h.objectGeometry = [](EObjectSlot* o, CollisionGeometry* out) {
        // A null, unused or mesh-less object gives false without asking MeshCollisionGeometry.
        const EMesh* mesh = o && o->m_bUsed ? o->Mesh() : nullptr;
        return mesh && MeshCollisionGeometry(*mesh, out);
    };
    h.forEachObject = [](void (*visit)(EObjectSlot*, void*), void* context) {
        // Only used slots are visited, in table order, and the context pointer is passed through
        // untouched.
        for (EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed) visit(&o, context);
    };
}

void InstallRenderHooks() {
    RenderHooks& h = g_RenderHooks;
    h.quitOnError = QuitOnError;
    h.menuActive = [] { return g_Menu.m_bActive != 0; };
    h.cutscenePlaying = [] { return g_CutsceneMgr.m_pActiveScene != nullptr; };
    h.engineFrame = [] { return g_Engine.m_uFrameCounter; };
    h.cameraPosition = [] { return g_Camera.m_vPosition; };
    h.gameFrame = [] { return g_MainGame.m_uFrameCounter; };
    h.introRunning = [] { return g_Settings.m_bGameMode != 0; };
    h.levelTime = [] { return g_Engine.m_fLevelTime; };
    h.engineClock = [] { return g_Engine.m_fRunningClock; };
    // Every slot of the object table, its visibility part one slot apart. The shadow casters follow
    // each slot of a table no larger than they track; past that, the sky-shadow map would silently
    // be drawn whole every time it is drawn.
    static_assert(EEngine::kObjectSlots <= EShadowCasters::kTrackedSlots,
                  "the shadow casters track fewer slots than the engine's object table has");
    h.objectTable = [] {
        // The stride lets the reader step from the first slot's address to each next one; the
        // count covers every slot, used or not.
        return DrawObjectTable{&g_Engine.m_Objects[0], EEngine::kObjectSlots, sizeof(EObjectSlot)};
    };
    h.setCameraFarZ = [](float distance) { g_Camera.SetFarZ(distance); };
    h.setClearColour = [](uint32_t colour) { g_Engine.SetBackgroundColour(colour); };
    h.rebuildCameraProjection = [] { g_Camera.SetupProjection(); };
    h.drawLightCounts = [] { g_DebugOverlays.DrawLightCounts(); };
    h.renderGrass = [] { g_PlantMgr.RenderGrass(); };
    // The dome: a mesh object far outside every view, drawn only by the sky.
    h.createSkyDome = [](const char* meshFile) -> const DrawVisibility* {
        const DV position{1e11f, 1e11f, 1e11f}, scaling{100.0f, 100.0f, 100.0f};
        // The dome sits 1e11 out on each axis with 100 times scale.
        return g_Engine.CreateObject(OT_MESH, meshFile, 128, 0, &position, &scaling);
    };
    h.deleteObject = [](const DrawVisibility* object) {
        // The pointer must be an EObjectSlot, as the objects returned by createSkyDome and
        // createEffectMesh are.
        g_Engine.DeleteObject(const_cast<EObjectSlot*>(static_cast<const EObjectSlot*>(object)));
    };
    h.objectLightSet = [](const DrawVisibility* object) {
        return static_cast<int>(static_cast<const EObjectSlot*>(object)->m_bAmbientLightIdx);
    };
    h.setShaderLights = [](ShaderLights& constants) { g_Engine.SetShaderLights(constants); };
    h.renderOverviewMap = [] { g_AutoMap.RenderToTarget(); };
}

// Casts a render-side pointer back to its engine slot; this holds only for objects that are
// EObjectSlots. Null stays null.
EObjectSlot* Slot(const DrawVisibility* object) {
    return static_cast<EObjectSlot*>(const_cast<DrawVisibility*>(object));
}

// The filter of each kind of the effects' segment queries; the kinds whose filter the world does
// not have test every object.
IntersectFilterFn EffectFilter(EffectRay ray) {
    // Everything, and any value outside the listed kinds, falls through to IntersectFilterAll.
    switch (ray) {
        case EffectRay::BloodDrop: return IntersectFilterNotSkinMeshNotClass8;
        case EffectRay::NotIgnoredActive: return IntersectFilterNotIgnoredActive;
        case EffectRay::NotClass128: return IntersectFilterNotClass128;
        case EffectRay::StaticMeshes: return IntersectFilterStaticMeshes;
        case EffectRay::MeshesAndLiveSkinMeshes: return IntersectFilterMeshOrSkinMeshAlive;
        case EffectRay::Configurable: return IntersectFilterConfigurable;
        case EffectRay::Everything: break;
    }
    return IntersectFilterAll;
}

// The effects and the power lines reach the engine's objects, sockets, sounds and segment queries.
void InstallEffectHooks() {
    RenderHooks& h = g_RenderHooks;
    h.worldName = [] { return static_cast<const char*>(g_Engine.m_szStartingWorld); };
    h.findObject = [](const char* name) -> const DrawVisibility* { return g_Engine.FindObject(name, false); };
    h.effectObject = [](const DrawVisibility* object, EffectObject& out) {
        const EObjectSlot* o = Slot(object);
        // For a null or unused object, false comes back and `out` is left untouched.
        if (!o || !o->m_bUsed) return false;
        out.position = o->m_vPosition;
        out.orientation = o->m_Orientation;
        out.cameraDistance = o->m_fCameraDistance;
        out.alwaysRelevant = o->m_bAlwaysUpdate != 0;
        return true;
    };
    h.objectSocket = [](const DrawVisibility* object, const char* socket, DV& position, EOrientation* orientation) {
        return g_Engine.GetObjectSocket(Slot(object), socket, &position, orientation);
    };
    h.createEffectMesh = [](const char* file, uint32_t flags, uint32_t flags2, const DV& position,
                            const EOrientation* orientation, const DV& scale) -> const DrawVisibility* {
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, file, flags, flags2, &position, &scale);
        // An orientation is applied only when creation succeeded and one was given; a null result
        // is passed back as is.
        if (o && orientation) g_Engine.SetObjectOrientation(o, *orientation);
        return o;
    };
    h.moveObject = [](const DrawVisibility* object, const DV& position) {
        g_Engine.SetObjectPosition(Slot(object), position, false);
    };
    h.turnObject = [](const DrawVisibility* object, const EOrientation& orientation) {
        g_Engine.SetObjectOrientation(Slot(object), orientation);
    };
    h.scaleObject = [](const DrawVisibility* object, const DV& scale) { g_Engine.SetObjectScaling(Slot(object), scale); };
    h.setObjectFlags = [](const DrawVisibility* object, uint32_t value, uint32_t mask) {
        g_Engine.SetObjectFlags(Slot(object), value, mask);
    };
    h.applyExplosion = [](const DV& position, float strength) { g_Engine.ApplyExplosion(position, strength); };
    h.playSound3D = [](const char* file, const DV& position, float range) {
        g_SoundMgr.PlaySound3DAt(file, &position, range);
    };
    h.startLoopingSound3D = [](const char* file, const DV& position, float range) {
        return g_SoundMgr.CreatePlayingSound3D(file, &position, range, true, true, false);
    };
    h.releaseSound = [](SoundRecord* sound) {
        // The sound is stopped before its record is released.
        g_SoundMgr.StopSound(sound);
        g_SoundMgr.ReleaseSound(sound);
    };
    h.effectSegment = [](const EffectSegment& segment, EffectHit& hit) {
        SegmentQuery query;
        query.m_pStart = &segment.from;
        query.m_pEnd = &segment.to;
        query.m_pFilter = EffectFilter(segment.ray);
        // Every kind gets the ignored object as its filter argument. Only Configurable also loads
        // the shared g_RayFilter, whose settings stay in place until the next Configurable query.
        query.m_pFilterArgument = Slot(segment.ignore);
        if (segment.ray == EffectRay::Configurable) {
            g_RayFilter.m_pExcluded1 = Slot(segment.ignore);
            g_RayFilter.m_pExcluded2 = Slot(segment.ignore2);
            g_RayFilter.m_bSkipClass4 = segment.skipClass4;
            g_RayFilter.m_bSkipClasses2And32 = segment.skipClass2And32;
            g_RayFilter.m_bSkipClass16 = segment.skipClass16;
        }
        // The segment's range becomes the coarse distance. `hit` is written only when something is
        // hit.
        query.m_fCoarseDistance = segment.range;
        query.m_bReserved = segment.flag ? 1 : 0;
        SegmentHit found;
        if (!g_IntersectSegment.Intersect(&query, &found)) return false;
        hit.point = found.m_vPoint;
        hit.normal = found.m_vNormal;
        hit.object = found.m_pObject;
        return true;
    };
}

void InstallWorldHooks() {
    WorldHooks& h = g_WorldHooks;
    // The key routing below the console: the menu while it is active, else the main game. The menu
    // notes every key, open or not, so that a key held when a page opens does not act on it.
    h.frontEndKeyDown = [](uint32_t key) {
        // The menu's state is read before it sees the key. A key that opens the menu therefore
        // still reaches the main game, and a key that closes it does not.
        const bool menu = g_Menu.m_bActive != 0;
        g_Menu.OnKeyDown(key);
        if (!menu) g_MainGame.OnKeyDown(key);
    };
    h.frontEndKeyUp = [](uint32_t key) {
        const bool menu = g_Menu.m_bActive != 0;
        g_Menu.OnKeyUp(key);
        if (!menu) g_MainGame.OnKeyUp(key);
    };
    h.mainGameInit = [] { g_MainGame.Init(); };
    h.mainGameWorldStart = [] { g_MainGame.OnStartWorld(); };
    h.mainGameLoadResources = [] { g_MainGame.LoadResources(); };
    h.mainGameReleaseResources = [] { g_MainGame.ReleaseResources(); };
    h.mainGameUpdateMusic = [] { g_MainGame.UpdateMusic(); };
    h.mainGamePlayMusic = [](const char* file) { g_MainGame.PlayMusic(file); };
    h.mainGameEndGame = [] { g_MainGame.EndGame(); };
    h.playerMachinePosition = [](DV& position) {
        // Without a vehicle, false comes back and `position` is left untouched.
        if (!g_Player.m_pVehicle) return false;
        position = g_Player.m_pVehicle->m_vPosition;
        return true;
    };
    h.levelFrame = [] { return g_MainGame.m_uFrameCounter; };
    h.menuInit = [] { g_Menu.Init(); };
    h.menuRelease = [] { g_Menu.Release(); };
    h.menuActive = [] { return g_Menu.m_bActive != 0; };
    h.menuLoadResources = [](uint32_t page, bool sceneMode) { Menu::LoadResources(page, sceneMode); };
    h.menuSetResult = [](const char* const lines[3], uint32_t place, const char* picture) {
        g_Menu.SetResult(lines, place, picture);
    };
    h.beginLoadingScreen = [](const char* world) { g_LoadingScreen.Begin(world); };
    h.createLoadingBar = [] { g_LoadingScreen.CreateBar(); };
    h.loadingScreenActive = [] { return g_LoadingScreen.m_bActive != 0; };
    h.autoMapLoad = [] { g_AutoMap.Load(); };
    h.autoMapRelease = [] { g_AutoMap.Release(); };
    h.autoMapUpdate = [] { g_AutoMap.Update(); };
    // Stored as 1 or 0.
    h.hudForcedLook = [](bool on) { g_HudPanel.m_bForcedLook = on ? 1 : 0; };

    h.physicsInit = [] { g_Physics.Init(); };
    h.physicsShutdown = [] { g_Physics.Shutdown(); };
    h.physicsExitWorld = [] { g_Physics.OnExitWorld(); };
    h.physicsResetRunCounters = [] { g_Physics.ResetRunCounters(); };
    h.createTruckForObject = [](EObjectSlot* o) { g_Physics.CreateTruckForObject(o); };
    h.createObjectBody = [](EObjectSlot* o, const RigidBodyPhysicsParams* p) { g_Physics.CreateObjectBody(o, p); };
    h.removeObjectBody = [](EObjectSlot* o) { g_Physics.RemoveObjectBody(o); };
    h.setObjectBodyTransform = [](EObjectSlot* o, const DV& position, const EOrientation& orientation) {
        g_Physics.SetObjectBodyTransform(o, position, orientation);
    };
    h.applyImpulseToObject = [](EObjectSlot* o, const DV& impulse) { g_Physics.ApplyImpulseToObject(o, &impulse); };
    h.physicsDeleteObject = [](EObjectSlot* o) { g_Physics.OnDeleteObject(o); };
    h.releaseTruckControls = [](EObjectSlot* o) { g_Physics.ReleaseTruckControls(o); };
    h.disableTruckDeactivation = [](EObjectSlot* o) { g_Physics.DisableTruckDeactivation(o); };
    h.truckHitchToMarker = [](EObjectSlot* o) { g_Physics.TruckPrzyczepDoDummy(o); };
    h.truckUnhitchFromMarker = [](EObjectSlot* o) { g_Physics.TruckOdczepOdDummy(o); };
    h.driveTruck = [](EObjectSlot* o, float force, float steering) {
        // The drive is set and the brake cleared before the controls are applied.
        g_Physics.SetTruckDrive(o, force, steering);
        g_Physics.SetTruckBrake(o, 0);
        g_Physics.SetTruckControls(o);
    };
    h.updatePlayerFrontLoader = [] { g_Physics.UpdatePlayerFrontLoader(); };
    h.placePart = [](EObjectSlot* part) { g_Physics.PlaceWheelObject(part); };
    h.plantLoadGrass = [] { g_PlantMgr.LoadGrass(); };
    h.plantRelease = [] { g_PlantMgr.Release(); };
    h.plantUpdateFieldWork = [] { g_PlantMgr.UpdateFieldWork(); };
    h.groundInit = [] { g_GroundMgr.Init(); };
    h.groundResolveTextures = [] { g_GroundMgr.ResolveTextures(); };
    h.groundClearEffects = [] { g_GroundMgr.ClearEffects(); };
    h.groundTrimDefinitions = [] { g_GroundMgr.TnijGroundDefs(); };
    h.groundUpdateVB = [] { g_GroundMgr.UpdateVB(); };
    h.groundRender = [] { g_GroundMgr.Render(); };
}

// The cutscenes replay the first four wheels of a machine; its dust sits on the ground below them.
void InstallCutsceneHooks() {
    CutsceneMgrHooks& h = g_CutsceneMgrHooks;
    h.machine = [](EObjectSlot* o, CutsceneMachine& out) {
        const Truck* truck = o ? o->m_hTruck : nullptr;
        // A null object or one without a truck gives false and leaves `out` untouched.
        if (!truck) return false;
        for (int w = 0; w < CutsceneMachine::kWheels; ++w) out.wheels[w] = truck->m_pWheelObjects[w];
        out.currentSteering = truck->m_fCurrentSteering;
        out.targetSteering = truck->m_fTargetSteering;
        // The wheel offset comes from the first wheel's radius alone.
        out.wheelOffset = truck->m_fWheelRadius[0];
        return true;
    };
    h.setSteering = [](EObjectSlot* o, float current, float target) {
        if (!o || !o->m_hTruck) return;
        o->m_hTruck->m_fCurrentSteering = current;
        o->m_hTruck->m_fTargetSteering = target;
    };
    h.updateMachineParts = [](EObjectSlot* o) {
        g_Physics.UpdateSteeringWheel(o);
        // The engine's frame time is read on each call.
        g_Physics.UpdateDriver(g_Engine.m_fFrameTime, o);
        g_Physics.UpdateTruckAttachments(g_Engine.m_fFrameTime, o);
    };
    h.physicsUpdate = [] { g_Physics.Update(); };
    // The menu opens on its main page.
    h.openMenu = [] { Menu::LoadResources(10, true); };
    // The cup's outro over the podium ends with the run's result.
    h.showResult = [] { g_Player.ShowResult(); };
}

void InstallVehiclesHooks() {
    g_VehiclesHooks.reloadProfile = [] { g_ProfileMgr.ReloadCurrent(); };
    g_VehiclesHooks.currentMachine = [] { return g_ProfileMgr.CurrentMachine(); };
    g_VehiclesHooks.buildMapStrip = [] { g_HudPanel.BuildMapVB(); };
    g_VehiclesHooks.clearInstructions = [] { g_HudPanel.ClearInstructions(); };
    g_VehiclesHooks.addInstruction = [](const char* key, const char* line) { g_HudPanel.AddInstruction(key, line); };
    g_VehiclesHooks.addWorldIcon = [](const char* texture, const DV& at) { g_HudPanel.AddWorldIcon(texture, at); };
    g_VehiclesHooks.addMoney = [](int amount) { g_ProfileMgr.AddMoney(amount); };
    g_VehiclesHooks.blowWhistle = [](float seconds) { g_HudPanel.m_fWhistleTimer = seconds; };
    g_VehiclesHooks.toggleHelpList = [] { g_HudPanel.m_bHelpShown = g_HudPanel.m_bHelpShown ? 0 : 1; };
    g_VehiclesHooks.profileDifficulty = [] {
        // -1 when no profile is selected, else the current profile's difficulty.
        return g_ProfileMgr.m_bProfileSelected ? g_ProfileMgr.m_pCurrentProfile->m_iDifficulty : -1;
    };
    g_VehiclesHooks.bookRaceResult = [](int route, int place, float runTime, int prize) -> int {
        // Negative places are clamped to 0 before becoming unsigned, so -1 is booked as place 0.
        return g_ProfileMgr.BookResult(route, static_cast<uint32_t>(std::max(place, 0)), runTime, prize);
    };
    g_VehiclesHooks.countOvertake = [] {
        // Nothing is counted when no profile is selected.
        if (g_ProfileMgr.m_bProfileSelected) ++g_ProfileMgr.m_pCurrentProfile->m_Achievements.m_uOvertakes;
    };
    g_VehiclesHooks.bookDefeat = [] { g_ProfileMgr.SaveCurrent(); };
    // The other two steps go to the opponents, with the next drivers after the player's.
    g_VehiclesHooks.preparePodium = [](int place) {
        g_Spectators.Podium(place);
        // For place 0, opponent 1 goes on step 1 and opponent 2 on step 2.
        g_Spectators.PlaceOpponentOnPodium(place + 1, 1);
        g_Spectators.PlaceOpponentOnPodium(place + 2, 2);
    };
    g_VehiclesHooks.showResultPage = [](const char* picture) {
        // Only the pointers are copied; the menu receives the player's own result buffers.
        const char* const lines[3] = {g_Player.m_szResultLines[0], g_Player.m_szResultLines[1],
                                      g_Player.m_szResultLines[2]};
        // A negative standing place is clamped to 0.
        g_Menu.SetResult(lines, static_cast<uint32_t>(std::max(g_RaceStanding.ResultPlace(), 0)), picture);
        g_Menu.OpenResultPage();
    };
    g_VehiclesHooks.openPauseMenu = [] { Menu::LoadResources(13, false); };
    // A machine in its own paint needs no swap, and a machine without skins would only be named as
    // unknown.
    g_VehiclesHooks.applySkin = [](EObjectSlot* object, int skin) {
        // Any nonzero skin, negative included, is passed to SetSkin.
        if (skin != 0) SetSkin(&g_Menu, object, skin, 0);
    };
    g_VehiclesHooks.openStationMenu = [] {
        Menu::LoadResources(10, false);
        // The message is cleared after the page has been loaded.
        g_Menu.ClearMessage();
    };
}

void InstallGameHooks() {
    g_GameHooks.reportRenderStats = [] { g_DebugOverlays.ReportRenderStats(); };
    g_GameHooks.drawSystemDebug = [] { g_DebugOverlays.DrawSystemDebug(); };
    g_GameHooks.drawLightCounts = [] { g_DebugOverlays.DrawLightCounts(); };
    g_GameHooks.reportVideoMemory = [] { g_DebugOverlays.ReportVideoMemory(); };
}

// The platform refuses a write over what is not a file (a pipe would hold the game for ever) and
// tells each refusal: the log names the file once a run, however often and under whatever spelling
// the game tries it. A refused log (the line being said writes it) meets its own fault said already.
void InstallPlatformHooks() {
    plat::SetWriteRefusalHandler([](std::string_view file, std::string_view sameFile, const char* what) {
        char key[600], line[700];
        // The key is built from sameFile and the shown line from file, so different spellings of
        // one file share a key. Both buffers are cut by snprintf when a name is too long.
        std::snprintf(key, sizeof key, "not a file: %.*s", static_cast<int>(sameFile.size()), sameFile.data());
        std::snprintf(line, sizeof line, "ERROR: %.*s is %s, not a file: the game does not write it",
                      static_cast<int>(file.size()), file.data(), what);
        g_RunFaults.Say(key, line);
    });
}

}  // namespace

void InstallFloorHooks() {
    // The platform handler goes in first; the console gets its commands and view only after every
    // hook table is filled.
    InstallPlatformHooks();
    InstallCoreHooks();
    InstallAudioHooks();
    InstallRenderHooks();
    InstallEffectHooks();
    InstallMeshHooks();
    InstallCollisionHooks();
    InstallWorldHooks();
    InstallCutsceneHooks();
    InstallVehiclesHooks();
    InstallGameHooks();
    g_Console.InstallCommands(ConsoleCommands());
    g_Console.InstallView(&g_ConsoleView);
}
