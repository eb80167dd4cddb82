#include "colour/load_colour_space.hpp"

#include <cmath>

#include "colour/cie_spaces.hpp"
#include "colour/icc_space.hpp"
#include "colour/tint_spaces.hpp"
#include "cos/names.hpp"
#include "detail/resolve.hpp"
#include "function/load_function.hpp"
#include "resources/resources.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// Spaces defined over spaces defined over spaces...
constexpr int kMaxDepth = 8;

std::shared_ptr<const ColourSpace> device_by_count(std::size_t n) {
  if (n == 1) return device_gray();
  if (n == 4) return device_cmyk();
  return device_rgb();
}

// A device space, possibly replaced by the resources' DefaultGray,
// DefaultRGB or DefaultCMYK.
std::shared_ptr<const ColourSpace> with_default(RunState& state, std::shared_ptr<const ColourSpace> device,
                                                std::string_view default_key, const Resources* resources, int depth) {
  if (!resources || depth > 0) return device;
  Holder holder;
  const cos::Object* replacement =
      resources->find(Resources::Category::ColorSpace, base::as_bytes(default_key), holder);
  if (!replacement) return device;
  auto space = load_colour_space(state, replacement, nullptr, depth + 1);
  if (!space || space->components() != device->components() || space->family() == ColourSpace::Family::Pattern) {
    return device;
  }
  return space;
}

