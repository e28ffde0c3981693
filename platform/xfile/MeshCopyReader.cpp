/*
 * Reads a binary .x file only when it has the exact shape of a single triangle mesh, writing its
 * values straight into the caller's vertex layout; any other shape returns false. Cursor walks the
 * tokens and hands out the numbers of integer and float lists one at a time. Placement finds where
 * the layout keeps each element. CopyContent drives the Cursor through an optional Header and one
 * Mesh with its children, filling vertex bytes, 16-bit indices, per-face materials and the
 * materials. Read checks the file header, runs these in that order and builds the Mesh with an
 * attribute table from runs of equal materials.
 */
#include "platform/xfile/MeshCopyReader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/xfile/MeshAssembly.h"
#include "platform/xfile/XFileDocument.h"

namespace xfile {

namespace {

constexpr uint16_t kName = 1, kString = 2, kIntegerList = 6, kFloatList = 7, kOpen = 10, kClose = 11;
constexpr uint16_t kComma = 19, kSemicolon = 20;
constexpr uint32_t kNotKept = 0xFFFFFFFF;
// A material's diffuse colour with alpha, power, specular and emissive colours.
constexpr int kMaterialFloats = 11;

// The file's tokens in order; the values of its number lists are taken one at a time, across the
// lists' boundaries, as the writer splits them wherever integers and floats alternate.
class Cursor {
public:
    Cursor(const uint8_t* begin, const uint8_t* end) : m_p(begin), m_end(end) {}

    // Both the bytes and the open list must be used up.
    bool AtEnd() const { return m_p == m_end && m_left == 0; }
    // Bytes the file has left, with the values of the list being read: a count of items larger
    // than this allows is refused before anything is made for it.
    size_t Left() const { return static_cast<size_t>(m_end - m_p) + size_t{m_left} * 4; }
    // Takes the next token when it is that one.
    bool Expect(uint16_t token) {
        uint16_t next = 0;
        // A structural token cannot be taken while values of a list remain, so a list is always
        // read out before what follows it; fewer than two bytes left also fails.
        if (m_left > 0 || static_cast<size_t>(m_end - m_p) < 2) return false;
        std::memcpy(&next, m_p, 2);
        if (next != token) return false;
        m_p += 2;
        return true;
    }
    bool Name(std::string_view& text) {
        uint32_t length = 0;
        // Length-prefixed text, not copied: the view points into the file's bytes.
        return Expect(kName) && Read(&length, 4) && Text(length, text);
    }
    // A string and the separator the writer puts after it.
    bool String(std::string_view& text) {
        uint32_t length = 0;
        if (!Expect(kString) || !Read(&length, 4) || !Text(length, text)) return false;
        // A short read gives token 0, which is neither separator.
        const uint16_t separator = Token();
        return separator == kSemicolon || separator == kComma;
    }
    bool Integer(uint32_t& value) {
        if (!Value(true)) return false;
        // The value is read through m_list, because Value has already moved m_p past the whole
        // list.
        std::memcpy(&value, m_list, 4);
        return Advance();
    }
    bool Float(float& value) {
        if (!Value(false)) return false;
        std::memcpy(&value, m_list, 4);
        return Advance();
    }
    // count vertices of `each` floats, to out at the given stride (out null: passed over).
    bool Floats(uint8_t* out, uint32_t count, int each, uint32_t stride) {
        for (uint32_t v = 0; v < count; ++v)
            for (int i = 0; i < each; ++i) {
                float f;
                if (!Float(f)) return false;
                // With out null the values still go through Float, so the cursor moves past them
                // and their kind is checked.
                if (out) std::memcpy(out + size_t{v} * stride + 4 * i, &f, 4);
            }
        return true;
    }

private:
    uint16_t Token() {
        uint16_t token = 0;
        return Read(&token, 2) ? token : 0;
    }
    bool Read(void* out, size_t bytes) {
        if (static_cast<size_t>(m_end - m_p) < bytes) return false;
        std::memcpy(out, m_p, bytes);
        m_p += bytes;
        return true;
    }
    bool Text(uint32_t length, std::string_view& text) {
        if (static_cast<size_t>(m_end - m_p) < length) return false;
        text = std::string_view(reinterpret_cast<const char*>(m_p), length);
        m_p += length;
        return true;
    }
    // The next value is of that kind: in the list being read, or in the list that comes next.
    bool Value(bool integer) {
        // Inside a list the kind must stay the same: an integer asked of a float list fails rather
        // than opening the next list.
        if (m_left > 0) return m_integers == integer;
        // An empty list is refused, and a count above a quarter of the bytes left is too, so
        // skipping the list never takes m_p past m_end.
        uint32_t count = 0;
        if (Token() != (integer ? kIntegerList : kFloatList) || !Read(&count, 4) || count == 0 ||
            count > static_cast<size_t>(m_end - m_p) / 4)
            return false;
        m_list = m_p;
        m_left = count;
        m_integers = integer;
        m_p += size_t{count} * 4;
        return true;
    }
    bool Advance() {
        m_list += 4;
        --m_left;
        return true;
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    const uint8_t* m_list = nullptr;
    uint32_t m_left = 0;
    bool m_integers = false;
};

// Where each part of a vertex goes in the caller's layout (kNotKept: not kept).
struct Placement {
    uint32_t stride = 0;
    uint32_t position = kNotKept, normal = kNotKept, colour = kNotKept, texcoord = kNotKept;

