// Writes the menu's pictures below the given game directory (textures\menu\): the cursor, the
// selection bars, the profiles page's farm picture (16:9, cropped to the screen's aspect), the
// route grid's medals, the option slider's bar and knob, the back and quit icons, the carousel's
// arrows, the result page's podium tyre and, below misc\HUD\, the result page's success and defeat
// pictures.
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "HudPainter.h"
#include "TgaWriter.h"

namespace {

using namespace hud;

std::filesystem::path g_dir;
bool g_ok = true;

void Save(const char* name, const Canvas& c) {
    g_ok = tga::Write(g_dir / name, c.Width(), c.Height(), [&c](int x, int y) { return c.Texel(x, y); }) && g_ok;
}

// The pointer: a white arrow with a dark rim, its tip at the top left corner.
void Cursor() {
    Canvas c(64, 64);
    const Shape arrow = Union(Polygon({{3, 3}, {3, 46}, {15, 35}, {36, 35}}), Capsule({12, 30}, {24, 54}, 4.5));
    c.Halo(arrow, 4, 0.8);
    c.Fill(arrow, {0.12, 0.1, 0.06});
    c.Fill(Grow(arrow, -2.2), VerticalGradient({1.0, 0.97, 0.88}, {0.92, 0.78, 0.5}, 3, 54));
    Save("hud_kursor.tga", c);
}

// The bar behind a selectable line: a dark core that keeps the text readable on any picture, in a
// light rim soft at its ends; the rim takes the bar's tint when drawn.
void SelectionBars() {
    for (const char* name : {"hud_button_5.tga", "hud_button_6.tga"}) {
        Canvas c(256, 64);
        for (int i = 0; i < 8; ++i) c.Fill(Box({4.0 + 3 * i, 10.0 + i}, {252.0 - 3 * i, 54.0 - i}, 20 - i), {1, 1, 1}, 0.09);
        c.Fill(Box({22, 17}, {234, 47}, 13), {0.08, 0.07, 0.05}, 0.72);
        Save(name, c);
    }
}

// A summer farm: sky, low sun, hills, a striped field, a red barn with its silo, a fence; a dark
// panel on the left holds the profile list.
void FarmPicture() {
    constexpr int w = 1024, h = 576;
    Canvas c(w, h);
    c.Fill(Box({0, 0}, {w, h}, 0), VerticalGradient({0.36, 0.58, 0.86}, {0.93, 0.86, 0.66}, 0, 330));
    c.Fill(Circle({760, 150}, 90), {1.0, 0.95, 0.75}, 0.15);
    c.Fill(Circle({760, 150}, 46), {1.0, 0.97, 0.82});
    // Clouds: a row of puffs on a flat base each.
    for (int i = 0; i < 4; ++i) {
        const double x = 90.0 + 250 * i, y = 70.0 + 30 * (i % 2), r = 16.0 + 4 * (i % 3);
        Shape cloud = Box({x - 2.2 * r, y}, {x + 2.2 * r, y + r}, r / 2);
        for (int k = -2; k <= 2; ++k) cloud = Union(cloud, Circle({x + k * r * 0.9, y - (k % 2 ? 0.2 : 0.5) * r}, r * (k ? 0.9 : 1.25)));
        c.Fill(cloud, VerticalGradient({1, 1, 1}, {0.88, 0.9, 0.95}, y - r, y + r), 0.85);
    }
    c.Fill(Circle({260, 980}, 720), {0.38, 0.55, 0.3});
    c.Fill(Circle({820, 1060}, 790), {0.33, 0.5, 0.26});
    const Shape field = Polygon({{0, 420}, {w, 380}, {w, h}, {0, h}});
    c.Fill(field, VerticalGradient({0.8, 0.68, 0.3}, {0.62, 0.5, 0.2}, 380, h));
    for (int i = 0; i < 14; ++i) {
        const double x = -200.0 + 95 * i;
        c.Fill(Cut(Polygon({{x, h}, {x + 40, h}, {512 + (x - 512) * 0.25 + 10, 395}, {512 + (x - 512) * 0.25, 395}}),
                   Box({0, 0}, {w, 392}, 0)),
               {0.55, 0.43, 0.16}, 0.55);
    }
    // The barn and its silo on the hill.
    c.Fill(Box({600, 250}, {760, 360}, 2), {0.62, 0.14, 0.1});
    c.Fill(Polygon({{588, 252}, {680, 200}, {772, 252}}), {0.35, 0.1, 0.08});
    c.Fill(Box({655, 300}, {705, 360}, 2), {0.95, 0.9, 0.8});
    c.Fill(Box({661, 306}, {699, 360}, 1), {0.4, 0.1, 0.07});
    c.Fill(Box({780, 210}, {830, 360}, 8), {0.78, 0.8, 0.8});
    c.Fill(Circle({805, 212}, 25), {0.6, 0.62, 0.64});
    for (int i = 0; i < 16; ++i) c.Fill(Box({420.0 + 38 * i, 372}, {426.0 + 38 * i, 410}, 1), {0.42, 0.3, 0.18});
    c.Fill(Box({410, 380}, {w, 386}, 1), {0.45, 0.32, 0.2});
    // The panel behind the profile list (the page's list sits at x 180 of a 4:3 screen). The box a
    // new name is typed in is the page's own, drawn only while a name is typed.
    c.Fill(Box({150, 70}, {386, 500}, 18), {0.03, 0.03, 0.02}, 0.62);
    c.Fill(Cut(Box({150, 70}, {386, 500}, 18), Box({154, 74}, {382, 496}, 15)), {0.95, 0.85, 0.6}, 0.5);
    Save("hud_menu_profil.tga", c);
}

// The medals of the route grid: gold, silver, bronze and the empty place of a route still to win.
void Medals() {
    struct Medal {
        const char* name;
        Rgb light, dark;
    };
    const Medal medals[] = {{"hud_menu_zloto.tga", {1.0, 0.9, 0.45}, {0.78, 0.55, 0.08}},
                            {"hud_menu_srebro.tga", {0.95, 0.96, 0.98}, {0.55, 0.58, 0.62}},
                            {"hud_menu_braz.tga", {0.95, 0.68, 0.42}, {0.58, 0.32, 0.12}}};
    for (const Medal& m : medals) {
        Canvas c(64, 64);
        c.Fill(Polygon({{20, 0}, {30, 0}, {36, 24}, {26, 24}}), {0.75, 0.12, 0.1});
        c.Fill(Polygon({{34, 0}, {44, 0}, {38, 24}, {28, 24}}), {0.15, 0.3, 0.7});
        c.Halo(Circle({32, 40}, 19), 3, 0.6);
        c.Fill(Circle({32, 40}, 19), RadialGradient(m.light, m.dark, {26, 34}, 26));
        c.Fill(Ring({32, 40}, 13, 15), m.dark, 0.8);
        Save(m.name, c);
    }
    Canvas empty(64, 64);
    empty.Fill(Ring({32, 40}, 15, 19), {0.7, 0.7, 0.68}, 0.8);
    Save("hud_menu_pusty.tga", empty);
}

void Slider() {
    Canvas bar(256, 32);
    bar.Fill(Box({2, 11}, {254, 21}, 5), {0.05, 0.05, 0.04}, 0.8);
    bar.Fill(Box({4, 13}, {252, 19}, 3), VerticalGradient({0.7, 0.6, 0.4}, {0.45, 0.36, 0.2}, 13, 19));
    Save("hud_menu_slider_bar.tga", bar);
    Canvas knob(32, 32);
    knob.Halo(Box({9, 2}, {23, 30}, 5), 2, 0.7);
    knob.Fill(Box({9, 2}, {23, 30}, 5), VerticalGradient({1.0, 0.8, 0.35}, {0.8, 0.5, 0.1}, 2, 30));
    Save("hud_menu_slider.tga", knob);
}

void Icons() {
    Canvas back(64, 64);
    back.Fill(Circle({32, 32}, 29), {0.1, 0.08, 0.05}, 0.8);
    back.Fill(Union(Polygon({{12, 32}, {30, 16}, {30, 48}}), Box({28, 27}, {52, 37}, 3)), {0.95, 0.85, 0.6});
    Save("menu_ico_wroc.tga", back);
    Canvas quit(64, 64);
    quit.Fill(Circle({32, 32}, 29), {0.1, 0.08, 0.05}, 0.8);
    quit.Fill(Union(Capsule({20, 20}, {44, 44}, 4), Capsule({44, 20}, {20, 44}, 4)), {0.95, 0.4, 0.25});
    Save("menu_ico_wyjdz.tga", quit);
}

// The carousel's arrows, light shapes the menu tints: a head pointing left or right.
void CarouselArrows() {
    const struct {
        const char* name;
        double tip, back;
    } arrows[] = {{"menu_strzalka_lewo.tga", 10, 50}, {"menu_strzalka_prawo.tga", 54, 14}};
    for (const auto& a : arrows) {
        Canvas c(64, 64);
        const Shape head = Grow(Polygon({{a.tip, 32}, {a.back, 10}, {a.back, 54}}), 2);
        c.Halo(head, 3, 0.6);
        c.Fill(head, VerticalGradient({1, 1, 1}, {0.82, 0.82, 0.82}, 8, 56));
        Save(a.name, c);
    }
}

// The profile bar's icons, light shapes the bar tints: the farmer, the money and the three
// difficulties (one, two and three ears of wheat).
void ProfileIcons() {
    Canvas farmer(64, 64);
    const Shape person = Union(Circle({32, 20}, 11), Box({14, 34}, {50, 62}, 12));
    farmer.Halo(person, 3, 0.6);
    farmer.Fill(person, {1, 1, 1});
    Save("menu_ico2_profil.tga", farmer);
    Canvas money(64, 64);
    money.Halo(Circle({32, 32}, 26), 3, 0.6);
    money.Fill(Ring({32, 32}, 20, 26), {1, 1, 1});
    money.Fill(Union(Box({29, 14}, {35, 50}, 2), Box({22, 22}, {42, 28}, 3)), {1, 1, 1});
    money.Fill(Box({22, 36}, {42, 42}, 3), {1, 1, 1});
    Save("menu_ico2_kasa.tga", money);
    const char* names[] = {"menu_ico2_easy.tga", "menu_ico2_normal.tga", "menu_ico2_hard.tga"};
    for (int n = 1; n <= 3; ++n) {
        Canvas c(64, 64);
        Shape ears = Box({0, 0}, {0, 0}, 0);
        for (int i = 0; i < n; ++i) {
            const double x = 32 + (i - (n - 1) / 2.0) * 16;
            ears = Union(ears, Union(Capsule({x, 60}, {x, 30}, 2), Capsule({x, 30}, {x, 8}, 6)));
        }
        c.Halo(ears, 3, 0.6);
        c.Fill(ears, {1, 1, 1});
        Save(names[n - 1], c);
    }
}

// The winner's tyre over the podium: a black tyre with its tread, a golden rim.
void Tyre() {
    Canvas c(128, 128);
    c.Fill(Ring({64, 64}, 30, 60), {0.08, 0.08, 0.08});
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        const V in{64 + 50 * std::sin(a), 64 - 50 * std::cos(a)}, out{64 + 60 * std::sin(a), 64 - 60 * std::cos(a)};
        c.Fill(Capsule(in, out, 2.2), {0.22, 0.22, 0.22});
    }
    c.Fill(Ring({64, 64}, 22, 30), RadialGradient({1.0, 0.88, 0.4}, {0.7, 0.5, 0.1}, {56, 56}, 40));
    c.Fill(Circle({64, 64}, 8), {0.75, 0.55, 0.12});
    Save("hud_wygrana_opona.tga", c);
}

