#include "structure/cos_source.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "cos/names.hpp"
#include "murrelet/page_walk.hpp"
#include "render/limits.hpp"
#include "structure/convert.hpp"

namespace vl::render::structure {

namespace names = cos::names;

CosSource::CosSource(cos::Document document, murrelet::Dictionary trailer)
    : document_(std::move(document)), trailer_(std::move(trailer)), numbers_(document_.object_numbers()) {
  slots_ = std::make_unique<Slot[]>(numbers_.size());
}

base::Result<std::unique_ptr<CosSource>, std::string> CosSource::open(FileBytes bytes,
                                                                      std::optional<std::string_view> password) {
  auto loaded = cos::Document::load_with_limit(std::move(bytes), password, kStructureDecodeLimit);
  if (!loaded.ok()) return base::err(loaded.error().fmt());
  return over(std::move(loaded).value());
}

base::Result<std::unique_ptr<CosSource>, std::string> CosSource::over(cos::Document document) {
  if (!document.warnings().empty()) return base::err(std::string("the structure requires compatibility repair"));
  auto trailer = convert_dictionary(document.trailer(), 0);
  if (!trailer.ok()) return base::err(trailer.error().message());
  return std::unique_ptr<CosSource>(new CosSource(std::move(document), std::move(trailer).value()));
}

murrelet::Result<const murrelet::Object*> CosSource::get_object(murrelet::ObjectId id) const {
  const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), id.number);
  if (it == numbers_.end() || *it != id.number || document_.generation(id.number) != id.generation) {
    return base::err(murrelet::Error::object_not_found(id));
  }
  Slot& slot = slots_[static_cast<std::size_t>(it - numbers_.begin())];
  std::call_once(slot.filled, [&] {
    auto object = document_.try_object(id.number);
    if (object.ok() && object.value()) {
      auto converted = convert_object(*object.value(), 0);
      if (converted.ok()) {
        slot.object = std::move(converted).value();
        return;
      }
    }
    unreadable_.store(true, std::memory_order_relaxed);
  });
  if (!slot.object) return base::err(murrelet::Error::object_not_found(id));
  return &*slot.object;
}

bool CosSource::is_encrypted() const {
  return document_.security_handler() != nullptr || trailer_.has(names::kEncrypt);
}

PageMap CosSource::get_pages() const {
  auto root = catalog();
  if (!root.ok()) return {};
  const murrelet::Object* pages_entry = root.value()->find(names::kPages);
  const murrelet::ObjectId* pages_id = pages_entry ? pages_entry->get_if<murrelet::ObjectId>() : nullptr;
  if (!pages_id) return {};
  const murrelet::PageTreeReader reader{
      [this](murrelet::ObjectId id) { return get_dictionary(id); },
      [this](const murrelet::Object& value) -> murrelet::Result<const murrelet::Object*> {
        VL_TRY(const Dereferenced followed, dereference(value));
        return followed.second;
      }};
  return murrelet::walk_page_tree(*pages_id, reader);
}

murrelet::Result<FontMap> CosSource::get_page_fonts(murrelet::ObjectId page) const {
  std::set<murrelet::ObjectId> visited;
  std::vector<const murrelet::Dictionary*> resources;
  murrelet::ObjectId current = page;
  for (;;) {
    if (!visited.insert(current).second) return base::err(murrelet::Error::reference_cycle(current));
    if (visited.size() > kMaxParentChain)
      return base::err(murrelet::Error::plain(murrelet::Error::Kind::RecursionLimit));
    VL_TRY(const murrelet::Dictionary* node, get_dictionary(current));
    if (const murrelet::Object* entry = node->find(names::kResources)) {
      if (const auto* direct = entry->get_if<murrelet::Dictionary>()) {
        // Direct resources count only on the page itself.
        if (current == page) resources.push_back(direct);
      } else if (const auto* id = entry->get_if<murrelet::ObjectId>()) {
        if (auto referenced = get_dictionary(*id); referenced.ok()) resources.push_back(referenced.value());
      }
    }
    const murrelet::Object* parent = node->find(names::kParent);
    const murrelet::ObjectId* parent_id = parent ? parent->get_if<murrelet::ObjectId>() : nullptr;
    if (!parent_id) break;
    current = *parent_id;
  }

  FontMap fonts;
  for (const murrelet::Dictionary* resource : resources) {
    const murrelet::Object* font_entry = resource->find(names::kFont);
    if (!font_entry) continue;
    auto font_dict = dereference(*font_entry);
    if (!font_dict.ok()) continue;
    const auto* dict = font_dict.value().second->get_if<murrelet::Dictionary>();
    if (!dict) continue;
    for (const auto& entry : *dict) {
      auto font = dereference(entry.value);
      if (!font.ok()) continue;
      if (const auto* font_dictionary = font.value().second->get_if<murrelet::Dictionary>()) {
        fonts.try_emplace(base::to_vec(entry.key), font_dictionary);
      }
    }
  }
  return fonts;
}

}  // namespace vl::render::structure