CalParameters cal_parameters(const cos::Document& doc, const cos::Object* value) {
  CalParameters p;
  Holder holder;
  const cos::Object* o = resolve(doc, value, holder);
  const cos::Dictionary* d = o ? o->as_dict() : nullptr;
  if (!d) return p;
  if (const auto w = numbers_entry(doc, *d, names::kWhitePoint); w && w->size() == 3 && (*w)[1] > 0) {
    p.white_point = {(*w)[0], (*w)[1], (*w)[2]};
  }
  if (const auto g = numbers_entry(doc, *d, names::kGamma)) {
    if (g->size() == 3) p.gamma = {(*g)[0], (*g)[1], (*g)[2]};
  } else if (const auto g1 = number_entry(doc, *d, names::kGamma)) {
    p.gamma = {*g1, *g1, *g1};
  }
  if (const auto m = numbers_entry(doc, *d, names::kMatrix); m && m->size() == 9) {
    for (std::size_t i = 0; i < 9; ++i) p.matrix[i] = (*m)[i];
  }
  if (const auto r = numbers_entry(doc, *d, names::kRange); r && r->size() == 4) {
    p.lab_range = {(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
  }
  return p;
}

std::shared_ptr<const ColourSpace> icc_based(RunState& state, const cos::Object* value, const Resources* resources,
                                             int depth) {
  Holder holder;
  const cos::Object* o = resolve(state.file, value, holder);
  const cos::Stream* stream = o ? o->as_stream() : nullptr;
  if (!stream) return nullptr;
  const std::int64_t n = integer_entry(state.file, stream->dict, names::kN).value_or(0);
  std::vector<std::pair<float, float>> ranges;
  if (const auto r = numbers_entry(state.file, stream->dict, names::kRange);
      r && r->size() == 2 * static_cast<std::size_t>(std::max<std::int64_t>(n, 0))) {
    for (std::size_t i = 0; i + 1 < r->size(); i += 2)
      ranges.emplace_back(static_cast<float>((*r)[i]), static_cast<float>((*r)[i + 1]));
  }
  if (state.settings.colours && (n == 1 || n == 3 || n == 4)) {
    if (const std::optional<base::ByteVec> profile = state.decode(*stream, "ICC profile")) {
      if (auto space = make_icc_space(*profile, static_cast<std::size_t>(n), ranges)) return space;
    }
  }
  // The alternate space, else the device space with as many components.
  if (const cos::Object* alternate = stream->dict.get(names::kAlternate)) {
    auto space = load_colour_space(state, alternate, resources, depth + 1);
    if (space && (n == 0 || space->components() == static_cast<std::size_t>(n))) return space;
  }
  if (n == 1 || n == 3 || n == 4) {
    if (state.settings.colours)
      state.warn(Warning::Kind::Unsupported, "an ICC profile could not be used; its device space stands in");
    return device_by_count(static_cast<std::size_t>(n));
  }
  return nullptr;
}

std::shared_ptr<const ColourSpace> indexed(RunState& state, const cos::Object::Array& a, const Resources* resources,
                                           int depth) {
  if (a.size() < 4) return nullptr;
  auto base = load_colour_space(state, &a[1], resources, depth + 1);
  const std::optional<double> hival = number(state.file, &a[2]);
  if (!base || !hival || base->family() == ColourSpace::Family::Pattern ||
      base->family() == ColourSpace::Family::Indexed) {
    return nullptr;
  }
  Holder holder;
  const cos::Object* lookup = resolve(state.file, &a[3], holder);
  std::vector<std::uint8_t> table;
  if (lookup && lookup->as_string()) {
    table = lookup->as_string()->bytes;
  } else if (lookup && lookup->as_stream()) {
    if (auto bytes = state.decode(*lookup->as_stream(), "indexed colour table")) table = std::move(*bytes);
  } else {
    return nullptr;
  }
  return make_indexed(std::move(base), static_cast<int>(std::clamp(*hival, 0.0, 255.0)), table);
}

std::shared_ptr<const ColourSpace> tint(RunState& state, const cos::Object::Array& a, bool device_n,
                                        const Resources* resources, int depth) {
  if (a.size() < 4) return nullptr;
  std::vector<std::string> colourants;
  Holder holder;
  const cos::Object* names_value = resolve(state.file, &a[1], holder);
  if (device_n) {
    if (!names_value || !names_value->as_array()) return nullptr;
    for (const cos::Object& n : *names_value->as_array()) {
      if (const base::ByteVec* name = n.as_name()) colourants.emplace_back(base::as_chars(*name));
    }
    if (colourants.empty() || colourants.size() > kMaxComponents) return nullptr;
  } else {
    if (!names_value || !names_value->as_name()) return nullptr;
    colourants.emplace_back(base::as_chars(*names_value->as_name()));
  }
  const bool none =
      std::all_of(colourants.begin(), colourants.end(), [](const std::string& s) { return s == names::kNone; });
  const bool all = !device_n && colourants.front() == names::kAll;
  auto alternate = load_colour_space(state, &a[2], resources, depth + 1);
  auto function = load_function(state, &a[3]);
  if (!none && !all) {
    if (!alternate || !function || alternate->family() == ColourSpace::Family::Pattern) return nullptr;
    if (function->inputs() != colourants.size() || function->outputs() < alternate->components()) return nullptr;
  }
  return make_tint_space(colourants.size(), none, all, std::move(alternate), std::move(function));
}

std::shared_ptr<const ColourSpace> from_array(RunState& state, const cos::Object::Array& a, const Resources* resources,
                                              int depth) {
  if (a.empty() || !a[0].as_name()) return nullptr;
  const std::string_view family = base::as_chars(*a[0].as_name());
  const cos::Object* parameter = a.size() > 1 ? &a[1] : nullptr;
  if (family == names::kCalGray) return make_cal_gray(cal_parameters(state.file, parameter));
  if (family == names::kCalRGB) return make_cal_rgb(cal_parameters(state.file, parameter));
  if (family == names::kLab) return make_lab(cal_parameters(state.file, parameter));
  if (family == names::kICCBased) return icc_based(state, parameter, resources, depth);
  if (family == names::kIndexed || family == names::kI) return indexed(state, a, resources, depth);
  if (family == names::kSeparation) return tint(state, a, false, resources, depth);
  if (family == names::kDeviceN) return tint(state, a, true, resources, depth);
  if (family == names::kPattern) {
    return make_pattern_space(parameter ? load_colour_space(state, parameter, resources, depth + 1) : nullptr);
  }
  // [/DeviceRGB] and the like.
  if (a.size() == 1) return load_named_colour_space(state, *a[0].as_name(), resources, depth + 1);
  return nullptr;
}

}  // namespace

std::shared_ptr<const ColourSpace> load_named_colour_space(RunState& state, base::ByteSpan name,
                                                           const Resources* resources, int depth) {
  const std::string_view n = base::as_chars(name);
  if (n == names::kDeviceGray || n == names::kG)
    return with_default(state, device_gray(), names::kDefaultGray, resources, depth);
  if (n == names::kDeviceRGB || n == names::kRGB)
    return with_default(state, device_rgb(), names::kDefaultRGB, resources, depth);
  if (n == names::kDeviceCMYK || n == names::kCMYK)
    return with_default(state, device_cmyk(), names::kDefaultCMYK, resources, depth);
  if (n == names::kPattern) return make_pattern_space(nullptr);
  if (!resources || depth > kMaxDepth) return nullptr;
  Holder holder;
  const cos::Object* entry = resources->find(Resources::Category::ColorSpace, name, holder);
  if (!entry) return nullptr;
  // Cached under the resource's own reference when it has one.
  if (const auto id = resources->id_of(Resources::Category::ColorSpace, name)) {
    if (const auto cached = state.cache.colour_spaces.find(*id); cached != state.cache.colour_spaces.end()) {
      return cached->second;
    }
    auto space = load_colour_space(state, entry, resources, depth + 1);
    if (state.settings.colours) state.cache.colour_spaces.emplace(*id, space);
    return space;
  }
  return load_colour_space(state, entry, resources, depth + 1);
}

std::shared_ptr<const ColourSpace> load_colour_space(RunState& state, const cos::Object* value,
                                                     const Resources* resources, int depth) {
  if (!value || depth > kMaxDepth) return nullptr;
  const std::optional<cos::ObjectId> id = value->as_reference();
  if (id) {
    const auto cached = state.cache.colour_spaces.find(*id);
    if (cached != state.cache.colour_spaces.end()) return cached->second;
  }
  Holder holder;
  const cos::Object* o = resolve(state.file, value, holder);
  std::shared_ptr<const ColourSpace> space;
  if (o && o->as_name()) {
    space = load_named_colour_space(state, *o->as_name(), resources, depth + 1);
  } else if (o && o->as_array()) {
    space = from_array(state, *o->as_array(), resources, depth);
  }
  if (!space) state.warn(Warning::Kind::DamagedContent, "a colour space could not be read");
  if (id && state.settings.colours) state.cache.colour_spaces.emplace(*id, space);
  return space;
}

}  // namespace vl::interp::detail
