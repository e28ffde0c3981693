/*
 * Draws the console and the loading screen. The open console is a half-screen backdrop framed by
 * lines, with recent lines, the input line showing a cursor bar, and the version; the closed
 * console shows recent output lines with a drop shadow. The loading screen is a full-screen
 * picture and a progress bar of two coloured quads with a textured overlay. Positions are given in
 * LayoutFrame units and converted to pixels. Each vertex buffer is registered with g_Debug under
 * its tag when created and unregistered when released, so every create is paired with a release. A
 * loading frame is BeginLoadingFrame, then the draws, then EndLoadingFrame.
 */
#include "render/EConsoleView.h"

#include <algorithm>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/EFont.h"
#include "render/LayoutFrame.h"
#include "render/VertexBufferLock.h"

EConsoleView g_ConsoleView;

namespace {

constexpr const char* kBarTag = "m_pVConsoleBar";
constexpr const char* kProgressTag = "ProgressBarVB";
constexpr uint32_t kBackgroundColour = 0x80FFFFFF;
constexpr uint32_t kFrameColour = 0xFF810180;
constexpr uint32_t kOpenTextColour = 0xFF80FF80;
constexpr uint32_t kVersionColour = 0x80408040;
constexpr uint32_t kClosedTextColour = 0xFF810180;
constexpr uint32_t kShadowColour = 0xFF000000;
// Rows of console text, in the frame's units from the screen's top left corner; the version
// from the screen's right edge, over the console's lower edge.
constexpr float kRow = 21.0f;
constexpr float kTextLeft = 14.0f;
constexpr float kInputLeft = 26.0f;
constexpr float kVersionLeft = 780.0f;
constexpr float kVersionAboveMiddle = 36.0f;
// The progress bar, in the frame.
constexpr float kBarLeft = 80.0f, kBarTop = 728.0f, kBarWidth = 300.0f, kBarHeight = 6.0f;
constexpr uint32_t kBarBackColour = 0xFF606060;
constexpr uint32_t kBarFillColour = 0xFFA6A392;

// A pre-transformed vertex: screen x and y, depth, rhw and a colour; the assert keeps its size
// equal to the stride the buffers use.
struct ConsoleLineVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
static_assert(sizeof(ConsoleLineVertex) == EConsoleView::kLineVertexSize);

// Writes the vertices into the whole buffer; false (with the message) when the unlock fails.
bool Fill(gfx::VertexBuffer& buffer, const void* vertices, size_t bytes, const char* unlockFailure) {
    VertexBufferLock lock(buffer, nullptr, unlockFailure);
    if (!lock) return false;
    std::memcpy(lock.As<void>(), vertices, bytes);
    return lock.Release();
}

// The open console's lower edge: the middle of the screen, in the frame.
float ConsoleBottom(const LayoutFrame& f) { return f.UnitY(f.ScreenHeight() / 2); }

// Two triangles, top-left, top-right, bottom-right and top-left, bottom-right, bottom-left, which
// fill six vertices of out.
void Quad(ConsoleLineVertex* out, float left, float top, float right, float bottom, uint32_t colour) {
    const ConsoleLineVertex v[6] = {{left, top, 0, 1, colour},     {right, top, 0, 1, colour},
                                    {right, bottom, 0, 1, colour}, {left, top, 0, 1, colour},
                                    {right, bottom, 0, 1, colour}, {left, bottom, 0, 1, colour}};
    std::memcpy(out, v, sizeof v);
}

// Untextured primitives of pre-transformed vertices: lighting and fog off and an identity world
// while they are drawn, put back after.
class PlainDraw {
public:
    // Only lighting and fog are saved and put back; the world, shader, texture and vertex format
    // it sets stay set after it is destroyed.
    PlainDraw() {
        gfx::Device& d = *g_pd3dDevice;
        d.GetRenderState(gfx::RS_LIGHTING, m_lighting);
        d.GetRenderState(gfx::RS_FOGENABLE, m_fog);
        d.SetRenderState(gfx::RS_LIGHTING, 0);
        d.SetRenderState(gfx::RS_FOGENABLE, 0);
        d.SetTransform(gfx::TS_WORLD, pmath::Identity());
        d.SetVertexShader(nullptr);
        d.SetTexture(0, nullptr);
        d.SetFVF(EConsoleView::kLineVertexFormat);
    }
    ~PlainDraw() {
        g_pd3dDevice->SetRenderState(gfx::RS_LIGHTING, m_lighting);
        g_pd3dDevice->SetRenderState(gfx::RS_FOGENABLE, m_fog);
    }

private:
    uint32_t m_lighting = 0, m_fog = 0;
};

}  // namespace

