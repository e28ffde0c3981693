#pragma once
// The input script of a way through the menu: keys, screenshots and mouse clicks at frames.
// Positions are in the menu's 1024 x 768 frame; the menu's cursor is the mouse's angles (x / pi of
// the width, y / pi of the height), and in the menu a mouse count turns by sensitivity 0.4 x 0.01
// rad across and twice that up and down.
#include <cmath>
#include <string>

namespace test {

class Journey {
public:
    void Key(int frame, const char* key) {
        Add(frame, std::string("keydown ") + key);
        Add(frame + 1, std::string("keyup ") + key);
    }
    void Shot(int frame) { Key(frame, "F8"); }
    void Click(int frame, double x, double y) {
        const double pi = 3.14159265358979;
        Add(frame, "mousemove -20000 -20000");
        Add(frame + 2, "mousemove " + std::to_string(std::lround(x / 1024 * pi / 0.004)) + " " +
                           std::to_string(std::lround(y / 768 * pi / 0.008)));
        Add(frame + 4, "mousedown 0");
        Add(frame + 6, "mouseup 0");
    }
    void Add(int frame, const std::string& event) {
        m_text += std::to_string(m_start + frame) + " " + event + "\n";
    }
    // Later frames count from this one.
    void StartAt(int frame) { m_start = frame; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_start = 0;
};

}  // namespace test
