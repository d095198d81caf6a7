/*
 * Turns a text description into a grid of palette indexes, and that grid into a mesh of coloured
 * quads. Parse first collects the settings and the layers, then repeats layers as asked, sizes the
 * grid to the longest row and the deepest layer, and fills it. BuildMesh walks the grid twice,
 * once to count the visible faces and once to emit them, shading each corner by the voxels around
 * it. Lookups go through At, whose 0 outside the grid lets the outer faces be handled like inner
 * ones.
 */
#include "platform/graphics/VoxelModel.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/ui/RichText.h"

namespace tw {

std::uint8_t VoxelModel::At(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= width || y >= height || z >= depth) return 0;
    // x runs fastest, then z, then y; Parse fills the cells with the same formula, so the two must
    // change together. With width 4 and depth 3, cell (1, 2, 1) is at 1 + 4 * (1 + 3 * 2) = 29.
    return cells[static_cast<std::size_t>(x + width * (z + depth * y))];
}

int VoxelModel::FilledCount() const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](std::uint8_t c) { return c != 0; }));
}

namespace {

// The result is a view into the caller's characters, so it lives no longer than they do. The casts
// matter because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The first word of a line and the rest, trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view line) {
    line = Trim(line);
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), Trim(line.substr(space))};
}

// Drops a trailing "# comment" from a keyword line. Colour values start with '#' too, so a
// comment's '#' stands alone: a blank before it and a blank or the line's end after it.
std::string_view StripComment(std::string_view line) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // Starts at 1 because a '#' needs a character before it. In "color r #f00 # red" the first '#'
    // is followed by 'f' and stays; the second stands alone, so the result is "color r #f00".
    for (std::size_t i = 1; i < line.size(); ++i)
        if (line[i] == '#' && blank(line[i - 1]) && (i + 1 == line.size() || blank(line[i + 1])))
            return Trim(line.substr(0, i));
    return Trim(line);
}

bool IsEmptyCell(char c) { return c == '.' || c == ' '; }

}  // namespace

