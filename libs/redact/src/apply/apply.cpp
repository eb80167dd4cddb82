// Applying the marks of a document, page by page, then verifying.
#include <algorithm>
#include <string>
#include <string_view>

#include "apply/filtered_page.hpp"
#include "apply/reading_check.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "forms/author/structure.hpp"
#include "forms/read_fields.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "redact/apply.hpp"
#include "redact/interp/filter.hpp"
#include "redact/leftovers.hpp"
#include "removal.hpp"

namespace vl::redact {
namespace {

namespace cn = cos::names;
namespace ri = redact::interp;

// The working state of one page with marks, passed from filtering to annotation removal, overlay
// drawing and verification. marks and areas are filled before the first change; areas is the flat
// list of the marks' areas, so two marks with three areas each give six entries.
struct MarkedPage {
  // Goes stale whenever the page's dictionary is rewritten, so each step that needs current
  // content goes through edit::refreshed_page first.
  model::Page page;
  // 0-based; errors and progress texts add 1 to it.
  std::uint64_t index = 0;
  std::vector<RedactionMark> marks;
  std::vector<cos::Rect> areas;
  // XObjects the apply pass replaced or removed here.
  std::vector<cos::ObjectId> replaced;
  // What the apply pass cut out and what the content reads afterwards.
  detail::PageReading reading;
};

// draw_overlay appends its stream under this same marker, which is how verify_page tells the
// overlay from the page's own content. An entry with another marker compares unequal.
bool is_overlay_layer(const cos::Document& document, const cos::Object& entry) {
  return edit::content_marker(document, entry) == std::optional<std::string>(std::string(kOverlayLayer));
}

// Some area holds the whole visible page, so nothing the page draws stays.
bool covers_page(const cos::Document& document, const MarkedPage& marked) {
  const cos::Rect box = model::crop_box(marked.page.dictionary, document);
  // One area has to hold the box alone. Two marks that each cover half the page give false here,
  // so unreadable content under them is refused instead of cleared.
  return std::any_of(marked.areas.begin(), marked.areas.end(),
                     [&](const cos::Rect& area) { return area.contains(box, 0.01); });
}

// Filters the page's content, stores what changed, cleans its structure.
// Content that cannot be read, or not to its end (what follows could hold
// anything, and other readers may read it), is refused, unless a mark
// takes the whole page: then it goes as a whole.
base::Status<RedactError> filter_page(cos::Document& document, MarkedPage& marked, RedactionStats& stats,
                                      std::string& cut_text) {
  marked.page = edit::refreshed_page(document, marked.page);
  // Despite its name this ends in success when an area covers the page: the content is cleared and
  // the page re-read. On that path replaced and reading.cut stay empty and nothing is added to
  // cut_text, because the early return skips those assignments.
  const auto refuse = [&]() -> base::Status<RedactError> {
    if (!covers_page(document, marked)) return base::err(RedactError(RedactError::UnreadableContent{marked.index + 1}));
    VL_CHECK(detail::clear_page(document, marked.page));
    marked.page = edit::refreshed_page(document, marked.page);
    return base::ok_status<RedactError>();
  };
  base::Result<PageContent, RedactError> read = read_page_content(document, marked.page.dictionary, marked.index);
  if (!read) return refuse();
  PageContent before = std::move(read).value();
  cos::Dictionary resources = detail::page_resources(document, marked.page.dictionary);
  // The same context type serves both passes: false here for the pass whose output is stored, true
  // in verify_page, which reads the found count and the text runs.
  ri::FilterContext context(marked.areas, false, stats);
  ri::FilterOutput output = ri::run(document, context, before.buffers, resources, content::Matrix::identity());
  // Tested before store_filtered_page, so a result that stops short of the content's end is never
  // written to the page's dictionary.
  if (context.content_unread) return refuse();
  marked.replaced = context.replaced;
  marked.reading.cut = search_words(context.cut_text);
  cut_text += context.cut_text;
  // Keeps the last word of one page apart from the first of the next: without it "Smith" and
  // "Paris" would later be searched as "SmithParis".
  cut_text += ' ';

  // Gives false when the page could stay as it was; only a true result means the dictionary was
  // rewritten and marked.page has to be read again.
  VL_TRY(const bool stored,
         detail::store_filtered_page(document, marked.page, marked.index, before, std::move(resources), output, stats));
  if (stored) marked.page = edit::refreshed_page(document, marked.page);
  return base::ok_status<RedactError>();
}

// Maps widget ids to the full names of their fields. Annotations are removed by object id but
// fields are deleted by name, so this joins the two. It is built once, before a page is changed.
struct Widgets {
  std::vector<std::pair<cos::ObjectId, std::string>> by_id;
  // A linear search; null when the widget belongs to no field that was read. The pointer refers
  // into by_id and holds only while that vector is left alone.
  const std::string* field_of(cos::ObjectId id) const {
    for (const auto& [widget, name] : by_id) {
      if (widget == id) return &name;
    }
    return nullptr;
  }
};

// Takes the annotations under the page's areas off it: the applied marks,
// and every other kind but pop-ups and other marks. Removed widgets give
// their fields' names; every removed object is noted for erasing.
base::Status<RedactError> remove_annotations(cos::Document& document, const MarkedPage& marked, const Widgets& widgets,
                                             std::vector<std::string>& fields, std::vector<cos::ObjectId>& erased,
                                             RedactionStats& stats) {
  const cos::Document::ObjectPtr object = document.object(marked.page.id.number);
  const cos::Dictionary* dict = object->as_dict();
  if (dict == nullptr) return base::ok_status<RedactError>();
  std::vector<cos::ObjectId> removed;
  for (const cos::Object& entry : page_annots(document, *dict)) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) continue;
    const cos::Document::ObjectPtr annotation = document.object(id->number);
    const cos::Dictionary* a = annotation->as_dict();
    if (a == nullptr) continue;
    const base::ByteVec* subtype_name = a->get_name(cn::kSubtype);
    const std::string_view subtype = subtype_name != nullptr ? base::as_chars(*subtype_name) : std::string_view();
    if (subtype == cn::kRedact) {
      // Marks are matched by object id, not by position: a redaction mark that is not among the
      // page's applied ones stays, even when it lies under an area.
      const bool applied =
          std::any_of(marked.marks.begin(), marked.marks.end(), [&](const RedactionMark& m) { return m.id == *id; });
      if (applied) removed.push_back(*id);
      continue;
    }
    if (subtype == cn::kPopup) continue;
    const std::optional<cos::Rect> rect = annotation_rect(document, a->get(cn::kRect));
    if (!rect || std::none_of(marked.areas.begin(), marked.areas.end(),
                              [&](const cos::Rect& area) { return area.overlaps(*rect, 0); })) {
      continue;
    }
    removed.push_back(*id);
    // A widget is counted through its field in fields_removed, not as an annotation. A field with
    // two widgets under the areas is listed once, so it is deleted and counted once.
    if (subtype == cn::kWidget) {
      if (const std::string* field = widgets.field_of(*id)) {
        if (std::find(fields.begin(), fields.end(), *field) == fields.end()) fields.push_back(*field);
      }
    } else {
      stats.annotations_removed += 1;
    }
  }
  VL_TRY(std::vector<cos::ObjectId> dropped, detail::drop_annotations(document, marked.page.id, removed, true));
  // The ids noted are the ones drop_annotations hands back, not the list passed in. The objects
  // themselves stay until erase_objects runs after the page loop and the field deletion.
  erased.insert(erased.end(), dropped.begin(), dropped.end());
  return base::ok_status<RedactError>();
}

