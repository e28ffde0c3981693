// The main game's developer tools: the recorder of an eye's path through a running animation,
// the unattended run through the routes, and the socket-file scaler. Nothing in the game starts
// them; a developer calls them from a debugger or a test.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "game/CMainGame.h"
#include "platform/os/Files.h"
#include "render/DrawRecord.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

constexpr const char* kRunParamsObject = "b1";
constexpr const char* kRunParamsAnimation = "bieg_do_glowy";
constexpr const char* kRunParamsSocket = "oczy";
constexpr const char* kRunParamsFile = "RunParams.cpp";
constexpr float kRunParamsTimeSpeed = 0.1f;
constexpr float kRunParamsStep = 1.0f / 30.0f;
constexpr int kRunParamsLine = 256;
using angles::kPi;

constexpr uint32_t kGrassGenRunLimit = 1251;

constexpr int kSocketLine = 256;
constexpr float kSocketScale = 1.0f / 64.0f;

// The time speed as the level's actions set it: the engine reads the setting, the console shows
// the variable.
void SetTimeSpeed(float speed) {
    g_Settings.SetGlobalTimeSpeed(speed);
    g_Console.SetVariable("GlobalTimeSpeed", speed, 0);
}

// An angle of 0..2 pi as -pi..pi.
float Signed(float angle) { return angle > kPi ? angle - 2 * kPi : angle; }

void WriteVectors(FILE* f, const char* opening, const DV* values, int count) {
    std::fprintf(f, "%s\n", opening);
    char line[kRunParamsLine];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "  {%ff, %ff, %ff},", values[i].x, values[i].y, values[i].z);
        std::fprintf(f, "%s\n", line);
    }
    std::fprintf(f, "};\n");
}

}  // namespace

void CMainGame::RunParamsStart() {
    m_hAnimDrop = g_Engine.FindObject(kRunParamsObject, false);
    if (!m_hAnimDrop) {
        g_Console.Print("m_hAnimDrop not found!");
        return;
    }
    // The eye sits inside the object: it is shown and animated wherever the camera is.
    m_hAnimDrop->m_bAlwaysUpdate = 1;
    m_hAnimDrop->m_bNeedsUpdateComputed = 0;
    g_Engine.SetObjectFlags(m_hAnimDrop, FLAG_VISIBLE, FLAG_VISIBLE);
    g_Engine.SetObjectAnimation(m_hAnimDrop, kRunParamsAnimation, false, 0.0f);
    m_bRunParams = 1;
    SetTimeSpeed(kRunParamsTimeSpeed);
    m_iAnimDropFrames = 0;
    m_fRunParamsTimer = 0;
}

void CMainGame::RunParamsUpdate() {
    // An object the world took away ends the recording with what it holds.
    if (!m_hAnimDrop || !m_hAnimDrop->m_bUsed) {
        RunParamsWrite();
        return;
    }
    DV eye = m_hAnimDrop->m_vPosition;
    EOrientation look = m_hAnimDrop->m_Orientation;
    g_Engine.GetObjectSocket(m_hAnimDrop, kRunParamsSocket, &eye, &look);
    g_Camera.SetPosition(eye);
    g_Camera.SetOrientation(look);
    g_Engine.SetObjectFlags(m_hAnimDrop, FLAG_VISIBLE, FLAG_VISIBLE);

    m_fRunParamsTimer -= static_cast<float>(m_dFrameTime);
    if (m_fRunParamsTimer <= 0 && m_iAnimDropFrames < kRunParamsFrames) {
        float pitch, yaw, roll;
        look.GetYawPitchRoll(&pitch, &yaw, &roll);
        m_vRunParamsPos[m_iAnimDropFrames] = eye;
        m_vRunParamsDir[m_iAnimDropFrames] = DV{Signed(yaw), Signed(pitch), Signed(roll)};
        ++m_iAnimDropFrames;
        m_fRunParamsTimer = kRunParamsStep;
    }
    const bool full = m_iAnimDropFrames >= kRunParamsFrames;
    if (full) g_Console.Print("m_iAnimDropFrames>127");
    if (full || g_Engine.IsObjectAnimationFinished(m_hAnimDrop)) RunParamsWrite();
}