    // Only stream 0, usage index 0 elements of these exact types are taken, a later match
    // overriding an earlier one; other elements stay unplaced, so their bytes are left zero. A
    // layout with no FLOAT3 position, or of zero stride, is refused.
    bool Set(const std::vector<gfx::VertexElement>& layout) {
        stride = VertexStride(layout);
        for (const gfx::VertexElement& e : layout) {
            if (e.stream != 0 || e.usageIndex != 0) continue;
            if (e.usage == gfx::DECLUSAGE_POSITION && e.type == gfx::DECLTYPE_FLOAT3) position = e.offset;
            if (e.usage == gfx::DECLUSAGE_NORMAL && e.type == gfx::DECLTYPE_FLOAT3) normal = e.offset;
            if (e.usage == gfx::DECLUSAGE_COLOR && e.type == gfx::DECLTYPE_D3DCOLOR) colour = e.offset;
            if (e.usage == gfx::DECLUSAGE_TEXCOORD && e.type == gfx::DECLTYPE_FLOAT2) texcoord = e.offset;
        }
        return stride > 0 && position != kNotKept;
    }
};

// The content of one copy, read in the writer's order.
class CopyContent {
public:
    CopyContent(Cursor& cursor, const Placement& placement) : m_in(cursor), m_at(placement) {}

    bool ReadFile() {
        std::string_view name;
        if (!m_in.Name(name)) return false;
        // The Header object is optional; its three integers are read and not checked.
        if (name == "Header") {
            uint32_t version[3];
            if (!m_in.Expect(kOpen) || !m_in.Integer(version[0]) || !m_in.Integer(version[1]) ||
                !m_in.Integer(version[2]) || !m_in.Expect(kClose) || !m_in.Name(name))
                return false;
        }
        // ReadMesh expects the brace right after the type name, so a mesh with a name of its own
        // fails; nothing may follow the mesh.
        return name == "Mesh" && ReadMesh() && m_in.AtEnd();
    }

    std::vector<uint8_t> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_attributes;
    std::vector<ExtendedMaterial> m_materials;

private:
    bool ReadMesh() {
        // Each vertex needs 12 bytes of floats, so a count above a twelfth of the bytes left is
        // refused before the buffer is sized.
        if (!m_in.Expect(kOpen) || !m_in.Integer(m_vertexCount) || m_vertexCount == 0 || m_vertexCount > kMaxVertices ||
            m_vertexCount > m_in.Left() / 12)
            return false;
        // Zero-filled, so elements the file lacks stay zero in the caller's layout.
        m_vertices.assign(size_t{m_vertexCount} * m_at.stride, 0);
        if (!m_in.Floats(Element(m_at.position), m_vertexCount, 3, m_at.stride) || !ReadFaces()) return false;
        bool normals = false, texcoords = false, colours = false, materials = false;
        // Children may come in any order, each type at most once; an unknown one fails the whole
        // read, and a mesh without a material list is refused.
        while (!m_in.Expect(kClose)) {
            std::string_view child;
            if (!m_in.Name(child)) return false;
            const bool read = child == "MeshNormals"         ? Once(normals) && ReadNormals()
                              : child == "MeshTextureCoords" ? Once(texcoords) && ReadTexcoords()
                              : child == "MeshVertexColors"  ? Once(colours) && ReadColours()
                              : child == "MeshMaterialList"  ? Once(materials) && ReadMaterialList()
                                                             : false;
            if (!read) return false;
        }
        return materials;
    }
    // True the first time, setting seen; false after.
    static bool Once(bool& seen) { return !seen && (seen = true); }