// Deletes the noted fields with all their widgets; their objects are noted
// for erasing, and the form's XFA copy of their values goes with them.
base::Status<RedactError> delete_fields(cos::Document& document, const std::vector<std::string>& names,
                                        std::vector<cos::ObjectId>& erased, RedactionStats& stats) {
  for (const std::string& name : names) {
    // Read again for each name, because the deletion before it changed the form. A name that is no
    // longer there is skipped instead of failing the whole run.
    const std::vector<forms::Field> fields = forms::read_fields(document);
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == name; });
    if (field == fields.end()) continue;
    const base::Status<forms::Error> deleted = forms::author::delete_field(document, name);
    if (!deleted) return base::err(RedactError(deleted.error()));
    stats.fields_removed += 1;
    // The field was read before the deletion, so its id and its widgets' ids are still at hand.
    // This also notes widgets on pages without marks.
    erased.push_back(field->id);
    for (const forms::Widget& w : field->widgets) erased.push_back(w.id);
  }
  // Without a redacted field the form's XFA data is left alone, for example when only a link lay
  // under the areas.
  if (names.empty()) return base::ok_status<RedactError>();
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return base::ok_status<RedactError>();
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  const cos::Object* form = catalog_dict != nullptr ? catalog_dict->get(cn::kAcroForm) : nullptr;
  if (form == nullptr) return base::ok_status<RedactError>();
  const cos::Resolved<cos::Dictionary> form_dict = cos::dictionary(document, cos::Resolved<cos::Object>(*form));
  if (!form_dict || !form_dict->contains_key(cn::kXFA)) return base::ok_status<RedactError>();
  stats.xfa_removed = true;
  // Has to run before strip, since it searches the packets that strip takes out of the form.
  stats.xfa_fields = fields_in_xfa(document, names);
  auto strip = [](cos::Dictionary& d) {
    d.remove(cn::kXFA);
    d.remove(cn::kNeedsRendering);
  };
  // The form may be an object of its own or a dictionary written directly in the catalog. With a
  // reference that object is updated; otherwise the catalog is, and the form is edited in place
  // inside it.
  const std::optional<cos::ObjectId> form_id = form->as_reference();
  const base::Status<cos::Error> updated =
      form_id ? document.update_dictionary(form_id->number, form_id->generation, strip)
              : document.update_dictionary(root->number, root->generation, [&](cos::Dictionary& d) {
                  if (cos::Object* f = d.get_mut(cn::kAcroForm); f != nullptr && f->as_dict_mut() != nullptr) {
                    strip(*f->as_dict_mut());
                  }
                });
  if (!updated) return base::err(RedactError(updated.error()));
  document.add_warning("the form's XFA data was removed with the redacted fields");
  return base::ok_status<RedactError>();
}

