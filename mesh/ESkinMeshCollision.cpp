/*
 * Keeps a model's collision elements (spheres, cylinders and prefab meshes) and tests segments
 * against them per instance. ESkinMeshCollision reads the elements from collisions.txt, or from
 * physics.txt when that file is missing, fills mesh elements with prefab vertices and can write
 * them back in the collisions.txt format. ESkinMeshCollisionSet binds one instance by pointing
 * each element at the combined matrix of its named node. UpdateWorld must run after those matrices
 * change and before TestSegment, which uses the centres, ends, world vertices and boxes it stores.
 * The set keeps pointers into the model's elements and the instance's nodes, so both must outlive
 * it.
 */
#include "mesh/ESkinMeshCollision.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/FaultTable.h"
#include "core/GeometryHelpers.h"
#include "core/IntersectionTests.h"
#include "core/SegmentHit.h"
#include "core/StringHelpers.h"
#include "mesh/EMeshMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/MeshHooks.h"
#include "mesh/SkinMeshPrint.h"
#include "platform/os/Files.h"

namespace {

// Counted once per element in Add and removed once per element in Clear.
constexpr const char* kElementTag = "pElement";
constexpr int kCollisionLineLength = 2000;

// The line's first word and the rest after it, both without surrounding blanks.
void SplitKeyword(const char* line, std::string& keyword, std::string& value) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    keyword.assign(start, p);
    while (*p == ' ' || *p == '\t') ++p;
    value = p;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' || value.back() == '\n'))
        value.pop_back();
}

// Each number starts where the previous one stopped; missing numbers read as 0, so "1 2" gives
// (1,2,0).
DV ThreeNumbers(const std::string& text) {
    char* end = nullptr;
    DV v;
    v.x = std::strtof(text.c_str(), &end);
    v.y = std::strtof(end, &end);
    v.z = std::strtof(end, &end);
    return v;
}

// Every line of a text file.
template <class Visit>
bool ForEachLine(const char* path, Visit&& visit) {
    // False only when the file cannot be opened; a visitor that stops early still yields true.
    FILE* f = OpenBounded(path, "rt");
    if (!f) return false;
    std::vector<char> line(kCollisionLineLength + 1);
    // fgets takes at most kCollisionLineLength-1 characters per call, so a longer line reaches the
    // visitor as several lines.
    while (std::fgets(line.data(), kCollisionLineLength, f))
        if (!visit(line.data())) break;
    std::fclose(f);
    return true;
}

