// The reader of the game's own binary mesh copies: a copy reads as the generic loader reads it,
// and every other shape, or a copy cut short, is left to the generic loader.
#include "platform/xfile/MeshCopyReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "platform/xfile/MeshLoader.h"
#include "platform/xfile/XFileWriter.h"
#include "support/TestSupport.h"
#include "support/XFiles.h"

namespace {

// Everything a read yields, as vectors that can be compared: raw vertex bytes, 16-bit indices, one
// attribute per face, each attribute range as five numbers, and each material as one line of text.
struct CopyContent {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    std::vector<std::vector<uint32_t>> table;
    std::vector<std::string> materials;
};

// Copies GetNumVertices × GetNumBytesPerVertex bytes, three indices per face and one attribute per
// face. For example, the ten 36-byte vertices of SetUp give 360 bytes.
CopyContent ContentOf(const xfile::Mesh& mesh, const std::vector<xfile::ExtendedMaterial>& materials) {
    CopyContent out;
    out.vertices.assign(mesh.VertexData(), mesh.VertexData() + mesh.GetNumVertices() * mesh.GetNumBytesPerVertex());
    out.indices.assign(mesh.IndexData(), mesh.IndexData() + mesh.GetNumFaces() * 3);
    out.attributes.assign(mesh.AttributeData(), mesh.AttributeData() + mesh.GetNumFaces());
    for (const xfile::AttributeRange& r : mesh.AttributeTable())
        out.table.push_back({r.AttribId, r.FaceStart, r.FaceCount, r.VertexStart, r.VertexCount});
    for (const xfile::ExtendedMaterial& m : materials) {
        const gfx::Material& d = m.MatD3D;
        char line[200];
        // Only diffuse, power, and the red, green and blue of specular and emissive go into the
        // line, so two materials that differ only in the alpha of specular or emissive compare
        // equal.
        std::snprintf(line, sizeof line, "%g %g %g %g / %g / %g %g %g / %g %g %g", d.Diffuse.r, d.Diffuse.g, d.Diffuse.b,
                      d.Diffuse.a, d.Power, d.Specular.r, d.Specular.g, d.Specular.b, d.Emissive.r, d.Emissive.g,
                      d.Emissive.b);
        // The texture name follows a space, so a material without a texture still ends in that
        // space on both sides of a comparison.
        out.materials.push_back(line + (" " + m.TextureFilename));
    }
    return out;
}

void ExpectSame(const CopyContent& a, const CopyContent& b) {
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.materials, b.materials);
}

class MeshCopyReaderTest : public test::StartDirTest {
protected:
    // The platform floor keeps no game globals: ResetPlatform() brings its own state back.
    void ResetGlobals() override {}
    // A strip of eight triangles over ten vertices in two materials, every vertex with its own
    // position, colour, normal and coordinates.
    void SetUp() override {
        test::StartDirTest::SetUp();
        // Each vertex takes 36 bytes: position at 0, packed colour at 12, normal at 16 and two
        // texture coordinates at 28, as the memcpy offsets below write them.
        std::vector<uint8_t> vertices(10 * 36);
        for (uint32_t v = 0; v < 10; ++v) {
            // Vertex v sits at (v/2, 0.25v, v%2). For example, v = 5 gives (2, 1.25, 1), so no two
            // vertices share a position.
            const float p[3] = {static_cast<float>(v / 2), 0.25f * v, static_cast<float>(v % 2)};
            const float n[3] = {0.0f, 0.6f, 0.8f - 0.01f * v}, uv[2] = {0.1f * v, 1.0f / (v + 3)};
            // v = 0 gives 0x81020304, so every colour has its top bit set and differs from each
            // other vertex's colour.
            const uint32_t colour = 0x01020304u * (v + 1) + 0x80000000u;
            std::memcpy(&vertices[v * 36], p, 12);
            std::memcpy(&vertices[v * 36 + 12], &colour, 4);
            std::memcpy(&vertices[v * 36 + 16], n, 12);
            std::memcpy(&vertices[v * 36 + 28], uv, 8);
        }
        std::vector<uint16_t> indices;
        // Face f uses vertices f, f+1 and f+2, so the eight faces cover vertices 0 to 9.
        for (uint16_t f = 0; f < 8; ++f) indices.insert(indices.end(), {f, static_cast<uint16_t>(f + 1), static_cast<uint16_t>(f + 2)});
        // Faces 0–2 take material 0 and faces 3–7 take material 1, so the faces are already
        // grouped by material.
        xfile::Mesh::Create(xfile::MESH_SYSTEMMEM, xfile::DeclarationFrom(test::kEngineLayout), nullptr, vertices, indices,
                            {0, 0, 0, 1, 1, 1, 1, 1}, m_mesh);
        // Material 0 has a diffuse colour, a power and a texture, while material 1 has only
        // specular and emissive colours. The file therefore holds a textured material and an
        // untextured one.
        m_materials[0].MatD3D.Diffuse = {1.0f, 0.5f, 0.25f, 0.75f};
        m_materials[0].MatD3D.Power = 8.0f;
        m_materials[0].TextureFilename = "textures\\grass.tga";
        m_materials[1].MatD3D.Specular = {0.1f, 0.2f, 0.3f, 1.0f};
        m_materials[1].MatD3D.Emissive = {0.4f, 0.5f, 0.6f, 1.0f};
    }

