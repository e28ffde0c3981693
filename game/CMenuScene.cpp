// The menu's own 3-D scene, shown in scene mode instead of a world: a farmyard terrain with its
// buildings and trees, hens pecking and scratching, windmill rotors, a chimney's smoke, the sky
// dome under a fixed sun, the chosen machine on its showcase spot and a camera that sways with the
// mouse; and the profile bar over it. Everything the scene places stands on the terrain's sockets:
// without a terrain nothing is placed and the camera stays where it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/FrameFacts.h"
#include "core/NumericHelpers.h"
#include "core/QueryAppTimer.h"
#include "core/StringHelpers.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MachineRules.h"
#include "game/MachineSkin.h"
#include "platform/os/Random.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/EFXMgr.h"
#include "render/EFont.h"
#include "render/EPostProcess.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "vehicles/Physics.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

using angles::kPi;
constexpr const char* kTerrain = "prefabs\\menu\\teren_de_nocenter.x";
constexpr const char* kBuildings = "prefabs\\menu\\obiekty_de_nocenter.x";
constexpr const char* kTrees = "prefabs\\menu\\drzewa_de_nocenter.x";
constexpr const char* kHen = "models\\postacie\\kura\\kura.x";
constexpr const char* kRotor = "prefabs\\menu\\wiatrak_smiglo.x";
constexpr const char* kSkyDome = "prefabs\\nieba\\sky_cloudy_horizonov.X";
constexpr const char* kLoadingPicture = "hud_level_loading.tga";
constexpr uint32_t kTerrainFlags = 0x2000000D;
constexpr uint32_t kSceneryFlags = 0x20000081;
constexpr uint32_t kShowcaseFlags = 0x21000081;
// The second-flags bit that keeps a hidden showcase machine out of the shadow range.
constexpr uint32_t kHiddenFlags2 = FLAG2_NO_SHADOW_RANGE;
const DV kTerrainAt{0, -998, 5};
const DV kShowcaseStore{0, -1000, 0};
constexpr float kHenScale = 0.018f;
constexpr float kSpotLift = 0.05f;
constexpr float kCombineBack = 2.0f;
constexpr float kTargetLift = 1.4f;
constexpr float kEffectPeriod = 1.0f;
// Page 9's effects run as if each frame were this long, so its smoke stands thick at once.
constexpr float kProfilesPageEffectStep = 0.2f;
constexpr float kSceneFarZ = 1000.0f;
constexpr float kSceneZoom = 0.95f;
constexpr float kCameraZoom = 1.2f;
constexpr uint32_t kSunColour = 0x64646464;
constexpr const char* kWindmillSockets[CMenu::kWindmills] = {"wiatrak00", "wiatrak01", "wiatrak10",
                                                             "wiatrak11", "wiatrak2",  "wiatrak3"};
// The first four rotors stand turned on their axles, so that no two of a pair look alike.
constexpr int kTurnedRotors = 4;
constexpr float kRotorTurn = -0.698132f;
// The profile bar's icons: profile, money, then the difficulties 0..2.
constexpr const char* kProfileIconFiles[5] = {"menu_ico2_profil.tga", "menu_ico2_kasa.tga", "menu_ico2_easy.tga",
                                              "menu_ico2_normal.tga", "menu_ico2_hard.tga"};
constexpr const char* kDifficultyKeys[3] = {">M42", ">M43", ">M44"};


void LogTime(const char* what, double since) {
    char line[96];
    std::snprintf(line, sizeof line, "%s%f", what, QueryAppTimer(TIMER_GETABSOLUTETIME) - since);
    g_Console.Print(line);
}

// Each showcase machine in the paint the profile gave it: its paint colour and its skin. A new
// object wears its base paint already: skin 0 asks for nothing, so the machines that have no skins
// are not named for it.
void ApplyPaint(CMenu& menu) {
    if (!g_ProfileMgr.m_bProfileSelected) return;
    for (int slot = 0; slot < CMenu::kShowcaseSlots; ++slot) {
        EObjectSlot* object = menu.m_pShowcase[slot];
        if (!object) continue;
        const MachineRecord& machine = g_ProfileMgr.m_pCurrentProfile->m_Machines[slot];
        std::copy(std::begin(machine.m_uPaint), std::end(machine.m_uPaint), object->m_uPaint);
        if (machine.m_uSkin != 0) SetSkin(&menu, object, static_cast<int>(machine.m_uSkin), 0);
    }
}

