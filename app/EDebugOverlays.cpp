/*
 * Draws developer text overlays: video memory and render statistics formatted by g_Debug, counts
 * of live effects and lit lights, and a description of the mesh object straight ahead of the
 * camera. Each report fills an OverlayLines buffer and draws it at a fixed position in font 0,
 * every line over a black copy shifted down and right. DrawLightCounts finds the described object
 * by casting a segment from the camera along its view, and passes a mesh or skin mesh hit to
 * CheckParticularMesh. That description is drawn and also printed line by line to the console.
 * DrawSystemDebug draws nothing.
 */
#include "app/EDebugOverlays.h"

#include "collision/EIntersectSegment.h"
#include "core/EConsole.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "mesh/EMesh.h"
#include "render/CTTFonts.h"
#include "render/EFXMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"
#include "world/IntersectFilters.h"

EDebugOverlays g_DebugOverlays;

namespace {

constexpr uint32_t kShadowColour = 0xFF000000;
constexpr uint32_t kVideoMemoryColour = 0xFFD0D0FF;
constexpr uint32_t kStatsColour = 0xFFFFFFD0;
constexpr uint32_t kMeshColour = 0xFFFFFFFF;
// The shadow copy sits 2 units right of and below the coloured text.
constexpr float kShadowShift = 2.0f;
// Line i is drawn kLineSpacing * i below the first, so the third line (i = 2) is 40 units lower.
constexpr float kLineSpacing = 20.0f;
// How far the light-count report looks along the view for the object to describe.
constexpr float kViewProbeLength = 40000.0f;

// Positions are in the 1024 x 768 frame; the black copy underneath keeps the text readable on any
// background.
void DrawShadowedLine(float x, float y, uint32_t colour, const char* text) {
    // The shadow is drawn first so the coloured copy lands on top of it.
    g_TTFonts.DrawText(text, x + kShadowShift, y + kShadowShift, kShadowColour, false, false);
    g_TTFonts.DrawText(text, x, y, colour, false, false);
}

void DrawOverlay(const OverlayLines& lines, float x, float y, uint32_t colour) {
    // Font 0 is selected for every overlay, so a font chosen elsewhere earlier in the frame does
    // not change the overlay text.
    g_TTFonts.SelectFont(0);
    for (int i = 0; i < lines.count; ++i) DrawShadowedLine(x, y + kLineSpacing * i, colour, lines.text[i]);
}

}  // namespace

void EDebugOverlays::ReportVideoMemory() {
    OverlayLines lines;
    g_Debug.FormatVideoMemory(lines);
    DrawOverlay(lines, 504, 260, kVideoMemoryColour);
}

void EDebugOverlays::ReportRenderStats() {
    OverlayLines lines;
    g_Debug.FormatRenderStats(lines);
    DrawOverlay(lines, 504, 390, kStatsColour);
}

void EDebugOverlays::FormatLightCounts(OverlayLines& lines) {
    int lightsOn = 0;
    // A light counts only when its slot is both used and switched on.
    for (int i = 0; i < EEngine::kLightSlots; ++i)
        if (g_Engine.m_bLightUsed[i] && g_Engine.m_bLightOn[i]) ++lightsOn;
    lines.Add("Total FX rendered: %i", g_FXMgr.m_iLiveCount);
    lines.Add("Total lights rendered: %i", lightsOn);
}

void EDebugOverlays::DrawLightCounts() {
    OverlayLines lines;
    FormatLightCounts(lines);
    DrawOverlay(lines, 520, 260, kStatsColour);

    const DV& from = g_Camera.m_vPosition;
    const DV& along = g_Camera.m_vDirection;
    DV start = from;
    // The end lies kViewProbeLength times the direction from the camera. From (0, 0, 0) looking
    // along (0, 0, 1) it is (0, 0, 40000); a direction that is not of unit length scales the reach
    // with it.
    DV end{from.x + kViewProbeLength * along.x, from.y + kViewProbeLength * along.y,
           from.z + kViewProbeLength * along.z};
    SegmentQuery query;
    query.m_pStart = &start;
    query.m_pEnd = &end;
    query.m_pFilter = IntersectFilterNotClass128;
    query.m_bCanSeeThru = 1;
    query.m_bCoarse = 1;
    query.m_fCoarseDistance = 1.0f;
    SegmentHit hit;
    // With no hit, or a hit without an object, only the counts are drawn.
    if (!g_IntersectSegment.Intersect(&query, &hit) || !hit.m_pObject) return;
    int kind = hit.m_pObject->Type;
    // Other kinds of object get no description.
    if (kind == OT_MESH || kind == OT_SKINMESH) CheckParticularMesh(hit.m_pObject);
}

void EDebugOverlays::FormatMeshDescription(const EObjectSlot& object, OverlayLines& lines) {
    // The radius is truncated to an int, so 12.7 prints as 12.
    lines.Add("Name: %s (radius == %i)", object.m_szName, static_cast<int>(object.m_fRadius));
    const EMesh* mesh = object.Mesh();
    // Mesh() is not null here: CheckParticularMesh, this method's only caller shown, returns early
    // when it is.
    if (!mesh->m_pVideoMesh) lines.Add("!h->pVideoMesh");
    else lines.Add("LOD set: %i, displayed faces: %i", mesh->m_iLodSet, mesh->m_iDisplayedFaces);
    lines.Add(object.m_bSectorDisabled ? "Sector disabled!" : "Sector enabled!");
    lines.Add((object.m_uFlags & FLAG_VISIBLE) ? "FLAG_VISIBLE on!" : "FLAG_VISIBLE off!");
}

void EDebugOverlays::CheckParticularMesh(EObjectSlot* object) {
    // A null object or one without a mesh draws and prints nothing.
    if (!object || !object->Mesh()) return;
    g_Console.PrintStr2("CheckParticularMesh ", object->m_szName);
    OverlayLines lines;
    FormatMeshDescription(*object, lines);
    DrawOverlay(lines, 220, 300, kMeshColour);
    // The same lines reach the console on every call, so each frame that keeps hitting a mesh
    // prints them again.
    for (int i = 0; i < lines.count; ++i) g_Console.Print(lines.text[i]);
}

void EDebugOverlays::DrawSystemDebug() {}
