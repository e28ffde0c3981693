#include "render/LayoutFrame.h"

#include <algorithm>

#include "core/ESettings.h"

// Fits and centres the frame. At 1920 x 1080 the scale is min(1.875, 1.40625) = 1.40625, left =
// (1920 - 1440) / 2 = 240, top = 0. Clamping to 1 keeps the scale above zero.
LayoutFrame::LayoutFrame(float screenWidth, float screenHeight)
    : m_fScreenWidth(std::max(screenWidth, 1.0f)),
      m_fScreenHeight(std::max(screenHeight, 1.0f)),
      m_fScale(std::min(m_fScreenWidth / kWidth, m_fScreenHeight / kHeight)),
      m_fLeft((m_fScreenWidth - kWidth * m_fScale) / 2),
      m_fTop((m_fScreenHeight - kHeight * m_fScale) / 2) {}

LayoutFrame LayoutFrame::OfScreen() {
    return LayoutFrame(static_cast<float>(g_Settings.m_iScreenWidth), static_cast<float>(g_Settings.m_iScreenHeight));
}
