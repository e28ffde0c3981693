#pragma once
// The 1024 x 768 frame every 2-D draw is laid out in, and where it lies on the screen. The frame
// keeps its proportions on every screen: it is scaled by one factor, the largest at which it fits
// whole, and centred, so a page's items keep to the pictures and panels drawn for them on a wide
// screen as on a 4:3 one. The quads (ERect) and the texts (EFont, CTTFonts) take their places and
// sizes in the frame's units and put them on the screen through it.
//
// The screen reaches past the frame where its aspect is not 4:3: its edges lie outside 0..1024
// (or 0..768) in the frame's units. What fills the screen (a backdrop, a fade) spans its edges;
// what keeps to an edge or a corner of the screen (the HUD's pieces) is given in the frame as at
// 4:3 and anchored to that edge, so that its distance from it, like its size, scales with the
// frame and it neither stretches nor drifts away from its corner on a wide screen.
class LayoutFrame {
public:
    static constexpr float kWidth = 1024.0f, kHeight = 768.0f;

    LayoutFrame(float screenWidth, float screenHeight);
    // The frame on the settings' screen.
    static LayoutFrame OfScreen();

    // A point of the frame on the screen, in pixels.
    float X(float x) const { return m_fLeft + x * m_fScale; }
    float Y(float y) const { return m_fTop + y * m_fScale; }
    // A length of the frame in pixels.
    float Length(float units) const { return units * m_fScale; }
    // A point of the screen in the frame.
    float UnitX(float pixelX) const { return (pixelX - m_fLeft) / m_fScale; }
    float UnitY(float pixelY) const { return (pixelY - m_fTop) / m_fScale; }

    // The screen's edges in the frame.
    float Left() const { return UnitX(0); }
    float Top() const { return UnitY(0); }
    float Right() const { return UnitX(m_fScreenWidth); }
    float Bottom() const { return UnitY(m_fScreenHeight); }

    // The anchors of what keeps to the screen's edges: an x or y of the frame as at 4:3, kept at
    // its distance from the screen's left, right, top or bottom. (What keeps to the middle of the
    // screen keeps its place in the frame, which is centred.)
    float FromLeft(float x) const { return Left() + x; }
    float FromRight(float x) const { return Right() - (kWidth - x); }
    float FromTop(float y) const { return Top() + y; }
    float FromBottom(float y) const { return Bottom() - (kHeight - y); }

    // Pixels per unit of the frame.
    float Scale() const { return m_fScale; }
    float ScreenWidth() const { return m_fScreenWidth; }
    float ScreenHeight() const { return m_fScreenHeight; }

private:
    float m_fScreenWidth, m_fScreenHeight;
    float m_fScale;
    float m_fLeft, m_fTop;
};
