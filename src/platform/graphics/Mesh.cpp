/*
 * Gives meshes their identity for GPU caches, builds the basic shapes and finds meshes by name.
 * Construction of any kind takes a new id, while assignment keeps the id and raises the revision,
 * so a cache can tell a new mesh from a changed one. FindMesh tries the built-in shapes, then
 * added meshes, then voxel files, whose results it stores in the app's library. Returned meshes
 * are const and shared, so they are finished before being handed out.
 */
#include "platform/graphics/Mesh.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "platform/app/App.h"
#include "platform/graphics/VoxelModel.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

// Atomic, so meshes made on different threads still get different ids.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// The id must differ from the source's, or both meshes would share one cache entry; this is why
// the members are listed by hand. A new data member has to be added here, in the move constructor
// and in both assignments.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      uvs(other.uvs),
      indices(other.indices),
      submeshes(other.submeshes),
      boundsMin(other.boundsMin),
      boundsMax(other.boundsMax),
      id_(NextMeshId()) {}

// The id stays, so the raised revision is what tells a cache that the contents were replaced.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    colors = other.colors;
    uvs = other.uvs;
    indices = other.indices;
    submeshes = other.submeshes;
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    MarkChanged();
    return *this;
}

// Takes a new id even though the arrays are taken over, since the source object still exists with
// its own.
Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)),
      positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      colors(std::move(other.colors)),
      uvs(std::move(other.uvs)),
      indices(std::move(other.indices)),
      submeshes(std::move(other.submeshes)),
      boundsMin(other.boundsMin),
      boundsMax(other.boundsMax),
      id_(NextMeshId()) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    name = std::move(other.name);
    positions = std::move(other.positions);
    normals = std::move(other.normals);
    colors = std::move(other.colors);
    uvs = std::move(other.uvs);
    indices = std::move(other.indices);
    submeshes = std::move(other.submeshes);
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    MarkChanged();
    return *this;
}

