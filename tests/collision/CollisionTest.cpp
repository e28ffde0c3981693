/*
 * Implements the collision fixture, whose objects live in the running test's deque and answer the
 * collision hooks through a file-level pointer that SetUp sets and TearDown clears, so hooks may
 * only fire between the two. AddMesh and AddSkinMesh fill a collider's geometry and facts, place
 * it, then register it with the collision manager and the segment tables. Place recomputes the
 * world facts and notifies both, and Remove unregisters from both and clears the facts. Cube and
 * Hill build triangle lists for the tests.
 */
#include "CollisionTest.h"

#include <algorithm>
#include <cmath>

#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "core/EConsole.h"
#include "core/IntersectionTests.h"

namespace test {

namespace {

// Points at the running test's m_objects. A deque, so references handed out by AddMesh stay valid
// as later objects are appended.
std::deque<FakeCollider>* g_objects = nullptr;

// A handle is the collider's own address, so casting back recovers it.
FakeCollider* Fake(EObjectSlot* o) { return reinterpret_cast<FakeCollider*>(o); }

void InstallHooks() {
    // A null handle answers with default facts rather than dereferencing.
    g_CollisionHooks.objectFacts = [](EObjectSlot* o) { return o ? Fake(o)->facts : CollisionObjectFacts{}; };
    g_CollisionHooks.objectGeometry = [](EObjectSlot* o, CollisionGeometry* out) {
        FakeCollider* f = Fake(o);
        out->vertices = reinterpret_cast<const uint8_t*>(f->vertices.data());
        out->vertexCount = static_cast<uint32_t>(f->vertices.size());
        out->stride = sizeof(DV);
        out->indices = f->faces.data();
        out->faceCount = static_cast<uint32_t>(f->faces.size() / 3);
        out->localMin = f->localMin;
        out->localMax = f->localMax;
        out->hasSubsetTable = f->hasSubsetTable;
        out->subsetCount = static_cast<uint32_t>(f->subsets.size());
        std::copy(f->subsets.begin(), f->subsets.end(), out->subsets);
        return true;
    };
    g_CollisionHooks.forEachObject = [](void (*visit)(EObjectSlot*, void*), void* context) {
        // Objects of kind NONE are not visited.
        for (FakeCollider& f : *g_objects)
            if (f.facts.kind != CollisionObjectFacts::NONE) visit(f.Handle(), context);
    };
}

}  // namespace

void FakeCollider::Place(const pmath::Matrix& world) {
    facts.world = world;
    // Only a 1 or 0 flag records whether the inverse exists.
    facts.worldInvertible = pmath::Inverse(world, &facts.inverseWorld) ? 1 : 0;
    // The centre is the local origin carried through the matrix.
    facts.centre = pmath::TransformPoint(DV{}, world);
    if (facts.kind == CollisionObjectFacts::MESH) {
        DV corners[8];
        // A mesh's world box comes from its local box's eight corners, and its radius from the
        // farthest transformed vertex.
        TransformBox(localMin, localMax, world, corners, &facts.worldMin, &facts.worldMax);
        facts.radiusSq = 0;
        for (const DV& v : vertices) {
            const DV d = pmath::TransformPoint(v, world) - facts.centre;
            facts.radiusSq = std::max(facts.radiusSq, pmath::Dot(d, d));
        }
        facts.radius = std::sqrt(facts.radiusSq);
    } else {
        const float r = facts.radius;
        facts.worldMin = facts.centre - DV{r, r, r};
        facts.worldMax = facts.centre + DV{r, r, r};
    }
    // Both are told after the facts are current, since they read them back through the hooks.
    g_IntersectSegment.UpdateEngineObject(Handle());
    g_CollisionMgr.UpdateObject(Handle());
}

std::vector<Triangle> FakeCollider::WorldTriangles() const {
    std::vector<Triangle> out;
    for (const Triangle& t : triangles)
        out.push_back({pmath::TransformPoint(t.a, facts.world), pmath::TransformPoint(t.b, facts.world),
                       pmath::TransformPoint(t.c, facts.world)});
    return out;
}

void CollisionTest::SetUp() {
    ConsoleLogTest::SetUp();
    g_objects = &m_objects;
    InstallHooks();
}

void CollisionTest::TearDown() {
    ConsoleLogTest::TearDown();
    g_objects = nullptr;
}

void CollisionTest::ResetGlobals() { ResetCollisionGlobals(); }

FakeCollider& CollisionTest::AddMesh(const std::vector<Triangle>& triangles, const pmath::Matrix& world,
                                     const std::vector<SubsetRun>& subsets, uint32_t flags, uint32_t flags2) {
    FakeCollider& f = m_objects.emplace_back();
    f.triangles = triangles;
    // Every triangle corner becomes a vertex of its own, so face i uses vertices 3i to 3i+2.
    for (const Triangle& t : triangles)
        for (const DV& v : {t.a, t.b, t.c}) {
            // The first vertex seeds the bounds, which start out unset.
            f.localMin = f.vertices.empty() ? v : LowerCorner(f.localMin, v);
            f.localMax = f.vertices.empty() ? v : UpperCorner(f.localMax, v);
            f.faces.push_back(static_cast<uint16_t>(f.vertices.size()));
            f.vertices.push_back(v);
        }
    const std::vector<SubsetRun> runs =
        subsets.empty() ? std::vector<SubsetRun>{{static_cast<uint32_t>(triangles.size()), 0, 0}} : subsets;
    uint32_t start = 0;
    for (uint32_t i = 0; i < runs.size(); ++i) {
        f.subsets.push_back({i, start, runs[i].faces, runs[i].textureId, runs[i].noIntersect});
        // Runs are laid end to end. Counts 250, 0, 200 start at 0, 250 and 250.
        start += runs[i].faces;
    }
    f.facts.kind = CollisionObjectFacts::MESH;
    f.facts.flags = flags;
    f.facts.flags2 = flags2;
    // The manager writes the collider's collision index and touch list head through this pointer.
    f.facts.indices = &f.indices;
    // Placed before registration, so the world facts exist when the manager first reads them.
    f.Place(world);
    g_CollisionMgr.AddObject(f.Handle());
    g_IntersectSegment.AddEngineObject(f.Handle());
    return f;
}

FakeCollider& CollisionTest::AddSkinMesh(const DV& position, float radius, uint32_t flags, uint32_t flags2) {
    FakeCollider& f = m_objects.emplace_back();
    f.facts.kind = CollisionObjectFacts::SKINMESH;
    f.facts.flags = flags;
    f.facts.flags2 = flags2;
    f.facts.indices = &f.indices;
    f.facts.radius = radius;
    f.facts.radiusSq = radius * radius;
    f.Place(Translation(position));
    g_CollisionMgr.AddObject(f.Handle());
    g_IntersectSegment.AddEngineObject(f.Handle());
    return f;
}

void CollisionTest::Remove(FakeCollider& object) {
    g_CollisionMgr.RemoveObject(object.Handle());
    g_IntersectSegment.RemoveEngineObject(object.Handle());
    // The deque entry stays, keeping references valid. Only its facts are cleared, so
    // forEachObject passes it by.
    object.facts = CollisionObjectFacts{};
}

bool CollisionTest::Logged(const std::string& line) const {
    const std::vector<std::string> lines = ConsoleLines();
    // Matches whole lines only, not substrings.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

pmath::Matrix Scaling(const DV& scale) {
    pmath::Matrix m = pmath::Identity();
    m.m[0][0] = scale.x;
    m.m[1][1] = scale.y;
    m.m[2][2] = scale.z;
    return m;
}

std::vector<Triangle> Cube(float h) {
    DV c[8];
    const DV min{-h, -h, -h}, max{h, h, h};
    GetBoxCorners(&min, &max, c);
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                          {3, 6, 2}, {3, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
    std::vector<Triangle> out;
    for (const auto& f : kFaces) out.push_back({c[f[0]], c[f[1]], c[f[2]]});
    return out;
}

// Vertex (i, k) sits at x = i*size and z = k*size, with height 3 sin(0.3x) cos(0.2z). Hill(40,
// 2.5) gives 3,200 faces over 0 to 100.
std::vector<Triangle> Hill(int cells, float size) {
    auto at = [&](int i, int k) {
        const float x = i * size, z = k * size;
        return DV{x, 3.0f * std::sin(x * 0.3f) * std::cos(z * 0.2f), z};
    };
    std::vector<Triangle> out;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            // Each square is split along its diagonal from (i, k) to (i+1, k+1).
            out.push_back({at(i, k), at(i, k + 1), at(i + 1, k + 1)});
            out.push_back({at(i, k), at(i + 1, k + 1), at(i + 1, k)});
        }
    return out;
}

}  // namespace test