// Runs for each page only after all pages are filtered and the noted objects erased, so the boxes
// and texts drawn here are never input to the filtering pass. Marks that produce no overlay leave
// the page untouched.
base::Status<RedactError> draw_overlay(cos::Document& document, const MarkedPage& marked) {
  const std::string overlay = build_overlay(marked.marks);
  if (overlay.empty()) return base::ok_status<RedactError>();
  const base::ByteSpan bytes = base::as_bytes(overlay);
  const model::Page page = edit::refreshed_page(document, marked.page);
  // The resources the overlay's text needs go in before the content that names them. That can
  // rewrite the page, so the append below refreshes it once more.
  const edit::Status fonts = edit::add_text_resources(document, page, false, 0, bytes);
  if (!fonts) return base::err(RedactError(fonts.error()));
  const edit::Status added =
      edit::append_page_content(document, edit::refreshed_page(document, page), kOverlayLayer, bytes, false);
  if (!added) return base::err(RedactError(added.error()));
  return base::ok_status<RedactError>();
}

// Items still found under the marks, overlays left out; a resource entry
// still naming an XObject the apply pass replaced counts as one.
base::Result<std::uint64_t, RedactError> verify_page(cos::Document& document, MarkedPage& marked) {
  const model::Page page = edit::refreshed_page(document, marked.page);
  VL_TRY(PageContent content, read_page_content(document, page.dictionary, marked.index));
  std::vector<base::ByteVec> buffers;
  // Streams and buffers run in parallel, so index i names the same content in both. The overlay is
  // drawn where the marks were; if it were kept here, its own text and box could be counted as
  // leftovers.
  for (std::size_t i = 0; i < content.streams.size(); ++i) {
    if (!is_overlay_layer(document, content.streams[i])) buffers.push_back(std::move(content.buffers[i]));
  }
  const cos::Dictionary resources = detail::page_resources(document, page.dictionary);
  // Takes the counts of this second pass, so they are not added to the figures reported for the
  // first.
  RedactionStats scratch;
  ri::FilterContext context(marked.areas, true, scratch);
  // Collects the text the page still shows, which still_read later compares with the words cut and
  // the terms searched.
  context.runs = &marked.reading.runs;
  const ri::FilterOutput output = ri::run(document, context, buffers, resources, content::Matrix::identity());
  std::uint64_t found = output.found;
  // Looks at the resource names as well as the drawn content: if /Im1 still pointed to an image
  // that was replaced, the old image would remain reachable even with no operator drawing it.
  for (const auto& [name, value] : ri::resource_dict(document, resources, cn::kXObject)) {
    const std::optional<cos::ObjectId> id = value.as_reference();
    if (id && std::find(marked.replaced.begin(), marked.replaced.end(), *id) != marked.replaced.end()) found += 1;
  }
  return found;
}

}  // namespace