// The result pictures are full-screen BMP files of the 1024 x 768 layout. The game keys out pure
// black, so the background never reaches it.
void SaveBmp(const std::filesystem::path& path, const Canvas& c) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(c.Width()) * c.Height() * 3);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            for (int shift : {16, 8, 0}) rgb.push_back(static_cast<uint8_t>(c.Texel(x, y) >> shift));
    g_ok = stbi_write_bmp(path.string().c_str(), c.Width(), c.Height(), 3, rgb.data()) != 0 && g_ok;
}

// The podium the result page's tyre lands on: the winner's step in the middle under (382..642,
// 460), the second's on the right and the third's on the left under y 600, each with its number,
// and a dark board over the middle step for the result lines and the page's buttons.
void Podium(Canvas& c, Rgb stone) {
    struct Step {
        double left, top, right;
        int place;
    };
    const Step steps[] = {{382, 460, 642, 1}, {580, 600, 840, 2}, {180, 600, 440, 3}};
    for (const Step& s : steps) {
        c.Fill(Box({s.left, s.top}, {s.right, 790}, 6), VerticalGradient(stone, Scale(stone, 0.6), s.top, 768));
        c.Fill(Box({s.left, s.top}, {s.right, s.top + 10}, 3), Scale(stone, 1.2), 0.8);
        for (int i = 0; i < s.place; ++i) {
            const double x = (s.left + s.right) / 2 + (i - (s.place - 1) / 2.0) * 22;
            c.Fill(Box({x - 6, s.top + 24}, {x + 6, s.top + 64}, 3), {0.95, 0.9, 0.75});
        }
    }
    c.Fill(Box({302, 392}, {722, 628}, 16), {0.05, 0.04, 0.03}, 0.72);
}

