/*
 * Decodes a packed bit stream into the triangles or patches of a Mesh. read_mesh checks the
 * parameters first, because the layers below index the decode array and fixed buffers relying on
 * that check. It then hands one Reader to the routine for the shading type, and that Reader turns
 * raw bits into scaled points and converted colours. The read position is the shared state: each
 * call moves it on, so fields must be asked for in stream order. A failed read ends the decoding,
 * and the elements completed before it are kept.
 */
#include "paint/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp::detail {

namespace {

// Components a mesh vertex may carry (a DeviceN space's 32 at most).
constexpr std::uint32_t kMaxMeshComponents = 32;

// Bits most significant first; reads past the end fail.
class BitReader {
 public:
  explicit BitReader(base::ByteSpan data) : data_(data) {}

  // Takes bits from one byte at a time until the value is whole. The length is checked before
  // anything is consumed, so a failed read leaves both the position and out unchanged.
  bool read(int bits, std::uint32_t& out) {
    if (bits <= 0 || bits > 32 || remaining() < static_cast<std::uint64_t>(bits)) return false;
    std::uint64_t v = 0;
    for (int left = bits; left > 0;) {
      const std::uint8_t byte = data_[position_ / 8];
      const int used = static_cast<int>(position_ % 8);
      const int take = std::min(left, 8 - used);
      // With 6 bits of a byte used and 4 wanted, the first pass takes the byte's last 2 bits
      // (shift 0) and the second takes the top 2 of the next byte (shift 6).
      v = (v << take) | ((byte >> (8 - used - take)) & ((1u << take) - 1));
      position_ += static_cast<std::uint64_t>(take);
      left -= take;
    }
    out = static_cast<std::uint32_t>(v);
    return true;
  }

  // Elements start on a byte.
  void align() { position_ = (position_ + 7) / 8 * 8; }
  // Fewer than 8 leftover bits count as padding, not as the start of another element.
  bool at_end() const { return remaining() < 8; }

 private:
  // Cannot wrap below zero: read never passes the end, and align rounds up to a byte boundary,
  // which the end itself is.
  std::uint64_t remaining() const { return std::uint64_t{data_.size()} * 8 - position_; }

  base::ByteSpan data_;
  std::uint64_t position_ = 0;
};

// Holds references to the parameters and the colour function, so both must outlive it.
class Reader {
 public:
  Reader(base::ByteSpan data, const MeshParams& p, const MeshColourOf& colour_of)
      : bits_(data), p_(p), colour_of_(colour_of) {}

  bool at_end() const { return bits_.at_end(); }
  void align() { bits_.align(); }

  bool flag(std::uint32_t& f) { return bits_.read(p_.bits_per_flag, f); }

  // Finite decode limits can still overflow when subtracted or scaled, hence the check on the
  // results. On that failure x and y have already been overwritten.
  bool point(double& x, double& y) {
    std::uint32_t rx = 0;
    std::uint32_t ry = 0;
    if (!bits_.read(p_.bits_per_coordinate, rx) || !bits_.read(p_.bits_per_coordinate, ry)) return false;
    x = decoded(rx, p_.bits_per_coordinate, 0);
    y = decoded(ry, p_.bits_per_coordinate, 1);
    return std::isfinite(x) && std::isfinite(y);
  }

  // The buffer is indexed without a check, as valid() caps components at its size. The span handed
  // to the colour function views this local array, so it must not be kept after the call.
  bool colour(MeshColour& out) {
    std::array<double, kMaxMeshComponents> c{};
    for (std::uint32_t i = 0; i < p_.components; ++i) {
      std::uint32_t raw = 0;
      if (!bits_.read(p_.bits_per_component, raw)) return false;
      c[i] = decoded(raw, p_.bits_per_component, 2 + i);
    }
    out = colour_of_(std::span<const double>(c.data(), p_.components));
    return true;
  }

  bool vertex(MeshVertex& v) { return point(v.x, v.y) && colour(v.colour); }

 private:
  // The pair of the decode array for one value: min + raw × (max − min) /
  // (2^bits − 1).
  double decoded(std::uint32_t raw, int bits, std::size_t pair) const {
    // Pairs 0 and 1 scale x and y, and colour component i uses pair 2 + i. An 8-bit raw value of
    // 51 with limits 0 and 10 gives 0 + 51 × 10 / 255 = 2.
    const double low = p_.decode[2 * pair];
    const double high = p_.decode[2 * pair + 1];
    const double largest = bits >= 32 ? 4294967295.0 : static_cast<double>((std::uint64_t{1} << bits) - 1);
    return low + raw * (high - low) / largest;
  }