// Settings come before the first layer line; after it, each line that is not blank, a comment or
// another layer line is a row. Cells are filled only once the whole text is read, because the
// grid's size is not known before.
std::optional<VoxelModel> VoxelModel::Parse(std::string_view text, std::string_view sourceName, std::string& error) {
    VoxelModel model;
    // Maps a key character to its palette index. If a key is defined twice, both colours stay in
    // the palette and the later index is used throughout.
    std::map<char, std::uint8_t> colorOf;
    struct Layer {
        int repeat = 1;
        std::vector<std::string> rows;
    };
    std::vector<Layer> layers;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& problem) {
        error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + problem;
        return std::nullopt;
    };

    bool inLayer = false;
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = Trim(raw);
        // Blank lines are skipped inside layers too, so an empty row has to be written with at
        // least one '.'. A row whose first visible character is '#' counts as a comment, which is
        // one reason '#' cannot be a colour key.
        if (line.empty() || line.front() == '#') continue;
        const auto [word, rest] = SplitWord(StripComment(line));
        if (word == "layer") {
            int repeat = 1;
            if (!rest.empty()) {
                try {
                    // stoi throws both when no number leads the text and when the number does not
                    // fit an int; either way the line is refused.
                    repeat = std::stoi(std::string(rest));
                } catch (...) {
                    return fail("layer count is not a number: " + std::string(rest));
                }
                if (repeat < 1 || repeat > 256) return fail("layer count out of range: " + std::string(rest));
            }
            layers.push_back({repeat, {}});
            inLayer = true;
            continue;
        }
        if (!inLayer) {
            if (word == "voxel") {
                try {
                    model.voxelSize = std::stof(std::string(rest));
                } catch (...) {
                    return fail("voxel size is not a number: " + std::string(rest));
                }
                // Written as a negated comparison so that NaN, which stof accepts as text, is
                // refused along with zero and negative sizes.
                if (!(model.voxelSize > 0.0f)) return fail("voxel size must be above 0");
            } else if (word == "anchor") {
                if (rest == "bottom") model.anchor = VoxelAnchor::bottom;
                else if (rest == "center") model.anchor = VoxelAnchor::center;
                else return fail("anchor must be bottom or center, not " + std::string(rest));
            } else if (word == "color") {
                const auto [key, value] = SplitWord(rest);
                if (key.size() != 1 || IsEmptyCell(key[0]) || key[0] == '#') return fail("a colour key is one character other than '.', ' ' and '#'");
                Color c;
                if (!ParseRichTextColor(value, c)) return fail("not a colour: " + std::string(value));
                // Indexes must fit the 8-bit cells. Entry 0 is already taken by empty space, so
                // the limit leaves room for 254 colours, with indexes 1 to 254.
                if (model.palette.size() >= 255) return fail("too many colours");
                // The size before the push is the new entry's index: the first colour gets 1,
                // never the 0 that means empty.
                colorOf[key[0]] = static_cast<std::uint8_t>(model.palette.size());
                model.palette.push_back(c);
            } else {
                return fail("unknown line: " + std::string(line));
            }
            continue;
        }
        // A row of the current layer: the raw text, so leading blanks keep their columns.
        std::string row = raw;
        while (!row.empty() && std::isspace(static_cast<unsigned char>(row.back()))) row.pop_back();
        // Checking here lets the message name the line, and guarantees that the lookup made while
        // filling the grid finds its key. A '#' further along a row fails as well, since it is
        // never a key.
        for (char c : row)
            if (!IsEmptyCell(c) && !colorOf.count(c)) return fail(std::string("unknown colour '") + c + "'");
        layers.back().rows.push_back(row);
    }
    if (layers.empty()) {
        lineNumber = 0;
        error = std::string(sourceName) + ": no layers";
        return std::nullopt;
    }

    // One entry per finished layer, bottom first. "layer 2" followed by a plain "layer" gives
    // three entries, and a layer without rows still takes up one level of height.
    std::vector<std::vector<std::string>> expanded;
    for (const Layer& layer : layers)
        for (int k = 0; k < layer.repeat; ++k) expanded.push_back(layer.rows);

    model.height = static_cast<int>(expanded.size());
    for (const auto& rows : expanded) {
        model.depth = std::max(model.depth, static_cast<int>(rows.size()));
        for (const std::string& row : rows) model.width = std::max(model.width, static_cast<int>(row.size()));
    }
    // True only when no layer has a row; rows made of dots alone still give the grid a size and
    // pass.
    if (model.width == 0 || model.depth == 0) {
        error = std::string(sourceName) + ": the layers hold no voxels";
        return std::nullopt;
    }
    // Starting from all zeros leaves the cells beyond short rows and shallow layers empty, so the
    // loops below visit only characters that exist.
    model.cells.assign(static_cast<std::size_t>(model.width * model.depth * model.height), 0);
    for (int y = 0; y < model.height; ++y) {
        const auto& rows = expanded[static_cast<std::size_t>(y)];
        for (int z = 0; z < static_cast<int>(rows.size()); ++z) {
            const std::string& row = rows[static_cast<std::size_t>(z)];
            for (int x = 0; x < static_cast<int>(row.size()); ++x) {
                const char c = row[static_cast<std::size_t>(x)];
                if (!IsEmptyCell(c))
                    model.cells[static_cast<std::size_t>(x + model.width * (z + model.depth * y))] = colorOf[c];
            }
        }
    }
    return model;
}

std::optional<VoxelModel> VoxelModel::Load(const std::string& path, std::string& error) {
    // Binary mode hands the bytes over as they are; Parse drops the '\r' of Windows line ends
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

namespace {

struct FaceDef {
    glm::ivec3 normal;
    glm::ivec3 corner[4];  // unit-cube corners, counter-clockwise seen from outside
};

// The corners go round the quad in order, so 0-2 and 1-3 are its diagonals. BuildMesh relies on
// this for both its triangle splits, and on the winding for faces that point outwards.
constexpr FaceDef kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
};

// How open a face's corner is: the corner darkens for each of its three neighbours in the
// layer in front of the face that holds a voxel (soft shading in creases).
float CornerLight(const VoxelModel& m, glm::ivec3 cell, const FaceDef& face, glm::ivec3 corner) {
    const glm::ivec3 front = cell + face.normal;
    glm::ivec3 side1(0), side2(0);
    int axes = 0;
    for (int a = 0; a < 3; ++a) {
        // Only the two axes lying in the face give a step, towards the side the corner is on. For
        // the top face and corner (1, 1, 0), side1 is +x and side2 is -z.
        if (face.normal[a] != 0) continue;
        glm::ivec3 step(0);
        step[a] = corner[a] == 0 ? -1 : 1;
        (axes++ == 0 ? side1 : side2) = step;
    }
    const bool s1 = m.At(front.x + side1.x, front.y + side1.y, front.z + side1.z) != 0;
    const bool s2 = m.At(front.x + side2.x, front.y + side2.y, front.z + side2.z) != 0;
    const glm::ivec3 c = front + side1 + side2;
    const bool diagonal = m.At(c.x, c.y, c.z) != 0;
    // Two filled sides already close the corner off, so the diagonal voxel no longer matters and
    // the darkest value is used. One side plus the diagonal counts 2 and gives 0.76. See-through
    // voxels darken like solid ones.
    const int occluders = (s1 && s2) ? 3 : static_cast<int>(s1) + static_cast<int>(s2) + static_cast<int>(diagonal);
    constexpr float kLight[4] = {1.0f, 0.86f, 0.76f, 0.66f};
    return kLight[occluders];
}

}  // namespace

