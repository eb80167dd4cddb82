/*
 * Writes an InitialView into the catalog, replacing what stood there for the settings the record
 * covers. apply_initial_view first checks the page number and prepares the values, then sets or
 * removes them in a single update_dictionary call, so a failed check leaves the catalog as it was.
 * A setting at its default is mostly expressed by removing its key, not by writing a value.
 */
#include "organize/view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "organize/limits.hpp"
#include "organize/pages.hpp"
#include "view/view_names.hpp"

namespace vl::organize::view {

namespace names = cos::names;

namespace {

cos::Object view_name(std::string_view name) { return cos::Object::name(name); }

// The opening destination a record asks for; none for the default view of
// the first page.
std::optional<cos::Object::Array> destination_for(const InitialView& view, cos::ObjectId page) {
  using Kind = Magnification::Kind;
  // In a destination, null for a coordinate or zoom tells the viewer to keep its current value.
  const cos::Object null;
  switch (view.magnification.kind) {
    case Kind::ActualSize: return cos::Object::Array{page, view_name(names::kXYZ), null, null, 1.0};
    case Kind::FitPage: return cos::Object::Array{page, view_name(names::kFit)};
    case Kind::FitWidth: return cos::Object::Array{page, view_name(names::kFitH), null};
    case Kind::FitHeight: return cos::Object::Array{page, view_name(names::kFitV), null};
    case Kind::FitVisible: return cos::Object::Array{page, view_name(names::kFitB)};
    case Kind::Percent: {
      // A zoom that is not a number keeps the viewer's own.
      const double percent = view.magnification.percent;
      // A percent of 150 becomes the zoom 1.5, and values outside the range move to its nearer
      // end. The test for not-a-number comes first because std::clamp would let such a value
      // through.
      const cos::Object zoom =
          std::isnan(percent) ? null : cos::Object(std::clamp(percent / 100, kMinOpenZoom, kMaxOpenZoom));
      return cos::Object::Array{page, view_name(names::kXYZ), null, null, zoom};
    }
    case Kind::Default: break;
  }
  // Only the default magnification gets this far. On page 0 nothing needs saying; on page 3, say,
  // a destination is still needed to open there, with all three values left to the viewer.
  if (view.page == 0) return std::nullopt;
  return cos::Object::Array{page, view_name(names::kXYZ), null, null, null};
}

// Go-to actions and bare destinations may be replaced; other actions
// (scripts, named actions) stay.
bool open_action_replaceable(const cos::Document& document, const cos::Dictionary& catalog) {
  const cos::Resolved<cos::Object> action = cos::resolve(document, catalog, names::kOpenAction);
  // A missing /OpenAction counts as replaceable. One that is present but is neither an array nor a
  // go-to action does not.
  if (!catalog.contains_key(names::kOpenAction) || action->as_array()) return true;
  const cos::Dictionary* dict = action->as_dict();
  const cos::Object* type = dict ? dict->get(names::kS) : nullptr;
  return type && type->is_name(names::kGoTo);
}

void set_or_remove(cos::Dictionary& dict, std::string_view key, std::optional<cos::Object> value) {
  if (value) {
    dict.set(key, std::move(*value));
  } else {
    dict.remove(key);
  }
}

}  // namespace

base::Status<Error> apply_initial_view(cos::Document& document, const InitialView& view) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  // Also turns away a document with no pages, since even page 0 is then out of range; the index
  // into pages further down relies on this.
  if (view.page >= pages.size()) return base::err(Error::page_out_of_range(view.page));

  const cos::Resolved<cos::Object> existing = cos::resolve(document, catalog->dict(), names::kViewerPreferences);
  // Starts from a copy of the existing preferences so that entries the record does not cover
  // survive. If they were stored as a separate object, the copy goes directly into the catalog and
  // that object is left unchanged.
  cos::Dictionary prefs = existing->as_dict() ? *existing->as_dict() : cos::Dictionary();
  for (const detail::Flag& flag : detail::kFlags) {
    set_or_remove(prefs, flag.key, view.*flag.member ? std::optional<cos::Object>(true) : std::nullopt);
  }
  // Left to right is the PDF default, so the key is removed for it, even where /L2R was written
  // out.
  set_or_remove(prefs, names::kDirection,
                view.right_to_left ? std::optional<cos::Object>(cos::Object::name(names::kR2L)) : std::nullopt);

  const bool replaceable = open_action_replaceable(document, catalog->dict());
  std::optional<cos::Object::Array> destination = destination_for(view, pages[view.page].id);

  std::optional<cos::Object> mode;
  // /PageMode holds one name, so full screen wins and the record's page_mode is not written
  // alongside it.
  if (view.full_screen) {
    mode = cos::Object::name(names::kFullScreen);
  } else if (view.page_mode != PageMode::UseNone) {
    mode = cos::Object::name(detail::kPageModeNames[static_cast<std::size_t>(view.page_mode)]);
  }
  std::optional<cos::Object> layout;
  // The first slot of kPageLayoutNames is empty; without this test the default layout would be
  // written as an empty name.
  if (view.page_layout != PageLayout::Default) {
    layout = cos::Object::name(detail::kPageLayoutNames[static_cast<std::size_t>(view.page_layout)]);
  }
  // A view into the record's own string, which outlives the update below. Text of nothing but
  // white space trims to empty and removes /Lang.
  const std::string_view language = view.language ? base::utf8::trim(*view.language) : std::string_view();

  VL_CHECK(document.update_dictionary(catalog->id.number, catalog->id.generation, [&](cos::Dictionary& d) {
    set_or_remove(d, names::kPageMode, std::move(mode));
    set_or_remove(d, names::kPageLayout, std::move(layout));
    set_or_remove(d, names::kViewerPreferences,
                  prefs.is_empty() ? std::nullopt : std::optional<cos::Object>(std::move(prefs)));
    set_or_remove(d, names::kLang,
                  language.empty() ? std::nullopt : std::optional<cos::Object>(cos::PdfString::from_text(language)));
    // A destination overwrites whatever /OpenAction held. Whether the old action is replaceable
    // matters only when the record asks for the default view of the first page: a go-to action is
    // then removed, while a script stays.
    if (destination) {
      d.set(names::kOpenAction, std::move(*destination));
    } else if (replaceable) {
      d.remove(names::kOpenAction);
    }
  }));
  return base::ok_status<Error>();
}

}  // namespace vl::organize::view
