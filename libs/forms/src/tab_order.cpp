/*
 * Sets how pages order their tab stops, and moves a single field one step earlier or later on its
 * page. The move works by reordering the widget references in the page's /Annots array and then
 * dropping /Tabs, so that the array order is the one that counts. Positions come from the widgets'
 * tab_order as read_fields gives it.
 */
#include "forms/tab_order.hpp"

#include <algorithm>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/read_fields.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

// Indexes start at 0 and the message at 1, so index 0 is named as page 1.
std::string page_missing(std::uint64_t index) { return "page " + std::to_string(index + 1) + " does not exist"; }

// A field of the page with its first tab position there.
struct PageField {
  const Field* field = nullptr;
  std::uint64_t position = 0;
};

}  // namespace

base::Status<Error> set_tab_order(cos::Document& document, const std::vector<std::uint64_t>& pages, TabOrder order) {
  const std::vector<cos::ObjectId> ids = page_ids(document);
  for (const std::uint64_t index : pages) {
    // Tested page by page, so pages listed before a bad index have already been given their new
    // order.
    if (index >= ids.size()) return base::err(Error::invalid(page_missing(index)));
    VL_CHECK(detail::update(document, ids[index], [&](cos::Dictionary& d) {
      switch (order) {
        case TabOrder::Row: d.set(names::kTabs, cos::Object::name("R")); break;
        case TabOrder::Column: d.set(names::kTabs, cos::Object::name("C")); break;
        case TabOrder::Structure: d.set(names::kTabs, cos::Object::name("S")); break;
        case TabOrder::Unspecified: d.remove(names::kTabs); break;
      }
    }));
  }
  return base::ok_status<Error>();
}

// Swaps the field with its neighbour among the fields of the page, then writes the widgets back in
// the new order.
base::Status<Error> move_field_tab(cos::Document& document, std::string_view name, bool earlier) {
  const std::vector<Field> fields = read_fields(document);
  const Field* field = detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  // The first widget that has a page decides which page the move is about; widgets on other pages
  // keep their order.
  const auto placed =
      std::find_if(field->widgets.begin(), field->widgets.end(), [](const Widget& w) { return w.page; });
  if (placed == field->widgets.end()) return base::err(Error::invalid(std::string(name) + " is not on a page"));
  const std::uint64_t page = *placed->page;

  std::vector<PageField> list;
  for (const Field& f : fields) {
    std::optional<std::uint64_t> first;
    for (const Widget& w : f.widgets) {
      // A field with several widgets on the page counts by its earliest: positions 7 and 3 place
      // it at 3.
      if (w.page == page) first = std::min(first.value_or(w.tab_order), w.tab_order);
    }
    if (first) list.push_back({&f, *first});
  }
  std::stable_sort(list.begin(), list.end(), [](const PageField& a, const PageField& b) {
    return a.position != b.position ? a.position < b.position : a.field->name < b.field->name;
  });
  // Entries are the fields themselves: two fields of one name are two
  // entries, and each keeps its own widgets.
  const auto at = std::find_if(list.begin(), list.end(), [&](const PageField& e) { return e.field == field; });
  if (at == list.end()) return base::err(Error::invalid(std::string(name) + " is not on a page"));
  // A field already first or last has no neighbour to swap with; that counts as success and
  // nothing is written.
  if (earlier ? at == list.begin() : at + 1 == list.end()) return base::ok_status<Error>();
  std::iter_swap(at, earlier ? at - 1 : at + 1);

  // The widgets follow field by field, so those of one field end up next to each other in the tab
  // order. The set holds the same ids, to tell which places in /Annots may be refilled.
  std::vector<cos::ObjectId> order;
  std::unordered_set<cos::ObjectId> slots;
  for (const PageField& e : list) {
    for (const Widget& w : e.field->widgets) {
      if (w.page != page) continue;
      order.push_back(w.id);
      slots.insert(w.id);
    }
  }

  const std::vector<cos::ObjectId> pages = page_ids(document);
  if (page >= pages.size()) return base::err(Error::invalid("no such page"));
  const cos::ObjectId page_id = pages[page];
  const cos::Document::ObjectPtr page_object = document.object(page_id.number);
  const cos::Dictionary* page_dict = page_object->as_dict();
  const cos::Object* annots_entry = page_dict != nullptr ? page_dict->get(names::kAnnots) : nullptr;
  if (annots_entry == nullptr) return base::err(Error::invalid("the page has no annotations"));

  const cos::Resolved<cos::Object::Array> old = cos::array(document, cos::Resolved<cos::Object>(*annots_entry));
  cos::Object::Array annots = old ? *old : cos::Object::Array();
  std::size_t next = 0;
  // Only places held by these widgets are refilled, in the new order; links and other annotations
  // stay where they are. With a, link, b, c and the new order a, c, b, the array becomes a, link,
  // c, b.
  for (cos::Object& entry : annots) {
    const auto id = entry.as_reference();
    if (!id || !slots.contains(*id) || next == order.size()) continue;
    entry = cos::Object(order[next++]);
  }
  // The array is written back where it was found: into its own object when /Annots is a reference,
  // which keeps that reference valid, otherwise into the page.
  if (const auto ref = annots_entry->as_reference()) {
    document.set_object(ref->number, ref->generation, cos::Object(std::move(annots)));
  } else {
    VL_CHECK(
        detail::update(document, page_id, [&](cos::Dictionary& d) { d.set(names::kAnnots, cos::Object(annots)); }));
  }
  // Under /Tabs R or C the order would come from the widgets' positions on the page, and the new
  // array order would have no effect.
  return detail::update(document, page_id, [](cos::Dictionary& d) { d.remove(names::kTabs); });
}

}  // namespace vl::forms