void EConsoleView::CreateBar() {
    if (!g_pd3dDevice) return;
    // Releasing first means a second call neither keeps the old buffer nor registers the tag
    // twice.
    ReleaseBar();
    // The open console covers the screen's upper half, edge to edge.
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float middle = ConsoleBottom(f);
    m_Background.Create("czarne.tga", f.Left(), f.Top(), f.Right(), middle, kBackgroundColour);
    if (gfx::Failed(g_pd3dDevice->CreateVertexBuffer(kBarVertices * kLineVertexSize, gfx::USAGE_WRITEONLY,
                                                     kLineVertexFormat, gfx::POOL_MANAGED, m_pVConsoleBar))) {
        m_pVConsoleBar.reset();
        return;
    }
    g_Debug.AddAlloc(kBarTag);
    // Its frame runs a unit inside the background's right and lower edges.
    const float r = f.X(f.Right() - 1), b = f.Y(middle - 1);
    // Four edges as line pairs: top, right, bottom and left, starting from the screen's top-left
    // pixel.
    const ConsoleLineVertex frame[kBarVertices] = {
        {0, 0, 0, 0, kFrameColour}, {r, 0, 0, 0, kFrameColour}, {r, 0, 0, 0, kFrameColour}, {r, b, 0, 0, kFrameColour},
        {r, b, 0, 0, kFrameColour}, {0, b, 0, 0, kFrameColour}, {0, b, 0, 0, kFrameColour}, {0, 0, 0, 0, kFrameColour}};
    // An unlock failure releases the background as well as the buffer.
    if (!Fill(*m_pVConsoleBar, frame, sizeof frame, "FAILED to unlock console bar VB")) ReleaseBar();
}

void EConsoleView::ReleaseBar() {
    m_Background.Release();
    if (!m_pVConsoleBar) return;
    m_pVConsoleBar.reset();
    g_Debug.RemoveAlloc(kBarTag);
}

void EConsoleView::DrawConsole(const EConsole& console) {
    if (!g_pd3dDevice) return;
    // The console always draws with font slot 0.
    g_TTFonts.SelectFont(0);
    if (console.m_bOpen) DrawOpen(console);
    else DrawClosed(console);
}

void EConsoleView::DrawOpen(const EConsole& console) {
    m_Background.BeginStates(false);
    m_Background.Render(true);
    m_Background.EndStates();
    if (m_pVConsoleBar) {
        PlainDraw plain;
        g_pd3dDevice->SetStreamSource(0, m_pVConsoleBar.get(), 0, kLineVertexSize);
        // One line per pair of vertices.
        g_pd3dDevice->DrawPrimitive(gfx::PT_LINELIST, 0, kBarVertices / 2);
    }
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float left = f.FromLeft(kTextLeft);
    // Row 0 takes RecentLine(kOpenLines - 1) and the last row RecentLine(0).
    for (int i = 0; i < EConsole::kOpenLines; ++i)
        g_TTFonts.DrawText(console.RecentLine(EConsole::kOpenLines - 1 - i), left, f.FromTop(kRow * i), kOpenTextColour,
                           false, false);
    // The input line with the cursor shown as a bar where the next character goes.
    char input[EConsole::kInputLineSize + 1];
    // Clamped to the string, so the copies below stay inside it: "abc" with cursor 1 becomes
    // "a|bc", and a cursor of 9 becomes "abc|".
    int cursor = std::clamp(console.m_iCursor, 0, static_cast<int>(std::strlen(console.m_szInputLine)));
    std::memcpy(input, console.m_szInputLine, static_cast<size_t>(cursor));
    input[cursor] = '|';
    // Copies the rest of the line, terminator included.
    std::strcpy(input + cursor + 1, console.m_szInputLine + cursor);
    const float inputTop = f.FromTop(kRow * EConsole::kOpenLines);
    g_TTFonts.DrawText(">", left, inputTop, kOpenTextColour, false, false);
    g_TTFonts.DrawText(input, f.FromLeft(kInputLeft), inputTop, kOpenTextColour, false, false);
    g_TTFonts.DrawText(EConsole::kVersion, f.FromRight(kVersionLeft), ConsoleBottom(f) - kVersionAboveMiddle,
                       kVersionColour, false, false);
}

