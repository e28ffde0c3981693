// The engine's own rigid bodies: 20 piles of five loose boxes, each box resting on the one below,
// stand on a gently rolling ground for 10 simulated seconds, so that most contacts are between
// bodies. The counter "realtime" is simulated seconds per wall second, "awake" the bodies still
// moving at the end and "top" the mean height of the piles' top boxes (a pile that stands keeps
// it near 4.5 box heights). Five repetitions, compared by median, as the machine is shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <vector>

#include "collision/ECollisionMgr.h"
#include "collision/ECollisionObject.h"
#include "collision/ERigidBodySimulation.h"
#include "collision/RigidBodyHooks.h"
#include "collision/RigidBodyParametersMgr.h"
#include "core/IntersectionTests.h"
#include "platform/os/Files.h"

namespace {

// An engine object as the collision and rigid-body hooks see it.
struct Object {
    // Filled in by Place from the fields below. The collision hook hands out a copy of it only
    // while inCollision is set.
    CollisionObjectFacts facts;
    CollisionIndices indices;
    std::vector<DV> vertices;
    std::vector<uint16_t> faces;
    DV localMin, localMax;
    DV position;
    // The rotation as x, y, z, w, starting with no turn. Place and the rigid-body hooks read and
    // write all four values.
    double q[4] = {0, 0, 0, 1};
    DV scale{1, 1, 1};
    RigidBodyPhysicsParams params;
    bool inCollision = false;

    // The handle is the object's own address, so every hook casts it back to Object. The object
    // must not move while its handle is registered.
    EObjectSlot* Handle() { return reinterpret_cast<EObjectSlot*>(this); }
    // Rebuilds the world facts from position, q and scale. Call it before registering the object
    // and again after every move.
    void Place() {
        const double x = q[0], y = q[1], z = q[2], w = q[3];
        const double R[9] = {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z,     2 * x * z + 2 * w * y,
                             2 * x * y + 2 * w * z,     1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x,
                             2 * x * z - 2 * w * y,     2 * y * z + 2 * w * x,     1 - 2 * x * x - 2 * y * y};
        const float s[3] = {scale.x, scale.y, scale.z};
        pmath::Matrix& m = facts.world;
        m = pmath::Identity();
        // Row i of the 3x3 part is column i of the rotation, times that axis's scale. The
        // translation goes in row 3, so points are transformed as row vectors.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(s[i] * R[j * 3 + i]);
        m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
        facts.worldInvertible = pmath::Inverse(m, &facts.inverseWorld) ? 1 : 0;
        DV corners[8];
        // The world box bounds the eight transformed corners of the local box, so a turned box
        // gets a world box larger than itself.
        TransformBox(localMin, localMax, m, corners, &facts.worldMin, &facts.worldMax);
        facts.centre = position;
        // The radius is half the world box's diagonal. For example, an unturned 32-unit box gives
        // a half of (16, 16, 16), a radiusSq of 768 and a radius of about 27.7.
        const DV half = (facts.worldMax - facts.worldMin) * 0.5f;
        facts.radiusSq = half.x * half.x + half.y * half.y + half.z * half.z;
        facts.radius = std::sqrt(facts.radiusSq);
    }
};

// A deque keeps each element's address when emplace_back adds to its end, and the handles rely on
// that. Only clear() drops the elements.
std::deque<Object> g_objects;

// Each triangle corner becomes a vertex of its own, numbered in order, so the faces read 0, 1, 2,
// 3 and so on. The 16-bit indices limit a mesh to 65,536 corners. The local box starts at the
// first corner and grows with each later one; with no corners it stays at its default.
Object& AddMeshObject(const std::vector<DV>& triangleCorners, uint32_t flags) {
    Object& o = g_objects.emplace_back();
    for (const DV& v : triangleCorners) {
        o.localMin = o.vertices.empty() ? v : LowerCorner(o.localMin, v);
        o.localMax = o.vertices.empty() ? v : UpperCorner(o.localMax, v);
        o.faces.push_back(static_cast<uint16_t>(o.vertices.size()));
        o.vertices.push_back(v);
    }
    o.facts.kind = CollisionObjectFacts::MESH;
    o.facts.flags = flags;
    o.facts.indices = &o.indices;
    return o;
}

// Makes one triangle for each entry of BoxFaceTriangles, with corners taken from a unit box
// centred on the origin. The scale given at creation sets the real size.
std::vector<DV> UnitCube() {
    DV c[8];
    const DV min{-0.5f, -0.5f, -0.5f}, max{0.5f, 0.5f, 0.5f};
    GetBoxCorners(&min, &max, c);
    std::vector<DV> out;
    for (const auto& f : BoxFaceTriangles)
        for (int k : f) out.push_back(c[k]);
    return out;
}

// Builds a grid of cells x cells squares of side size, two triangles each, centred on the origin.
// With 24 cells of 40 the ground spans -480 to 480 on x and z. Its height,
// height*sin(0.02x)*cos(0.015z), stays within plus or minus height.
std::vector<DV> Hill(int cells, float size, float height) {
    auto at = [&](int i, int k) {
        const float x = (i - cells / 2) * size, z = (k - cells / 2) * size;
        return DV{x, height * std::sin(x * 0.02f) * std::cos(z * 0.015f), z};
    };
    std::vector<DV> out;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k)
            for (const DV& v : {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i + 1, k)})
                out.push_back(v);
    return out;
}

