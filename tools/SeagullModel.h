#pragma once
// The demo game's seagull: a slim body with a head, beak and tail and two-jointed wings on
// "Bone" nodes, made in centimetres at ten times a gull's size (the game scales it down), y up,
// facing +z. It flaps ("leci") and glides with its wings held out, rocking gently ("szybuje").
#include <cmath>
#include <string>
#include <vector>

#include "tools/CharacterModels.h"
#include "tools/SkinnedModel.h"

namespace birds {

using characters::kDegrees;
using characters::kPi;
using characters::NamedClip;
using skinned::Influence;
using skinned::Model;
using skinned::Part;
using skinned::Pose;
using skinned::Vec3;

// The textures of the white plumage and the grey wing tops, and of the yellow beak.
inline const std::vector<std::string> kSeagullTextures = {"mewa_piora.tga", "mewa_skrzydla.tga", "mewa_dziob.tga"};

inline Model Seagull() {
    Model m;
    m.unit = 0.01f;
    const int root = m.AddBone("Bone_mewa", -1, {0, 0, 0});
    const int body = m.AddBone("Bone_body", root, {0, 0, 0});
    const int head = m.AddBone("Bone_head", body, {0, 80, 450});
    m.AddBone("Bone_beak", head, {0, 0, 200});
    m.AddBone("Bone_tail", body, {0, 20, -400});
    for (const char* side : {"l", "r"}) {
        const float x = side[0] == 'l' ? -1.0f : 1.0f;
        const std::string s = std::string("Bone_") + side + "_";
        const int wing = m.AddBone(s + "wing", body, {120 * x, 60, 60});
        const int tip = m.AddBone(s + "wingtip", wing, {380 * x, 0, 0});
        m.AddBone(s + "wingnub", tip, {380 * x, 0, -80});
    }
    Part p;
    p.name = "mewa_body";
    p.frame = root;
    p.textures = kSeagullTextures;
    enum { PLUMAGE, WINGS, BEAK };
    auto at = [&](const char* bone) { return m.BindPosition(m.Find(bone)); };
    auto rigid = [&](const std::string& bone) { return std::vector<Influence>{{m.Find(bone), 1.0f}}; };
    p.Limb(at("Bone_body") + Vec3{0, 0, -250}, at("Bone_body") + Vec3{0, 40, 350}, 110, 110, PLUMAGE,
           rigid("Bone_body"), rigid("Bone_body"));
    p.Limb(at("Bone_head") + Vec3{0, -30, -100}, at("Bone_head") + Vec3{0, 0, 100}, 70, 75, PLUMAGE,
           rigid("Bone_head"), rigid("Bone_head"));
    p.Limb(at("Bone_head") + Vec3{0, -10, 90}, at("Bone_beak"), 20, 18, BEAK, rigid("Bone_beak"), rigid("Bone_beak"));
    p.Limb(at("Bone_tail") + Vec3{0, 0, 150}, at("Bone_tail") + Vec3{0, 0, -150}, 90, 15, PLUMAGE,
           rigid("Bone_tail"), rigid("Bone_tail"));
    for (const char* side : {"l", "r"}) {
        const std::string s = std::string("Bone_") + side + "_";
        // Broad and flat: the wing's width runs along z, its thin side along y.
        p.Limb(at((s + "wing").c_str()), at((s + "wingtip").c_str()), 12, 170, WINGS, rigid(s + "wing"),
               rigid(s + "wing"));
        p.Limb(at((s + "wingtip").c_str()), at((s + "wingnub").c_str()), 10, 110, WINGS, rigid(s + "wingtip"),
               rigid(s + "wingtip"));
    }
    m.parts.push_back(p);
    return m;
}

// Wings raised (positive) or lowered by the angle: the left wing rolls one way, the right the other.
inline void Wings(Pose& p, float shoulder, float tip) {
    p.angles["Bone_l_wing"] = {0, 0, -shoulder};
    p.angles["Bone_r_wing"] = {0, 0, shoulder};
    p.angles["Bone_l_wingtip"] = {0, 0, -tip};
    p.angles["Bone_r_wingtip"] = {0, 0, tip};
}

inline std::vector<NamedClip> SeagullClips(const Model& m) {
    std::vector<NamedClip> clips;
    clips.push_back({"leci", skinned::MakeClip(m, "leci", 0.6, 13, [](float t, Pose& p) {
                         const float beat = std::sin(t * 2 * kPi / 0.6f);
                         Wings(p, beat * 40 * kDegrees, beat * 20 * kDegrees);
                         p.angles["Bone_body"] = {beat * 3 * kDegrees, 0, 0};
                     })});
    clips.push_back({"szybuje", skinned::MakeClip(m, "szybuje", 2.0, 21, [](float t, Pose& p) {
                         const float rock = std::sin(t * 2 * kPi / 2.0f);
                         Wings(p, 8 * kDegrees, -6 * kDegrees);
                         p.angles["Bone_body"] = {0, 0, rock * 6 * kDegrees};
                         p.angles["Bone_tail"] = {rock * 5 * kDegrees, 0, 0};
                     })});
    return clips;
}

}  // namespace birds