// An index past the end gives the last range: with two submeshes, 5 returns the second.
Submesh Mesh::GetSubmesh(std::size_t i) const {
    if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    return submeshes[std::min(i, submeshes.size() - 1)];
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex, not from zero: x values 3 to 5 must give 3..5, not 0..5.
    boundsMin = boundsMax = positions.front();
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

void Mesh::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec3& normal, const Color& color) {
    // Read before the corners are appended, as the indices count from here: with 4 vertices
    // present they become 4, 5, 6 and 4, 6, 7. Bounds, submeshes and revision are left to the
    // caller.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), 4, normal);
    colors.insert(colors.end(), 4, color);
    uvs.insert(uvs.end(), {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace {

// The six faces of an axis-aligned box from lo to hi, each counter-clockwise seen from outside.
void AddBox(Mesh& m, glm::vec3 lo, glm::vec3 hi, const Color& color) {
    // Corners 0 to 3 go round the low z side, and 4 to 7 repeat them at high z. The faces share no
    // vertices, because each needs its own normal: 24 vertices and 36 indices in all.
    const glm::vec3 p[8] = {
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    m.AddQuad(p[1], p[2], p[6], p[5], {1, 0, 0}, color);   // +x
    m.AddQuad(p[0], p[4], p[7], p[3], {-1, 0, 0}, color);  // -x
    m.AddQuad(p[3], p[7], p[6], p[2], {0, 1, 0}, color);   // +y
    m.AddQuad(p[0], p[1], p[5], p[4], {0, -1, 0}, color);  // -y
    m.AddQuad(p[4], p[5], p[6], p[7], {0, 0, 1}, color);   // +z
    m.AddQuad(p[0], p[3], p[2], p[1], {0, 0, -1}, color);  // -z
}

// Bounds are computed here because the result is const afterwards.
MeshPtr Finish(Mesh m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

MeshPtr CubeMesh() {
    static const MeshPtr cube = [] {
        Mesh m;
        AddBox(m, glm::vec3(-0.5f), glm::vec3(0.5f), Color::White());
        return Finish(std::move(m), "cube");
    }();
    return cube;
}

MeshPtr QuadMesh() {
    static const MeshPtr quad = [] {
        Mesh m;
        // Going up the left side first turns the front towards -z. AddQuad's own texture
        // coordinates would then run u upwards, so they are replaced.
        m.AddQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}, Color::White());
        // Texture coordinates follow the picture: u to the right, v up, seen from the front.
        m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        return Finish(std::move(m), "quad");
    }();
    return quad;
}

MeshPtr PlaneMesh() {
    static const MeshPtr plane = [] {
        Mesh m;
        // Keeps AddQuad's coordinates: the texture covers the floor once, with u along +z and v
        // along +x.
        m.AddQuad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}, Color::White());
        return Finish(std::move(m), "plane");
    }();
    return plane;
}

namespace {

// Guards the contents of every MeshLibrary, whichever app owns it.
std::mutex g_meshMutex;
struct MeshLibrary {
    std::map<std::string, MeshPtr> added;   // by name, from AddMesh
    // Voxel models by name (each app has its own library, so a name means one file of its
    // asset folder); a null entry remembers a file that could not be read, so it is
    // reported once and not read again every frame. A model found again is found without
    // building its file's path.
    std::map<std::string, MeshPtr> loaded;
    std::set<std::string> unknown;          // other names, reported once
};
// The running app's meshes; code outside any app shares one set.
MeshLibrary& Library() {
    static MeshLibrary outsideAnyApp;
    App* app = App::TryCurrent();
    return app ? app->State<MeshLibrary>() : outsideAnyApp;
}

// The suffix alone does not count as a name, and the match is case-sensitive.
bool IsVoxelModel(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".vox") == 0; }

// With asset folder "assets", "models/a.vox" becomes "assets/models/a.vox". A name starting with a
// slash, or any name when no folder is set, is used as it is.
std::string AssetFile(const std::string& name) {
    const App* app = App::TryCurrent();
    const std::string dir = app ? app->assetPath() : std::string();
    return dir.empty() || (!name.empty() && name.front() == '/') ? name : dir + "/" + name;
}

MeshPtr LoadVoxelMesh(const std::string& name, const std::string& path) {
    std::string error;
    const std::optional<VoxelModel> model = VoxelModel::Load(path, error);
    if (!model) {
        Log(error);
        return nullptr;
    }
    Mesh mesh = model->BuildMesh();
    mesh.name = name;
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

// Built-in names come first, so an added mesh called "cube" is not found here. Added meshes come
// before files, so one can stand in for a .vox path.
MeshPtr FindMesh(const std::string& name) {
    if (name == "cube") return CubeMesh();
    if (name == "quad") return QuadMesh();
    if (name == "plane") return PlaneMesh();
    MeshLibrary& library = Library();
    {
        std::lock_guard lock(g_meshMutex);
        if (auto it = library.added.find(name); it != library.added.end()) return it->second;
        if (!IsVoxelModel(name)) {
            // The insert succeeds only the first time, which limits the log to one line per name.
            // A mesh added later under that name is still found, as the added ones are checked
            // earlier.
            if (library.unknown.insert(name).second) Log("mesh not found: " + name);
            return nullptr;
        }
        if (auto it = library.loaded.find(name); it != library.loaded.end()) return it->second;
    }
    // Loaded with the mutex released, so a slow file does not hold up other lookups. Two threads
    // may then both read the same file, and the later result stays in the map.
    MeshPtr mesh = LoadVoxelMesh(name, AssetFile(name));
    std::lock_guard lock(g_meshMutex);
    library.loaded[name] = mesh;
    return mesh;
}

// Replaces an earlier mesh of that name for later lookups; a MeshRenderer already holding the old
// one keeps it while its name is unchanged.
void AddMesh(const std::string& name, MeshPtr mesh) {
    std::lock_guard lock(g_meshMutex);
    Library().added[name] = std::move(mesh);
}

void ClearMeshes() {
    std::lock_guard lock(g_meshMutex);
    // Also forgets failed files and reported names, so they are tried and logged afresh. Meshes
    // still held elsewhere live on through their shared pointers.
    Library() = MeshLibrary{};
}

}  // namespace tw
