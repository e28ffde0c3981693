// The .x writer's binary form reads back exactly; its text form reads back as the same objects;
// binary documents cut short or in double precision.
#include "platform/xfile/XFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/os/Files.h"
#include "platform/xfile/XFileDocument.h"
#include "support/TestSupport.h"
#include "support/XFiles.h"

namespace {

class XFileWriterTest : public test::StartDirTest {
protected:
    // The platform floor keeps no game globals: ResetPlatform() brings its own state back.
    void ResetGlobals() override {}
    // The cube in the engine's layout, with odd colours and coordinates, sorted and optimised.
    std::shared_ptr<xfile::Mesh> EngineCube(std::vector<xfile::ExtendedMaterial>& materials) {
        std::shared_ptr<xfile::Mesh> loaded, mesh;
        // Loads the text cube into materials, which holds the two materials every save below
        // passes with count 2.
        EXPECT_EQ(test::LoadText(test::CubeMesh(), materials, loaded), gfx::OK);
        // The loop below treats test::kEngineLayout as 36 bytes per vertex, with a colour at byte
        // 12 and two texture floats at byte 28.
        EXPECT_EQ(loaded->CloneMesh(xfile::MESH_SYSTEMMEM, test::kEngineLayout, nullptr, mesh), gfx::OK);
        void* p;
        mesh->LockVertexBuffer(0, &p);
        for (uint32_t v = 0; v < mesh->GetNumVertices(); ++v) {
            uint8_t* vertex = static_cast<uint8_t*>(p) + v * 36;
            // Gives each vertex a different colour with the top bit set.
            const uint32_t colour = 0x01020304u * (v + 1) + 0x80000000u;
            // Values such as 1 / (v + 3) have no short decimal form, so the exact binary round
            // trip checks the float bits themselves.
            const float uv[2] = {0.1f * v, 1.0f / (v + 3)};
            std::memcpy(vertex + 12, &colour, 4);
            std::memcpy(vertex + 28, uv, 8);
        }
        mesh->UnlockVertexBuffer();
        // Sorting by attribute and for the vertex cache reorders faces and vertices; the memcmp
        // checks below need the file to keep this order.
        EXPECT_EQ(mesh->OptimizeInplace(xfile::MESHOPT_ATTRSORT | xfile::MESHOPT_VERTEXCACHE, nullptr, nullptr),
                  gfx::OK);
        return mesh;
    }

