#pragma once
// Where the 1024 x 768 frame that the menu and the HUD are laid out in lies on the screen. The frame
// keeps its proportions on every screen: it is scaled by one factor, the largest at which it fits
// whole, and centred, so a page's items keep to the pictures and panels drawn for them on a wide
// screen as on a 4:3 one. What is drawn over the whole screen (the 3-D scene, a picture cropped to
// the screen's aspect) fills the margins beside it.
//
// The HUD keeps each of its pieces to the screen's edge or corner it belongs to: a piece's place is
// given in the frame as at 4:3, and its distance from that edge, like its size, is scaled with the
// same factor, so it neither stretches nor drifts away from its corner on a wide screen.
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
    // The screen's point in the frame.
    float UnitX(float pixelX) const { return (pixelX - m_fLeft) / m_fScale; }
    float UnitY(float pixelY) const { return (pixelY - m_fTop) / m_fScale; }
    // The font's size that draws glyphs of the size given at the frame's scale (the font scales its
    // glyphs with the screen's height alone).
    float GlyphSize(float size) const { return size * m_fScale / m_fFontScale; }

    // The HUD's anchors: a frame x or y kept at its distance from the left, right or centre of the
    // screen (top, bottom or middle for y).
    float FromLeft(float x) const { return x * m_fScale; }
    float FromRight(float x) const { return m_fScreenWidth - (kWidth - x) * m_fScale; }
    float FromCentreX(float x) const { return m_fScreenWidth / 2 + (x - kWidth / 2) * m_fScale; }
    float FromTop(float y) const { return y * m_fScale; }
    float FromBottom(float y) const { return m_fScreenHeight - (kHeight - y) * m_fScale; }
    float FromMiddleY(float y) const { return m_fScreenHeight / 2 + (y - kHeight / 2) * m_fScale; }

    float Scale() const { return m_fScale; }
    float ScreenWidth() const { return m_fScreenWidth; }
    float ScreenHeight() const { return m_fScreenHeight; }

private:
    float m_fScreenWidth, m_fScreenHeight;
    float m_fScale;
    float m_fLeft, m_fTop;
    float m_fFontScale;
};
