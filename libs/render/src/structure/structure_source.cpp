#include "structure/structure_source.hpp"

#include "cos/names.hpp"
#include "render/limits.hpp"

namespace vl::render::structure {

namespace names = cos::names;

murrelet::Result<Dereferenced> StructureSource::dereference(const murrelet::Object& object) const {
  const murrelet::Object* current = &object;
  std::optional<murrelet::ObjectId> last;
  for (int step = 0; step < kMaxReferenceSteps; ++step) {
    const murrelet::ObjectId* id = current->get_if<murrelet::ObjectId>();
    if (!id) return Dereferenced{last, current};
    last = *id;
    VL_TRY(current, get_object(*id));
  }
  return base::err(murrelet::Error::plain(murrelet::Error::Kind::ReferenceLimit));
}

murrelet::Result<const murrelet::Dictionary*> StructureSource::get_dictionary(murrelet::ObjectId id) const {
  VL_TRY(const murrelet::Object* object, get_object(id));
  VL_TRY(const Dereferenced reached, dereference(*object));
  return reached.second->as_dict();
}

murrelet::Result<const murrelet::Dictionary*> StructureSource::catalog() const {
  VL_TRY(const murrelet::Object* root, trailer().get(names::kRoot));
  VL_TRY(const murrelet::ObjectId id, root->as_reference());
  return get_dictionary(id);
}

}  // namespace vl::render::structure