  BitReader bits_;
  const MeshParams& p_;
  const MeshColourOf& colour_of_;
};

// The flag width is not checked for type 5, whose routine never reads a flag. Three components
// need at least 4 + 6 = 10 decode entries; extra entries are accepted but must be finite too.
bool valid(const MeshParams& p) {
  const auto in = [](int v, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
  };
  if (p.type < 4 || p.type > 7) return false;
  if (!in(p.bits_per_coordinate, {1, 2, 4, 8, 12, 16, 24, 32})) return false;
  if (!in(p.bits_per_component, {1, 2, 4, 8, 12, 16})) return false;
  if (p.type != 5 && !in(p.bits_per_flag, {2, 4, 8})) return false;
  if (p.type == 5 && p.vertices_per_row < 2) return false;
  if (p.components == 0 || p.components > kMaxMeshComponents) return false;
  if (p.decode.size() < 4 + 2 * std::size_t{p.components}) return false;
  return std::all_of(p.decode.begin(), p.decode.end(), [](double v) { return std::isfinite(v); });
}

// Free-form triangles: flag 0 starts a triangle of three new vertices;
// flags 1 and 2 add one vertex to the previous triangle's edge bc or ac.
void free_form(Reader& r, std::size_t max_elements, Mesh& mesh) {
  MeshVertex a, b, c;
  bool have = false;
  while (!r.at_end() && mesh.triangles.size() < max_elements) {
    std::uint32_t f = 0;
    MeshVertex v;
    if (!r.flag(f) || !r.vertex(v)) break;
    r.align();
    if (f == 0) {
      MeshVertex v2, v3;
      // The second and third vertices carry flags as well; they are read only to move past them.
      std::uint32_t ignored = 0;
      if (!r.flag(ignored) || !r.vertex(v2)) break;
      r.align();
      if (!r.flag(ignored) || !r.vertex(v3)) break;
      r.align();
      a = v, b = v2, c = v3;
      have = true;
    } else if ((f == 1 || f == 2) && have) {
      // After triangle (A, B, C), a new vertex D gives (B, C, D) for flag 1 and (A, C, D) for flag
      // 2. The assignments must run in this order, since each takes a value the next one
      // overwrites.
      if (f == 1) a = b;
      b = c;
      c = v;
    } else {
      // The vertex is already consumed, so reading resumes at the next one, and the previous
      // triangle can still be continued.
      mesh.warnings.push_back("a mesh vertex has a flag that continues no triangle");
      continue;
    }
    mesh.triangles.push_back({{a, b, c}});
  }
}

// Lattice: rows of vertices_per_row vertices, each pair of rows a strip of
// triangles.
void lattice(Reader& r, std::uint32_t per_row, std::size_t max_elements, Mesh& mesh) {
  std::vector<MeshVertex> above;
  std::vector<MeshVertex> row;
  while (!r.at_end() && mesh.triangles.size() < max_elements) {
    row.clear();
    for (std::uint32_t i = 0; i < per_row; ++i) {
      MeshVertex v;
      // An incomplete row is dropped whole; triangles from earlier rows stay.
      if (!r.vertex(v)) return;
      r.align();
      row.push_back(v);
    }
    if (!above.empty()) {
      for (std::uint32_t i = 0; i + 1 < per_row; ++i) {
        // The two triangles of a cell share the diagonal from above[i + 1] to row[i].
        mesh.triangles.push_back({{above[i], above[i + 1], row[i]}});
        mesh.triangles.push_back({{above[i + 1], row[i + 1], row[i]}});
      }
    }
    // The finished row becomes the upper one; the old storage is cleared and reused on the next
    // pass.
    std::swap(above, row);
  }
}

// Stream order of a patch's points as (i, j): the boundary, then (type 7)
// the four inner points.
constexpr std::array<std::array<int, 2>, 16> kOrder{{{0, 0},
                                                     {0, 1},
                                                     {0, 2},
                                                     {0, 3},
                                                     {1, 3},
                                                     {2, 3},
                                                     {3, 3},
                                                     {3, 2},
                                                     {3, 1},
                                                     {3, 0},
                                                     {2, 0},
                                                     {1, 0},
                                                     {1, 1},
                                                     {1, 2},
                                                     {2, 2},
                                                     {2, 1}}};

// For p[1][2], x is at 2 × (4 + 2) = 12 and y at 13.
double& px(MeshPatch& p, int i, int j) { return p.points[static_cast<std::size_t>(2 * (4 * i + j))]; }
double& py(MeshPatch& p, int i, int j) { return p.points[static_cast<std::size_t>(2 * (4 * i + j) + 1)]; }

// A Coons patch's inner points from its boundary, so that both kinds are
// drawn as tensor-product patches.
void coons_inner(MeshPatch& p) {
  // One pass for x, one for y. Only boundary points are read, so the order of the four results
  // does not matter, but the whole boundary must be filled in beforehand. The weights sum to 9, so
  // the division keeps a shifted patch's inner points shifted equally.
  for (int k = 0; k < 2; ++k) {
    const auto at = [&](int i, int j) { return k == 0 ? px(p, i, j) : py(p, i, j); };
    const auto set = [&](int i, int j, double v) { (k == 0 ? px(p, i, j) : py(p, i, j)) = v; };
    set(1, 1,
        (-4 * at(0, 0) + 6 * (at(0, 1) + at(1, 0)) - 2 * (at(0, 3) + at(3, 0)) + 3 * (at(3, 1) + at(1, 3)) - at(3, 3)) /
            9);
    set(1, 2,
        (-4 * at(0, 3) + 6 * (at(0, 2) + at(1, 3)) - 2 * (at(0, 0) + at(3, 3)) + 3 * (at(3, 2) + at(1, 0)) - at(3, 0)) /
            9);
    set(2, 1,
        (-4 * at(3, 0) + 6 * (at(3, 1) + at(2, 0)) - 2 * (at(3, 3) + at(0, 0)) + 3 * (at(0, 1) + at(2, 3)) - at(0, 3)) /
            9);
    set(2, 2,
        (-4 * at(3, 3) + 6 * (at(3, 2) + at(2, 3)) - 2 * (at(3, 0) + at(0, 3)) + 3 * (at(0, 2) + at(2, 0)) - at(0, 0)) /
            9);
  }
}

// Coons (6) and tensor-product (7) patches: flag 0 reads a whole patch;
// flags 1 to 3 take the previous patch's edge D2, D3 or D4 (with its two
// colours) as the new edge D1 and read the rest.
void patches(Reader& r, bool tensor, std::size_t max_elements, Mesh& mesh) {
  MeshPatch previous;
  bool have = false;
  const int points = tensor ? 16 : 12;
  while (!r.at_end() && mesh.patches.size() < max_elements) {
    std::uint32_t f = 0;
    if (!r.flag(f)) break;
    // Unlike a bad vertex flag, this ends the reading: the flag decides how many points and
    // colours follow, so the start of the next patch is unknown.
    if (f > 3 || (f != 0 && !have)) {
      mesh.warnings.push_back("a mesh patch has a flag that continues no patch");
      break;
    }
    MeshPatch patch;
    int first = 0;
    int first_colour = 0;
    if (f != 0) {
      // The shared edge, in the new patch's order p00 p01 p02 p03.
      static constexpr std::array<std::array<std::array<int, 2>, 4>, 4> kEdges{{
          {},
          {{{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
          {{{3, 3}, {3, 2}, {3, 1}, {3, 0}}},
          {{{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      }};
      for (int k = 0; k < 4; ++k) {
        const auto [i, j] = kEdges[f][static_cast<std::size_t>(k)];
        px(patch, 0, k) = px(previous, i, j);
        py(patch, 0, k) = py(previous, i, j);
      }
      // Colours go round the corners in the same order as the edges: flag 3 takes colours 3 and 0,
      // the modulo wrapping the second.
      patch.colours[0] = previous.colours[f];
      patch.colours[1] = previous.colours[(f + 1) % 4];
      first = 4;
      first_colour = 2;
    }
    bool complete = true;
    // The first four entries of kOrder are the shared edge, so a continuing patch starts at the
    // fifth and reads 8 points (Coons) or 12 (tensor), then 2 colours.
    for (int k = first; k < points && complete; ++k) {
      const auto [i, j] = kOrder[static_cast<std::size_t>(k)];
      complete = r.point(px(patch, i, j), py(patch, i, j));
    }
    for (int k = first_colour; k < 4 && complete; ++k) complete = r.colour(patch.colours[static_cast<std::size_t>(k)]);
    if (!complete) break;
    // Padding is skipped once per patch, not after each point as it is after each vertex in the
    // triangle forms.
    r.align();
    if (!tensor) coons_inner(patch);
    mesh.patches.push_back(patch);
    previous = patch;
    have = true;
  }
}

}  // namespace

// Unusable parameters give no mesh, while valid parameters with empty or truncated data give a
// mesh that may hold no elements.
std::optional<Mesh> read_mesh(base::ByteSpan data, const MeshParams& params, const MeshColourOf& colour_of,
                              std::size_t max_elements) {
  if (!valid(params)) return std::nullopt;
  Mesh mesh;
  Reader reader(data, params, colour_of);
  switch (params.type) {
    case 4: free_form(reader, max_elements, mesh); break;
    case 5: lattice(reader, params.vertices_per_row, max_elements, mesh); break;
    // Only types 6 and 7 get here, as valid() has refused everything outside 4 to 7.
    default: patches(reader, params.type == 7, max_elements, mesh); break;
  }
  return mesh;
}

}  // namespace vl::interp::detail