void CMainGame::RunParamsWrite() {
    SetTimeSpeed(1.0f);
    m_bRunParams = 0;
    g_Console.PrintInt("Calculated Anim Drop Frames: ", m_iAnimDropFrames);
    if (m_hAnimDrop && m_hAnimDrop->m_bUsed) g_Engine.SetObjectAnimation(m_hAnimDrop, kRunParamsAnimation, false, 0.0f);
    // The path is kept about its middle.
    if (m_iAnimDropFrames > 0) {
        DV mean{};
        for (int i = 0; i < m_iAnimDropFrames; ++i) mean = mean + m_vRunParamsPos[i];
        mean = mean * (1.0f / static_cast<float>(m_iAnimDropFrames));
        for (int i = 0; i < m_iAnimDropFrames; ++i) m_vRunParamsPos[i] = m_vRunParamsPos[i] - mean;
    }
    FILE* f = plat::OpenFile(kRunParamsFile, "wt");
    if (!f) {
        g_Console.Print("Failed to write RunParams.cpp");
        return;
    }
    std::fprintf(f, "#include \"RunParams.h\"\n\nint g_iRunParamsPos=%i;\n", m_iAnimDropFrames);
    WriteVectors(f, "DV g_vRunParamsPos[]={", m_vRunParamsPos, m_iAnimDropFrames);
    std::fprintf(f, "\n");
    WriteVectors(f, "DV g_vRunParamsDir[]={", m_vRunParamsDir, m_iAnimDropFrames);
    std::fclose(f);
}

void CMainGame::GrassGenNextLevel() {
    const uint32_t routes = g_RoutesMgr.m_iRouteCount > 0 ? static_cast<uint32_t>(g_RoutesMgr.m_iRouteCount) : 0;
    // One pass over the table at most: a table whose every route is hidden has none to start.
    uint32_t route = m_uGrassGenRoute;
    uint32_t looked = 0;
    for (; looked < routes; ++looked, ++route) {
        if (route >= routes) route = 0;
        if (!g_RoutesMgr.m_Routes[route].m_bHideInMenu) break;
    }
    if (looked == routes) {
        g_Console.Print("GrassGen: no route to start");
        return;
    }
    ++m_uGrassGenRuns;
    if (m_uGrassGenRuns > kGrassGenRunLimit) {
        g_Console.Print("****************************************");
        g_Console.Print("Wystarczy, wychodze.");
        g_Engine.Quit();
        return;
    }
    const RouteRecord& record = g_RoutesMgr.m_Routes[route];
    g_Console.PrintStr4("GrassGen odpala level ", record.m_szName, " == ", record.m_szWorld);
    g_Console.PrintInt("Odpalenie z rzedu ", static_cast<int>(m_uGrassGenRuns));
    g_RoutesMgr.m_iCurrentRoute = static_cast<int>(route);
    g_Settings.SetOstatniaTrasa(g_RoutesMgr.m_iCurrentRoute);
    g_Engine.RequestStartWorld(record.m_szWorld);
    m_uGrassGenRoute = route + 1;
}

bool ScaleSocketFile(const char* input, const char* output) {
    FILE* in = OpenBounded(input, "rt");
    if (!in) {
        g_Console.PrintStr3("Can't open ", input, " to read!");
        return false;
    }
    FILE* out = plat::OpenFile(output, "wt");
    if (!out) {
        g_Console.PrintStr3("Can't open ", output, " to write!");
        std::fclose(in);
        return false;
    }
    char line[kSocketLine + 1];
    // Room for the widest numbers; the written line is cut to the limit.
    char scaled[kSocketLine * 2];
    for (;;) {
        ReadLineRaw(in, line, kSocketLine);
        if (!line[0] && std::feof(in)) break;
        // The socket loader reads a socket line after its indent too.
        const char* text = line + std::strspn(line, " \t");
        if (IsKeyword(text, "socket")) {
            // Each word lives in one static buffer until the next is taken.
            char name[kSocketLine + 1];
            CopyBounded(name, GetWord(text, 1));
            float place[3];
            for (int i = 0; i < 3; ++i) place[i] = std::strtof(GetWord(text, 2 + i), nullptr) * kSocketScale;
            std::snprintf(scaled, sizeof scaled, "socket %s %f %f %f", name, place[0], place[1], place[2]);
            WriteLine(out, scaled, kSocketLine);
        } else {
            WriteLine(out, line, kSocketLine);
        }
    }
    std::fclose(in);
    return std::fclose(out) == 0;
}

float SignedAngleXZ(const DV& from, const DV& to) {
    const float a = std::hypot(from.x, from.z);
    const float b = std::hypot(to.x, to.z);
    if (a == 0 || b == 0) return 0;
    const float cross = (from.z * to.x - from.x * to.z) / (a * b);
    return std::asin(std::fmax(-1.0f, std::fmin(1.0f, cross)));
}