void Delete(EObjectSlot*& object) {
    g_Engine.DeleteObject(object);
    object = nullptr;
}

// The loading picture with the menu's tips, presented at once before the slow steps.
void DrawLoadingFrame(CMenu& menu) {
    if (!g_pd3dDevice) return;
    ERect picture;
    picture.Create(kLoadingPicture, 0, 0, 1, 1, 0xFFFFFFFF);
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    g_pd3dDevice->BeginScene();
    menu.DrawTextBox(picture);
    g_Console.DrawLoadingTips();
    g_pd3dDevice->EndScene();
    g_pd3dDevice->Present();
    picture.Release();
}

// The sky-light direction, normalised (a zero direction counts as length 1).
void SetSun() {
    g_Sky.SetSkyLightColour(kSunColour);
    DV sun{-0.2f, -0.3f, 0.2f};
    float length = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    if (length == 0) length = 1;
    g_Sky.SetSkyLightDirection(sun.x / length, sun.y / length, sun.z / length);
    g_Sky.SetSkyLightProjector(2048, 120, 500, 0.1f);
}

void SetShown(EObjectSlot* object, bool shown) {
    g_Engine.SetObjectFlags(object, shown ? FLAG_VISIBLE : 0, FLAG_VISIBLE);
    g_Engine.SetObjectFlags2(object, shown ? 0 : kHiddenFlags2, kHiddenFlags2);
}

// The scenery's ground is painted with three layers, every subset with each.
void PaintTerrain(EObjectSlot* terrain) {
    strTexturePaint paint;
    const struct {
        const char* texture;
        float scale;
    } layers[strTexturePaint::kSlots] = {{"pobocze03.tga", 2.0f}, {"sloma01.tga", 3.0f}, {"gleba_pole02.tga", 1.0f}};
    for (int i = 0; i < strTexturePaint::kSlots; ++i) {
        paint.m_bSlotUsed[i] = 1;
        CopyBounded(paint.m_szTextureName[i], layers[i].texture);
        paint.m_fDensity[i] = layers[i].scale;
        paint.m_fSharpness[i] = 0.991f;
    }
    for (auto& row : paint.m_bSubsetUsed)
        for (uint8_t& used : row) used = 1;
    g_Engine.SetTexturePaint(terrain, &paint);
}

}  // namespace

// ---- Loading -----------------------------------------------------------------------------------

void CMenu::LoadMenuScene() {
    m_bActive = 1;
    DrawLoadingFrame(*this);
    g_Sky.CreateSkyDome(kSkyDome);
    g_Sky.OnStartWorld();
    g_Renderer.OnStartWorld();
    g_Physics.ResetRunCounters();
    double start = QueryAppTimer(TIMER_GETABSOLUTETIME);
    LoadHObjects();
    LogTime("LoadHObjects() time: ", start);
    start = QueryAppTimer(TIMER_GETABSOLUTETIME);
    LoadCars();
    LogTime("LoadCars() time: ", start);
    g_ShadowMaps.Disable();
    g_ShadowMaps.Enable();
    g_PostProcess.Create();
    SetSun();
    for (int i = 0; i < 5; ++i) m_ProfileIcons[i].Create(kProfileIconFiles[i], 0, 0, 64, 64, 0xFFFFFFFF);
}

