#include "murrelet/object.hpp"

namespace vl::murrelet {

Stream::Stream(Dictionary dictionary, base::ByteVec data) : dict(std::move(dictionary)), content(std::move(data)) {
  dict.set("Length", static_cast<std::int64_t>(content.size()));
}

Stream Stream::with_position(Dictionary dictionary, std::uint64_t position) {
  Stream s;
  s.dict = std::move(dictionary);
  s.start_position = position;
  return s;
}

void Stream::set_content(base::ByteVec data) {
  content = std::move(data);
  dict.set("Length", static_cast<std::int64_t>(content.size()));
}

bool Stream::is_compressed() const { return dict.has("Filter"); }

Result<std::vector<base::ByteVec>> Stream::filters() const {
  VL_TRY(const Object* f, dict.get("Filter"));
  std::vector<base::ByteVec> names;
  if (const auto* n = f->get_if<Object::Name>()) {
    names.push_back(n->bytes);
    return names;
  }
  const auto* items = f->get_if<Object::Array>();
  if (!items) return base::err(Error::object_type("Name or Array", std::string(f->kind_name())));
  for (const Object& item : *items) {
    VL_TRY(base::ByteSpan name, item.as_name());
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

}  // namespace vl::murrelet
