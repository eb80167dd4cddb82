/*
 * Builds function objects from a document's dictionaries and streams. load_function consults the
 * cache, resolves the value and passes it to read, which checks domain and range and picks a
 * loader by function type; stitching calls load_function again for its parts. The loaders verify
 * that array lengths agree before they construct anything, because the function classes rely on
 * those lengths when they index. Any failure ends in nullptr, and for a referenced object that
 * result is cached too.
 */
#include "function/load_function.hpp"

#include <cmath>
#include <limits>

#include "cos/names.hpp"
#include "detail/resolve.hpp"
#include "function/exponential_function.hpp"
#include "function/postscript_function.hpp"
#include "function/sampled_function.hpp"
#include "function/stitching_function.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// Functions nested in stitching functions.
constexpr int kMaxDepth = 8;
// Inputs and outputs any function may have.
constexpr std::size_t kMaxArity = 32;
// Samples of one sampled function (all outputs together).
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 22;

// Reads a flat list of numbers as consecutive pairs: 0 1 -1 1 gives (0, 1) and (-1, 1). An odd
// count or one non-finite number rejects the whole list.
std::optional<std::vector<Interval>> intervals(const cos::Document& doc, const cos::Dictionary& d,
                                               std::string_view key) {
  const auto values = numbers_entry(doc, d, key);
  if (!values || values->size() % 2 != 0) return std::nullopt;
  std::vector<Interval> out;
  for (std::size_t i = 0; i < values->size(); i += 2) {
    if (!std::isfinite((*values)[i]) || !std::isfinite((*values)[i + 1])) return std::nullopt;
    out.emplace_back((*values)[i], (*values)[i + 1]);
  }
  return out;
}

// Reads the grid sizes and the two mappings, then unpacks the bit-packed data into one integer per
// sample. The mappings fall back to defaults when absent or of the wrong length; the other entries
// are required.
std::shared_ptr<const Function> sampled(RunState& state, const cos::Stream& stream, std::vector<Interval> domain,
                                        std::vector<Interval> range) {
  const cos::Document& doc = state.file;
  const cos::Dictionary& d = stream.dict;
  const auto size_values = numbers_entry(doc, d, names::kSize);
  const auto bits = integer_entry(doc, d, names::kBitsPerSample);
  // There must be one grid size per input, and a range, since only the range tells how many
  // outputs each grid point stores.
  if (!size_values || size_values->size() != domain.size() || !bits || range.empty()) return nullptr;
  const int bps = static_cast<int>(*bits);
  if (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 12 && bps != 16 && bps != 24 && bps != 32) return nullptr;
  std::vector<std::uint32_t> size;
  // Starts at the number of outputs and is multiplied by each axis: 3 outputs on a 4 by 5 grid
  // need 60 samples.
  std::uint64_t count = range.size();
  for (const double s : *size_values) {
    // Written as a negated test so that NaN fails too. The upper bound keeps the cast to 32 bits
    // in range.
    if (!(s >= 1 && s <= 1e9)) return nullptr;
    size.push_back(static_cast<std::uint32_t>(s));
    count *= size.back();
    // Tested after every factor: a count within the limit times a size of at most 1e9 cannot
    // overflow 64 bits.
    if (count > kMaxSamples) return nullptr;
  }
  std::vector<Interval> encode = intervals(doc, d, names::kEncode).value_or(std::vector<Interval>{});
  if (encode.size() != domain.size()) {
    encode.clear();
    // The default maps the domain onto the grid indices, 0 to size - 1.
    for (const std::uint32_t s : size) encode.emplace_back(0, static_cast<double>(s - 1));
  }
  std::vector<Interval> decode = intervals(doc, d, names::kDecode).value_or(std::vector<Interval>{});
  if (decode.size() != range.size()) decode = range;
  const std::optional<base::ByteVec> data = state.decode(stream, "function samples");
  if (!data) return nullptr;
  std::vector<std::uint32_t> samples(static_cast<std::size_t>(count), 0);
  // Big-endian samples of bps bits; missing bytes read 0. A sample spans
  // at most five bytes (32 bits from any bit of the first), read as one
  // 40-bit window.
  const std::uint64_t mask = (std::uint64_t{1} << bps) - 1;
  std::uint64_t bit = 0;
  for (std::uint32_t& sample : samples) {
    const std::size_t first = static_cast<std::size_t>(bit / 8);
    std::uint64_t window = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      window = window << 8 | (first + k < data->size() ? (*data)[first + k] : 0);
    }
    // Moves the sample to the low end of the window. With 12-bit samples, the second starts at bit
    // 12: the window begins at byte 1, bit % 8 is 4, and the shift is 40 - 4 - 12 = 24.
    sample = static_cast<std::uint32_t>(window >> (40 - bit % 8 - static_cast<std::uint64_t>(bps)) & mask);
    bit += static_cast<std::uint64_t>(bps);
  }
  return std::make_shared<SampledFunction>(std::move(domain), std::move(range), std::move(size), std::move(encode),
                                           std::move(decode), bps, std::move(samples));
}