    // Saves the mesh with both materials to copy.x in the test directory and returns the file's
    // bytes. The format defaults to binary.
    std::string Written(const xfile::Mesh& mesh, uint32_t format = xfile::FILEFORMAT_BINARY) {
        EXPECT_EQ(xfile::SaveMeshToX("copy.x", mesh, nullptr, m_materials, 2, format, 1), gfx::OK);
        return test::ReadWholeFile(plat::ResolvePath("copy.x"));
    }

    // Reads the bytes with the copy reader straight into kEngineLayout. The content is taken only
    // when the read succeeds, since mesh is otherwise not used.
    static bool Read(const std::string& file, CopyContent* out = nullptr) {
        std::vector<xfile::ExtendedMaterial> materials;
        std::shared_ptr<xfile::Mesh> mesh;
        const bool read = xfile::MeshCopyReader::Read(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                                      test::kEngineLayout, xfile::MESH_SYSTEMMEM, nullptr, materials, mesh);
        if (read && out) *out = ContentOf(*mesh, materials);
        return read;
    }

    // Reference reading: the generic loader first, then a clone into kEngineLayout, so both
    // readings compare in one vertex format.
    static bool ReadGenerically(const std::string& file, CopyContent* out = nullptr) {
        std::vector<xfile::ExtendedMaterial> materials;
        std::shared_ptr<xfile::Mesh> loaded, mesh;
        if (gfx::Failed(xfile::LoadMeshFromXInMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                                     xfile::MESH_SYSTEMMEM, nullptr, materials, loaded)) ||
            gfx::Failed(loaded->CloneMesh(xfile::MESH_SYSTEMMEM, test::kEngineLayout, nullptr, mesh)))
            return false;
        if (out) *out = ContentOf(*mesh, materials);
        return true;
    }

    std::shared_ptr<xfile::Mesh> m_mesh;
    xfile::ExtendedMaterial m_materials[2];
};

TEST_F(MeshCopyReaderTest, ACopyReadsAsTheGenericLoaderReadsItAndAsItWasWritten) {
    const std::string file = Written(*m_mesh);
    CopyContent direct, generic;
    ASSERT_TRUE(Read(file, &direct));
    ASSERT_TRUE(ReadGenerically(file, &generic));
    ExpectSame(direct, generic);
    // What was written comes back: the mesh made here has no attribute table of its own.
    CopyContent original = ContentOf(*m_mesh, {m_materials[0], m_materials[1]});
    original.table = direct.table;
    ExpectSame(direct, original);
    // Faces 0–2 use vertices 0 to 4, giving start 0 and count 5. Faces 3–7 use vertices 3 to 9,
    // giving start 3 and count 7.
    EXPECT_EQ(direct.table, (std::vector<std::vector<uint32_t>>{{0, 0, 3, 0, 5}, {1, 3, 5, 3, 7}}));
}

// Shapes the game never writes still load, through the generic loader.
TEST_F(MeshCopyReaderTest, OtherShapesAreLeftToTheGenericLoader) {
    std::shared_ptr<xfile::Mesh> ungrouped;
    // The attributes alternate face by face, so the copy written from this clone is not grouped by
    // material.
    std::vector<uint32_t> attributes = {1, 0, 1, 0, 1, 0, 1, 0};
    ASSERT_EQ(m_mesh->CloneMesh(xfile::MESH_SYSTEMMEM, test::kEngineLayout, nullptr, ungrouped), gfx::OK);
    // Overwrites the clone's eight attributes in place, at four bytes each.
    std::memcpy(ungrouped->LockAttributeBuffer(), attributes.data(), attributes.size() * 4);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {{"the text form", Written(*m_mesh, xfile::FILEFORMAT_TEXT)},
                 {"faces not grouped by material", Written(*ungrouped)},
                 {"another program's binary file", test::StandardBinaryFile("textured_quad_bin.x")}};
    for (const auto& c : cases) {
        // Each shape must be refused by the copy reader and still load through the generic loader.
        EXPECT_FALSE(Read(c.file)) << c.what;
        EXPECT_TRUE(ReadGenerically(c.file)) << c.what;
    }
}

TEST_F(MeshCopyReaderTest, ACopyCutShortAnywhereIsRefused) {
    const std::string file = Written(*m_mesh);
    // Every prefix, from 0 bytes to one byte short of the whole file, must be refused.
    for (size_t size = 0; size < file.size(); ++size) EXPECT_FALSE(Read(file.substr(0, size))) << size;
}

}  // namespace
