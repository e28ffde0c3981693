// Adjacency, welding, cleaning, validation, attribute sorting and cloning.
#include "platform/xfile/MeshOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/XFiles.h"

namespace {

using Tri = std::array<std::array<float, 3>, 3>;

// Position at byte 0, normal at 12 and texture coordinates at 24, which makes a 32-byte vertex.
const std::vector<gfx::VertexElement> kPosNormalUv = {
    {0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
    {0, 12, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_NORMAL, 0},
    {0, 24, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
};

// Matches kPosNormalUv byte for byte, so vertex bytes can be copied in from these structs and read
// back as them.
struct PosNormalUv {
    float p[3], n[3], t[2];
};

// Copies the structs into raw bytes and builds a system-memory mesh. When no attributes are given,
// every face gets attribute 0, with one face per three indices. A failed Create is only reported
// through EXPECT_EQ, so the mesh returned may then be empty.
std::shared_ptr<xfile::Mesh> MakeMesh(const std::vector<PosNormalUv>& vertices, const std::vector<uint16_t>& indices,
                                      std::vector<uint32_t> attributes = {}) {
    std::vector<uint8_t> data(vertices.size() * sizeof(PosNormalUv));
    std::memcpy(data.data(), vertices.data(), data.size());
    if (attributes.empty()) attributes.assign(indices.size() / 3, 0);
    std::shared_ptr<xfile::Mesh> mesh;
    EXPECT_EQ(xfile::Mesh::Create(xfile::MESH_SYSTEMMEM, kPosNormalUv, nullptr, data, indices, attributes, mesh),
              gfx::OK);
    return mesh;
}

// Reads vertex v at byte v × 32, which holds only for meshes in the kPosNormalUv layout.
const PosNormalUv& VertexOf(const xfile::Mesh& mesh, uint32_t v) {
    return *reinterpret_cast<const PosNormalUv*>(mesh.VertexData() + v * sizeof(PosNormalUv));
}

// Each face as its three corner positions, sorted, for comparing face sets across renumbering.
std::vector<Tri> FacePositions(const xfile::Mesh& mesh, uint32_t first, uint32_t count) {
    std::vector<Tri> out;
    for (uint32_t f = first; f < first + count; ++f) {
        Tri t;
        for (int k = 0; k < 3; ++k) {
            const PosNormalUv& v = VertexOf(mesh, mesh.IndexData()[f * 3 + k]);
            t[k] = {v.p[0], v.p[1], v.p[2]};
        }
        out.push_back(t);
    }
    // Sorting makes the result independent of face order and corner order, so only the set of
    // triangles is compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Two triangles that meet along the edge from (1,0,0) to (0,0,1), each with its own copies.
std::vector<PosNormalUv> TwoTriangles(float normalShift, float uvShift, float positionShift) {
    // Vertices 3 and 4 are the second triangle's copies of vertices 2 and 1. The shifts move only
    // these copies, so each case changes one component along the shared edge.
    return {{{0, 0, 0}, {0, 1, 0}, {0, 0}},
            {{1, 0, 0}, {0, 1, 0}, {1, 0}},
            {{0, 0, 1}, {0, 1, 0}, {0, 1}},
            {{0, 0, 1 + positionShift}, {0, 1, normalShift}, {0, 1 + uvShift}},
            {{1 + positionShift, 0, 0}, {0, 1, normalShift}, {1, 0}},
            {{1, 0, 1}, {0, 1, 0}, {1, 1}}};
}

TEST(MeshOperationsTest, WeldJoinsOnlyCoLocatedVerticesWhoseComponentsMatch) {
    struct Case {
        const char* name;
        float normalShift, uvShift, positionShift;
        uint32_t vertices;
    } cases[] = {
        {"normals 0.05 apart", 0.05f, 0.0f, 0.0f, 4},
        {"texture coordinates differ", 0.05f, 0.5f, 0.0f, 5},
        {"normals 0.2 apart", 0.2f, 0.0f, 0.0f, 6},
        {"positions 0.05 apart", 0.0f, 0.0f, 0.05f, 6},
    };
    xfile::WeldEpsilons eps;
    eps.Position = 0.1f;
    eps.Normal = 0.1f;
    for (const Case& c : cases) {
        auto mesh = MakeMesh(TwoTriangles(c.normalShift, c.uvShift, c.positionShift), {0, 1, 2, 3, 4, 5});
        ASSERT_EQ(xfile::WeldVertices(*mesh, xfile::WELDEPSILONS_WELDPARTIALMATCHES, &eps, nullptr, nullptr),
                  gfx::OK);
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices) << c.name;
        EXPECT_EQ(mesh->GetNumFaces(), 2u) << c.name;
    }
    // A partial match snaps the matching components: the kept copy takes its twin's normal.
    auto mesh = MakeMesh(TwoTriangles(0.05f, 0.5f, 0.0f), {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(xfile::WeldVertices(*mesh, xfile::WELDEPSILONS_WELDPARTIALMATCHES, &eps, nullptr, nullptr), gfx::OK);
    // Before the weld the copies have n.z = 0.05. Afterwards every remaining normal must read
    // exactly 0.
    for (uint32_t v = 0; v < mesh->GetNumVertices(); ++v) EXPECT_EQ(VertexOf(*mesh, v).n[2], 0.0f);
}

TEST(MeshOperationsTest, AdjacencyFollowsPositionsNotIndices) {
    std::vector<xfile::ExtendedMaterial> materials;
    std::shared_ptr<xfile::Mesh> cube;
    ASSERT_EQ(test::LoadText(test::CubeMesh(), materials, cube), gfx::OK);
    std::vector<uint32_t> adjacency(cube->GetNumFaces() * 3);
    ASSERT_EQ(cube->GenerateAdjacency(0.0f, adjacency.data()), gfx::OK);
    // A closed cube: every edge has a neighbour that names the face back.
    for (uint32_t f = 0; f < cube->GetNumFaces(); ++f)
        for (int k = 0; k < 3; ++k) {
            // g is the neighbour across edge k. It must be a real face, and it must list f among
            // its own three neighbours.
            const uint32_t g = adjacency[f * 3 + k];
            ASSERT_LT(g, cube->GetNumFaces());
            EXPECT_NE(std::find(&adjacency[g * 3], &adjacency[g * 3] + 3, f), &adjacency[g * 3] + 3);
        }
    EXPECT_EQ(xfile::ValidMesh(*cube, adjacency.data()), gfx::OK);
    // Triangles 0.05 apart meet only with an epsilon that spans the gap.
    auto apart = MakeMesh(TwoTriangles(0, 0, 0.05f), {0, 1, 2, 3, 4, 5});
    std::vector<uint32_t> pair(6);
    // With no epsilon the shifted copies do not meet, so face 0's second edge, from vertex 1 to
    // vertex 2, has no neighbour.
    apart->GenerateAdjacency(0.0f, pair.data());
    EXPECT_EQ(pair[1], xfile::kNoNeighbour);
    // 0.06 spans the 0.05 gap, so the same edge now finds face 1.
    apart->GenerateAdjacency(0.06f, pair.data());
    EXPECT_EQ(pair[1], 1u);
}

TEST(MeshOperationsTest, ValidMeshRefusesBadIndicesAndOneSidedAdjacency) {
    auto mesh = MakeMesh(TwoTriangles(0, 0, 0), {0, 1, 2, 3, 4, 5});
    std::string errors;
    // Face 0 names face 1 across its second edge while face 1 names nobody, so the pairing is
    // one-sided.
    const uint32_t oneSided[6] = {xfile::kNoNeighbour, 1, xfile::kNoNeighbour, xfile::kNoNeighbour,
                                  xfile::kNoNeighbour, xfile::kNoNeighbour};
    EXPECT_EQ(xfile::ValidMesh(*mesh, oneSided, &errors), xfile::ERR_INVALIDMESH);
    EXPECT_NE(errors.find("does not name it back"), std::string::npos);
    void* p;
    mesh->LockIndexBuffer(0, &p);
    // Index 4 is face 1's second corner. Vertex 9 lies past the six vertices of the mesh.
    static_cast<uint16_t*>(p)[4] = 9;
    mesh->UnlockIndexBuffer();
    EXPECT_EQ(xfile::ValidMesh(*mesh, nullptr, &errors), xfile::ERR_INVALIDMESH);
    EXPECT_NE(errors.find("uses vertex 9"), std::string::npos);
}

TEST(MeshOperationsTest, CleaningSplitsABowtieAndKeepsFacesAndPositions) {
    // Two triangles that share only vertex 0.
    std::vector<PosNormalUv> vertices = {{{0, 0, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{0, 0, 1}, {}, {}},
                                         {{-1, 0, 0}, {}, {}}, {{0, 0, -1}, {}, {}}};
    // Vertex 0 is the only thing the two faces share; they have no common edge.
    auto mesh = MakeMesh(vertices, {0, 1, 2, 0, 3, 4});
    std::shared_ptr<xfile::Mesh> cleaned;
    ASSERT_EQ(xfile::CleanMesh(xfile::CLEAN_SIMPLIFICATION, mesh, nullptr, cleaned, nullptr), gfx::OK);
    EXPECT_EQ(cleaned->GetNumVertices(), 6u);
    EXPECT_EQ(cleaned->IndexData()[0], 0u);
    // The second face's use of vertex 0 now points to a new copy at 5, which gives six vertices,
    // while face 0 keeps vertex 0.
    EXPECT_EQ(cleaned->IndexData()[3], 5u);
    // Positions are compared face by face, since cleaning renumbers the indices but must not move
    // any corner.
    EXPECT_EQ(FacePositions(*cleaned, 0, 2), FacePositions(*mesh, 0, 2));
    // A mesh with nothing to clean comes back as itself.
    auto plain = MakeMesh(TwoTriangles(0, 0, 0), {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(xfile::CleanMesh(xfile::CLEAN_SIMPLIFICATION, plain, nullptr, cleaned, nullptr), gfx::OK);
    // The same pointer comes back, not a new mesh.
    EXPECT_EQ(cleaned, plain);
}

TEST(MeshOperationsTest, AttributeSortGroupsFacesGivesEachGroupItsVerticesAndKeepsTheFaces) {
    // A strip of four triangles alternating between two materials, sharing vertices.
    std::vector<PosNormalUv> vertices;
    for (int i = 0; i < 6; ++i) vertices.push_back({{float(i / 2), 0, float(i % 2)}, {0, 1, 0}, {}});
    // The faces take attributes 1, 0, 1, 0, so sorting must move faces 1 and 3 to the front.
    auto mesh = MakeMesh(vertices, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}, {1, 0, 1, 0});
    // Sorting alone, and sorting combined with vertex-cache ordering, must both give the same
    // grouping.
    for (uint32_t flags : {xfile::MESHOPT_ATTRSORT, xfile::MESHOPT_ATTRSORT | xfile::MESHOPT_VERTEXCACHE}) {
        auto m = MakeMesh(vertices, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}, {1, 0, 1, 0});
        std::vector<uint32_t> adjacency(12), out(12);
        // The adjacency of the unsorted faces goes in, and out receives it remapped to the new
        // face order.
        m->GenerateAdjacency(0.0f, adjacency.data());
        ASSERT_EQ(m->OptimizeInplace(flags, adjacency.data(), out.data()), gfx::OK);
        EXPECT_EQ(std::vector<uint32_t>(m->AttributeData(), m->AttributeData() + 4),
                  (std::vector<uint32_t>{0, 0, 1, 1}));
        const auto& table = m->AttributeTable();
        ASSERT_EQ(table.size(), 2u);
        // Shared vertices are split: each group's vertices are its own and contiguous.
        EXPECT_EQ(table[0].VertexStart, 0u);
        // Attribute 0's faces, {2,1,3} and {4,3,5}, use vertices 1 to 5, which is five vertices.
        // Attribute 1's faces, {0,1,2} and {2,3,4}, use vertices 0 to 4, which is five more. That
        // makes ten after splitting.
        EXPECT_EQ(table[0].VertexCount, 5u);
        EXPECT_EQ(table[1].VertexStart, 5u);
        EXPECT_EQ(table[1].VertexCount, 5u);
        EXPECT_EQ(m->GetNumVertices(), 10u);
        for (uint32_t i = 0; i < 12; ++i) {
            // Indices 0 to 5 belong to the first two faces, which form group 0. Indices 6 to 11
            // belong to group 1.
            const auto& range = table[i / 6];
            EXPECT_GE(m->IndexData()[i], range.VertexStart);
            EXPECT_LT(m->IndexData()[i], range.VertexStart + range.VertexCount);
        }
        // Group 0 must hold exactly the original faces 1 and 3, the two with attribute 0.
        std::vector<Tri> group0 = FacePositions(*m, 0, 2), expected0 = FacePositions(*mesh, 1, 1);
        auto odd = FacePositions(*mesh, 3, 1);
        expected0.insert(expected0.end(), odd.begin(), odd.end());
        std::sort(expected0.begin(), expected0.end());
        EXPECT_EQ(group0, expected0);
        // The adjacency follows the faces to their new places and still pairs them.
        EXPECT_EQ(xfile::ValidMesh(*m, out.data()), gfx::OK);
    }
}

TEST(MeshOperationsTest, CloneConvertsToAnotherLayoutZeroFillingWhatTheSourceLacks) {
    std::vector<PosNormalUv> vertices = {{{1, 2, 3}, {0, 0, 1}, {0.5f, 0.25f}}, {{4, 5, 6}, {0, 1, 0}, {1, 1}},
                                         {{7, 8, 9}, {1, 0, 0}, {0, 0}}};
    auto mesh = MakeMesh(vertices, {0, 1, 2});
    // A 36-byte layout with a colour at byte 12 that the source layout does not have. The normal
    // and texture coordinates move to 16 and 28.
    const gfx::VertexElement engine[] = {{0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
                                         {0, 12, gfx::DECLTYPE_D3DCOLOR, 0, gfx::DECLUSAGE_COLOR, 0},
                                         {0, 16, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_NORMAL, 0},
                                         {0, 28, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
                                         gfx::DECL_END};
    std::shared_ptr<xfile::Mesh> clone;
    ASSERT_EQ(mesh->CloneMesh(xfile::MESH_SYSTEMMEM, engine, nullptr, clone), gfx::OK);
    ASSERT_EQ(clone->GetNumBytesPerVertex(), 36u);
    // Vertex 1 starts at byte 36.
    const uint8_t* v1 = clone->VertexData() + 36;
    float f[9];
    uint32_t colour;
    std::memcpy(f, v1, 12);
    std::memcpy(&colour, v1 + 12, 4);
    // Copies 20 bytes, the 12-byte normal and the 8-byte texture coordinates, into f[3] to f[7].
    // f[8] is never read.
    std::memcpy(f + 3, v1 + 16, 20);
    EXPECT_EQ(std::vector<float>(f, f + 8), (std::vector<float>{4, 5, 6, 0, 1, 0, 1, 1}));
    // The source has no colour, so the clone's colour is zero-filled.
    EXPECT_EQ(colour, 0u);
}

}  // namespace
