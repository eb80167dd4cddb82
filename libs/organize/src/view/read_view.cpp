/*
 * Reads from the catalog how a document asks to be opened and fills an InitialView with it. There
 * is no error result: a missing catalog, an unknown name or a value of the wrong type leaves the
 * default for that setting. For the opening destination, open_destination finds the array, then
 * destination_page reads its first element and destination_zoom the rest. display_doc_title
 * answers for one flag without building the record.
 */
#include "organize/view.hpp"

#include <cmath>
#include <string_view>

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "organize/pages.hpp"
#include "view/view_names.hpp"

namespace vl::organize::view {

namespace names = cos::names;

namespace {

// The index of the name among the names, when it is one of them.
template <std::size_t N>
std::optional<std::size_t> name_index(const cos::Object& value, const std::array<std::string_view, N>& list) {
  const base::ByteVec* name = value.as_name();
  if (!name) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    // An empty slot in the list stands for a setting that has no name, so an empty PDF name must
    // not match it.
    if (!list[i].empty() && base::as_chars(*name) == list[i]) return i;
  }
  return std::nullopt;
}

// The opening destination: /OpenAction as an array, or the /D array of a
// go-to action.
cos::Resolved<cos::Object> open_destination(const cos::Document& document, const cos::Dictionary& catalog) {
  cos::Resolved<cos::Object> action = cos::resolve(document, catalog, names::kOpenAction);
  if (action->as_array()) return action;
  const cos::Dictionary* dict = action->as_dict();
  const cos::Object* type = dict ? dict->get(names::kS) : nullptr;
  // Other action types give an empty result, which the caller takes as no destination. The same
  // goes for a named destination, since only arrays are read.
  if (!type || !type->is_name(names::kGoTo)) return {};
  // A /D written into the action keeps the action alive.
  cos::Resolved<cos::Object> inner = cos::resolve(document, cos::Resolved<cos::Dictionary>(action, dict), names::kD);
  if (!inner->as_array()) return {};
  return inner;
}

// The first element is either a zero-based page index or a reference to the page object. An index
// of -3 becomes 0, and a reference that matches no page also gives 0, the first page.
std::uint64_t destination_page(const cos::Document& document, const cos::Object& first) {
  if (first.kind() == cos::Object::Kind::Integer)
    return static_cast<std::uint64_t>(std::max<std::int64_t>(*first.as_i64(), 0));
  const std::optional<cos::ObjectId> id = first.as_reference();
  if (!id) return 0;
  // Only a reference needs the page list, so it is not read for an integer.
  const auto pages = read_pages(document);
  if (!pages.ok()) return 0;
  for (std::size_t i = 0; i < pages->size(); ++i) {
    if ((*pages)[i].id == *id) return i;
  }
  return 0;
}

// With /XYZ the elements are page, name, left, top and zoom, so the zoom is at index 4; left and
// top are not kept. A zoom of 1.5 gives Percent with 150, a zoom of 1 gives ActualSize, and null
// or 0 gives the default. Names not handled here, such as /FitR, give the default too.
Magnification destination_zoom(const cos::Object::Array& destination) {
  using Kind = Magnification::Kind;
  const base::ByteVec* name = destination.size() > 1 ? destination[1].as_name() : nullptr;
  if (!name) return {};
  const std::string_view view = base::as_chars(*name);
  if (view == names::kFit) return {Kind::FitPage};
  if (view == names::kFitH) return {Kind::FitWidth};
  if (view == names::kFitV) return {Kind::FitHeight};
  // Three names become one kind, so the difference between them is not kept in the record.
  if (view == names::kFitB || view == names::kFitBH || view == names::kFitBV) return {Kind::FitVisible};
  if (view != names::kXYZ || destination.size() < 5) return {};
  const std::optional<double> zoom = destination[4].as_f64();
  // Written as a negated comparison so that a zoom that is not a number is turned away along with
  // zero and negative ones.
  if (!zoom || !(*zoom > 0)) return {};
  if (std::abs(*zoom - 1) < 0.000001) return {Kind::ActualSize};
  return {Kind::Percent, *zoom * 100};
}

}  // namespace

InitialView read_initial_view(const cos::Document& document) {
  InitialView view;
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  if (!catalog) return view;
  const cos::Dictionary& dict = catalog->dict();

  const cos::Resolved<cos::Object> mode = cos::resolve(document, dict, names::kPageMode);
  // /FullScreen is not among kPageModeNames, so it is kept as a flag of its own and page_mode
  // falls back to index 0.
  if (mode->is_name(names::kFullScreen)) view.full_screen = true;
  // The index is cast straight to the enum, so the order of kPageModeNames must match the order of
  // PageMode; the layout below depends on its list in the same way.
  view.page_mode = static_cast<PageMode>(name_index(*mode, detail::kPageModeNames).value_or(0));
  view.page_layout = static_cast<PageLayout>(
      name_index(*cos::resolve(document, dict, names::kPageLayout), detail::kPageLayoutNames).value_or(0));

  const cos::Resolved<cos::Object> lang = cos::resolve(document, dict, names::kLang);
  if (lang->as_string()) {
    std::string text = lang->as_string()->to_text();
    if (!text.empty()) view.language = std::move(text);
  }

  const cos::Resolved<cos::Object> prefs = cos::resolve(document, dict, names::kViewerPreferences);
  if (const cos::Dictionary* p = prefs->as_dict()) {
    // Flags count only where they stand.
    for (const detail::Flag& flag : detail::kFlags) {
      const cos::Object* value = p->get(flag.key);
      // A missing entry or one that is not a boolean compares unequal to true and turns the flag
      // off.
      view.*flag.member = value && value->as_bool() == std::optional<bool>(true);
    }
    const cos::Resolved<cos::Object> direction = cos::resolve(document, *p, names::kDirection);
    view.right_to_left = direction->is_name(names::kR2L);
  }

  const cos::Resolved<cos::Object> destination = open_destination(document, dict);
  const cos::Object::Array* array = destination ? destination->as_array() : nullptr;
  if (array && !array->empty()) {
    view.page = destination_page(document, array->front());
    view.magnification = destination_zoom(*array);
  }
  return view;
}

bool display_doc_title(const cos::Document& document) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  if (!catalog) return false;
  const cos::Resolved<cos::Object> prefs = cos::resolve(document, catalog->dict(), names::kViewerPreferences);
  if (!prefs->as_dict()) return false;
  // Unlike the flags loop in read_initial_view, this follows a reference, so the two can differ
  // when the flag is stored as an indirect object.
  const cos::Resolved<cos::Object> flag = cos::resolve(document, *prefs->as_dict(), names::kDisplayDocTitle);
  return flag->as_bool() == std::optional<bool>(true);
}

}  // namespace vl::organize::view