void ResultPictures(const std::filesystem::path& dir) {
    constexpr int w = 1024, h = 768;
    Canvas win(w, h);
    win.Fill(Box({0, 0}, {w, h}, 0), VerticalGradient({0.98, 0.78, 0.36}, {0.55, 0.74, 0.92}, 0, 560));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        win.Fill(Polygon({{512, 330}, {512 + 900 * std::cos(a), 330 + 900 * std::sin(a)},
                          {512 + 900 * std::cos(a + 0.18), 330 + 900 * std::sin(a + 0.18)}}),
                 {1.0, 0.95, 0.7}, 0.25);
    }
    win.Fill(Box({0, 620}, {w, h}, 0), {0.34, 0.52, 0.24});
    // Confetti over the steps.
    for (int i = 0; i < 60; ++i) {
        const V at{40.0 + (i * 397) % 944, 30.0 + (i * 211) % 360};
        const Rgb colours[] = {{0.9, 0.2, 0.2}, {0.2, 0.5, 0.9}, {0.95, 0.8, 0.2}, {0.3, 0.75, 0.3}};
        win.Fill(Capsule(at, at + V{6.0 * ((i % 3) - 1), 8}, 2.5), colours[i % 4]);
    }
    Podium(win, {0.86, 0.82, 0.72});
    SaveBmp(dir / "hud_menu_sukces.bmp", win);

    Canvas loss(w, h);
    loss.Fill(Box({0, 0}, {w, h}, 0), VerticalGradient({0.3, 0.33, 0.4}, {0.5, 0.52, 0.55}, 0, 560));
    for (int i = 0; i < 5; ++i) {
        const double x = 120.0 + 200 * i, y = 90.0 + 25 * (i % 2);
        loss.Fill(Union(Circle({x, y}, 60), Union(Circle({x + 60, y + 15}, 45), Circle({x - 60, y + 20}, 40))),
                  {0.22, 0.24, 0.28}, 0.9);
    }
    for (int i = 0; i < 90; ++i) {
        const V at{(i * 337) % 1024 + 0.5, 160.0 + (i * 173) % 480};
        loss.Fill(Capsule(at, at + V{-5, 16}, 1.2), {0.7, 0.75, 0.85}, 0.6);
    }
    loss.Fill(Box({0, 620}, {w, h}, 0), {0.3, 0.36, 0.24});
    Podium(loss, {0.55, 0.55, 0.56});
    SaveBmp(dir / "hud_menu_porazka.bmp", loss);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_pictures GAME_DIR\n");
        return 2;
    }
    g_dir = std::filesystem::path(argv[1]) / "textures" / "menu";
    std::filesystem::create_directories(g_dir);
    Cursor();
    SelectionBars();
    FarmPicture();
    Medals();
    Slider();
    Icons();
    CarouselArrows();
    ProfileIcons();
    Tyre();
    const std::filesystem::path hud = std::filesystem::path(argv[1]) / "misc" / "HUD";
    std::filesystem::create_directories(hud);
    ResultPictures(hud);
    if (!g_ok) std::fprintf(stderr, "make_menu_pictures: cannot write into %s\n", argv[1]);
    return g_ok ? 0 : 1;
}
