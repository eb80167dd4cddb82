// FlateDecode: both inflaters must give the same answer for every input,
// our own inflater must answer exactly what zlib decodes whole, and
// encoding round-trips.
#include <cstddef>
#include <cstdint>

#include "filters/flate.hpp"
#include "flate_engine.hpp"
#include "fuzz_checks.hpp"
#include "inflate_fast.hpp"
#include "inflate_raw.hpp"

namespace vl::filters {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using filters::fuzzing::require;
  if (size == 0) return 0;
  const std::uint64_t limit = filters::fuzzing::pick_limit(data[0]);
  const base::ByteSpan input(data + 1, size - 1);

  const auto fast = filters::flate::decode(input, limit, filters::flate::Engine::Fast);
  const auto zlib = filters::flate::decode(input, limit, filters::flate::Engine::Zlib);
  filters::fuzzing::check_step(fast, limit);
  require(fast.ok() == zlib.ok());
  if (fast.ok()) {
    require(fast.value() == zlib.value());
  } else {
    require(fast.error().error == zlib.error().error);
    require(fast.error().partial == zlib.error().partial);
  }

  // The input as headerless deflate data, straight to our inflater: it
  // answers exactly where zlib decodes it whole, with the same bytes.
  const auto ours = filters::flate::detail::inflate_fast(input, limit);
  const auto reference = filters::flate::detail::inflate_raw_zlib(input, limit);
  require(ours.has_value() == reference.ok());
  if (ours) require(*ours == reference.value());

  const auto encoded = filters::flate::encode(input);
  const auto decoded = filters::flate::decode(encoded, input.size());
  require(decoded.ok() && decoded.value().size() == input.size() &&
          std::equal(input.begin(), input.end(), decoded.value().begin()));
  return 0;
}

}  // namespace vl::filters
