// The mesh manager: one record per model file, the two load paths and the "!opt\" cache.
#include "mesh/EMeshMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "MeshTest.h"
#include "core/CoreHooks.h"
#include "core/ESettings.h"
#include "platform/os/Files.h"
#include "platform/xfile/Mesh.h"
#include "platform/xfile/XFileWriter.h"
#include "render/D3DDevice.h"
#include "support/XFiles.h"

namespace {

// Fixture that writes model files under game paths, builds grid meshes of a chosen size and reads
// file write times, so each case can tell whether a load went through the model file or through
// its "!opt\" copy.
class EMeshMgrTest : public test::MeshTest {
protected:
    // The X-file header is put in front here, so each body needs to hold only the Mesh block.
    void WriteModel(const std::string& gamePath, const std::string& body) { WriteFile(gamePath, test::kXHeader + body); }

    // A grid of quads, cols x rows, each quad's two triangles sharing their diagonal, offset by dx.
    static std::string Grid(int cols, int rows, float dx = 0.0f) {
        // Vertices run row by row along x, then z, so vertex (x, z) has index z * (cols + 1) + x;
        // with cols = 2 and dx = 10 the first row lies at x = 10, 11 and 12.
        std::string v, f;
        for (int z = 0; z <= rows; ++z)
            for (int x = 0; x <= cols; ++x) v += std::to_string(x + dx) + ";0;" + std::to_string(z) + ";,";
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < cols; ++x) {
                // b is the vertex one row further on, so quad (0, 0) of a grid two quads wide is
                // face 0,3,4,1, which a loader that fans quads turns into two triangles.
                const int a = z * (cols + 1) + x, b = a + cols + 1;
                f += "4;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(b + 1) + "," +
                     std::to_string(a + 1) + ";,";
            }
        // Each list was built with a trailing comma, and the last one becomes the semicolon that
        // closes the list.
        v.back() = ';';
        f.back() = ';';
        // The counts come before their lists: a 2 x 2 grid gives 9 vertices and 4 faces, all under
        // one material textured "grid.tga".
        return "Mesh {\n" + std::to_string((cols + 1) * (rows + 1)) + ";\n" + v + ";\n" + std::to_string(cols * rows) +
               ";\n" + f + ";\n MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
               "TextureFilename { \"grid.tga\"; } } }\n}\n";
    }

    // ResolvePath turns the backslashed game path into a disk path; comparing two of these times
    // shows whether a copy was written again.
    std::filesystem::file_time_type Time(const char* gamePath) {
        return std::filesystem::last_write_time(plat::ResolvePath(gamePath));
    }
};

TEST_F(EMeshMgrTest, CacheNamesJoinTheFoldersAndLevelsReplaceTheEnding) {
    // Folders are joined with underscores and "vx.x" follows the full model name, while LodPath
    // puts the level digit before the last ".x".
    EXPECT_STREQ(EMeshMgr::OptPath("prefabs\\a\\b.x"), "!opt\\prefabs_a_b.xvx.x");
    EXPECT_STREQ(EMeshMgr::LodPath("prefabs\\a\\b.x", 0), "!opt\\prefabs_a_b.xvx0.x");
    EXPECT_STREQ(EMeshMgr::LodPath("prefabs\\a\\b.x", 2), "!opt\\prefabs_a_b.xvx2.x");
    // A name with no ".x" ending and a null name both give an empty path.
    EXPECT_STREQ(EMeshMgr::OptPath("a"), "");
    EXPECT_STREQ(EMeshMgr::OptPath(nullptr), "");
}

