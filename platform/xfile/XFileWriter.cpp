/*
 * Serialises a Mesh and its materials into a .x file that is built as one in-memory string and
 * then written at once. Output hides the two forms. In text it prints values with their separators
 * and line breaks. In binary it drops separators and gathers consecutive integers or floats into
 * one list token, which Begin, End, String and Bytes flush first. The helper functions emit the
 * Mesh object's parts in a fixed order, and ReadCopyHeader relies on the exact bytes the binary
 * form produces for a Header object.
 */
#include "platform/xfile/XFileWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Files.h"

namespace xfile {

namespace {

// The two forms of the same stream of objects and values.
class Output {
public:
    // Both headers give version 0303 and 32-bit floats, and the binary one is exactly kHeaderSize
    // bytes. The text header ends with a newline so the first object starts on its own line.
    explicit Output(bool binary) : m_binary(binary) {
        m_out = binary ? "xof 0303bin 0032" : "xof 0303txt 0032\n";
    }

    // In binary an object is its type as a name token (code 1 with counted text) followed by a '{'
    // token (code 10), and neither form writes an object name. Flushing first keeps values given
    // before Begin inside the parent.
    void Begin(const char* type) {
        if (m_binary) {
            Flush();
            Token(1);
            Counted(type, std::strlen(type));
            Token(10);
        } else {
            m_out += type;
            m_out += " {\n";
        }
    }
    void End() {
        if (m_binary) {
            Flush();
            Token(11);
        } else {
            m_out += "}\n";
        }
    }
    // A value and the separator after it (';' ends a member, ',' divides array entries).
    void Int(uint32_t v, char separator) {
        // In binary the separator is dropped, and the value waits in the pending list.
        if (m_binary) return Pending(true, &v);
        char text[16];
        std::snprintf(text, sizeof text, "%u", v);
        Text(text, separator);
    }
    void Float(float v, char separator) {
        if (m_binary) return Pending(false, &v);
        char text[48];
        // Six decimals round the value, so only the binary form reproduces floats exactly.
        std::snprintf(text, sizeof text, "%.6f", v);
        Text(text, separator);
    }
    // In binary this writes code 2, the counted bytes, then a separator token that the reader
    // steps over. In text each backslash is doubled, which the reader's Unescape undoes.
    void String(const std::string& s) {
        if (m_binary) {
            Flush();
            Token(2);
            Counted(s.data(), s.size());
            Token(20);  // the ';' that ends the string
            return;
        }
        m_out += '"';
        for (char c : s) m_out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        m_out += "\";\n";
    }
    // A separator that closes an array (text only).
    void Close(char separator) {
        if (!m_binary) m_out += separator, m_out += '\n';
    }
    void Line() {
        if (!m_binary) m_out += '\n';
    }

    const std::string& Bytes() {
        Flush();
        return m_out;
    }

private:
    void Text(const char* text, char separator) {
        m_out += text;
        if (separator) m_out += separator;
    }
    void Token(uint16_t token) { m_out.append(reinterpret_cast<const char*>(&token), 2); }
    void Counted(const char* data, size_t size) {
        const uint32_t count = static_cast<uint32_t>(size);
        m_out.append(reinterpret_cast<const char*>(&count), 4);
        m_out.append(data, size);
    }
    // Consecutive integers go out as one integer list, consecutive floats as one float list.
    void Pending(bool integer, const void* value) {
        if (!m_list.empty() && m_listIntegers != integer) Flush();
        m_listIntegers = integer;
        const char* p = static_cast<const char*>(value);
        m_list.insert(m_list.end(), p, p + 4);
    }
    // Writes code 6 for integers or 7 for floats, then the entry count (bytes / 4), then the
    // bytes. An empty list writes nothing, so flushing twice does no harm.
    void Flush() {
        if (m_list.empty()) return;
        Token(m_listIntegers ? 6 : 7);
        const uint32_t count = static_cast<uint32_t>(m_list.size() / 4);
        m_out.append(reinterpret_cast<const char*>(&count), 4);
        m_out.append(m_list.data(), m_list.size());
        m_list.clear();
    }

