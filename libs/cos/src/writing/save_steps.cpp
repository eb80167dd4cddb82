/*
 * Holds the steps that prepare a document copy and its trailer for saving, and the one that
 * encrypts an object just before it is written. The date and the metadata are changed in the copy
 * through its own object operations. The file identifier goes straight into the trailer, and is
 * computed only when no two-element /ID is there.
 */
#include "writing/save_steps.hpp"

#include <algorithm>
#include <bit>
#include <string_view>

#include "cos/names.hpp"
#include "cos/security.hpp"
#include "writing/fresh_file_id.hpp"

namespace vl::cos::detail {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15ULL;
// The hash samples about this many bytes across the file, then its tail,
// so its cost does not grow with the file.
constexpr std::size_t kIdSamples = 4096;
constexpr std::size_t kIdTailBytes = 64;
constexpr int kIdRotation = 29;

void append_big_endian(std::uint64_t value, base::ByteVec& out) {
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

base::Status<Error> set_modification_date(Document& copy, const SaveOptions& options) {
  if (!options.modification_date) return base::Unit{};
  const Object date(PdfString::literal(*options.modification_date));
  // The date goes into the referenced dictionary under its own number and generation, so the
  // trailer stays as it is on this path.
  if (const std::optional<ObjectId> info = copy.trailer().get_reference(names::kInfo)) {
    // An information dictionary that cannot be updated only costs the date.
    (void)copy.update_dictionary(info->number, info->generation,
                                 [&](Dictionary& dict) { dict.set(names::kModDate, date); });
    return base::Unit{};
  }
  VL_TRY(const ObjectId id, copy.add_object(Dictionary::from_iter({{names::kModDate, date}})));
  copy.trailer_mut().set(names::kInfo, Object(id));
  return base::Unit{};
}

void set_metadata(Document& copy, const SaveOptions& options) {
  if (!options.metadata) return;
  const std::optional<ObjectId> root = copy.root_id();
  const Document::ObjectPtr catalog = root ? copy.object(root->number) : Document::ObjectPtr();
  const Dictionary* dict = catalog ? catalog->as_dict() : nullptr;
  const std::optional<ObjectId> id = dict ? dict->get_reference(names::kMetadata) : std::nullopt;
  if (!id) return;
  const Stream* old = copy.object(id->number)->as_stream();
  if (old == nullptr) return;
  Dictionary kept = old->dict;
  // The new data is stored as given, so a filter kept from the old stream would make readers
  // decode plain bytes. The writer supplies /Length from the data's size.
  kept.remove(names::kFilter);
  kept.remove(names::kDecodeParms);
  kept.remove(names::kLength);
  copy.set_object(id->number, id->generation,
                  Object(Stream(std::move(kept), base::ByteVec(options.metadata->begin(), options.metadata->end()))));
}

void ensure_file_id(Dictionary& trailer, const SaveOptions& options, base::ByteSpan file_bytes,
                    base::ByteSpan written) {
  if (const Object::Array* id = trailer.get_array(names::kID); id != nullptr && id->size() == 2) return;
  if (file_bytes.empty()) {
    const auto fresh = fresh_file_id(written);
    const Object element(PdfString{base::ByteVec(fresh.begin(), fresh.end()), true});
    trailer.set(names::kID, Object(Object::Array{element, element}));
    return;
  }
  std::uint64_t h = kFnvOffsetBasis ^ options.id_seed;
  // One FNV-1a step: exclusive or first, then the multiplication, which wraps modulo 2^64.
  // Changing the order or the constants would change the identifier for the same seed and file.
  auto mix = [&h](std::uint8_t b) {
    h ^= b;
    h *= kFnvPrime;
  };
  // A file of 1000000 bytes gives a step of 244 and 4099 samples. Below 8192 bytes the step is 1
  // and every byte is mixed.
  const std::size_t step = std::max<std::size_t>(file_bytes.size() / kIdSamples, 1);
  for (std::size_t i = 0; i < file_bytes.size(); i += step) mix(file_bytes[i]);
  const std::size_t tail = std::min(file_bytes.size(), kIdTailBytes);
  // Runs backwards from the last byte, so a change in the final 64 bytes reaches the hash even
  // where the step skips over it. A shorter file is mixed a second time in full.
  for (std::size_t i = 0; i < tail; ++i) mix(file_bytes[file_bytes.size() - 1 - i]);

  base::ByteVec id;
  id.reserve(16);
  append_big_endian(h, id);
  // The second eight bytes are computed from the first, so the whole identifier follows from h.
  append_big_endian(std::rotl(h, kIdRotation) * kGoldenRatio, id);
  const Object element(PdfString{id, true});
  trailer.set(names::kID, Object(Object::Array{element, element}));
}

Object encrypt_for_write(const EffectiveSecurity& security, std::optional<std::uint32_t> old_number,
                         std::uint32_t number, std::uint16_t generation, Object object) {
  // Testing old_number first keeps an object without one, such as a new object stream, from being
  // taken for the /Encrypt dictionary. The encryption itself uses the number and generation
  // written to the file.
  if (!security.handler || (old_number && old_number == security.encrypt_object)) return object;
  return security::crypt_object(*security.handler, object, number, generation, crypt::Direction::Encrypt);
}

}  // namespace vl::cos::detail
