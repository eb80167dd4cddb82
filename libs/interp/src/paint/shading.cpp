#include "paint/shading.hpp"

#include <cmath>

#include "colour/load_colour_space.hpp"
#include "cos/names.hpp"
#include "function/load_function.hpp"
#include "interp/limits.hpp"
#include "resources/resources.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

Colour Shading::colour_of(std::span<const double> input) const {
  Components c{};
  const std::size_t n = std::min(space->components(), kMaxComponents);
  if (functions.size() == 1) {
    std::array<double, kMaxComponents> out{};
    const std::size_t m = std::min(functions[0]->outputs(), kMaxComponents);
    functions[0]->evaluate(input, std::span<double>(out.data(), m));
    for (std::size_t i = 0; i < n && i < m; ++i) c[i] = static_cast<float>(out[i]);
  } else if (!functions.empty()) {
    for (std::size_t i = 0; i < n && i < functions.size(); ++i) {
      double out[1] = {0};
      functions[i]->evaluate(input, out);
      c[i] = static_cast<float>(out[0]);
    }
  } else {
    for (std::size_t i = 0; i < n && i < input.size(); ++i) c[i] = static_cast<float>(input[i]);
  }
  return space->convert(std::span<const float>(c.data(), n), 1);
}

Colour Shading::flat_colour() const {
  if (background) return *background;
  std::vector<double> middle;
  if (type == 1) {
    const std::vector<double> d = domain.size() == 4 ? domain : std::vector<double>{0, 1, 0, 1};
    middle = {(d[0] + d[1]) / 2, (d[2] + d[3]) / 2};
  } else if (type == 2 || type == 3) {
    const std::vector<double> d = domain.size() == 2 ? domain : std::vector<double>{0, 1};
    middle = {(d[0] + d[1]) / 2};
  } else {
    // Mesh decode arrays: coordinates (two pairs) then the colour ranges.
    for (std::size_t i = 4; i + 1 < decode.size(); i += 2) middle.push_back((decode[i] + decode[i + 1]) / 2);
    if (middle.empty()) middle.push_back(0.5);
  }
  return colour_of(middle);
}

std::shared_ptr<const Shading> Shading::load(RunState& state, const cos::Object* value, const Resources* resources) {
  const cos::Document& doc = state.file;
  Holder holder;
  const cos::Object* o = resolve(doc, value, holder);
  const cos::Dictionary* d = o ? o->as_dict() : nullptr;
  auto shading = std::make_shared<Shading>();
  const auto fail = [&state](std::string why) {
    state.warn(Warning::Kind::DamagedContent, "a shading cannot be drawn: " + why);
    return nullptr;
  };
  if (!d) return fail("it is not a dictionary");
  shading->type = static_cast<int>(integer_entry(doc, *d, names::kShadingType).value_or(0));
  if (shading->type < 1 || shading->type > 7) return fail("unknown shading type");
  shading->space = load_colour_space(state, d->get(names::kColorSpace), resources);
  if (!shading->space || shading->space->family() == ColourSpace::Family::Pattern)
    return fail("no usable colour space");
  if (const auto bbox = numbers_entry(doc, *d, names::kBBox); bbox && bbox->size() == 4) {
    shading->bbox = cos::Rect{std::min((*bbox)[0], (*bbox)[2]), std::min((*bbox)[1], (*bbox)[3]),
                              std::max((*bbox)[0], (*bbox)[2]), std::max((*bbox)[1], (*bbox)[3])};
  }
  shading->domain = numbers_entry(doc, *d, names::kDomain).value_or(std::vector<double>{});
  shading->coords = numbers_entry(doc, *d, names::kCoords).value_or(std::vector<double>{});
  shading->decode = numbers_entry(doc, *d, names::kDecode).value_or(std::vector<double>{});
  Holder extend_holder;
  if (const cos::Object::Array* extend = array_entry(doc, *d, names::kExtend, extend_holder);
      extend && extend->size() == 2) {
    shading->extend = {(*extend)[0].as_bool().value_or(false), (*extend)[1].as_bool().value_or(false)};
  }
  Holder function_holder;
  const cos::Object* function = entry(doc, *d, names::kFunction, function_holder);
  if (function && function->as_array()) {
    for (const cos::Object& f : *function->as_array()) {
      auto loaded = load_function(state, &f);
      if (!loaded) return fail("a function cannot be read");
      shading->functions.push_back(std::move(loaded));
    }
  } else if (function) {
    auto loaded = load_function(state, d->get(names::kFunction));
    if (!loaded) return fail("its function cannot be read");
    shading->functions.push_back(std::move(loaded));
  }
  if (shading->type <= 3 && shading->functions.empty()) return fail("it has no function");
  if (shading->type <= 3 && shading->coords.size() != (shading->type == 2 ? 4u : shading->type == 3 ? 6u : 0u)) {
    if (shading->type != 1) return fail("its coordinates are malformed");
  }
  if (const auto bg = numbers_entry(doc, *d, names::kBackground); bg && bg->size() == shading->space->components()) {
    Components c{};
    for (std::size_t i = 0; i < bg->size() && i < kMaxComponents; ++i) c[i] = static_cast<float>((*bg)[i]);
    shading->background = shading->space->convert(std::span<const float>(c.data(), bg->size()), 1);
  }
  if (shading->type == 1) {
    if (const auto m = numbers_entry(doc, *d, names::kMatrix); m && m->size() == 6) {
      shading->matrix = content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
    }
  }
  if (shading->type >= 4) {
    // Mesh data is decoded and read once, counted against the content budget.
    const cos::Stream* stream = o->as_stream();
    if (!stream) return fail("a mesh shading has no data");
    std::optional<base::ByteVec> data = state.decode(*stream, "mesh shading");
    if (!data) return nullptr;
    MeshParams params;
    params.type = shading->type;
    params.bits_per_coordinate = static_cast<int>(integer_entry(doc, *d, names::kBitsPerCoordinate).value_or(0));
    params.bits_per_component = static_cast<int>(integer_entry(doc, *d, names::kBitsPerComponent).value_or(0));
    params.bits_per_flag = static_cast<int>(integer_entry(doc, *d, names::kBitsPerFlag).value_or(0));
    params.vertices_per_row = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(integer_entry(doc, *d, names::kVerticesPerRow).value_or(0), 0, 1 << 24));
    params.components = shading->functions.empty() ? static_cast<std::uint32_t>(shading->space->components()) : 1;
    params.decode = shading->decode;
    const Shading& s = *shading;
    const MeshColourOf colour_of = [&s](std::span<const double> c) -> MeshColour {
      if (!s.functions.empty()) return {static_cast<float>(c[0]), 0, 0};
      const Colour rgb = s.colour_of(c);
      return {rgb.r, rgb.g, rgb.b};
    };
    std::optional<Mesh> mesh = read_mesh(*data, params, colour_of, kMaxMeshElements);
    if (!mesh) return fail("its mesh parameters are unusable");
    for (const std::string& w : mesh->warnings) state.warn(Warning::Kind::DamagedContent, "a mesh shading: " + w);
    if (mesh->triangles.size() + mesh->patches.size() >= kMaxMeshElements) {
      state.limit("a mesh shading has more triangles or patches than are drawn");
    }
    shading->mesh = std::make_shared<const Mesh>(std::move(*mesh));
  }
  return shading;
}

}  // namespace vl::interp::detail
