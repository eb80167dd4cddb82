#include "structure/structure_source.hpp"

#include <array>

#include "cos/names.hpp"
#include "render/limits.hpp"

namespace vl::render::structure {

namespace names = cos::names;

murrelet::Error wrong_kind(std::string expected, const cos::Object& found) {
  // In the file layer's kind order.
  static constexpr std::array<std::string_view, 10> kKindNames{"Null", "Boolean", "Integer",    "Real",   "String",
                                                               "Name", "Array",   "Dictionary", "Stream", "Reference"};
  return murrelet::Error::object_type(std::move(expected),
                                      std::string(kKindNames[static_cast<std::size_t>(found.kind())]));
}

murrelet::Result<Dereferenced> StructureSource::dereference(const cos::Object& object) const {
  const cos::Object* current = &object;
  std::optional<cos::ObjectId> last;
  for (int step = 0; step < kMaxReferenceSteps; ++step) {
    const cos::ObjectId* id = reference_of(*current);
    if (!id) return Dereferenced{last, current};
    last = *id;
    VL_TRY(current, get_object(*id));
  }
  return base::err(murrelet::Error::plain(murrelet::Error::Kind::ReferenceLimit));
}

murrelet::Result<const cos::Dictionary*> StructureSource::get_dictionary(cos::ObjectId id) const {
  VL_TRY(const cos::Object* object, get_object(id));
  VL_TRY(const Dereferenced reached, dereference(*object));
  const cos::Dictionary* dict = plain_dictionary(*reached.second);
  if (!dict) return base::err(wrong_kind("Dictionary", *reached.second));
  return dict;
}

murrelet::Result<cos::Dictionary> StructureSource::get_entries(cos::ObjectId id,
                                                               std::span<const std::string_view> keys) const {
  VL_TRY(const cos::Dictionary* dict, get_dictionary(id));
  cos::Dictionary entries;
  for (const std::string_view key : keys) {
    if (const cos::Object* value = dict->get(key)) entries.set(key, *value);
  }
  return entries;
}

bool StructureSource::each_entry(cos::ObjectId id, std::span<const std::string_view> keys,
                                 const EntryFound& found) const {
  const murrelet::Result<const cos::Dictionary*> dict = get_dictionary(id);
  if (!dict.ok()) return false;
  for (std::size_t key = 0; key < keys.size(); ++key) {
    if (const cos::Object* value = dict.value()->get(keys[key])) found(key, *value);
  }
  return true;
}

murrelet::Result<const cos::Dictionary*> StructureSource::catalog() const {
  const cos::Object* root = trailer().get(names::kRoot);
  if (!root) return base::err(murrelet::Error::dict_key(base::as_bytes(names::kRoot)));
  const cos::ObjectId* id = reference_of(*root);
  if (!id) return base::err(wrong_kind("Reference", *root));
  return get_dictionary(*id);
}

}  // namespace vl::render::structure