void CMenu::LoadHObjects() {
    if (!g_ProfileMgr.m_bProfileSelected || m_uPage == 9 || m_bSceneryLoaded) return;
    m_bSceneryLoaded = 1;
    m_pTerrain = g_Engine.CreateObject(OT_MESH, kTerrain, kTerrainFlags, 0, &kTerrainAt, nullptr);
    if (m_pTerrain) {
        g_Console.PrintStr2("Stworzono tlo ", kTerrain);
        PaintTerrain(m_pTerrain);
    }
    m_pBuildings = g_Engine.CreateObject(OT_MESH, kBuildings, kSceneryFlags, 0, &kTerrainAt, nullptr);
    g_Console.PrintStr2("Stworzono obiekty ", kBuildings);
    m_pTrees = g_Engine.CreateObject(OT_MESH, kTrees, kSceneryFlags, 0, &kTerrainAt, nullptr);
    if (m_pTrees) {
        m_pTrees->m_bTree = 1;
        g_Console.PrintStr2("Stworzono drzewa ", kTrees);
    }
    if (m_pTerrain) g_Physics.CreateStaticTriMesh(m_pTerrain);
    for (EObjectSlot*& hen : m_pHens)
        hen = g_Engine.CreateObject(OT_SKINMESH, kHen, kSceneryFlags, 0, &kTerrainAt, nullptr);
    PlaceHens();
    PlaceWindmills();
    ApplyPaint(*this);
}

DV CMenu::TerrainSocket(const char* name) const {
    DV at = m_pTerrain ? m_pTerrain->m_vPosition : DV{};
    g_Engine.GetObjectSocket(m_pTerrain, name, &at, nullptr);
    return at;
}

void CMenu::PlaceHens() {
    if (!m_pTerrain) return;
    const DV centre = TerrainSocket("kury") - DV{0, 6, 0};
    DV placed[kHens];
    int count = 0;
    for (EObjectSlot* hen : m_pHens) {
        if (!hen) continue;
        DV at;
        bool crowded = true;
        // A hen drawn too close to one already standing is drawn again.
        while (crowded) {
            const float angle = RandomFloat(2 * kPi), distance = 1.2f + RandomFloat(1.9f);
            at = centre + DV{std::cos(angle) * distance, 0, std::sin(angle) * distance};
            crowded = false;
            for (int i = 0; i < count; ++i) {
                const DV d = at - placed[i];
                crowded = crowded || d.x * d.x + d.y * d.y + d.z * d.z < 0.3f * 0.3f;
            }
        }
        placed[count++] = at;
        g_Engine.SetObjectScaling(hen, DV{kHenScale, kHenScale, kHenScale});
        g_Engine.SetObjectTransform(hen, at, EOrientation::EOrientationFromYawPitchRoll(RandomFloat(2 * kPi), 0, 0),
                                    false, false);
    }
}

void CMenu::PlaceWindmills() {
    if (!m_pTerrain) return;
    DV probe;
    if (!g_Engine.GetObjectSocket(m_pTerrain, kWindmillSockets[0], &probe, nullptr)) {
        g_Console.Print("Nie ma socketa wiatrak00");
        return;
    }
    for (int i = 0; i < kWindmills; ++i) {
        DV at;
        EOrientation turn;
        if (!g_Engine.GetObjectSocket(m_pTerrain, kWindmillSockets[i], &at, &turn)) continue;
        if (!m_pWindmills[i]) m_pWindmills[i] = g_Engine.CreateObject(OT_MESH, kRotor, kSceneryFlags, 0, &at, nullptr);
        if (!m_pWindmills[i]) continue;
        if (i < kTurnedRotors) turn.RotateAxis(&turn.m_Front, kRotorTurn);
        g_Engine.SetObjectTransform(m_pWindmills[i], at, turn, false, false);
    }
}

void CMenu::ReleaseScene() {
    m_bSceneryLoaded = 0;
    Delete(m_pTerrain);
    Delete(m_pBuildings);
    Delete(m_pTrees);
    for (EObjectSlot*& hen : m_pHens) Delete(hen);
    for (EObjectSlot*& rotor : m_pWindmills) Delete(rotor);
    for (ERect& icon : m_ProfileIcons) icon.Release();
    if (!m_bSceneMode) return;
    g_ShadowMaps.Disable();
    g_Sky.OnEndWorld();
    g_Renderer.OnEndWorld();
    g_PostProcess.ReleaseTargets();
    g_PostProcess.ReleaseDecl();
    g_Console.Print("Menu calls Physics.OnExitWorld();");
    g_Physics.OnExitWorld();
    // The showroom's machines are a world's: the next world says their faults anew.
    g_WorldFaults.Clear();
}

// ---- Showcase machines -------------------------------------------------------------------------