    bool ReadFaces() {
        uint32_t faces = 0;
        // Each face needs a corner count and three indices, 16 bytes at least.
        if (!m_in.Integer(faces) || faces == 0 || faces > m_in.Left() / 16) return false;
        m_indices.reserve(size_t{faces} * 3);
        for (uint32_t f = 0; f < faces; ++f) {
            uint32_t corners = 0, v = 0;
            // Only triangles: any other corner count fails the read.
            if (!m_in.Integer(corners) || corners != 3) return false;
            for (int k = 0; k < 3; ++k) {
                if (!m_in.Integer(v) || v >= m_vertexCount) return false;
                m_indices.push_back(static_cast<uint16_t>(v));
            }
        }
        return true;
    }

    // One normal per vertex, on faces that are the mesh's own.
    bool ReadNormals() {
        uint32_t count = 0, faces = 0;
        // One normal per vertex, with faces equal to the mesh's index for index, so each normal
        // can go into its own vertex's slot with no splitting.
        if (!m_in.Expect(kOpen) || !m_in.Integer(count) || count != m_vertexCount ||
            !m_in.Floats(Element(m_at.normal), count, 3, m_at.stride) || !m_in.Integer(faces) ||
            faces * size_t{3} != m_indices.size())
            return false;
        for (uint32_t f = 0; f < faces; ++f) {
            uint32_t corners = 0, v = 0;
            if (!m_in.Integer(corners) || corners != 3) return false;
            for (int k = 0; k < 3; ++k)
                if (!m_in.Integer(v) || v != m_indices[size_t{f} * 3 + k]) return false;
        }
        return Closed();
    }

    bool ReadTexcoords() {
        uint32_t count = 0;
        return m_in.Expect(kOpen) && m_in.Integer(count) && count == m_vertexCount &&
               m_in.Floats(Element(m_at.texcoord), count, 2, m_at.stride) && Closed();
    }

    // Vertices the list leaves out are white.
    bool ReadColours() {
        uint32_t count = 0;
        if (!m_in.Expect(kOpen) || !m_in.Integer(count) || count > m_vertexCount) return false;
        // With the colour kept, every vertex starts white; without it, the entries are still read,
        // checked and dropped.
        if (m_at.colour != kNotKept)
            for (uint32_t v = 0; v < m_vertexCount; ++v) StoreColour(v, 0xFFFFFFFFu);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t v = 0;
            float rgba[4];
            if (!m_in.Integer(v) || v >= m_vertexCount) return false;
            for (float& c : rgba)
                if (!m_in.Float(c)) return false;
            // ARGB bytes, packed the way MeshAssembly packs them.
            StoreColour(v, ColourByte(rgba[3]) << 24 | ColourByte(rgba[0]) << 16 | ColourByte(rgba[1]) << 8 |
                               ColourByte(rgba[2]));
        }
        return Closed();
    }
    void StoreColour(uint32_t v, uint32_t argb) {
        if (m_at.colour != kNotKept) std::memcpy(&m_vertices[size_t{v} * m_at.stride + m_at.colour], &argb, 4);
    }