TEST_F(EMeshMgrTest, AModelIsLoadedOnceWhateverItsCaseAndASecondWorldReadsItFromTheCache) {
    WriteModel("Prefabs\\Box.x", test::CubeMesh());
    const int32_t first = g_MeshMgr.GetMesh("Prefabs\\Box.x");
    ASSERT_GE(first, 0);
    // Lookup ignores case, so the second spelling finds the record the first one made instead of
    // loading the model again.
    EXPECT_EQ(g_MeshMgr.GetMesh("prefabs\\box.X"), first);
    EXPECT_EQ(g_MeshMgr.GetRecord(first)->m_bFromCache, 0);
    // The copy's name keeps the case of the first spelling.
    ASSERT_TRUE(Exists("!opt\\Prefabs_Box.xvx.x"));
    const auto written = Time("!opt\\Prefabs_Box.xvx.x");

    // ReleaseAll empties the list, as a new world would start, so the next GetMesh has to load
    // again.
    g_MeshMgr.ReleaseAll();
    EXPECT_EQ(g_MeshMgr.m_pHead, nullptr);
    const int32_t again = g_MeshMgr.GetMesh("prefabs\\box.x");
    ASSERT_GE(again, 0);
    const strmesh* record = g_MeshMgr.GetRecord(again);
    EXPECT_EQ(record->m_bFromCache, 1);
    // The unchanged write time shows that reading the copy did not rewrite it.
    EXPECT_EQ(Time("!opt\\Prefabs_Box.xvx.x"), written);
    // The cube's counts are the same on the cache path as on the model path.
    EXPECT_EQ(record->m_pMesh->GetNumFaces(), 12u);
    EXPECT_EQ(record->m_pMesh->GetNumVertices(), 24u);
    EXPECT_EQ(record->m_pMesh->GetNumBytesPerVertex(), 36u);
    EXPECT_EQ(LoggedContaining("failed"), 0);
}

TEST_F(EMeshMgrTest, PrefabsAreCentredUnlessTheirNameSaysNotAndTheCacheKeepsTheShift) {
    // Grid(2, 2, 10) spans x 10 to 12 and z 0 to 2. Centred on (11, 0, 1), its lowest x is -1 and
    // its corners lie sqrt(1 + 1) from the middle. Left in place, its farthest corner (12, 0, 2)
    // lies sqrt(144 + 4) = sqrt(148) from the origin.
    struct Case {
        const char* name;
        float minX, radius;
    } cases[] = {{"prefabs\\off.x", -1.0f, std::sqrt(2.0f)},
                 {"prefabs\\off_nocenter.x", 10.0f, std::sqrt(148.0f)},
                 {"models\\off.x", 10.0f, std::sqrt(148.0f)}};
    // The three cases share one file body and differ only in their name.
    for (const Case& c : cases) {
        WriteModel(c.name, Grid(2, 2, 10.0f));
        // Path 0 loads the model and writes the copy, and path 1 reads that copy. The same minimum
        // and radius on both paths show that the shift survives the copy.
        for (int path = 0; path < 2; ++path) {
            g_MeshMgr.ReleaseAll();
            const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh(c.name));
            ASSERT_NE(record, nullptr) << c.name;
            EXPECT_EQ(record->m_bFromCache, path) << c.name;
            EXPECT_FLOAT_EQ(record->m_vMin.x, c.minX) << c.name << " path " << path;
            EXPECT_NEAR(record->m_fRadius, c.radius, 1e-4f) << c.name;
        }
    }
}

TEST_F(EMeshMgrTest, ACopyOfAnotherVersionIsMadeAgainFromItsModelFile) {
    WriteModel("prefabs\\box.x", test::CubeMesh());
    ASSERT_GE(g_MeshMgr.GetMesh("prefabs\\box.x"), 0);
    // A fresh copy carries kOptVersion in its header.
    EXPECT_EQ(xfile::ReadCopyHeader(EMeshMgr::OptPath("prefabs\\box.x")).version, EMeshMgr::kOptVersion);
    // Stale copies of another shape: one without a version (as older builds wrote them), one newer.
    std::vector<xfile::ExtendedMaterial> materials;
    std::shared_ptr<xfile::Mesh> stale;
    // A 3 x 3 grid has 18 triangles against the cube's 12, so the face count tells which file was
    // read.
    ASSERT_EQ(test::LoadText(Grid(3, 3), materials, stale), gfx::OK);
    // Version 0 and kOptVersion + 1 both differ from kOptVersion. Either one makes the manager
    // read the model file and write the copy again with the current version, and the next world
    // then reads that copy.
    for (uint32_t version : {0u, EMeshMgr::kOptVersion + 1}) {
        ASSERT_EQ(xfile::SaveMeshToX(EMeshMgr::OptPath("prefabs\\box.x"), *stale, nullptr, materials.data(), 1,
                                     xfile::FILEFORMAT_BINARY, version),
                  gfx::OK);
        g_MeshMgr.ReleaseAll();
        const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("prefabs\\box.x"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_bFromCache, 0) << version;
        EXPECT_EQ(record->m_pMesh->GetNumFaces(), 12u) << version;
        EXPECT_EQ(xfile::ReadCopyHeader(EMeshMgr::OptPath("prefabs\\box.x")).version, EMeshMgr::kOptVersion);
        g_MeshMgr.ReleaseAll();
        EXPECT_EQ(g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("prefabs\\box.x"))->m_bFromCache, 1) << version;
    }
    EXPECT_EQ(LoggedContaining("failed"), 0);
}

