// MeshTools: helpers on plain MeshData — append with a transform (mesh combination), normals,
// and a validity check the renderer runs before uploading anything.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace qf::MeshTools {

// Appends src to dst, transforming positions by m and normals by its inverse transpose. A
// mirroring matrix reverses the triangles so they stay clockwise from their front. Attributes
// missing on one side are filled (normal up, uv zero, colour white) so the result stays valid.
void Append(MeshData& dst, const MeshData& src, const Matrix4& m = Matrix4(1.0f));
// Smooth normals from the triangles (area weighted).
void RecalculateNormals(MeshData& mesh);
// Adds triangle (a, b, c), ordered to be clockwise seen from its vertices' normals; drops it
// when it has no area.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c);
// True when the mesh can be drawn: whole triangles, indices in range, attribute arrays empty or
// one per position, finite positions. Otherwise false with the reason.
bool Validate(const MeshData& mesh, std::string* error = nullptr);

}  // namespace qf::MeshTools
