#pragma once
// Writes a mesh with its materials as a .x file: one Mesh object with its normals, texture
// coordinates, vertex colours and material list, as far as the mesh's layout has them. The
// binary form keeps every value exactly, so reading it back gives the same vertices, faces,
// attributes and materials.
#include <cstdint>
#include <string_view>

#include "platform/gfx/GfxTypes.h"
#include "platform/xfile/ExtendedMaterial.h"
#include "platform/xfile/Mesh.h"

namespace xfile {

constexpr uint32_t FILEFORMAT_BINARY = 0;
constexpr uint32_t FILEFORMAT_TEXT = 1;

// The adjacency is not written (the reader makes its own). A version other than 0 is written
// first, in a Header object: the version as its major number and the source (what the copy was
// made from, 64 bits) as its minor number and flags, for ReadCopyHeader; readers skip the object.
gfx::Result SaveMeshToX(std::string_view gamePath, const Mesh& mesh, const uint32_t* adjacency,
                        const ExtendedMaterial* materials, uint32_t materialCount, uint32_t format,
                        uint32_t version = 0, uint64_t source = 0);

struct CopyHeader {
    uint32_t version = 0;
    uint64_t source = 0;
};
// The version and source a binary file written by SaveMeshToX carries, read from its first bytes
// only; zeros for a file without them, in text form, or that cannot be read.
CopyHeader ReadCopyHeader(std::string_view gamePath);

}  // namespace xfile