// A copy is read only while it was made from the model file as the file is now: a modder's change
// (or damage) to a model shows in the next world, which reads the model and copies it again.
TEST_F(EMeshMgrTest, AModelChangedSinceItsCopyWasMadeIsReadFromItsFileAndCopiedAgain) {
    // Each case changes the model in one way: the same length with a later time, a longer text
    // whose time may not have moved, or the same text with only its time moved. Any one of these
    // makes the copy stale.
    const struct {
        const char* what;
        float height;
        int secondsLater;
    } cases[] = {
        {"written again the same length, later", 2.0f, 2},
        {"written again longer, at once", 10.0f, 0},
        {"touched, not changed", 1.0f, 2},
    };
    // The lowest y equals the height the triangle was written with, so it tells which version of
    // the model was read.
    auto load = [](int fromCopy, float height, const char* what) {
        g_MeshMgr.ReleaseAll();
        const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("models\\tri.x"));
        ASSERT_NE(record, nullptr) << what;
        EXPECT_EQ(record->m_bFromCache, fromCopy) << what;
        EXPECT_EQ(record->m_vMin.y, height) << what;
    };
    for (const auto& c : cases) {
        WriteModel("models\\tri.x", test::TriangleMesh(1.0f));
        // The first load reads the model and copies it; the second must read that copy, which
        // shows the copy was current before the change.
        load(0, 1.0f, c.what);
        load(1, 1.0f, c.what);
        const auto written = Time("models\\tri.x");
        WriteModel("models\\tri.x", test::TriangleMesh(c.height));
        if (c.secondsLater)
            std::filesystem::last_write_time(plat::ResolvePath("models\\tri.x"), written + std::chrono::seconds(c.secondsLater));
        // The changed model is read from its file, and its new copy serves the load after it.
        load(0, c.height, c.what);
        load(1, c.height, c.what);
    }
    // A model taken away: its copy does not stand in for it.
    std::filesystem::remove(plat::ResolvePath("models\\tri.x"));
    g_MeshMgr.ReleaseAll();
    // The copy is left on disk but is not read without its model, so the load returns -1.
    EXPECT_EQ(g_MeshMgr.GetMesh("models\\tri.x"), -1);
}

TEST_F(EMeshMgrTest, AnOversizedCopyFallsBackToTheModelFileInsteadOfLosingTheObject) {
    // 15,000 quads: 30,000 faces after fans and 15,251 vertices; the cache path refuses 30,001 faces.
    WriteModel("fields\\big.x", Grid(150, 101));
    // The first load writes the copy, so the second load finds one and must turn it down.
    ASSERT_GE(g_MeshMgr.GetMesh("fields\\big.x"), 0);
    g_MeshMgr.ReleaseAll();
    const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("fields\\big.x"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_bFromCache, 0);
    // 150 x 101 quads, each split in two, make 30,300 triangles, and the model path keeps them
    // all.
    EXPECT_EQ(record->m_pMesh->GetNumFaces(), 30300u);
    // Turning down the copy is logged exactly once.
    EXPECT_EQ(LoggedContaining("from its model file instead of its optimised copy"), 1);
    // A vehicle of that size is read from its copy.
    WriteModel("pojazdy\\big.x", Grid(150, 101));
    ASSERT_GE(g_MeshMgr.GetMesh("pojazdy\\big.x"), 0);
    g_MeshMgr.ReleaseAll();
    EXPECT_EQ(g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("pojazdy\\big.x"))->m_bFromCache, 1);
}