    // One material per face, grouped in ascending order, then the materials themselves.
    bool ReadMaterialList() {
        uint32_t materials = 0, count = 0;
        const size_t faces = m_indices.size() / 3;
        // The index count must equal the face count: unlike MeshAssembly, a short list is not
        // extended.
        if (!m_in.Expect(kOpen) || !m_in.Integer(materials) || materials == 0 || !m_in.Integer(count) || count != faces)
            return false;
        m_attributes.resize(faces);
        // Indices must be below the material count and never decrease, so each material's faces
        // are already one run, as Read's one-pass attribute table needs.
        for (size_t f = 0; f < faces; ++f)
            if (!m_in.Integer(m_attributes[f]) || m_attributes[f] >= materials ||
                (f > 0 && m_attributes[f] < m_attributes[f - 1]))
                return false;
        // Checked once the indices are read, against 44 bytes (eleven floats) per material, before
        // reserving.
        if (materials > m_in.Left() / (4 * kMaterialFloats)) return false;
        m_materials.reserve(materials);
        for (uint32_t m = 0; m < materials; ++m)
            if (!ReadMaterial()) return false;
        return Closed();
    }

    bool ReadMaterial() {
        std::string_view name;
        float v[kMaterialFloats];
        // Only an inline Material with no name of its own fits.
        if (!m_in.Name(name) || name != "Material" || !m_in.Expect(kOpen)) return false;
        for (float& f : v)
            if (!m_in.Float(f)) return false;
        ExtendedMaterial m;
        m.MatD3D.Diffuse = {v[0], v[1], v[2], v[3]};
        m.MatD3D.Power = v[4];
        m.MatD3D.Specular = {v[5], v[6], v[7], 1.0f};
        m.MatD3D.Emissive = {v[8], v[9], v[10], 1.0f};
        // A material ends at its brace or holds exactly one TextureFilename with one string,
        // closed by that object's brace and then the material's.
        if (!m_in.Expect(kClose)) {
            std::string_view texture;
            // The generic reader undoes the text form's doubled backslashes: such a name is left to it.
            if (!m_in.Name(name) || name != "TextureFilename" || !m_in.Expect(kOpen) || !m_in.String(texture) ||
                texture.find("\\\\") != std::string_view::npos || !m_in.Expect(kClose) || !m_in.Expect(kClose))
                return false;
            m.TextureFilename = std::string(texture);
        }
        m_materials.push_back(std::move(m));
        return true;
    }

    bool Closed() { return m_in.Expect(kClose); }
    // The first vertex's element at that offset; null for one the layout does not keep.
    uint8_t* Element(uint32_t offset) { return offset == kNotKept ? nullptr : m_vertices.data() + offset; }

    Cursor& m_in;
    const Placement& m_at;
    uint32_t m_vertexCount = 0;
};

}  // namespace

bool MeshCopyReader::Read(const uint8_t* data, size_t size, const gfx::VertexElement* layout, uint32_t options,
                          gfx::Device* device, std::vector<ExtendedMaterial>& materials, std::shared_ptr<Mesh>& mesh) {
    // Bytes 4 to 7 are not checked; the format must be binary with 32-bit floats.
    if (size < kHeaderSize || std::memcmp(data, "xof ", 4) != 0 || std::memcmp(data + 8, "bin 0032", 8) != 0)
        return false;
    const std::vector<gfx::VertexElement> declaration = DeclarationFrom(layout);
    Placement placement;
    if (!placement.Set(declaration)) return false;
    Cursor cursor(data + kHeaderSize, data + size);
    CopyContent content(cursor, placement);
    if (!content.ReadFile()) return false;
    const uint32_t faces = static_cast<uint32_t>(content.m_attributes.size());
    std::vector<AttributeRange> table;
    // Attributes never decrease, so a run of one material is one range: 0, 0, 1, 1, 1 gives
    // material 0 from face 0 for 2 faces and material 1 from face 2 for 3. The vertex start and
    // count stay zero until RefreshVertexRanges is called.
    for (uint32_t f = 0; f < faces; ++f) {
        if (table.empty() || table.back().AttribId != content.m_attributes[f])
            table.push_back({content.m_attributes[f], f, 0, 0, 0});
        ++table.back().FaceCount;
    }
    std::shared_ptr<Mesh> made;
    if (gfx::Failed(Mesh::Create(options, declaration, device, std::move(content.m_vertices),
                                 std::move(content.m_indices), std::move(content.m_attributes), made)))
        return false;
    made->SetAttributeTable(std::move(table));
    made->RefreshVertexRanges();
    // The caller's materials and mesh are written only after the mesh is made, so a false return
    // leaves them untouched.
    materials = std::move(content.m_materials);
    mesh = std::move(made);
    return true;
}

}  // namespace xfile
