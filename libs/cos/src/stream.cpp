/*
 * Holds stream objects, a dictionary paired with a byte range in a shared buffer, and turns their
 * stored bytes into content. The content readers first refuse a sealed stream, then build a filter
 * chain from the dictionary and run it over the range under a size cap. An empty chain falls back
 * to the raw copy. Copies of a range share one buffer, which is held as const.
 */
#include "cos/stream.hpp"

#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "filters/decode.hpp"
#include "filters/flate.hpp"

namespace vl::cos {

StreamData StreamData::from_vec(base::ByteVec bytes) {
  // The size is taken before the move, which leaves the vector's contents unspecified.
  const std::size_t n = bytes.size();
  return StreamData(std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)), 0, n);
}

std::optional<StreamData> StreamData::view(Buffer buffer, std::size_t start, std::size_t end) {
  // Checking start against end here is what keeps end_ - start_ in bytes() from wrapping around.
  // An empty range passes, even one at the very end of the buffer.
  if (!buffer || start > end || end > buffer->size()) return std::nullopt;
  return StreamData(std::move(buffer), start, end);
}

base::ByteSpan StreamData::bytes() const {
  if (!buffer_) return {};
  return base::ByteSpan(*buffer_).subspan(start_, end_ - start_);
}

bool StreamData::eq(const StreamData& other) const {
  // The same range of the same buffer needs no byte comparison. Otherwise the content decides, so
  // equal bytes in two different buffers compare equal.
  if (buffer_ == other.buffer_ && start_ == other.start_ && end_ == other.end_) return true;
  const base::ByteSpan a = bytes();
  const base::ByteSpan b = other.bytes();
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Stream::Stream(Dictionary dict, base::ByteVec bytes)
    : dict(std::move(dict)), data(StreamData::from_vec(std::move(bytes))) {}

Stream::Stream(Dictionary dict, StreamData data) : dict(std::move(dict)), data(std::move(data)) {}

Stream Stream::new_compressed(Dictionary dict, base::ByteSpan bytes) {
  dict.set(names::kFilter, Object::name(names::kFlateDecode));
  // Old parameters described the previous encoding; left in place, they would be matched by
  // position to the new Flate filter and spoil decoding.
  dict.remove(names::kDecodeParms);
  return Stream(std::move(dict), filters::flate::encode(bytes));
}

filters::Chain Stream::filter_chain() const {
  // These pointers, like the slots below, point into dict, which must not change until the chain
  // is built.
  std::vector<const base::ByteVec*> filter_names;
  if (const Object* f = dict.get(names::kFilter)) {
    if (const base::ByteVec* n = f->as_name()) {
      filter_names.push_back(n);
    } else if (const Object::Array* a = f->as_array()) {
      for (const Object& e : *a) {
        if (const base::ByteVec* n = e.as_name()) filter_names.push_back(n);
      }
    }
  }
  // One slot per /DecodeParms array element; nullptr where it holds no
  // dictionary. Slots are matched to names by position, Crypt included.
  std::vector<const Dictionary*> slots;
  if (const Object* p = dict.get(names::kDecodeParms)) {
    if (const Object::Array* a = p->as_array()) {
      for (const Object& e : *a) slots.push_back(e.as_dict());
    } else if (const Dictionary* d = std::get_if<Dictionary>(&p->value())) {
      slots.push_back(d);
    }
  }
  filters::Chain chain;
  for (std::size_t i = 0; i < filter_names.size(); ++i) {
    const base::ByteVec& n = *filter_names[i];
    // Skipping still advances i, so later filters keep their own slot: with [/Crypt /FlateDecode]
    // and [null <<...>>], Flate is given slot 1.
    if (base::as_chars(n) == names::kCrypt) continue;  // applied by the security layer
    // A filter beyond the last slot gets default parameters, so a lone dictionary serves the first
    // filter only.
    chain.emplace_back(filters::Filter::from_name(base::ByteSpan(n)),
                       object::decode_params(i < slots.size() ? slots[i] : nullptr));
  }
  return chain;
}

base::Result<base::ByteVec, Error> Stream::raw_content_limited(std::uint64_t limit) const {
  if (sealed) return base::err(Error(Error::PasswordRequired{}));
  // A caller can lower the cap but never lift it above kDecodeLimit. Data of exactly cap bytes is
  // accepted.
  const std::uint64_t cap = std::min(limit, kDecodeLimit);
  const base::ByteSpan raw = data.bytes();
  if (raw.size() > cap) return base::err(Error::from_filter_error(filters::FilterError::limit_exceeded(cap)));
  return base::ByteVec(raw.begin(), raw.end());
}

base::Result<base::ByteVec, Error> Stream::decoded_content_limited(std::uint64_t limit) const {
  if (sealed) return base::err(Error(Error::PasswordRequired{}));
  const filters::Chain chain = filter_chain();
  // No filters, or nothing but Crypt, means the stored bytes already are the content.
  if (chain.empty()) return raw_content_limited(limit);
  auto decoded = filters::decode_tolerant(chain, data.bytes(), std::min(limit, kDecodeLimit));
  if (!decoded) return base::err(Error::from_filter_error(decoded.error()));
  return std::move(decoded).value();
}

base::Result<base::ByteVec, Error> Stream::decoded_content() const { return decoded_content_limited(kDecodeLimit); }

// Takes the same steps as decoded_content_limited but runs filters::decode in place of
// decode_tolerant.
base::Result<base::ByteVec, Error> Stream::decoded_content_strict(std::uint64_t limit) const {
  if (sealed) return base::err(Error(Error::PasswordRequired{}));
  const filters::Chain chain = filter_chain();
  if (chain.empty()) return raw_content_limited(limit);
  auto decoded = filters::decode(chain, data.bytes(), std::min(limit, kDecodeLimit));
  if (!decoded) return base::err(Error::from_filter_error(decoded.error()));
  return std::move(decoded).value();
}

// Uses the strict path, whereas decoded_content() uses the tolerant one, so the two are not
// interchangeable.
base::Result<base::ByteVec, Error> Stream::decode_default() const { return decoded_content_strict(kDecodeLimit); }

bool Stream::operator==(const Stream& other) const {
  return dict == other.dict && data == other.data && sealed == other.sealed;
}

namespace object {

// Starts from the defaults of DecodeParams and overwrites a field only where the dictionary yields
// an integer for its key; a null dictionary leaves all of them at their defaults.
filters::DecodeParams decode_params(const Dictionary* parms) {
  filters::DecodeParams p;
  if (!parms) return p;
  auto read = [&](std::string_view key, std::int64_t& field) {
    if (auto v = parms->get_i64(key)) field = *v;
  };
  read(names::kPredictor, p.predictor);
  read(names::kColors, p.colors);
  read(names::kBitsPerComponent, p.bits_per_component);
  read(names::kColumns, p.columns);
  read(names::kEarlyChange, p.early_change);
  return p;
}

}  // namespace object

}  // namespace vl::cos