void InstallHooks() {
    // A null handle, or an object not registered for collision, gives empty facts.
    g_CollisionHooks.objectFacts = [](EObjectSlot* o) {
        Object* object = reinterpret_cast<Object*>(o);
        return object && object->inCollision ? object->facts : CollisionObjectFacts{};
    };
    g_CollisionHooks.objectGeometry = [](EObjectSlot* o, CollisionGeometry* out) {
        Object* object = reinterpret_cast<Object*>(o);
        out->vertices = reinterpret_cast<const uint8_t*>(object->vertices.data());
        out->vertexCount = static_cast<uint32_t>(object->vertices.size());
        out->stride = sizeof(DV);
        out->indices = object->faces.data();
        out->faceCount = static_cast<uint32_t>(object->faces.size() / 3);
        out->localMin = object->localMin;
        out->localMax = object->localMax;
        out->hasSubsetTable = 0;
        return true;
    };
    // Only registered objects are visited, so objects left in the deque after deleteObject are
    // skipped.
    g_CollisionHooks.forEachObject = [](void (*visit)(EObjectSlot*, void*), void* context) {
        for (Object& o : g_objects)
            if (o.inCollision) visit(o.Handle(), context);
    };
    // The names and the last argument are ignored. Each mesh the simulation asks for is a unit
    // cube scaled by scale, placed and registered at once.
    g_RigidBodyHooks.createMeshObject = [](const char*, const char*, const DV& position, const double* q,
                                           const DV& scale, uint32_t flags, uint32_t) -> EObjectSlot* {
        Object& o = AddMeshObject(UnitCube(), flags);
        o.position = position;
        std::copy(q, q + 4, o.q);
        o.scale = scale;
        o.Place();
        o.inCollision = true;
        g_CollisionMgr.AddObject(o.Handle());
        return o.Handle();
    };
    // The Object itself stays in g_objects until the next clear; only its registration ends.
    g_RigidBodyHooks.deleteObject = [](EObjectSlot* o) {
        g_CollisionMgr.RemoveObject(o);
        reinterpret_cast<Object*>(o)->inCollision = false;
    };
    g_RigidBodyHooks.objectFacts = [](EObjectSlot* o, RigidBodyObjectFacts* out) {
        Object* object = reinterpret_cast<Object*>(o);
        out->isMesh = true;
        out->name = "box";
        out->meshFileName = "models\\box.x";
        out->position = object->position;
        std::copy(object->q, object->q + 4, out->q);
        out->scale = object->scale;
        out->localMin = object->localMin;
        out->localMax = object->localMax;
        // The simulation gets a pointer into the Object, so the params set in BuildPiles reach it.
        out->params = &object->params;
        return true;
    };
    g_RigidBodyHooks.setTransform = [](EObjectSlot* o, const DV& position, const double* q) {
        Object* object = reinterpret_cast<Object*>(o);
        object->position = position;
        std::copy(q, q + 4, object->q);
        object->Place();
        // An unregistered object still moves, but the collision manager is told only about
        // registered ones.
        if (object->inCollision) g_CollisionMgr.UpdateObject(o);
    };
}

