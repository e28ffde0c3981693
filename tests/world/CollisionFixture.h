#pragma once
// The engine fixture with the collision subsystem wired as the program wires it: mesh objects
// loaded from their model files are found by segment queries and finders where they stand.
#include <string>

#include "collision/CollisionHooks.h"
#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "collision/MeshCollision.h"
#include "core/IntersectionTests.h"
#include "mesh/EMesh.h"
#include "mesh/MeshHooks.h"
#include "world/EngineFixture.h"

namespace test {

// The model of a quad with both faces, so that segments from either side meet it. Its material
// names a texture, which makes its faces ones that segments can hit.
inline std::string SolidQuad(const DV& a, const DV& b, const DV& c, const DV& d) {
    auto v = [](const DV& p) {
        return std::to_string(p.x) + ";" + std::to_string(p.y) + ";" + std::to_string(p.z) + ";";
    };
    return "xof 0303txt 0032\nMesh {\n 4;\n " + v(a) + ",\n " + v(b) + ",\n " + v(c) + ",\n " + v(d) +
           ";\n 2;\n 4;0,1,2,3;,\n 4;3,2,1,0;;\n MeshMaterialList {\n  1;\n  2;\n  0,0;;\n"
           "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"solid.tga\"; } }\n"
           " }\n}\n";
}

// The model of a closed box from its eight corners, numbered as GetBoxCorners numbers them, each
// face seen from both sides and textured as SolidQuad's, so that segments and box finders meet it.
inline std::string SolidBox(const DV (&corners)[8]) {
    std::string text = "xof 0303txt 0032\nMesh {\n 8;\n";
    for (int i = 0; i < 8; ++i)
        text += " " + std::to_string(corners[i].x) + ";" + std::to_string(corners[i].y) + ";" +
                std::to_string(corners[i].z) + (i < 7 ? ";,\n" : ";;\n");
    text += " 24;\n";
    for (int i = 0; i < 12; ++i) {
        const int* t = BoxFaceTriangles[i];
        text += " 3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";,\n";
        text += " 3;" + std::to_string(t[2]) + "," + std::to_string(t[1]) + "," + std::to_string(t[0]) + (i < 11 ? ";,\n" : ";;\n");
    }
    text += " MeshMaterialList {\n  1;\n  24;\n";
    for (int i = 0; i < 24; ++i) text += i < 23 ? "  0,\n" : "  0;;\n";
    text += "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"solid.tga\"; } }\n"
            " }\n}\n";
    return text;
}

// The segment tables and the collision records follow a mesh object that moved.
inline void FollowInCollision(EObjectSlot* o) {
    g_IntersectSegment.UpdateEngineObject(o);
    g_CollisionMgr.UpdateObject(o);
}

// Collision sees the engine's objects in use, their facts and their meshes' faces.
inline void InstallCollisionQueries() {
    g_CollisionHooks.objectFacts = [](EObjectSlot* o) { return o->CollisionFacts(); };
    g_CollisionHooks.objectGeometry = [](EObjectSlot* o, CollisionGeometry* out) {
        return o->Mesh() && MeshCollisionGeometry(*o->Mesh(), out);
    };
    g_CollisionHooks.forEachObject = [](void (*visit)(EObjectSlot*, void*), void* context) {
        for (EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed) visit(&o, context);
    };
}

// The hooks go, and the collision records with them, with the reset of the fixture's floor (the
// world's or one above it), which takes the collision and mesh floors' globals too.
inline void InstallCollisionHooks() {
    InstallCollisionQueries();
    g_MeshHooks.ownerPlacement = [](const EObjectSlot* o) {
        MeshOwnerPlacement placement;
        placement.position = o->m_vPosition;
        return placement;
    };
    g_MeshHooks.ownerTransformed = [](EObjectSlot* o, const DV&, const pmath::Quaternion&) { FollowInCollision(o); };
}

}  // namespace test
