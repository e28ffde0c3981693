#pragma once
// The demo game's crowd: fourteen spectators built on the driver's figure, each with its own
// shirt, trousers and perhaps a cap, shorter than the drivers (the game stands them at 1.2 times
// their size, the fourteenth, made a hundred times larger, at 0.012), each standing with its own
// "stoi": breathing, clapping, waving or cheering with both arms up. And the drivers' podium
// celebrations: the winner jumping with both arms up, the second waving, the third clapping.
#include <cmath>
#include <string>
#include <vector>

#include "tools/CharacterModels.h"

namespace spectators {

using characters::kDegrees;
using characters::kPi;
using characters::Model;
using characters::Pose;

constexpr int kCount = 14;
// The spectators' size against the drivers' before the game scales them by 1.2.
constexpr float kShrink = 0.85f;

struct Colour {
    double r, g, b;
};

// Shirts and trousers, one of each per spectator.
inline const Colour kShirts[kCount] = {
    {0.85, 0.20, 0.15}, {0.20, 0.35, 0.80}, {0.95, 0.80, 0.20}, {0.25, 0.60, 0.30}, {0.90, 0.90, 0.88},
    {0.55, 0.25, 0.60}, {0.95, 0.50, 0.15}, {0.30, 0.70, 0.80}, {0.60, 0.15, 0.20}, {0.40, 0.40, 0.42},
    {0.95, 0.60, 0.70}, {0.15, 0.20, 0.35}, {0.70, 0.85, 0.30}, {0.85, 0.40, 0.30}};
inline const Colour kTrousers[kCount] = {
    {0.22, 0.25, 0.35}, {0.30, 0.25, 0.20}, {0.20, 0.22, 0.30}, {0.45, 0.40, 0.30}, {0.15, 0.15, 0.18},
    {0.25, 0.30, 0.45}, {0.35, 0.30, 0.25}, {0.20, 0.20, 0.22}, {0.50, 0.45, 0.35}, {0.22, 0.25, 0.35},
    {0.30, 0.28, 0.40}, {0.40, 0.35, 0.28}, {0.18, 0.20, 0.28}, {0.28, 0.30, 0.25}};

// "01" .. "14".
inline std::string Number(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
inline std::string ShirtTexture(int n) { return "kibic_koszula_" + Number(n) + ".tga"; }
inline std::string TrousersTexture(int n) { return "kibic_spodnie_" + Number(n) + ".tga"; }
constexpr const char* kSkinTexture = "kibic_skora.tga";
constexpr const char* kCapTexture = "kibic_czapka.tga";
// Every third spectator wears a cap.
inline bool HasCap(int n) { return n % 3 == 0; }

// Spectator n (1 to 14): the driver's figure in the spectator's clothes, with a cap on some.
inline Model Spectator(int n) {
    Model m = characters::Driver();
    m.unit = (n == kCount ? 1.0f : 0.01f) * kShrink;
    characters::Part& body = m.parts[0];
    body.name = "kibic_body";
    body.textures = {kSkinTexture, ShirtTexture(n), TrousersTexture(n), kCapTexture};
    if (HasCap(n)) {
        const int head = m.Find("Bip01_Head");
        const characters::Vec3 top = m.BindPosition(head) + characters::Vec3{0, 17, 0};
        const std::vector<characters::Influence> rigid{{head, 1.0f}};
        body.Limb(top, top + characters::Vec3{0, 5, 0}, 11, 12, 3, rigid, rigid);
        body.Limb(top + characters::Vec3{0, 0, 8}, top + characters::Vec3{0, 1.5f, 18}, 9, 2, 3, rigid, rigid);
    }
    return m;
}

// Both arms up, hands apart; lift 0 .. 1 raises them from the shoulders' height.
inline void ArmsUp(Pose& p, float lift) {
    p.angles["Bip01_L_UpperArm"] = {0, 0, -(110 + 40 * lift) * kDegrees};
    p.angles["Bip01_R_UpperArm"] = {0, 0, (110 + 40 * lift) * kDegrees};
}

// Hands together before the chest and apart again, apart 0 .. 1.
inline void Clap(Pose& p, float apart) {
    for (const char* side : {"L", "R"}) {
        const float x = side[0] == 'L' ? -1.0f : 1.0f;
        const std::string s = std::string("Bip01_") + side + "_";
        p.angles[s + "UpperArm"] = {-60 * kDegrees, -x * (10 + 20 * apart) * kDegrees, 0};
        p.angles[s + "Forearm"] = {-70 * kDegrees, 0, 0};
    }
}

// One arm raised and waving from the elbow.
inline void Wave(Pose& p, float t) {
    characters::Standing(p, 0);
    p.angles["Bip01_R_UpperArm"] = {0, 0, 150 * kDegrees};
    p.angles["Bip01_R_Forearm"] = {0, 0, std::sin(t * 2 * kPi) * 30 * kDegrees};
}

// The spectator's "stoi", one of four ways of standing by the model's number.
inline strSkinMeshAnimation Stoi(const Model& m, int n) {
    switch (n % 4) {
        case 1:
            return skinned::MakeClip(m, "stoi", 1.0, 21, [](float t, Pose& p) {
                characters::Standing(p, 0);
                Clap(p, 0.5f + 0.5f * std::cos(t * 4 * kPi));
            });
        case 2: return skinned::MakeClip(m, "stoi", 2.0, 41, [](float t, Pose& p) { Wave(p, t); });
        case 3:
            return skinned::MakeClip(m, "stoi", 1.2, 25, [](float t, Pose& p) {
                characters::Standing(p, 0);
                ArmsUp(p, 0.5f + 0.5f * std::sin(t * 2 * kPi / 1.2f));
            });
        default:
            return skinned::MakeClip(m, "stoi", 3.0, 31, [](float t, Pose& p) {
                characters::Standing(p, std::sin(t * 2 * kPi / 3.0f));
            });
    }
}

// The drivers' podium clips, shared by every driver model.
inline std::vector<characters::NamedClip> PodiumClips(const Model& driver) {
    std::vector<characters::NamedClip> clips;
    clips.push_back({"w_zwyciezca_cieszy1", skinned::MakeClip(driver, "w_zwyciezca_cieszy1", 0.8, 17, [](float t, Pose& p) {
                         const float jump = std::fabs(std::sin(t * kPi / 0.8f));
                         p.translations["Bip01"] = {0, 95 + 14 * jump, 0};
                         for (const char* side : {"L", "R"}) {
                             const std::string s = std::string("Bip01_") + side + "_";
                             p.angles[s + "Thigh"] = {-(1 - jump) * 30 * kDegrees, 0, 0};
                             p.angles[s + "Calf"] = {(1 - jump) * 50 * kDegrees, 0, 0};
                         }
                         ArmsUp(p, jump);
                     })});
    clips.push_back({"w_zwyciezca_cieszy", skinned::MakeClip(driver, "w_zwyciezca_cieszy", 1.0, 21,
                                                             [](float t, Pose& p) { Wave(p, t); })});
    clips.push_back({"w_podium_stoi", skinned::MakeClip(driver, "w_podium_stoi", 0.8, 17, [](float t, Pose& p) {
                         characters::Standing(p, 0);
                         Clap(p, 0.5f + 0.5f * std::cos(t * 2 * kPi / 0.4f));
                     })});
    return clips;
}

}  // namespace spectators