void CMenu::LoadCars() {
    for (int slot = 0; slot < kShowcaseSlots; ++slot) {
        Delete(m_pShowcase[slot]);
        m_bShowcasePlaced[slot] = 0;
        const VehicleType* type = MachineRules::TypeOf(slot);
        if (!type) continue;
        // A machine stands whole or not at all; the main page says which file keeps it away.
        const Physics::MadeMachine made = g_Physics.MakeMachine(type->m_szPrefab, kShowcaseFlags, &kShowcaseStore);
        m_pShowcase[slot] = made.object;
        m_UnmadeShowcase[slot].clear();
        if (!made) {
            m_UnmadeShowcase[slot] = made.fault.file;
            g_Console.PrintStr2("Nie ma ", type->m_szPrefab);
            continue;
        }
        SetShown(m_pShowcase[slot], false);
    }
    ApplyPaint(*this);
}

void CMenu::DeleteCars() {
    for (int slot = 0; slot < kShowcaseSlots; ++slot) {
        Delete(m_pShowcase[slot]);
        m_bShowcasePlaced[slot] = 0;
    }
}

int CMenu::ShownMachine() const {
    if (m_uPage == 11) return -1;
    return m_uPage == 42 ? m_iShopIndex : m_iSelectedMachine;
}

void CMenu::HoldShowcaseMachine() {
    if (m_uPage == 10 && g_ProfileMgr.m_bProfileSelected) {
        m_iSelectedMachine = g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine;
        const bool shown = m_iSelectedMachine >= 0 && m_iSelectedMachine < kShowcaseSlots &&
                           m_pShowcase[m_iSelectedMachine];
        if (!shown && m_bSceneMode) NextMachine(true, false, false);
    }
    const int slot = ShownMachine();
    if (slot < 0 || slot >= kShowcaseSlots || !m_pShowcase[slot]) return;
    g_Physics.SetTruckDrive(m_pShowcase[slot], 0, 0);
    g_Physics.SetTruckBrake(m_pShowcase[slot], 100);
    g_Physics.SetTruckControls(m_pShowcase[slot]);
}

void CMenu::UpdateScene() {
    if (!m_pTerrain) return;
    UpdateCamera();
    const DV spot = TerrainSocket("samochod") + DV{0, kSpotLift, 0};
    const EOrientation facing = EOrientation::EOrientationFromYawPitchRoll(m_fShowcaseYaw[0], 0, 0);
    g_Camera.m_fFovFactor = kSceneZoom;
    const int shown = ShownMachine();
    for (int slot = 0; slot < kShowcaseSlots; ++slot) {
        EObjectSlot* machine = m_pShowcase[slot];
        if (!machine) continue;
        if (slot == shown) {
            if (m_bShowcasePlaced[slot]) continue;
            DV at = spot;
            if (machine->m_hTruck && machine->m_hTruck->m_bKombajn)
                at = at - facing.m_Front * kCombineBack;
            g_Physics.DisableTruckDeactivation(machine);
            SetShown(machine, true);
            g_Engine.SetObjectTransform(machine, at, facing, false, true);
            g_Physics.TeleportTruck(machine, &at, &facing.m_Quaternion);
            m_bShowcasePlaced[slot] = 1;
            continue;
        }
        // Back below the scene where it was made, with its wheels and driver, on every frame: left
        // to the machines' world, a hidden machine falls away for ever or is pushed up through
        // the yard's ground, where it would stand unseen beside the one on the spot.
        m_bShowcasePlaced[slot] = 0;
        SetShown(machine, false);
        const EOrientation level;
        g_Engine.SetObjectTransform(machine, kShowcaseStore, level, false, true);
        g_Physics.TeleportTruck(machine, &kShowcaseStore, &level.m_Quaternion);
    }
}

// ---- Camera and effects ------------------------------------------------------------------------