std::shared_ptr<const Function> exponential(RunState& state, const cos::Dictionary& d, std::vector<Interval> domain,
                                            std::vector<Interval> range) {
  const cos::Document& doc = state.file;
  // compute reads a single input.
  if (domain.size() != 1) return nullptr;
  // Without C0 and C1 there is one output, running from 0 to 1.
  std::vector<double> c0 = numbers_entry(doc, d, names::kC0).value_or(std::vector<double>{0.0});
  std::vector<double> c1 = numbers_entry(doc, d, names::kC1).value_or(std::vector<double>{1.0});
  const std::optional<double> n = number_entry(doc, d, names::kN);
  if (!n || c0.size() != c1.size() || c0.empty() || c0.size() > kMaxArity) return nullptr;
  return std::make_shared<ExponentialFunction>(std::move(domain), std::move(range), std::move(c0), std::move(c1), *n);
}

// Loads the parts recursively, one level deeper, and gives up as a whole when a single part fails.
std::shared_ptr<const Function> stitching(RunState& state, const cos::Dictionary& d, std::vector<Interval> domain,
                                          std::vector<Interval> range, int depth) {
  const cos::Document& doc = state.file;
  if (domain.size() != 1) return nullptr;
  Holder holder;
  const cos::Object::Array* list = array_entry(doc, d, names::kFunctions, holder);
  if (!list || list->empty() || list->size() > 1024) return nullptr;
  std::vector<std::shared_ptr<const Function>> functions;
  for (const cos::Object& element : *list) {
    auto f = load_function(state, &element, depth + 1);
    if (!f || f->inputs() != 1) return nullptr;
    // Every part must have as many outputs as the first one, so that the result does not change
    // shape across the domain.
    if (!functions.empty() && f->outputs() != functions.front()->outputs()) return nullptr;
    functions.push_back(std::move(f));
  }
  std::vector<double> bounds = numbers_entry(doc, d, names::kBounds).value_or(std::vector<double>{});
  std::vector<Interval> encode = intervals(doc, d, names::kEncode).value_or(std::vector<Interval>{});
  // The list is not empty here, so the subtraction cannot wrap. Three parts need two bounds and
  // three encode intervals; absent bounds are therefore accepted for a single part only.
  if (bounds.size() != functions.size() - 1 || encode.size() != functions.size()) return nullptr;
  return std::make_shared<StitchingFunction>(std::move(domain), std::move(range), std::move(functions),
                                             std::move(bounds), std::move(encode));
}

// Expects an object that is already resolved. The dictionary may be that of a stream, which types
// 0 and 4 require because their data lies in the stream body.
std::shared_ptr<const Function> read(RunState& state, const cos::Object& object, int depth) {
  const cos::Document& doc = state.file;
  const cos::Dictionary* d = object.as_dict();
  if (!d) return nullptr;
  const auto type = integer_entry(doc, *d, names::kFunctionType);
  auto domain = intervals(doc, *d, names::kDomain);
  // The arity limit equals the length of the fixed arrays in Function::evaluate and
  // SampledFunction::compute, so raising it means enlarging those as well.
  if (!type || !domain || domain->empty() || domain->size() > kMaxArity) return nullptr;
  // A missing or malformed range becomes empty, which types 2 and 3 accept and types 0 and 4
  // reject.
  std::vector<Interval> range = intervals(doc, *d, names::kRange).value_or(std::vector<Interval>{});
  if (range.size() > kMaxArity) return nullptr;
  switch (*type) {
    case 0:
      return object.as_stream() ? sampled(state, *object.as_stream(), std::move(*domain), std::move(range)) : nullptr;
    case 2: return exponential(state, *d, std::move(*domain), std::move(range));
    case 3: return stitching(state, *d, std::move(*domain), std::move(range), depth);
    case 4: {
      if (!object.as_stream() || range.empty()) return nullptr;
      const std::optional<base::ByteVec> text = state.decode(*object.as_stream(), "calculator function");
      if (!text) return nullptr;
      auto program = PostScriptFunction::compile(*text);
      if (!program) return nullptr;
      return std::make_shared<PostScriptFunction>(std::move(*domain), std::move(range), std::move(*program));
    }
    default: return nullptr;
  }
}

}  // namespace

std::shared_ptr<const Function> load_function(RunState& state, const cos::Object* value, int depth) {
  // A function that contains itself is not in the cache while it is still loading, so the depth
  // limit is what ends that recursion. The nullptr then fails each enclosing stitching function.
  if (!value || depth > kMaxDepth) return nullptr;
  const std::optional<cos::ObjectId> id = value->as_reference();
  if (id) {
    const auto cached = state.cache.functions.find(*id);
    if (cached != state.cache.functions.end()) return cached->second;
  }
  Holder holder;
  const cos::Object* object = resolve(state.file, value, holder);
  std::shared_ptr<const Function> f = object ? read(state, *object, depth) : nullptr;
  if (!f) state.warn(Warning::Kind::DamagedContent, "a function could not be read");
  // Failures are stored as nullptr, so later lookups return at once without a second warning.
  // emplace keeps an entry that a nested load of the same object has already made. Direct objects
  // have no id and are read again on every call.
  if (id) state.cache.functions.emplace(*id, f);
  return f;
}

}  // namespace vl::interp::detail