DV Min(const DV& a, const DV& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
DV Max(const DV& a, const DV& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Keeps the hit when it is the first or nearer than the one held.
void Offer(SkinMeshHit& hit, EObjectSlot* owner, const SkinMeshSegment& s, const DV& point, float distance,
           const strSkinMeshCollisionElement& e) {
    // Only a strictly shorter distance replaces the held hit, so on a tie the earlier element
    // wins.
    if (hit.m_bHit && distance >= hit.m_fDistance) return;
    hit.m_bHit = 1;
    hit.m_pObject = owner;
    hit.m_vPoint = point;
    hit.m_fDistance = distance;
    // The normal is the segment's direction reversed and scaled to length 1; a zero-length segment
    // divides by 1 instead.
    hit.m_vNormal = s.direction * (-1.0f / (s.length == 0.0f ? 1.0f : s.length));
    CopyBounded(hit.m_szNodeName, e.szNodeName);
    CopyBounded(hit.m_szHitZoneName, e.szHitZoneName);
}

}  // namespace

// ---- Model elements -------------------------------------------------------------------------------

ESkinMeshCollision::~ESkinMeshCollision() { Clear(); }

strSkinMeshCollisionElement* ESkinMeshCollision::Add(uint32_t kind, const char* name) {
    // unique_ptr keeps each element at a fixed address as the vector grows, which pointers handed
    // out by the model rely on.
    auto& e = m_Elements.emplace_back(std::make_unique<strSkinMeshCollisionElement>());
    g_Debug.AddAlloc(kElementTag);
    e->uKind = kind;
    CopyBounded(e->szName, name);
    return e.get();
}

bool ESkinMeshCollision::ReadCollisionsFile(const char* path) {
    // current is the element opened by the last kind keyword; property lines before any kind are
    // ignored, and so is a property that does not suit current's kind.
    strSkinMeshCollisionElement* current = nullptr;
    return ForEachLine(path, [&](const char* line) {
        std::string keyword, value;
        SplitKeyword(line, keyword, value);
        const char* k = keyword.c_str();
        uint32_t kind = 0;
        if (StrICmp(k, "sphere") == 0) kind = ELEMENT_SPHERE;
        else if (StrICmp(k, "cylinder") == 0) kind = ELEMENT_CYLINDER;
        else if (StrICmp(k, "mesh") == 0) kind = ELEMENT_MESH;
        if (kind) {
            // At the limit, reading stops after a message; the elements already read stay, and the
            // call still returns true, so physics.txt is not tried.
            if (m_Elements.size() >= MAX_SKINMESH_COLLISIONS_ELEMENTS) {
                g_Console.Print("ERROR in ESkinMeshCollision: iNumCollisionElements>=MAX_SKINMESH_COLLISIONS_ELEMENTS");
                SkinMeshPrint("filename: %s", path);
                return false;
            }
            // The rest of the line names the element: "sphere head" makes a sphere called head.
            current = Add(kind, value.c_str());
            return true;
        }
        if (!current) return true;
        const uint32_t is = current->uKind;
        // hit_zone_name applies to every kind, while cylinders put their start and finish nodes in
        // szNodeName and szFinishNodeName and their thickness in dRadius, and meshes put their tie
        // node in szNodeName.
        if (StrICmp(k, "hit_zone_name") == 0) CopyBounded(current->szHitZoneName, value);
        else if (StrICmp(k, "node_name") == 0 && is == ELEMENT_SPHERE) CopyBounded(current->szNodeName, value);
        else if (StrICmp(k, "start_node_name") == 0 && is == ELEMENT_CYLINDER) CopyBounded(current->szNodeName, value);
        else if (StrICmp(k, "finish_node_name") == 0 && is == ELEMENT_CYLINDER) CopyBounded(current->szFinishNodeName, value);
        else if (StrICmp(k, "tie_node_name") == 0 && is == ELEMENT_MESH) CopyBounded(current->szNodeName, value);
        else if (StrICmp(k, "prefab_filename") == 0 && is == ELEMENT_MESH) CopyBounded(current->szPrefabFileName, value);
        else if (StrICmp(k, "radius") == 0 && is == ELEMENT_SPHERE) current->dRadius = std::strtod(value.c_str(), nullptr);
        else if (StrICmp(k, "thickness") == 0 && is == ELEMENT_CYLINDER) current->dRadius = std::strtod(value.c_str(), nullptr);
        else if (StrICmp(k, "translation") == 0 && is == ELEMENT_MESH) current->vTranslation = ThreeNumbers(value);
        else if (StrICmp(k, "rotation") == 0 && is == ELEMENT_MESH) {
            current->vRotation = ThreeNumbers(value);
            // The angles follow the description order: y as yaw, x as pitch, z as roll.
            current->mRotation = DescriptionRotation(current->vRotation.x, current->vRotation.y, current->vRotation.z);
        }
        return true;
    });
}

bool ESkinMeshCollision::ReadPhysicsFile(const char* path) {
    return ForEachLine(path, [&](const char* line) {
        char node[128] = {}, zone[64] = {};
        long count = 0;
        double radius = 0.0;
        // A line needs a node name and a count above 0; "spine 1 0.3 torso" makes a sphere named
        // sphere_spine with radius 0.3 in zone torso.
        if (std::sscanf(line, "%127s %ld %lf %63s", node, &count, &radius, zone) < 2 || count <= 0) return true;
        if (m_Elements.size() >= MAX_SKINMESH_COLLISIONS_ELEMENTS) {
            g_Console.Print("ERROR in ESkinMeshCollision: iNumCollisionElements>=MAX_SKINMESH_COLLISIONS_ELEMENTS");
            SkinMeshPrint("filename: %s", path);
            return false;
        }
        strSkinMeshCollisionElement* e = Add(ELEMENT_SPHERE, (std::string("sphere_") + node).c_str());
        CopyBounded(e->szNodeName, node);
        CopyBounded(e->szHitZoneName, zone);
        e->dRadius = radius;
        return true;
    });
}

void ESkinMeshCollision::LoadPrefabs(const char* modelPath) {
    for (auto& e : m_Elements) {
        if (e->uKind != ELEMENT_MESH) continue;
        // A prefab the mesh manager lacks is logged and the element keeps no vertices, so
        // UpdateWorld and TestSegment skip it.
        const int32_t index = g_MeshMgr.GetMesh(e->szPrefabFileName);
        const xfile::Mesh* mesh = index < 0 ? nullptr : g_MeshMgr.GetMeshObject(index);
        if (!mesh) {
            SkinMeshPrint("ERROR in SkinMeshCollisions: SkinMesh=%s", modelPath);
            SkinMeshPrint("Collision Element Prefab Not Found: %s", e->szPrefabFileName);
            continue;
        }
        // Vertices are expanded per face index, three per face, so face f owns entries 3f to 3f+2;
        // only the first three floats of each vertex are read as its position.
        e->vVerticesLocalSpace.clear();
        const uint32_t stride = mesh->GetNumBytesPerVertex();
        for (uint32_t i = 0; i < mesh->GetNumFaces() * 3; ++i) {
            const float* p = reinterpret_cast<const float*>(mesh->VertexData() + mesh->IndexData()[i] * stride);
            e->vVerticesLocalSpace.push_back({p[0], p[1], p[2]});
        }
        // A prefab with no faces is logged too.
        if (e->vVerticesLocalSpace.empty()) {
            SkinMeshPrint("Skin Mesh Collisions: %s", modelPath);
            SkinMeshPrint("Collision Element Prefab Name: %s", e->szPrefabFileName);
            g_Console.Print("There's no vertices!");
        }
    }
}

// Writes the keywords ReadCollisionsFile reads, with a blank line after each element; mesh
// rotation is written as the stored angles.
void ESkinMeshCollision::Write(FILE* f) const {
    for (const auto& e : m_Elements) {
        switch (e->uKind) {
            case ELEMENT_SPHERE:
                std::fprintf(f, "sphere %s\nnode_name %s\nhit_zone_name %s\nradius %lf\n", e->szName, e->szNodeName,
                             e->szHitZoneName, e->dRadius);
                break;
            case ELEMENT_CYLINDER:
                std::fprintf(f, "cylinder %s\nstart_node_name %s\nfinish_node_name %s\nhit_zone_name %s\nthickness %lf\n",
                             e->szName, e->szNodeName, e->szFinishNodeName, e->szHitZoneName, e->dRadius);
                break;
            // Any kind other than sphere or cylinder is written as a mesh.
            default:
                std::fprintf(f, "mesh %s\nprefab_filename %s\ntie_node_name %s\nhit_zone_name %s\n", e->szName,
                             e->szPrefabFileName, e->szNodeName, e->szHitZoneName);
                std::fprintf(f, "translation %f %f %f\nrotation %f %f %f\n", e->vTranslation.x, e->vTranslation.y,
                             e->vTranslation.z, e->vRotation.x, e->vRotation.y, e->vRotation.z);
                break;
        }
        std::fprintf(f, "\n");
    }
}

void ESkinMeshCollision::Clear() {
    // One count is removed per element before the list empties, balancing Add.
    for (size_t i = 0; i < m_Elements.size(); ++i) g_Debug.RemoveAlloc(kElementTag);
    m_Elements.clear();
}

// ---- Instance set ---------------------------------------------------------------------------------

SkinMeshSegment SkinMeshSegment::Between(const DV& start, const DV& end) {
    SkinMeshSegment s;
    s.start = start;
    s.end = end;
    s.direction = end - start;
    // direction is not normalised, so the point at t in 0..1 is start + direction·t; the box of
    // both ends serves for quick rejection.
    s.length = pmath::Length(s.direction);
    s.boxMin = Min(start, end);
    s.boxMax = Max(start, end);
    return s;
}

void ESkinMeshCollisionSet::Bind(EObjectSlot* owner, const ESkinMesh& instance, const ESkinMeshCollision& model) {
    // Rebinding starts from an empty set.
    Clear();
    m_pOwner = owner;
    m_pModel = &model;
    auto node = [&](const char* name) -> const pmath::Matrix* {
        // Elements hold the address of the node's combined matrix, so they follow the instance's
        // pose without rebinding.
        if (const ESkinMesh::strNode* n = instance.FindNode(name)) return &n->mCombined;
        // Every instance of the model binds its elements: a node it lacks is said once.
        const std::string saying = std::string("no collision node ") + name + " in " +
                                   (instance.m_pSkinMeshBase ? instance.m_pSkinMeshBase->m_szKeyPath : g_MeshHooks.ownerName(owner));
        // Keyed on node name and model, so the message appears once per pair however many
        // instances bind; later misses give null silently.
        if (!g_RunFaults.FirstTime(saying)) return nullptr;
        g_Console.Print("ERROR in SkinMeshCollisions: Node not found!");
        if (instance.m_pSkinMeshBase) SkinMeshPrint("skin mesh: %s", instance.m_pSkinMeshBase->m_szKeyPath);
        else SkinMeshPrint("object name: %s", g_MeshHooks.ownerName(owner));
        SkinMeshPrint("bad node name: %s", name);
        return nullptr;
    };
    for (uint32_t i = 0; i < model.Count(); ++i) {
        const strSkinMeshCollisionElement& e = model.Element(i);
        if (e.uKind == ELEMENT_SPHERE) {
            // A missing node leaves a null pointer; UpdateWorld and TestSegment then skip the
            // element instead of the bind failing.
            m_Spheres.push_back({{}, e.dRadius, {}, {}, node(e.szNodeName), &e});
        } else if (e.uKind == ELEMENT_CYLINDER) {
            m_Capsules.push_back({{}, {}, e.dRadius, {}, {}, node(e.szNodeName), node(e.szFinishNodeName), &e});
        } else {
            BoundMesh& m = m_Meshes.emplace_back();
            // World vertices start as a copy of the local ones, with one box slot per three
            // vertices.
            m.vVerticesWorldSpace = e.vVerticesLocalSpace;
            m.vFacesAABBmin.resize(e.vVerticesLocalSpace.size() / 3);
            m.vFacesAABBmax.resize(e.vVerticesLocalSpace.size() / 3);
            m.tieNode = node(e.szNodeName);
            m.element = &e;
        }
    }
}

bool ESkinMeshCollisionSet::UpdateWorld(DV* boxMin, DV* boxMax) {
    bool any = false;
    DV lo, hi;
    auto grow = [&](const DV& a, const DV& b) {
        // The first contributing box sets lo and hi; later ones widen them.
        lo = any ? Min(lo, a) : a;
        hi = any ? Max(hi, b) : b;
        any = true;
    };
    // An element with a node that is missing stays where it is and out of the box: it is never hit.
    for (BoundSphere& s : m_Spheres) {
        if (!s.node) continue;
        const auto r = static_cast<float>(s.radius);
        // The centre is the translation of the node's matrix; radius 0.5 at (1,2,3) gives a box
        // from (0.5,1.5,2.5) to (1.5,2.5,3.5).
        s.centre = pmath::TranslationOf(*s.node);
        s.boxMin = s.centre - DV{r, r, r};
        s.boxMax = s.centre + DV{r, r, r};
        grow(s.boxMin, s.boxMax);
    }
    for (BoundCapsule& c : m_Capsules) {
        if (!c.startNode || !c.finishNode) continue;
        const auto t = static_cast<float>(c.thickness);
        c.start = pmath::TranslationOf(*c.startNode);
        c.end = pmath::TranslationOf(*c.finishNode);
        // The box of both ends, grown by the thickness on each side.
        c.boxMin = Min(c.start, c.end) - DV{t, t, t};
        c.boxMax = Max(c.start, c.end) + DV{t, t, t};
        grow(c.boxMin, c.boxMax);
    }
    for (BoundMesh& m : m_Meshes) {
        if (!m.tieNode || m.vFacesAABBmin.empty()) continue;
        const strSkinMeshCollisionElement& e = *m.element;
        // The element's rotation with its translation put in the last row is applied before the
        // tie node's matrix.
        pmath::Matrix placement = e.mRotation;
        placement.m[3][0] = e.vTranslation.x;
        placement.m[3][1] = e.vTranslation.y;
        placement.m[3][2] = e.vTranslation.z;
        const pmath::Matrix world = placement * *m.tieNode;
        for (size_t v = 0; v < e.vVerticesLocalSpace.size(); ++v)
            m.vVerticesWorldSpace[v] = pmath::TransformPoint(e.vVerticesLocalSpace[v], world);
        for (size_t f = 0; f < m.vFacesAABBmin.size(); ++f) {
            const DV* t = &m.vVerticesWorldSpace[f * 3];
            m.vFacesAABBmin[f] = Min(Min(t[0], t[1]), t[2]);
            m.vFacesAABBmax[f] = Max(Max(t[0], t[1]), t[2]);
            // The mesh box is the union of its face boxes, seeded by face 0.
            m.boxMin = f == 0 ? m.vFacesAABBmin[f] : Min(m.boxMin, m.vFacesAABBmin[f]);
            m.boxMax = f == 0 ? m.vFacesAABBmax[f] : Max(m.boxMax, m.vFacesAABBmax[f]);
        }
        grow(m.boxMin, m.boxMax);
    }
    // Without any bound element the out-parameters stay untouched and false is returned.
    if (any) {
        *boxMin = lo;
        *boxMax = hi;
    }
    return any;
}

void ESkinMeshCollisionSet::TestSegment(const SkinMeshSegment& s, SkinMeshHit& hit) const {
    for (const BoundSphere& e : m_Spheres) {
        float t = 0.0f;
        // Each shape is first rejected by box against the segment's box; a sphere's distance runs
        // from the segment start to the hit point.
        if (!e.node || !BoxesMeet(s.boxMin, s.boxMax, e.boxMin, e.boxMax) ||
            !SegmentSphereHit(&s.start, &s.end, &e.centre, static_cast<float>(e.radius), &t))
            continue;
        const DV point = s.start + s.direction * t;
        Offer(hit, m_pOwner, s, point, pmath::Length(point - s.start), *e.element);
    }
    for (const BoundCapsule& e : m_Capsules) {
        if (!e.startNode || !e.finishNode || !BoxesMeet(s.boxMin, s.boxMax, e.boxMin, e.boxMax)) continue;
        float onAxis = 0.0f, t = 0.0f;
        // The returned value is a squared distance, so it is compared with thickness squared; t is
        // the parameter on the test segment, giving distance t·length.
        const float squared = SegmentSegmentDistance(&e.start, &e.end, &s.start, &s.end, &onAxis, &t);
        if (squared >= static_cast<float>(e.thickness * e.thickness)) continue;
        Offer(hit, m_pOwner, s, s.start + s.direction * t, t * s.length, *e.element);
    }
    for (const BoundMesh& e : m_Meshes) {
        if (!e.tieNode || e.vFacesAABBmin.empty() || !BoxesMeet(s.boxMin, s.boxMax, e.boxMin, e.boxMax)) continue;
        for (size_t f = 0; f < e.vFacesAABBmin.size(); ++f) {
            // Each face's box is checked before the exact triangle test.
            if (!BoxesMeet(s.boxMin, s.boxMax, e.vFacesAABBmin[f], e.vFacesAABBmax[f])) continue;
            const DV* v = &e.vVerticesWorldSpace[f * 3];
            DV point;
            float t = 0.0f;
            // t is scaled by the segment length to give the distance Offer compares.
            if (SegmentTriangleHit(&s.start, &s.end, &v[0], &v[1], &v[2], &point, &t))
                Offer(hit, m_pOwner, s, point, t * s.length, *e.element);
        }
    }
}

bool ESkinMeshCollisionSet::WriteCollisions(const char* folder) const {
    if (!m_pModel) return false;
    // Writes the bound model's elements, not this set's world data, replacing any collisions.txt
    // in the folder.
    FILE* f = plat::OpenFile(std::string(folder) + "\\collisions.txt", "wt");
    if (!f) return false;
    m_pModel->Write(f);
    // Success also requires the close to succeed, so errors while flushing are reported here.
    return std::fclose(f) == 0;
}

void ESkinMeshCollisionSet::Clear() {
    m_Spheres.clear();
    m_Capsules.clear();
    m_Meshes.clear();
    // Only the pointers are dropped; the model and owner are left untouched.
    m_pOwner = nullptr;
    m_pModel = nullptr;
}