void EConsoleView::DrawClosed(const EConsole& console) {
    // A negative count shows nothing, and a count above kOutputLines shows kOutputLines lines.
    const int shown = std::clamp(console.m_iNumConsoleLines, 0, EConsole::kOutputLines);
    const LayoutFrame f = LayoutFrame::OfScreen();
    for (int i = 0; i < shown; ++i) {
        const char* line = console.RecentLine(shown - 1 - i);
        // The black copy goes one unit right and down, drawn first so the coloured text lands over
        // it.
        g_TTFonts.DrawText(line, f.FromLeft(3), f.FromTop(kRow * i + 1), kShadowColour, false, false);
        g_TTFonts.DrawText(line, f.FromLeft(2), f.FromTop(kRow * i), kClosedTextColour, false, false);
    }
}

void EConsoleView::CreateLoadingQuads(const char* picture) {
    if (!g_pd3dDevice) return;
    // The picture spans the whole frame, in untinted white.
    m_TextBox.Create(picture, 0, 0, LayoutFrame::kWidth, LayoutFrame::kHeight, 0xFFFFFFFF);
    // Released before recreating, for the same pairing of the debug tag as in CreateBar.
    ReleaseProgressBar();
    if (gfx::Failed(g_pd3dDevice->CreateVertexBuffer(kProgressVertices * kLineVertexSize, gfx::USAGE_WRITEONLY,
                                                     kLineVertexFormat, gfx::POOL_MANAGED, m_pProgressBarVB))) {
        m_pProgressBarVB.reset();
        return;
    }
    g_Debug.AddAlloc(kProgressTag);
    m_ProgressQuad.Create("hud_progress_bar.tga", kBarLeft, kBarTop, kBarLeft + kBarWidth, kBarTop + kBarHeight,
                          0xFFFFFFFF);
}

void EConsoleView::ReleaseProgressBar() {
    m_ProgressQuad.Release();
    if (!m_pProgressBarVB) return;
    m_pProgressBarVB.reset();
    g_Debug.RemoveAlloc(kProgressTag);
}

void EConsoleView::ReleaseTextBox() { m_TextBox.Release(); }

void EConsoleView::BeginLoadingFrame() {
    if (!g_pd3dDevice) return;
    // Cleared to opaque black with depth 1 before the scene begins.
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    g_pd3dDevice->BeginScene();
}

void EConsoleView::EndLoadingFrame() {
    if (!g_pd3dDevice) return;
    g_pd3dDevice->EndScene();
    g_pd3dDevice->Present();
}

// The loading picture is a backdrop: it fills the screen, cropped to the screen's aspect.
void EConsoleView::DrawTextBox() {
    // Nothing is drawn until CreateLoadingQuads has made the picture.
    if (!m_TextBox.m_bCreated) return;
    m_TextBox.FillScreen();
    m_TextBox.RenderWithStates(true, false);
}

void EConsoleView::DrawProgressBar(float fraction) {
    if (!g_pd3dDevice || !m_pProgressBarVB) return;
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float left = f.X(kBarLeft), top = f.Y(kBarTop), bottom = f.Y(kBarTop + kBarHeight);
    const float right = f.X(kBarLeft + kBarWidth);
    ConsoleLineVertex bar[kProgressVertices];
    Quad(bar, left, top, right, bottom, kBarBackColour);
    // The fill ends at the fraction of the bar's pixel width: 0.25 ends a quarter of the way
    // along, and 1.5 is clamped to 1, the full bar.
    Quad(bar + 6, left, top, left + (right - left) * std::clamp(fraction, 0.0f, 1.0f), bottom, kBarFillColour);
    // A bar whose buffer could not be written is left undrawn.
    if (!Fill(*m_pProgressBarVB, bar, sizeof bar, "FAILED to unlock ProgressBar VB")) return;
    // The overlay's states are begun before the plain quads, so those quads draw under them with
    // the texture PlainDraw cleared.
    m_ProgressQuad.BeginStates(false);
    {
        PlainDraw plain;
        g_pd3dDevice->SetStreamSource(0, m_pProgressBarVB.get(), 0, kLineVertexSize);
        g_pd3dDevice->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, kProgressVertices / 3);
    }
    // PlainDraw left the line vertex format set, so the overlay's own format is restored before
    // the overlay is drawn over the bar.
    g_pd3dDevice->SetFVF(ERect::kVertexFormat);
    m_ProgressQuad.Render(true);
    m_ProgressQuad.EndStates();
}

void EConsoleView::PrintText(const char* text, float x, float y, uint32_t colour, float size) {
    if (!text || !*text) return;
    // Begin and Flush are called only when no batch is open; inside one, the text joins it and is
    // drawn when that batch is flushed.
    bool bracket = !g_Font.m_bBegun;
    if (bracket) g_Font.Begin();
    g_Font.Print(text, x, y, colour, size, 0, false, false);
    if (bracket) g_Font.Flush();
}
