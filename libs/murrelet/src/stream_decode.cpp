// Stream decoding: the filter chain of /Filter with the predictor of
// /DecodeParms, under an optional cap on the decoded size.
#include <limits>

#include "base/log.hpp"
#include "decoders/ascii.hpp"
#include "decoders/brotli.hpp"
#include "decoders/decode_limit.hpp"
#include "decoders/flate.hpp"
#include "decoders/predictor.hpp"
#include "filters/lzw.hpp"
#include "murrelet/object.hpp"

namespace vl::murrelet {

namespace {

Result<base::ByteVec> apply_filter(std::string_view name, base::ByteVec data, const Dictionary* params,
                                   detail::DecodeLimit limit) {
  if (name == "FlateDecode") {
    base::ByteVec out = detail::flate_decode(data, limit);
    VL_CHECK(detail::check_limit(limit, out.size()));
    return detail::apply_predictor(std::move(out), params);
  }
  if (name == "LZWDecode") {
    bool early = true;
    if (params) {
      if (const Object* e = params->find("EarlyChange")) {
        auto v = e->as_i64();
        if (v.ok()) early = v.value() != 0;
      }
    }
    auto out = filters::lzw::decode(data, limit.value_or(std::numeric_limits<std::uint64_t>::max()), early);
    if (out.ok()) return detail::apply_predictor(std::move(out).value(), params);
    filters::FilterFailure failure = std::move(out).error();
    // Output past the limit is refused like every decoder's; damaged data
    // keeps what decoded before the damage.
    if (failure.error.kind == filters::FilterError::Kind::LimitExceeded) {
      return base::err(Error::decompress({DecompressError::Kind::MemoryLimitExceeded, {}, failure.error.limit}));
    }
    VL_LOG(Warn, "murrelet::object", failure.error.fmt());
    return detail::apply_predictor(std::move(failure.partial), params);
  }
  // Decryption has applied it when the object was read.
  if (name == "Crypt") return data;
  if (name == "BrotliDecode") return detail::brotli_decode(data, limit);
  if (name == "ASCII85Decode") return detail::ascii85_decode(data, limit);
  if (name == "ASCIIHexDecode") return detail::ascii_hex_decode(data, limit);
  if (name == "RunLengthDecode") return detail::run_length_decode(data, limit);
  return base::err(Error::with_text(Error::Kind::Unimplemented, "decompression algorithms"));
}

}  // namespace

Result<base::ByteVec> Stream::decompressed_content(std::optional<std::uint64_t> limit) const {
  auto names = filters();
  if (!names.ok() || names.value().empty()) {
    VL_CHECK(detail::check_limit(limit, content.size()));
    return content;
  }
  const Object* parms = dict.find("DecodeParms");
  const Dictionary* params = parms ? parms->get_if<Dictionary>() : nullptr;
  base::ByteVec data = content;
  for (const base::ByteVec& name : names.value()) {
    VL_TRY(data, apply_filter(base::as_chars(name), std::move(data), params, limit));
    VL_CHECK(detail::check_limit(limit, data.size()));
  }
  return data;
}

Status Stream::decompress(std::optional<std::uint64_t> limit) {
  VL_TRY(base::ByteVec data, decompressed_content(limit));
  dict.remove("DecodeParms");
  dict.remove("Filter");
  set_content(std::move(data));
  return base::ok_status<Error>();
}

Result<base::ByteVec> Stream::get_plain_content(std::optional<std::uint64_t> limit) const {
  // decompressed_content already hands back the raw bytes when there is no
  // usable filter list.
  return decompressed_content(limit);
}

}  // namespace vl::murrelet
