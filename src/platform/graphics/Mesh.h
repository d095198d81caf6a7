#pragma once
// Triangle meshes: positions, normals, per-vertex colours and texture coordinates, with
// index ranges (submeshes) that each take one material of a renderer. Meshes are shared
// read-only between renderers through shared pointers; the renderer keeps a GPU copy per
// mesh and uploads it again when the revision changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Color.h"

namespace tw {

struct Submesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Triangles are wound counter-clockwise seen from the side their normal points to.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;     // empty: white
    std::vector<glm::vec2> uvs;    // empty: zero
    std::vector<std::uint32_t> indices;
    std::vector<Submesh> submeshes;  // empty: one over all indices

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    // A finished mesh handed to a shared pointer keeps its arrays instead of copying them.
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    // Identifies this mesh for GPU caches; a copy gets its own.
    std::uint64_t id() const { return id_; }
    // Call after changing the arrays so renderers upload them again.
    void MarkChanged() { ++revision_; }
    std::uint64_t revision() const { return revision_; }

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t SubmeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    Submesh GetSubmesh(std::size_t i) const;

    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    void RecalculateBounds();

    // Appends a quad a-b-c-d (counter-clockwise seen from the front) with one normal and colour.
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& normal, const Color& color);

private:
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Built-in shapes, each made once per process.
// A unit cube centred on the origin (edges from -0.5 to 0.5).
MeshPtr CubeMesh();
// A unit square in the x-y plane facing -z (towards a camera looking along +z), centred.
MeshPtr QuadMesh();
// A 10 x 10 square in the x-z plane facing up, centred (the size of a floor).
MeshPtr PlaneMesh();

// Meshes by name: "cube", "quad", "plane", meshes added with AddMesh, and voxel models by
// asset path ("models/figure.vox"), read from the running app's asset folder on first use
// and kept per file. Unknown names and unreadable models write one log line and give null.
MeshPtr FindMesh(const std::string& name);
void AddMesh(const std::string& name, MeshPtr mesh);
// Forgets the added and loaded meshes (the built-in ones stay).
void ClearMeshes();

}  // namespace tw
