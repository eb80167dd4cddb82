/*
 * Runs data through a filter chain, each step reading what the step before it produced. The public
 * functions at the end differ in the mode and size hint they pass to decode_chain, which calls
 * decode_step for one filter at a time. Flate and LZW output also goes through with_predictor. A
 * failed step carries its partial bytes up to decode_chain, where the mode decides whether they
 * feed the next filter or the call ends.
 */
#include "decode_chain.hpp"

#include <utility>

#include "ascii85.hpp"
#include "asciihex.hpp"
#include "filters/decode.hpp"
#include "filters/flate.hpp"
#include "flate_engine.hpp"
#include "lzw.hpp"
#include "predictor.hpp"
#include "runlength.hpp"

namespace vl::filters {
namespace detail {

// Undoes the predictor on failed output too, so that a tolerant caller gets real rows instead of
// still-predicted bytes. The codec's error is the one reported, even when the predictor fails on
// the partial data as well.
StepResult with_predictor(StepResult codec, const DecodeParams& params, std::string_view filter_name) {
  if (codec) return predictor::apply(params, std::move(codec).value(), filter_name);
  FilterFailure failure = std::move(codec).error();
  auto predicted = predictor::apply(params, std::move(failure.partial), filter_name);
  failure.partial = predicted ? std::move(predicted).value() : std::move(predicted).error().partial;
  return base::err(std::move(failure));
}

StepResult decode_step(const Filter& filter, const DecodeParams& params, base::ByteSpan input, std::uint64_t limit,
                       std::uint64_t size_hint) {
  switch (filter.kind()) {
    case Filter::Kind::Flate: {
      // PNG predictors give the codec a tag byte before every row.
      std::uint64_t codec_hint = size_hint;
      if (const auto geometry = predictor::Geometry::from_params(params); params.predictor >= 10 && geometry) {
        // One tag per row plus one for a short last row: a hint of 1000 with rows of 100 bytes
        // becomes 1000 + 10 + 1 = 1011.
        codec_hint = filters::detail::saturating_add(size_hint, size_hint / geometry->row_bytes + 1);
      }
      // The limit applies to the codec's output, tag bytes included, before the predictor removes
      // them.
      return with_predictor(flate::decode(input, limit, flate::Engine::Fast, codec_hint), params, "FlateDecode");
    }
    case Filter::Kind::Lzw:
      return with_predictor(lzw::decode(input, limit, params.early_change != 0), params, "LZWDecode");
    case Filter::Kind::AsciiHex: return asciihex::decode(input, limit);
    case Filter::Kind::Ascii85: return ascii85::decode(input, limit);
    case Filter::Kind::RunLength: return runlength::decode(input, limit);
    default: return base::err(FilterFailure{FilterError::unsupported(filter.name()), {}});
  }
}

base::Result<base::ByteVec, FilterError> decode_chain(const Chain& chain, base::ByteSpan data, std::uint64_t limit,
                                                      Mode mode, std::uint64_t size_hint) {
  // Checks the whole chain first, so an unsupported last filter costs no decoding of those before
  // it.
  for (const auto& [filter, params] : chain) {
    if (!filter.is_decodable()) return base::err(FilterError::unsupported(filter.name()));
  }
  base::ByteVec current;
  base::ByteSpan input = data;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const auto& [filter, params] = chain[i];
    // The limit holds for each step separately, so a large intermediate result fails the call even
    // if the final one would be small. The hint describes the final output and goes to the last
    // filter alone.
    auto step = decode_step(filter, params, input, limit, i + 1 == chain.size() ? size_hint : 0);
    if (step) {
      current = std::move(step).value();
    } else {
      FilterFailure failure = std::move(step).error();
      if (mode == Mode::Strict || failure.error.kind != FilterError::Kind::Corrupt) {
        return base::err(std::move(failure.error));
      }
      // The Corrupt error is dropped here: the tolerant caller gets a success with whatever the
      // remaining filters make of these bytes, which may be none.
      current = std::move(failure.partial);
    }
    // input is a view of current, whose buffer was just replaced, so it must be set again before
    // the next step reads it.
    input = current;
  }
  // With no filters current was never filled; the data is copied as it is, whatever the limit.
  if (chain.empty()) return base::ByteVec(data.begin(), data.end());
  return current;
}

}  // namespace detail

base::Result<base::ByteVec, FilterError> decode(const Chain& chain, base::ByteSpan data, std::uint64_t limit) {
  return detail::decode_chain(chain, data, limit, detail::Mode::Strict);
}

base::Result<base::ByteVec, FilterError> decode_tolerant(const Chain& chain, base::ByteSpan data, std::uint64_t limit) {
  return detail::decode_chain(chain, data, limit, detail::Mode::Tolerant);
}

base::Result<base::ByteVec, FilterError> decode_tolerant_sized(const Chain& chain, base::ByteSpan data,
                                                               std::uint64_t limit, std::uint64_t size_hint) {
  return detail::decode_chain(chain, data, limit, detail::Mode::Tolerant, size_hint);
}

}  // namespace vl::filters
