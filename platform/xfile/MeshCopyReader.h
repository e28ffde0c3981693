#pragma once
// Reads a binary .x file of the one shape SaveMeshToX writes (an optional Header, then a single
// Mesh of triangles with its normals on the same faces, texture coordinates, vertex colours and a
// material list with one entry per face, its faces grouped by ascending material) straight into a
// mesh of the caller's vertex layout. It builds no document tree: the values go from the file's
// lists into the vertex, index and attribute arrays, each sized once from the file's counts.
//
// A file of any other shape (or whose values the generic loader would refuse) is not read here:
// Read answers false and the caller loads the file through LoadMeshFromX, which reads every shape.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/xfile/ExtendedMaterial.h"
#include "platform/xfile/Mesh.h"

namespace xfile {

class MeshCopyReader {
public:
    // layout ends with DECL_END; position, normal, colour and texture coordinates go to their
    // elements (FLOAT3, FLOAT3, D3DCOLOR, FLOAT2) where the layout has them. The mesh carries its
    // attribute table. False, with nothing changed, for a file of another shape.
    static bool Read(const uint8_t* data, size_t size, const gfx::VertexElement* layout, uint32_t options,
                     gfx::Device* device, std::vector<ExtendedMaterial>& materials, std::shared_ptr<Mesh>& mesh);
};

}  // namespace xfile