// Works in phases over the chosen marks: filter each page and take off its annotations, delete the
// fields, erase the noted objects, draw the overlays, then verify every marked page. An error
// after filtering has begun leaves the document partly changed, as nothing here restores it.
base::Result<RedactionStats, RedactError> apply_redactions(cos::Document& document,
                                                           std::optional<std::span<const std::uint64_t>> pages,
                                                           const base::Progress& progress) {
  std::vector<RedactionMark> marks;
  for (RedactionMark& mark : collect_marks(document)) {
    // No page list means every mark. A listed page without marks is ignored; if no mark is left,
    // the call ends with NoMarks before changing anything.
    if (!pages || std::find(pages->begin(), pages->end(), mark.page) != pages->end()) marks.push_back(std::move(mark));
  }
  if (marks.empty()) return base::err(RedactError(RedactError::NoMarks{}));
  RedactionStats stats;
  stats.marks_applied = marks.size();

  // The page tree is walked once; each step re-reads its page by id.
  const std::vector<model::Page> all_pages = model::pages(document);
  std::vector<MarkedPage> marked;
  for (const RedactionMark& mark : marks) {
    // Comparing with the last entry alone is enough because collect_marks orders by page: marks on
    // pages 0, 0 and 2 give two entries. In another order a page could be entered, and filtered,
    // twice.
    if (marked.empty() || marked.back().index != mark.page) {
      marked.push_back({all_pages[mark.page], mark.page, {}, {}, {}, {mark.page, {}, {}, {}, {}}});
    }
    marked.back().marks.push_back(mark);
    marked.back().areas.insert(marked.back().areas.end(), mark.areas.begin(), mark.areas.end());
  }
  stats.pages_marked = marked.size();

  Widgets widgets;
  for (const forms::Field& field : forms::read_fields(document)) {
    for (const forms::Widget& w : field.widgets) widgets.by_id.emplace_back(w.id, field.name);
  }
  std::vector<std::string> fields;
  std::vector<cos::ObjectId> erased;
  std::string cut_text;
  // Each page is stepped twice, once redacted and once checked: three pages make six steps, 1 to 3
  // in the first loop and 4 to 6 in the second.
  const std::uint64_t steps = 2 * marked.size();
  std::uint64_t done = 0;
  // Asked before each page in both loops, so a stop takes effect between pages and not within one.
  const auto go_on = [&]() -> base::Status<RedactError> {
    if (progress.stop_requested()) return base::err(RedactError(RedactError::Cancelled{}));
    return base::ok_status<RedactError>();
  };
  const auto finished = [&](std::string_view doing, const MarkedPage& page) {
    progress.step(++done, steps, std::string(doing) + " page " + std::to_string(page.index + 1));
  };
  for (MarkedPage& page : marked) {
    VL_CHECK(go_on());
    VL_CHECK(filter_page(document, page, stats, cut_text));
    VL_CHECK(remove_annotations(document, page, widgets, fields, erased, stats));
    finished("redacted", page);
  }
  VL_CHECK(delete_fields(document, fields, erased, stats));
  // Has to follow delete_fields, which still reads the fields and widgets and adds their ids to
  // the list.
  VL_CHECK(detail::erase_objects(document, erased));
  for (const MarkedPage& page : marked) VL_CHECK(draw_overlay(document, page));

  // Summed over all pages before failing, so the error carries the total and not just the first
  // page's count.
  std::uint64_t found = 0;
  for (MarkedPage& page : marked) {
    VL_CHECK(go_on());
    VL_TRY(const std::uint64_t n, verify_page(document, page));
    found += n;
    finished("checked", page);
  }
  if (found > 0) return base::err(RedactError(RedactError::Unverified{found}));
  std::vector<detail::PageReading> readings;
  readings.reserve(marked.size());
  for (MarkedPage& page : marked) {
    page.reading.areas = page.areas;
    std::vector<std::string>& terms = page.reading.terms;
    for (const RedactionMark& mark : page.marks) {
      for (const std::string& term : mark.terms) {
        // Several marks on a page are often made for one term; each term is kept once, in order of
        // first appearance.
        if (std::find(terms.begin(), terms.end(), term) == terms.end()) terms.push_back(term);
      }
    }
    readings.push_back(std::move(page.reading));
  }
  const std::optional<detail::StillRead> still = detail::still_read(document, readings);
  if (still)
    return base::err(RedactError(RedactError::StillReadable{still->word, still->page + 1, still->x, still->y}));
  // Words found elsewhere do not fail the call; they are reported in the stats. The full save is
  // needed because an incremental one appends to the old file, whose bytes would still hold the
  // removed content.
  stats.leftovers = find_leftovers(document, search_words(cut_text));
  document.require_full_save();
  return stats;
}

}  // namespace vl::redact