TEST_F(EMeshMgrTest, TheRecordsAttributeTableIsTheOptimisedMeshesOnBothPaths) {
    WriteModel("box.x", test::CubeMesh());
    // Path 0 reads the model and path 1 reads the copy written on path 0.
    for (int path = 0; path < 2; ++path) {
        g_MeshMgr.ReleaseAll();
        const strmesh* r = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("box.x"));
        ASSERT_NE(r, nullptr);
        const auto& table = r->m_pMesh->AttributeTable();
        ASSERT_EQ(r->m_uAttribTableSize, table.size());
        uint32_t faces = 0;
        // The record's table must cover the faces in order from 0 and keep the mesh's vertex
        // starts. Each subset's first index is FaceStart * 3, at three indices per triangle.
        for (uint32_t i = 0; i < r->m_uAttribTableSize; ++i) {
            EXPECT_EQ(r->m_AttribTable[i].FaceStart, faces);
            EXPECT_EQ(r->m_AttribTable[i].VertexStart, table[i].VertexStart);
            faces += r->m_AttribTable[i].FaceCount;
            const uint32_t s = r->m_AttribTable[i].AttribId;
            EXPECT_EQ(r->m_uFirstIndex[s], r->m_AttribTable[i].FaceStart * 3);
            // Every subset of the cube has 6 triangles and 12 vertices, so its 12 faces fall into
            // two subsets.
            EXPECT_EQ(r->m_uFaceCount[s], 6u);
            EXPECT_EQ(r->m_uVertexCount[s], 12u);
        }
        EXPECT_EQ(faces, r->m_pMesh->GetNumFaces());
        // The record draws from the mesh's own index buffer.
        EXPECT_EQ(r->m_pIB, r->m_pMesh->GetIndexBuffer());
    }
}

// What the optimised copy holds is what the model file's load made of it: read back, it is drawn
// and collided with as it is, not welded and ordered again.
TEST_F(EMeshMgrTest, ACopyIsReadAsItWasWrittenFaceForFaceAndVertexForVertex) {
    // A grid of 6 x 5 quads in two materials like a chessboard: every inner vertex is shared by
    // both materials and split between their groups.
    std::string grid = Grid(6, 5);
    // Two materials and 30 face indices, one for each quad before any split.
    const std::string materials = "MeshMaterialList { 2; 30; ";
    std::string indices;
    // Quad q lies in row q / 6 and column q % 6, and (q + q / 6) % 2 equals (row + column) % 2:
    // quad 0 gets 0, quad 1 gets 1, and quad 6 starts row 1 with 1.
    for (int q = 0; q < 30; ++q) indices += std::to_string((q + q / 6) % 2) + (q == 29 ? ";" : ",");
    // The single-material list is swapped for the two-material one, and a second material textured
    // "dirt.tga" follows the first.
    grid.replace(grid.find("MeshMaterialList { 1; 1; 0;;"), std::string("MeshMaterialList { 1; 1; 0;;").size(),
                 materials + indices + ";");
    grid.replace(grid.find("TextureFilename { \"grid.tga\"; } }"), std::string("TextureFilename { \"grid.tga\"; } }").size(),
                 "TextureFilename { \"grid.tga\"; } } Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                 "TextureFilename { \"dirt.tga\"; } }");
    WriteModel("pojazdy\\board.x", grid);
    // The raw content of both loads is kept so the two can be compared exactly after the loop.
    struct Content {
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        std::vector<uint32_t> attributes;
        std::vector<std::array<uint32_t, 5>> table;
    } loaded[2];
    for (int path = 0; path < 2; ++path) {
        g_MeshMgr.ReleaseAll();
        const strmesh* r = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("pojazdy\\board.x"));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->m_bFromCache, path);
        const xfile::Mesh& m = *r->m_pMesh;
        Content& c = loaded[path];
        // Vertices are taken as bytes, so any change of order, welding or value shows.
        c.vertices.assign(m.VertexData(), m.VertexData() + m.GetNumVertices() * m.GetNumBytesPerVertex());
        c.indices.assign(m.IndexData(), m.IndexData() + m.GetNumFaces() * 3);
        c.attributes.assign(m.AttributeData(), m.AttributeData() + m.GetNumFaces());
        for (uint32_t i = 0; i < r->m_uAttribTableSize; ++i) {
            const xfile::AttributeRange& a = r->m_AttribTable[i];
            c.table.push_back({a.AttribId, a.FaceStart, a.FaceCount, a.VertexStart, a.VertexCount});
        }
    }
    // Two materials make two table entries. The copy must then match the model load in every table
    // field, every attribute, every index and every vertex byte.
    EXPECT_EQ(loaded[0].table.size(), 2u);
    EXPECT_EQ(loaded[1].table, loaded[0].table);
    EXPECT_EQ(loaded[1].attributes, loaded[0].attributes);
    EXPECT_EQ(loaded[1].indices, loaded[0].indices);
    EXPECT_EQ(loaded[1].vertices, loaded[0].vertices);
}