    bool m_binary;
    std::string m_out;
    std::vector<char> m_list;
    bool m_listIntegers = false;
};

// memcpy is used because a float inside vertex data need not be aligned.
float Read(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Writes the vertex count, then count floats per vertex taken from the element's offset in each
// vertex. In text, ',' between vertices and ';' after the last close the array. In binary the
// count becomes a one-entry integer list, followed by one float list of n * count entries.
void WriteFloats(Output& out, const Mesh& mesh, const gfx::VertexElement& e, int count) {
    const uint32_t n = mesh.GetNumVertices();
    out.Int(n, ';');
    out.Line();
    for (uint32_t v = 0; v < n; ++v) {
        const uint8_t* p = mesh.VertexData() + v * mesh.GetNumBytesPerVertex() + e.offset;
        for (int i = 0; i < count; ++i) out.Float(Read(p + 4 * i), ';');
        out.Close(v + 1 < n ? ',' : ';');
    }
}

// Every face is written as a triangle, "3" and then its three indices, so IndexData must hold
// faces * 3 entries. In binary the whole block merges into one integer list of 1 + 4 * faces
// entries.
void WriteFaces(Output& out, const Mesh& mesh) {
    const uint32_t faces = mesh.GetNumFaces();
    out.Int(faces, ';');
    out.Line();
    for (uint32_t f = 0; f < faces; ++f) {
        out.Int(3, ';');
        for (int k = 0; k < 3; ++k) out.Int(mesh.IndexData()[f * 3 + k], k < 2 ? ',' : ';');
        out.Close(f + 1 < faces ? ',' : ';');
    }
}

void WriteColour(Output& out, const gfx::ColorValue& c, bool alpha) {
    out.Float(c.r, ';');
    out.Float(c.g, ';');
    out.Float(c.b, ';');
    if (alpha) out.Float(c.a, ';');
    out.Close(';');
}

// Members are written in this order: diffuse RGBA, power, specular RGB and emissive RGB. A texture
// file name, when there is one, goes into a nested TextureFilename object.
void WriteMaterial(Output& out, const ExtendedMaterial& m) {
    out.Begin("Material");
    WriteColour(out, m.MatD3D.Diffuse, true);
    out.Float(m.MatD3D.Power, ';');
    out.Line();
    WriteColour(out, m.MatD3D.Specular, false);
    WriteColour(out, m.MatD3D.Emissive, false);
    if (!m.TextureFilename.empty()) {
        out.Begin("TextureFilename");
        out.String(m.TextureFilename);
        out.End();
    }
    out.End();
}

}  // namespace

// Fails for an unknown format, or when positions are missing or are not three floats. Each
// optional part is written only when its element exists with the one type handled; otherwise that
// part is left out without an error.
gfx::Result SaveMeshToX(std::string_view gamePath, const Mesh& mesh, const uint32_t* adjacency,
                        const ExtendedMaterial* materials, uint32_t materialCount, uint32_t format,
                        uint32_t version, uint64_t source) {
    if (format != FILEFORMAT_BINARY && format != FILEFORMAT_TEXT) return gfx::ERR_INVALIDCALL;
    const gfx::VertexElement* position = mesh.FindElement(gfx::DECLUSAGE_POSITION);
    if (!position || position->type != gfx::DECLTYPE_FLOAT3) return gfx::ERR_INVALIDCALL;
    Output out(format == FILEFORMAT_BINARY);
    // With version 0 no Header is written, so ReadCopyHeader on the file gives zeros.
    if (version) {
        out.Begin("Header");
        out.Int(version, ';');
        // The 64-bit source is split into its low 32 bits and then its high 32 bits.
        out.Int(static_cast<uint32_t>(source), ';');
        out.Int(static_cast<uint32_t>(source >> 32), ';');
        out.End();
    }
    out.Begin("Mesh");
    WriteFloats(out, mesh, *position, 3);
    WriteFaces(out, mesh);
    if (const gfx::VertexElement* e = mesh.FindElement(gfx::DECLUSAGE_NORMAL); e && e->type == gfx::DECLTYPE_FLOAT3) {
        out.Begin("MeshNormals");
        WriteFloats(out, mesh, *e, 3);
        WriteFaces(out, mesh);
        out.End();
    }
    if (const gfx::VertexElement* e = mesh.FindElement(gfx::DECLUSAGE_TEXCOORD); e && e->type == gfx::DECLTYPE_FLOAT2) {
        out.Begin("MeshTextureCoords");
        WriteFloats(out, mesh, *e, 2);
        out.End();
    }
    if (const gfx::VertexElement* e = mesh.FindElement(gfx::DECLUSAGE_COLOR); e && e->type == gfx::DECLTYPE_D3DCOLOR) {
        const uint32_t n = mesh.GetNumVertices();
        out.Begin("MeshVertexColors");
        out.Int(n, ';');
        out.Line();
        for (uint32_t v = 0; v < n; ++v) {
            uint32_t argb;
            std::memcpy(&argb, mesh.VertexData() + v * mesh.GetNumBytesPerVertex() + e->offset, 4);
            out.Int(v, ';');
            // Each entry starts with its vertex index, then r, g, b, a taken from the packed ARGB
            // value, each scaled to 0..1. For example, 0x80FF0000 gives 1, 0, 0 and 128 / 255 ≈
            // 0.502.
            for (int shift : {16, 8, 0, 24}) out.Float(static_cast<float>(argb >> shift & 0xFF) / 255.0f, ';');
            out.Close(';');
            out.Close(v + 1 < n ? ',' : ';');
        }
        out.End();
    }
    out.Begin("MeshMaterialList");
    out.Int(materialCount, ';');
    // One attribute per face follows, in face order.
    out.Int(mesh.GetNumFaces(), ';');
    out.Line();
    for (uint32_t f = 0; f < mesh.GetNumFaces(); ++f) out.Int(mesh.AttributeData()[f], f + 1 < mesh.GetNumFaces() ? ',' : ';');
    out.Close(';');
    for (uint32_t m = 0; m < materialCount; ++m) WriteMaterial(out, materials[m]);
    // The first End closes MeshMaterialList and the second closes Mesh.
    out.End();
    out.End();

    const std::string& bytes = out.Bytes();
    FILE* f = plat::OpenFile(gamePath, "wb");
    if (!f) return gfx::ERR_INVALIDCALL;
    // A short write or a failed close makes the save fail, and the file may be left partly
    // written.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written ? gfx::OK : gfx::ERR_INVALIDCALL;
}

CopyHeader ReadCopyHeader(std::string_view gamePath) {
    // The binary form of "Header { version; source low; source high; }" right after the file
    // header: the name token with its length and text, '{', then one list of three integers.
    constexpr char kStart[] = "xof 0303bin 0032\x01\0\x06\0\0\0Header\x0a\0\x06\0\x03\0\0\0";
    // sizeof counts the literal's terminating zero, which the file does not hold, so it is
    // subtracted.
    constexpr size_t kStartSize = sizeof kStart - 1;
    CopyHeader header;
    FILE* f = plat::OpenFile(gamePath, "rb");
    if (!f) return header;
    // The buffer holds the expected start plus the three 4-byte integers, and a shorter file fails
    // the read.
    char start[kStartSize + 12];
    const bool read = std::fread(start, 1, sizeof start, f) == sizeof start;
    std::fclose(f);
    if (!read || std::memcmp(start, kStart, kStartSize) != 0) return header;
    uint32_t words[3];
    std::memcpy(words, start + kStartSize, sizeof words);
    header.version = words[0];
    // words[1] is the low half and words[2] the high half, in the order SaveMeshToX wrote them.
    // For example, 1 and 2 give a source of 0x200000001.
    header.source = uint64_t{words[2]} << 32 | words[1];
    return header;
}

}  // namespace xfile