Mesh VoxelModel::BuildMesh() const {
    Mesh mesh;
    const float s = voxelSize;
    // The corner of cell (0, 0, 0) in model space. With width 4 and voxel size 0.1, x starts at
    // -0.2 and the model ends at 0.2.
    const glm::vec3 origin(-0.5f * s * static_cast<float>(width),
                           anchor == VoxelAnchor::bottom ? 0.0f : -0.5f * s * static_cast<float>(height),
                           -0.5f * s * static_cast<float>(depth));
    // A face shows unless a solid neighbour covers it; a see-through neighbour of another
    // colour leaves it visible.
    const auto shows = [this](glm::ivec3 cell, std::uint8_t index, const FaceDef& face) {
        const glm::ivec3 n = cell + face.normal;
        const std::uint8_t neighbour = At(n.x, n.y, n.z);
        // Between two voxels of the same see-through colour neither face is made. Where a solid
        // one meets a see-through one, only the solid one's face is. Colours are compared by
        // palette index, so equal colours under two keys count as different.
        return neighbour == 0 || (palette[neighbour].a < 1.0f && neighbour != index);
    };
    // The arrays are sized to the faces first: the mesh is kept for as long as the model is
    // drawn, and arrays grown face by face would keep up to half their room unused. Texture
    // coordinates are left out (all zero).
    std::size_t faces = 0;
    for (int y = 0; y < height; ++y)
        for (int z = 0; z < depth; ++z)
            for (int x = 0; x < width; ++x)
                if (const std::uint8_t index = At(x, y, z); index != 0)
                    for (const FaceDef& face : kFaces) faces += shows(glm::ivec3(x, y, z), index, face) ? 1 : 0;
    // Each face brings four vertices of its own and two triangles. Vertices are not shared between
    // faces, because normals and corner shading differ.
    mesh.positions.reserve(faces * 4);
    mesh.normals.reserve(faces * 4);
    mesh.colors.reserve(faces * 4);
    mesh.indices.reserve(faces * 6);
    for (int y = 0; y < height; ++y)
        for (int z = 0; z < depth; ++z)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t index = At(x, y, z);
                if (index == 0) continue;
                const Color& color = palette[index];
                const glm::ivec3 cell(x, y, z);
                for (const FaceDef& face : kFaces) {
                    if (!shows(cell, index, face)) continue;
                    // Taken before the four corners are pushed, so base to base + 3 are this
                    // face's vertices.
                    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
                    float light[4];
                    for (int k = 0; k < 4; ++k) {
                        const glm::vec3 corner(face.corner[k]);
                        mesh.positions.push_back(origin + (glm::vec3(cell) + corner) * s);
                        mesh.normals.emplace_back(face.normal);
                        light[k] = CornerLight(*this, cell, face, face.corner[k]);
                        // Shading scales the colour only; alpha is kept so a see-through voxel
                        // stays equally see-through.
                        mesh.colors.push_back({color.r * light[k], color.g * light[k], color.b * light[k], color.a});
                    }
                    // Split along the brighter diagonal so the shading does not show a seam.
                    if (light[0] + light[2] >= light[1] + light[3])
                        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                    else
                        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 3, base + 1, base + 2, base + 3});
                }
            }
    mesh.RecalculateBounds();
    return mesh;
}

}  // namespace tw