constexpr int kPiles = 20;
constexpr int kPileHeight = 5;
constexpr float kBox = 32.0f;

// A pile's boxes stand each a little above the one below and turned a little, so that they
// settle onto each other.
void BuildPiles(std::vector<Object*>& tops) {
    // The ground is registered with the collision manager but is given no body.
    Object& ground = AddMeshObject(Hill(24, 40.0f, 1.0f), 0x5);
    ground.Place();
    ground.inCollision = true;
    g_CollisionMgr.AddObject(ground.Handle());
    for (int p = 0; p < kPiles; ++p)
        for (int level = 0; level < kPileHeight; ++level) {
            // A box has no triangles of its own here. Its local box, position, turn and params
            // reach the simulation through the objectFacts hook.
            Object& box = AddMeshObject({}, 0);
            box.localMin = {-kBox / 2, -kBox / 2, -kBox / 2};
            box.localMax = {kBox / 2, kBox / 2, kBox / 2};
            // The piles stand on a 5 x 4 grid, 96 units apart, leaving 64 units between
            // neighbours: x runs from -192 to 192 and z from -192 to 96. Level 0 is centred at 18,
            // so its bottom is 2 units above the hill's highest point of 1. Each level above is
            // 32.5 higher, so the top box starts at 148, which is 4.625 box heights.
            box.position = {static_cast<float>((p % 5 - 2) * 3 * kBox), 2.0f + kBox / 2 + level * (kBox + 0.5f),
                            static_cast<float>((p / 5 - 2) * 3 * kBox)};
            // Turns each level 0.05 radians more about the vertical axis, using a half-angle
            // quaternion; level 4 ends up turned 0.2.
            const double turn = 0.05 * level;
            box.q[1] = std::sin(turn / 2);
            box.q[3] = std::cos(turn / 2);
            box.params.m_uBodyKind = 1;
            // A box whose body could not be added stays without one, but it is still counted as a
            // top.
            if (ERigidBodyPhysics* body = g_RigidBodySimulation.AddBody(box.Handle())) body->Activate();
            if (level == kPileHeight - 1) tops.push_back(&box);
        }
}

void BM_PilesRest(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "rigid_body_bench";
    std::filesystem::create_directories(dir);
    plat::SetStartDirectory(dir);
    InstallHooks();
    constexpr double kSimulated = 10.0;
    constexpr double kFrame = 1.0 / 60;
    double wall = 0;
    std::vector<Object*> tops;
    for (auto _ : state) {
        // Teardown and rebuild are kept out of the timing. The simulation shuts down before the
        // objects it holds handles to are cleared, and each registered object leaves the collision
        // manager before the deque is emptied.
        state.PauseTiming();
        g_RigidBodySimulation.Shutdown();
        for (Object& o : g_objects)
            if (o.inCollision) g_CollisionMgr.RemoveObject(o.Handle());
        g_objects.clear();
        tops.clear();
        g_RigidBodySimulation.Init();
        BuildPiles(tops);
        state.ResumeTiming();
        // The wall time covers only the Update loop, because the realtime counter needs it in
        // seconds.
        const auto start = std::chrono::steady_clock::now();
        // Runs fixed steps of a sixtieth of a second, kSimulated / kFrame of them, truncated to an
        // int.
        for (int frame = 0; frame < static_cast<int>(kSimulated / kFrame); ++frame) g_RigidBodySimulation.Update(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double top = 0;
    // The top heights are read only after the last iteration, in box heights.
    for (const Object* o : tops) top += o->position.y / kBox;
    state.counters["realtime"] = kSimulated * static_cast<double>(state.iterations()) / wall;
    // Read after the last iteration, before the final shutdown.
    state.counters["awake"] = g_RigidBodySimulation.m_uActiveBodies;
    state.counters["top"] = tops.empty() ? 0 : top / static_cast<double>(tops.size());
    // The same teardown as before each iteration, and then the temporary start directory is
    // removed.
    g_RigidBodySimulation.Shutdown();
    for (Object& o : g_objects)
        if (o.inCollision) g_CollisionMgr.RemoveObject(o.Handle());
    g_objects.clear();
    std::filesystem::remove_all(dir);
}

}  // namespace

// Each repetition is a fresh call with one iteration, so the hooks are reinstalled and the piles
// rebuilt every time.
BENCHMARK(BM_PilesRest)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