void CMenu::UpdateCamera() {
    if (!m_pTerrain) return;
    const DV eye = TerrainSocket("kamera");
    const DV target = TerrainSocket("samochod") + DV{0, kTargetLift, 0};
    const DV d = eye - target;
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (distance == 0) distance = 1;
    DV along = d * (1 / distance);
    EOrientation wanted = EOrientation::EOrientationFromDirection(&along);
    const float width = static_cast<float>(g_Settings.m_iScreenWidth);
    const float height = static_cast<float>(g_Settings.m_iScreenHeight);
    const float h = (m_fCursorX / width - 0.5f) * 0.9f, v = (m_fCursorY / height - 0.5f) * -0.3f;
    DV up = wanted.m_Up, side = wanted.m_Side;
    wanted.RotateAxis(&up, h);
    wanted.RotateAxis(&side, v);
    m_CameraOrientation.Slerp(&wanted, m_fFrameTime * 0.5f);
    const DV position = target + m_CameraOrientation.m_Front * distance;
    DV look = target - position;
    g_Camera.SetOrientation(EOrientation::EOrientationFromDirection(&look));
    g_Camera.SetPosition(position);
    g_Camera.Update(true);
    g_Camera.m_fFovFactor = kCameraZoom;
    g_Camera.SetupProjection();
    g_Camera.UpdateViewMatrix();
    g_Camera.SetFarZ(kSceneFarZ);
}

void CMenu::UpdateHens() {
    for (EObjectSlot* hen : m_pHens) {
        if (!hen || !g_Engine.IsObjectAnimationFinished(hen)) continue;
        const char* clip = plat::Random() % 2 == 0 ? "kura_drapie" : "kura_dziobie";
        g_Engine.SetObjectAnimation(hen, clip, false, 0.2f);
    }
}

void CMenu::UpdateMenuFX() {
    if (!m_bSceneMode) return;
    const auto frameTime = g_FrameFacts.frameTime;
    if (m_uPage == 9) g_FrameFacts.frameTime = kProfilesPageEffectStep;
    g_FXMgr.Update(true);
    g_FrameFacts.frameTime = frameTime;
    if (!m_pTerrain) return;
    m_fEffectTimer += m_fFrameTime;
    if (m_fEffectTimer <= kEffectPeriod) return;
    m_fEffectTimer = 0;
    const DV at = TerrainSocket("fx");
    g_FXMgr.AddFXByName("menu", &at, nullptr);
}

// While the menu shows its own scene the level's frame counter is held past the level's start, so
// what counts frames (the playlist, the effects) runs as in a level. Over a paused event it is left
// alone: a pause on an early frame must not skip the level's start, nor move the event's camera.
void CMenu::PrepareSceneRender() {
    if (!m_bSceneMode) return;
    g_Engine.SetWorldRender(true);
    UpdateScene();
    g_Camera.Update(true);
    g_Engine.SetShaderLights(g_Renderer.m_ShaderLights);
    g_MainGame.m_uFrameCounter = kSceneFrame;
}

// ---- Profile bar -------------------------------------------------------------------------------

void CMenu::DrawProfileBar() {
    if (g_ProfileMgr.m_bProfileSelected) {
        const ProfileRecord& p = *g_ProfileMgr.m_pCurrentProfile;
        const int difficulty = p.m_iDifficulty >= 0 && p.m_iDifficulty <= 2 ? p.m_iDifficulty : -1;
        ERect* icons[3] = {&m_ProfileIcons[0], difficulty >= 0 ? &m_ProfileIcons[2 + difficulty] : nullptr,
                           &m_ProfileIcons[1]};
        for (int row = 0; row < 3; ++row) {
            if (!icons[row]) continue;
            const float y = 16.0f + 30.0f * row;
            icons[row]->SetRect(35, y, 57, y + 22);
            icons[row]->SetColor(kPressedColour);
            icons[row]->RenderWithStates(true, true);
        }
        char money[32];
        std::snprintf(money, sizeof money, "%i", p.m_iMoney);
        const char* lines[3] = {p.m_szName, difficulty >= 0 ? g_TextMgr.GetText(kDifficultyKeys[difficulty]) : "",
                                money};
        g_Font.Begin();
        for (int row = 0; row < 3; ++row)
            Print(lines[row], 60, 16.0f + 30.0f * row, kPressedColour, 20, false);
        g_Font.Flush();
    }
    g_Camera.m_fFovFactor = g_Settings.m_fFOV;
}