// A copy another tool wrote, its faces not grouped by material, is grouped on reading.
TEST_F(EMeshMgrTest, ACopyWhoseFacesAreNotGroupedIsGroupedOnReading) {
    // A first load makes a copy with the current version and fingerprint, and that copy is then
    // overwritten by hand.
    WriteModel("pojazdy\\mixed.x", test::TriangleMesh(1.0f));
    ASSERT_GE(g_MeshMgr.GetMesh("pojazdy\\mixed.x"), 0);
    g_MeshMgr.ReleaseAll();
    // The first four elements of kMeshVertexLayout are used with a 36-byte stride, which matches
    // the size the manager's meshes report.
    const std::vector<gfx::VertexElement> layout(kMeshVertexLayout, kMeshVertexLayout + 4);
    std::vector<uint8_t> vertices(6 * 36, 0);
    // Only the first three floats of each vertex are set: vertex v sits at (v % 3, 0, v / 3), a 3
    // x 2 grid.
    for (int v = 0; v < 6; ++v) {
        const float p[3] = {static_cast<float>(v % 3), 0.0f, static_cast<float>(v / 3)};
        std::memcpy(&vertices[v * 36], p, sizeof p);
    }
    std::shared_ptr<xfile::Mesh> mixed;
    // The four triangles take attributes 1, 0, 1, 0, so neither material's faces are contiguous.
    ASSERT_FALSE(gfx::Failed(xfile::Mesh::Create(xfile::MESH_SYSTEMMEM, layout, nullptr, vertices,
                                                 {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}, {1, 0, 1, 0}, mixed)));
    xfile::ExtendedMaterial materials[2];
    // Saved with the current version and the model's fingerprint, this copy passes the freshness
    // checks and is the one read next.
    ASSERT_FALSE(gfx::Failed(xfile::SaveMeshToX(EMeshMgr::OptPath("pojazdy\\mixed.x"), *mixed, nullptr, materials, 2,
                                                xfile::FILEFORMAT_BINARY, EMeshMgr::kOptVersion,
                                                plat::FileFingerprint("pojazdy\\mixed.x"))));
    const strmesh* r = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("pojazdy\\mixed.x"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_bFromCache, 1);
    ASSERT_EQ(r->m_uAttribTableSize, 2u);
    // Reading sorts the faces by attribute into 0, 0, 1, 1, with one table entry of two faces for
    // each material.
    EXPECT_EQ(std::vector<uint32_t>(r->m_pMesh->AttributeData(), r->m_pMesh->AttributeData() + 4),
              (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(r->m_uFaceCount[0], 2u);
    EXPECT_EQ(r->m_uFaceCount[1], 2u);
}

TEST_F(EMeshMgrTest, ReleasingARecordFromTheMiddleLeavesTheListWhole) {
    // Three records are made in the order a, b, c.
    for (const char* name : {"a.x", "b.x", "c.x"}) WriteModel(name, test::TriangleMesh(1.0f));
    for (const char* name : {"a.x", "b.x", "c.x"}) ASSERT_GE(g_MeshMgr.GetMesh(name), 0);
    // Releasing b, which lay between c and a, links those two neighbours to each other.
    g_MeshMgr.ReleaseRecord(g_MeshMgr.FindMesh("b.x"));
    EXPECT_EQ(g_MeshMgr.FindMesh("b.x"), nullptr);
    ASSERT_NE(g_MeshMgr.FindMesh("a.x"), nullptr);
    EXPECT_EQ(g_MeshMgr.FindMesh("a.x")->m_pPrev, g_MeshMgr.FindMesh("c.x"));
    EXPECT_EQ(g_MeshMgr.FindMesh("c.x")->m_pNext, g_MeshMgr.FindMesh("a.x"));
    // Slot 1, the one b held, is empty after the release.
    EXPECT_EQ(g_MeshMgr.GetRecord(1), nullptr);
    EXPECT_EQ(g_MeshMgr.GetMesh("e.x"), -1);  // no such file
    WriteModel("d.x", test::TriangleMesh(2.0f));
    EXPECT_EQ(g_MeshMgr.GetMesh("d.x"), 1);  // the freed slot is used again
}

TEST_F(EMeshMgrTest, FailedLoadsSayWhyAndKeepNoRecord) {
    // The face names vertex 7 of three, so the load fails.
    WriteModel("broken.x", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,7;; }");
    EXPECT_EQ(g_MeshMgr.GetMesh("broken.x"), -1);
    // No record is added for the failed load.
    EXPECT_EQ(g_MeshMgr.m_pHead, nullptr);
    EXPECT_TRUE(Logged("D3DXLoadMeshFromX broken.x failed: Mesh: index 7 is out of range (3)"));
    // The failure is logged on one line only.
    EXPECT_EQ(LoggedContaining("broken.x"), 1);

    // Static, so the hook lambda, which captures nothing, can still store the reason.
    static std::string quitReason;
    quitReason.clear();
    g_CoreHooks.quitOnError = [](const char* why) { quitReason = why; };
    // A name with a space is turned down: quitOnError gets a reason naming it, and the name is
    // listed in "!error.txt".
    EXPECT_EQ(g_MeshMgr.GetMesh("bad name.x"), -1);
    EXPECT_NE(quitReason.find("model file name \"bad name.x\""), std::string::npos) << quitReason;
    EXPECT_EQ(ReadLines("!error.txt"), (std::vector<std::string>{"bad name.x"}));
    // The hooks are reset so later cases do not inherit this one.
    g_CoreHooks = CoreHooks{};
}

// The models past the table's 1,024 are not loaded: said once when the first finds no room, and
// once more with the count of the others when the world's models are told.
TEST_F(EMeshMgrTest, ModelsPastTheTableAreSaidOnceWithTheirCount) {
    const std::string triangle = "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }";
    // No copies: a thousand of them would be the test's cost.
    g_Settings.m_bUseOPT = 0;
    const int models = EMeshMgr::kMaxMeshes + 6;
    // All written first: the folder is listed once, not once a model.
    for (int i = 0; i < models; ++i) WriteModel("m" + std::to_string(i) + ".x", triangle);
    for (int i = 0; i < models; ++i) {
        const std::string name = "m" + std::to_string(i) + ".x";
        // Exactly the first kMaxMeshes names get a slot; the six after them return -1.
        EXPECT_EQ(g_MeshMgr.GetMesh(name.c_str()) >= 0, i < EMeshMgr::kMaxMeshes) << name;
    }
    g_MeshMgr.SayRefusedModels();
    // Two lines are logged: one at the first refusal, then one with the count of the other five.
    EXPECT_EQ(LoggedContaining("Too many different meshes"), 2);
    EXPECT_TRUE(Logged("Too many different meshes!"));
    EXPECT_TRUE(Logged("Too many different meshes: 5 more models found no room and were not loaded"));
}

TEST_F(EMeshMgrTest, AModelWithMoreThan256MaterialsKeeps256AndItsCopyReadsBack) {
    std::string v, f, idx, materials;
    // Triangle i has its own three vertices at x = i and its own material i, so all 300 materials
    // are named and used.
    for (int i = 0; i < 300; ++i) {
        v += std::to_string(i) + ";0;0;, " + std::to_string(i) + ";0;1;, " + std::to_string(i) + ";1;0;,";
        f += "3;" + std::to_string(3 * i) + "," + std::to_string(3 * i + 1) + "," + std::to_string(3 * i + 2) + ";,";
        idx += std::to_string(i) + ",";
        materials += "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"t" + std::to_string(i) + ".tga\"; } }\n";
    }
    // Each assignment yields the char it set, so one chain closes all three lists.
    v.back() = f.back() = idx.back() = ';';
    WriteModel("many.x", "Mesh { 900; " + v + "; 300; " + f + "; MeshMaterialList { 300; 300; " + idx + "; " +
                             materials + "} }");
    for (int path = 0; path < 2; ++path) {
        g_MeshMgr.ReleaseAll();
        const strmesh* r = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh("many.x"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_bFromCache, path);
        // Only 256 materials are kept on both paths, and the copy reads back with the same count.
        EXPECT_EQ(r->m_uMaterialCount, 256u);
    }
}

TEST_F(EMeshMgrTest, SaveAllOptsWritesEveryRecordEvenWithUseOptOff) {
    // With copies off, GetMesh writes none, as the check below shows.
    g_Settings.m_bUseOPT = 0;
    WriteModel("a.x", test::TriangleMesh(1.0f));
    WriteModel("sub\\b.x", test::TriangleMesh(2.0f));
    ASSERT_GE(g_MeshMgr.GetMesh("a.x"), 0);
    ASSERT_GE(g_MeshMgr.GetMesh("sub\\b.x"), 0);
    EXPECT_FALSE(Exists("!opt\\a.xvx.x"));
    // SaveAllOpts ignores that setting and writes a copy for each loaded record, logging each path
    // with " - OK".
    g_MeshMgr.SaveAllOpts();
    EXPECT_TRUE(Exists("!opt\\a.xvx.x"));
    EXPECT_TRUE(Logged("  !opt\\sub_b.xvx.x - OK"));
    EXPECT_TRUE(Logged("EMeshMgr::SaveAllOpts"));
}

TEST_F(EMeshMgrTest, SubsetMapsNumberTheMaterialsThatHaveFaces) {
    // Material 1 of three has no faces.
    WriteModel("m.x", "Mesh { 6; 0;0;0;, 1;0;0;, 0;0;1;, 5;0;0;, 6;0;0;, 5;0;1;; 2; 3;0,1,2;, 3;3,4,5;; "
                      "MeshMaterialList { 3; 2; 0,2;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } "
                      "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }");
    // FakeOwner exposes the slot, the subset map and the level of detail that the manager writes.
    test::FakeOwner owner;
    EMesh mesh;
    CreateMesh(mesh, owner, "m.x");
    // PrepareObjectLods numbers only the materials that have faces, in order, so material 0 maps
    // to 0 and material 2 to 1.
    g_MeshMgr.PrepareObjectLods(owner.Slot());
    EXPECT_EQ(owner.subsetMap[0], 0);
    EXPECT_EQ(owner.subsetMap[2], 1);
    // No level-0 copy exists yet, so EnsureLods reports false.
    EXPECT_FALSE(g_MeshMgr.EnsureLods(owner.Slot()));
    // An empty file is enough for EnsureLods to report true, so only the file's presence is
    // checked here.
    WriteFile("!opt\\m.xvx0.x", "");
    EXPECT_TRUE(g_MeshMgr.EnsureLods(owner.Slot()));
    // Asking for level 2 while only level 0 is on disk leaves the owner at level 0.
    g_MeshMgr.SetObjectLod(owner.Slot(), 2);
    EXPECT_EQ(owner.lod, 0);
}

}  // namespace