    std::vector<uint8_t> Bytes(const char* gamePath) {
        std::vector<char> bytes;
        // Reads the file as chars and copies it into the uint8_t bytes that XFileDocument::Parse
        // takes.
        plat::ReadFileBytes(gamePath, bytes);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

TEST_F(XFileWriterTest, TheBinaryFormReadsBackExactly) {
    std::vector<xfile::ExtendedMaterial> materials;
    auto mesh = EngineCube(materials);
    // The save fails with ERR_INVALIDCALL while the !opt folder does not exist.
    ASSERT_EQ(xfile::SaveMeshToX("!opt\\cube.xvx.x", *mesh, nullptr, materials.data(), 2, xfile::FILEFORMAT_BINARY),
              gfx::ERR_INVALIDCALL);  // no folder yet
    plat::CreateDirectory("!opt");
    ASSERT_EQ(xfile::SaveMeshToX("!opt\\cube.xvx.x", *mesh, nullptr, materials.data(), 2, xfile::FILEFORMAT_BINARY),
              gfx::OK);
    // The header names format version 0303, binary data and 32-bit floats.
    EXPECT_EQ(ReadFile("!opt\\cube.xvx.x").substr(0, 16), "xof 0303bin 0032");

    std::vector<xfile::ExtendedMaterial> readMaterials;
    std::shared_ptr<xfile::Mesh> read, back;
    // Reads back through a path in different letter case, which still finds the file.
    ASSERT_EQ(xfile::LoadMeshFromX("!OPT\\Cube.xvx.x", xfile::MESH_SYSTEMMEM, nullptr, readMaterials, read), gfx::OK);
    // Cloned into the same layout so the vertex bytes can be compared directly.
    ASSERT_EQ(read->CloneMesh(xfile::MESH_SYSTEMMEM, test::kEngineLayout, nullptr, back), gfx::OK);
    ASSERT_EQ(back->GetNumVertices(), mesh->GetNumVertices());
    ASSERT_EQ(back->GetNumFaces(), mesh->GetNumFaces());
    // 36 bytes per vertex, three 16-bit indices (6 bytes) per face, and one 32-bit attribute per
    // face.
    EXPECT_EQ(std::memcmp(back->VertexData(), mesh->VertexData(), mesh->GetNumVertices() * 36), 0);
    EXPECT_EQ(std::memcmp(back->IndexData(), mesh->IndexData(), mesh->GetNumFaces() * 6), 0);
    EXPECT_EQ(std::memcmp(back->AttributeData(), mesh->AttributeData(), mesh->GetNumFaces() * 4), 0);
    ASSERT_EQ(readMaterials.size(), 2u);
    for (size_t m = 0; m < 2; ++m) {
        // Materials are compared byte for byte, so every float must survive unchanged.
        EXPECT_EQ(std::memcmp(&readMaterials[m].MatD3D, &materials[m].MatD3D, sizeof(gfx::Material)), 0);
        EXPECT_EQ(readMaterials[m].TextureFilename, materials[m].TextureFilename);
    }
}

TEST_F(XFileWriterTest, TheTextFormHoldsTheSameObjectsAsTheBinaryForm) {
    std::vector<xfile::ExtendedMaterial> materials;
    auto mesh = EngineCube(materials);
    ASSERT_EQ(xfile::SaveMeshToX("a.x", *mesh, nullptr, materials.data(), 2, xfile::FILEFORMAT_TEXT), gfx::OK);
    ASSERT_EQ(xfile::SaveMeshToX("b.x", *mesh, nullptr, materials.data(), 2, xfile::FILEFORMAT_BINARY), gfx::OK);
    // The text form writes the backslash in the texture path escaped.
    EXPECT_NE(ReadFile("a.x").find("\"textures\\\\blue.tga\";"), std::string::npos);
    auto text = Bytes("a.x"), binary = Bytes("b.x");
    xfile::XFileDocument a, b;
    std::string error;
    ASSERT_TRUE(a.Parse(text.data(), text.size(), error)) << error;
    ASSERT_TRUE(b.Parse(binary.data(), binary.size(), error)) << error;
    // std::function lets the lambda call itself on each child pair; children are matched by
    // position, in order.
    std::function<void(const xfile::XObject&, const xfile::XObject&)> same = [&](const xfile::XObject& x,
                                                                                  const xfile::XObject& y) {
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.strings, y.strings);
        ASSERT_EQ(x.numbers.size(), y.numbers.size()) << x.type;
        // Text numbers may lose float precision, hence a 5e-7 tolerance instead of equality.
        for (size_t i = 0; i < x.numbers.size(); ++i) EXPECT_NEAR(x.numbers[i], y.numbers[i], 5e-7) << x.type << i;
        ASSERT_EQ(x.children.size(), y.children.size());
        for (size_t i = 0; i < x.children.size(); ++i) same(*x.children[i].object, *y.children[i].object);
    };
    ASSERT_EQ(a.Objects().size(), 1u);
    ASSERT_EQ(b.Objects().size(), 1u);
    same(*a.Objects()[0], *b.Objects()[0]);
}

TEST_F(XFileWriterTest, TheBinaryFormEndsAStringWithATwoByteSeparatorAsOtherWritersDo) {
    // The texture names of a file another program wrote, written again by ours: each name is
    // followed by the 2-byte ';' and then the 2-byte '}' of its TextureFilename.
    const std::string standard = test::StandardBinaryFile("textured_quad_bin.x");
    std::vector<xfile::ExtendedMaterial> materials;
    std::shared_ptr<xfile::Mesh> mesh;
    ASSERT_EQ(xfile::LoadMeshFromXInMemory(reinterpret_cast<const uint8_t*>(standard.data()), standard.size(),
                                           xfile::MESH_SYSTEMMEM, nullptr, materials, mesh),
              gfx::OK);
    ASSERT_EQ(xfile::SaveMeshToX("quad.x", *mesh, nullptr, materials.data(), 2, xfile::FILEFORMAT_BINARY), gfx::OK);
    const std::string written = ReadFile("quad.x");
    // Each name is copied into a std::string so that size() gives the offset just past it.
    for (const std::string name : {"textures\\grass.bmp", "road.tga"}) {
        const size_t at = written.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        // The four bytes after each name are the two 16-bit little-endian tokens the comment above
        // describes, with no zero byte between name and tokens.
        EXPECT_EQ(written.substr(at + name.size(), 4), std::string("\x14\0\x0b\0", 4)) << name;
    }
    std::vector<xfile::ExtendedMaterial> readMaterials;
    std::shared_ptr<xfile::Mesh> read;
    ASSERT_EQ(xfile::LoadMeshFromX("quad.x", xfile::MESH_SYSTEMMEM, nullptr, readMaterials, read), gfx::OK);
    ASSERT_EQ(readMaterials.size(), 2u);
    // The second material's texture name survives our binary form being read again.
    EXPECT_EQ(readMaterials[1].TextureFilename, "road.tga");
}

// A binary document by hand: a header, then 16-bit tokens with their data.
struct BinaryFile {
    std::string bytes;
    // 12 header characters plus the four-digit float size make 16 bytes, the same length as the
    // header of the written files.
    explicit BinaryFile(const char* floatSize) { bytes = std::string("xof 0303bin ") + floatSize; }
    // Appends the value's two bytes in host order.
    BinaryFile& Token(uint16_t t) { return Raw(&t, 2); }
    BinaryFile& U32(uint32_t v) { return Raw(&v, 4); }
    // A name is token 1, then its 32-bit length, then its characters with no terminating zero.
    BinaryFile& Name(const std::string& n) { return Token(1).U32(static_cast<uint32_t>(n.size())).Raw(n.data(), n.size()); }
    BinaryFile& Raw(const void* p, size_t n) {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};

TEST(XFileDocumentTest, BinaryDoublesAndBinaryFilesCutShort) {
    BinaryFile file("0064");
    const double values[3] = {0.1, -2.5, 1e300};
    // An object named Ignored with sixteen raw bytes of data, which must not show up among the
    // parsed objects.
    file.Token(31).Name("Ignored").Token(10).Token(5).Raw("0123456789abcdef", 16).Token(41).Token(11);
    // Thing, named "named", holds a count of 3 and three 8-byte doubles, which 1e300 needs and the
    // 0064 header allows. Then come a count of 1 and the integer 7; all four values land in
    // numbers in order.
    file.Name("Thing").Name("named").Token(10).Token(7).U32(3).Raw(values, sizeof values).Token(6).U32(1).U32(7);
    // A braced bare name inside Thing becomes its one child, a reference to "other".
    file.Token(10).Name("other").Token(11).Token(11);
    xfile::XFileDocument document;
    std::string error;
    const auto* data = reinterpret_cast<const uint8_t*>(file.bytes.data());
    ASSERT_TRUE(document.Parse(data, file.bytes.size(), error)) << error;
    ASSERT_EQ(document.Objects().size(), 1u);
    const xfile::XObject& thing = *document.Objects()[0];
    EXPECT_EQ(thing.name, "named");
    EXPECT_EQ(thing.numbers, (std::vector<double>{0.1, -2.5, 1e300, 7}));
    ASSERT_EQ(thing.children.size(), 1u);
    EXPECT_EQ(thing.children[0].reference, "other");
    // 17 stops one byte into the first token after the 16-byte header, 40 falls inside Ignored's
    // sixteen raw bytes, and size − 3 leaves one byte of the second-last token. Each cut must fail
    // with an error naming an offset.
    for (size_t cut : {size_t{17}, size_t{40}, file.bytes.size() - 3}) {
        EXPECT_FALSE(document.Parse(data, cut, error));
        EXPECT_NE(error.find("offset"), std::string::npos) << error;
    }
    // A list that claims more values than the file holds is refused before anything is made.
    BinaryFile huge("0032");
    // The count claims 0x40000000 values, but only one 32-bit value follows it.
    huge.Name("Mesh").Token(10).Token(7).U32(0x40000000u).U32(0);
    EXPECT_FALSE(document.Parse(reinterpret_cast<const uint8_t*>(huge.bytes.data()), huge.bytes.size(), error));
    EXPECT_NE(error.find("ends inside a list"), std::string::npos) << error;
}

}  // namespace
