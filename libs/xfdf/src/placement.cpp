/*
 * Builds up each page's annotation list in memory and writes the lists back in one go. The first
 * use of a page loads its /Annots through list, and note files each entry under its name and, for
 * a pop-up, under its parent. Additions append to that working list and replaced entries are only
 * flagged, so indexes held in the maps stay valid until commit filters the flagged ones out.
 * find_by_name works from a separate name map over the whole document, built on first need and
 * dropped by add.
 */
#include "placement.hpp"

#include <algorithm>

#include "annot/refresh.hpp"
#include "cos/names.hpp"
#include "formats.hpp"

namespace vl::xfdf::detail {

namespace names = cos::names;

namespace {

// Reads /NM only where it is a direct string; a reference is not followed, so such an annotation
// counts as unnamed when add looks for one to replace.
std::optional<std::string> string_name(const cos::Dictionary& dict) {
  if (const cos::Object* nm = dict.get(names::kNM)) {
    if (const cos::PdfString* s = nm->as_string()) return s->to_text();
  }
  return std::nullopt;
}

}  // namespace

Placement::Placement(cos::Document& document) : document_(document), pages_(model::pages(document)) {}

void Placement::note(PageList& list, std::size_t index) {
  const cos::Object& element = list.entries[index];
  const auto target = follow(document_, element);
  const cos::Dictionary* dict = target->as_dict();
  if (dict == nullptr) return;
  // Only entries listed by reference get into by_name, and add relies on this when it dereferences
  // as_reference() without a test.
  if (auto id = element.as_reference()) {
    if (auto name = string_name(*dict)) list.by_name[*name].push_back(index);
  }
  const base::ByteVec* subtype = dict->get_name(names::kSubtype);
  if (subtype != nullptr && base::as_chars(*subtype) == names::kPopup) {
    if (auto parent = dict->get_reference(names::kParent)) list.popups_of[*parent].push_back(index);
  }
}

Placement::PageList& Placement::list(std::size_t page) {
  auto [it, added] = lists_.try_emplace(page);
  PageList& list = it->second;
  // The page was loaded before, so its list, with additions and flags, must not be read again from
  // the document.
  if (!added) return list;
  if (const cos::Object* annots = pages_[page].dictionary.get(names::kAnnots)) {
    const auto array = follow(document_, *annots);
    if (const cos::Object::Array* a = array->as_array()) list.entries = *a;
  }
  // removed runs parallel to entries; every later append must push to both.
  list.removed.assign(list.entries.size(), false);
  for (std::size_t i = 0; i < list.entries.size(); ++i) note(list, i);
  return list;
}

base::Result<cos::ObjectId, cos::Error> Placement::add(std::size_t page, cos::Dictionary annotation) {
  PageList& page_list = list(page);
  const std::optional<std::string> name = string_name(annotation);
  if (name) {
    auto it = page_list.by_name.find(*name);
    if (it != page_list.by_name.end()) {
      // Several entries may share the name. Each is flagged together with its pop-ups: if entry 2
      // has the name and entry 5 is its pop-up, both 2 and 5 are dropped at commit.
      for (std::size_t index : it->second) {
        page_list.removed[index] = true;
        auto popups = page_list.popups_of.find(*page_list.entries[index].as_reference());
        if (popups == page_list.popups_of.end()) continue;
        for (std::size_t p : popups->second) page_list.removed[p] = true;
      }
      it->second.clear();
    }
  }
  VL_TRY(const cos::ObjectId id, document_.add_object(cos::Object(std::move(annotation))));
  // A comment whose appearance cannot be drawn here keeps none.
  (void)annot::refresh_appearance(document_, id);
  page_list.entries.emplace_back(id);
  page_list.removed.push_back(false);
  if (name) page_list.by_name[*name].push_back(page_list.entries.size() - 1);
  // The new or replaced name makes the cached map stale; the next find_by_name rebuilds it.
  names_.reset();
  return id;
}

void Placement::add_popup(std::size_t page, cos::ObjectId popup, cos::ObjectId parent) {
  PageList& page_list = list(page);
  page_list.entries.emplace_back(popup);
  page_list.removed.push_back(false);
  page_list.popups_of[parent].push_back(page_list.entries.size() - 1);
}

std::optional<cos::ObjectId> Placement::find_by_name(const std::string& name) {
  if (!names_) {
    names_.emplace();
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      auto visit = [&](const cos::Object& element) {
        const auto id = element.as_reference();
        if (!id) return;
        const auto target = follow(document_, element);
        const cos::Dictionary* dict = target->as_dict();
        if (dict == nullptr) return;
        // try_emplace keeps the first id seen for a name, so later duplicates do not displace it.
        if (auto text = dict_text(document_, *dict, names::kNM)) names_->try_emplace(std::move(*text), *id);
      };
      // A loaded page is read from its working list, which has additions and flags that /Annots
      // may lack.
      if (auto it = lists_.find(p); it != lists_.end()) {
        for (std::size_t i = 0; i < it->second.entries.size(); ++i) {
          if (!it->second.removed[i]) visit(it->second.entries[i]);
        }
      } else if (const cos::Object* annots = pages_[p].dictionary.get(names::kAnnots)) {
        const auto array = follow(document_, *annots);
        if (const cos::Object::Array* a = array->as_array()) {
          for (const cos::Object& element : *a) visit(element);
        }
      }
    }
  }
  auto it = names_->find(name);
  if (it == names_->end()) return std::nullopt;
  return it->second;
}

base::Status<cos::Error> Placement::commit() {
  std::vector<std::size_t> touched;
  for (const auto& [page, unused] : lists_) touched.push_back(page);
  // lists_ is unordered, so sorting makes the order of writes follow the pages.
  std::sort(touched.begin(), touched.end());
  for (std::size_t page : touched) {
    const PageList& page_list = lists_.at(page);
    cos::Object::Array kept;
    for (std::size_t i = 0; i < page_list.entries.size(); ++i) {
      if (!page_list.removed[i]) kept.push_back(page_list.entries[i]);
    }
    const cos::ObjectId id = pages_[page].id;
    VL_CHECK(document_.update_dictionary(
        id.number, id.generation, [&](cos::Dictionary& d) { d.set(names::kAnnots, cos::Object(std::move(kept))); }));
  }
  return base::ok_status<cos::Error>();
}

}  // namespace vl::xfdf::detail
