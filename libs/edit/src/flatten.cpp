/*
 * Draws the appearances of selected annotations into the page content and takes those annotations
 * off the page. For each page, flatten_page decides what happens to every annotation and gathers
 * drawing operators, XObject names and removals in a PageWork; remove_followers then adds
 * dependent annotations and write_page stores the result. Removed widgets are collected across all
 * pages, and prune_form_fields takes them out of the form's field tree after the last page. The
 * steps change the document one after another, so page dictionaries are refreshed before they are
 * relied on again.
 */
#include "edit/flatten.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "annot/fill_sign.hpp"
#include "annot/refresh.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "model/page.hpp"

#include "dictionary_copy.hpp"
#include "edit/limits.hpp"

namespace vl::edit {
namespace {

namespace cn = cos::names;
using detail::dictionary_copy;

// Label under which append_page_content stores the drawing.
constexpr std::string_view kLabel = "Flattened";
// Start of the XObject names; fresh_name adds a number.
constexpr std::string_view kNamePrefix = "VLFl";
// Hidden (2) or NoView (32): such an annotation is neither drawn nor
// removed.
constexpr std::int64_t kInvisible = 2 | 32;
// Least width and height of the transformed box that placement_matrix will divide by.
constexpr double kThinnest = 1e-9;

using Ids = std::set<cos::ObjectId>;

std::string subtype_of(const cos::Dictionary& annotation) {
  const base::ByteVec* name = annotation.get_name(cn::kSubtype);
  return name ? std::string(name->begin(), name->end()) : std::string();
}

// Popups are never chosen themselves; they go with their parent in remove_followers. Widgets
// follow the fields option alone, except that FillSign leaves them out even when fields is set. An
// annotation without a subtype is treated like a comment.
bool is_selected(const cos::Document& document, const cos::Dictionary& annotation, const FlattenOptions& o) {
  const std::string subtype = subtype_of(annotation);
  if (subtype == "Link" || subtype == "Popup") return false;
  if (subtype == "Widget") return o.fields && o.comments != CommentSelection::FillSign;
  switch (o.comments) {
    case CommentSelection::All: return true;
    case CommentSelection::FillSign: return annot::is_fill_sign_item(document, annotation);
    case CommentSelection::None: break;
  }
  return false;
}

// Missing flags count as 0, which is visible. Flags of 4 are visible too, while 36 contains the 32
// and is not.
bool is_visible(const cos::Document& document, const cos::Dictionary& annotation) {
  const std::int64_t flags = cos::integer(document, cos::Resolved<cos::Dictionary>(annotation), cn::kF).value_or(0);
  return (flags & kInvisible) == 0;
}

// N is either the appearance stream itself or a dictionary of states from which AS picks one. Only
// a stream held by reference will do, because the page's XObject dictionary is going to point at
// it by id.
std::optional<cos::ObjectId> normal_appearance(const cos::Document& document, const cos::Dictionary& annotation) {
  const cos::Resolved<cos::Dictionary> ap =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(annotation), cn::kAP);
  if (!ap) return std::nullopt;
  const cos::Object* n = ap->get(cn::kN);
  if (n == nullptr) return std::nullopt;
  // A reference to a dictionary of states fails the stream test and goes on to the lookup by state
  // below.
  if (const auto id = n->as_reference(); id && document.object(id->number)->as_stream()) return id;
  const base::ByteVec* state = annotation.get_name(cn::kAS);
  const cos::Resolved<cos::Dictionary> states = cos::dictionary(document, cos::Resolved<cos::Object>(ap, n));
  if (state == nullptr || !states) return std::nullopt;
  const cos::Object* chosen = states->get(*state);
  const std::optional<cos::ObjectId> id = chosen ? chosen->as_reference() : std::nullopt;
  if (id && document.object(id->number)->as_stream()) return id;
  return std::nullopt;
}

// Appearance states without the annotation's own (a check box that is off
// and has only an on appearance): viewers show nothing, so flattening draws
// nothing and takes the annotation off all the same.
bool shows_no_state(const cos::Document& document, const cos::Dictionary& annotation) {
  const cos::Resolved<cos::Dictionary> ap =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(annotation), cn::kAP);
  const cos::Object* n = ap ? ap->get(cn::kN) : nullptr;
  const base::ByteVec* state = annotation.get_name(cn::kAS);
  if (n == nullptr || state == nullptr) return false;
  const cos::Resolved<cos::Dictionary> states = cos::dictionary(document, cos::Resolved<cos::Object>(ap, n));
  // With AS set to Off and only Yes among the states this is true. A state that is listed but
  // cannot be drawn gives false, so that annotation is not taken for an empty one.
  return states && states->get(*state) == nullptr;
}

// Gives nothing unless the array holds exactly N numbers, so callers may index the result freely.
template <std::size_t N>
std::optional<std::array<double, N>> read_numbers(const cos::Document& document, const cos::Dictionary& dict,
                                                  std::string_view key) {
  const std::optional<std::vector<double>> values = cos::numbers(document, cos::Resolved<cos::Dictionary>(dict), key);
  if (!values || values->size() != N) return std::nullopt;
  std::array<double, N> out{};
  std::copy(values->begin(), values->end(), out.begin());
  return out;
}

bool finite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A name must be free both on the page and among those handed out in this pass. The counter runs
// on between calls: if the page already has VLFl0, the first two names are VLFl1 and VLFl2.
std::string fresh_name(const cos::Dictionary& existing, const cos::Dictionary& added, std::uint32_t& counter) {
  while (true) {
    std::string name = std::string(kNamePrefix) + std::to_string(counter++);
    if (!existing.contains_key(name) && !added.contains_key(name)) return name;
  }
}

// What one page's pass decided.
struct PageWork {
  // The annotation array as it stood at the start. removed_positions holds indexes into it, so it
  // must not be reordered or shortened before write_page has run.
  std::vector<cos::Object> entries;
  // Annotations held by reference, known by their id.
  Ids removed;
  // Annotations written directly in the array, which have no id and are known only by their place.
  std::set<std::size_t> removed_positions;
  // Stays empty when nothing is drawn, and write_page then leaves content and resources alone.
  std::string drawing;
  // The names used in drawing, each with a reference to its appearance stream.
  cos::Dictionary xobjects;
};

// Takes along the popups of removed annotations and the replies to them, whether or not the
// options select them. An id added here counts for the entries after it, so a chain of replies
// listed in order goes as a whole.
void remove_followers(const cos::Document& document, PageWork& work) {
  for (const cos::Object& entry : work.entries) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) continue;
    const std::shared_ptr<const cos::Object> object = document.object(id->number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict == nullptr) continue;
    const std::optional<cos::ObjectId> parent = dict->get_reference(cn::kParent);
    const std::optional<cos::ObjectId> replied = dict->get_reference(cn::kIRT);
    // The subtype is tested because Parent has another meaning in a widget, where it names the
    // form field above it.
    if ((parent && work.removed.contains(*parent) && subtype_of(*dict) == "Popup") ||
        (replied && work.removed.contains(*replied))) {
      work.removed.insert(*id);
    }
  }
}

// Stores the drawing first and the shortened annotation list after it. Both steps change the page,
// so it is read again between them.
base::Status<Error> write_page(cos::Document& document, const model::Page& page, PageWork& work) {
  std::vector<cos::Object> remaining;
  for (std::size_t i = 0; i < work.entries.size(); ++i) {
    const std::optional<cos::ObjectId> id = work.entries[i].as_reference();
    // An id matches wherever it occurs, so an annotation listed twice goes from both places.
    if (work.removed_positions.contains(i) || (id && work.removed.contains(*id))) continue;
    remaining.push_back(work.entries[i]);
  }
  if (!work.drawing.empty()) {
    // The new names are merged into copies that are then set on the page itself, so a Resources
    // dictionary shared with other pages stays unchanged.
    cos::Dictionary resources = dictionary_copy(document, page.dictionary, cn::kResources);
    cos::Dictionary xobjects = dictionary_copy(document, resources, cn::kXObject);
    for (const auto& [name, value] : work.xobjects) xobjects.set(name, value);
    resources.set(cn::kXObject, std::move(xobjects));
    VL_CHECK(document.update_dictionary(page.id.number, page.id.generation,
                                        [&](cos::Dictionary& d) { d.set(cn::kResources, std::move(resources)); }));
    // The page passed in does not yet have the resources just stored, hence the refresh.
    VL_CHECK(
        append_page_content(document, refreshed_page(document, page), kLabel, base::as_bytes(work.drawing), false));
  }
  const model::Page fresh = refreshed_page(document, page);
  const cos::Object* annots = fresh.dictionary.get(cn::kAnnots);
  const std::optional<cos::ObjectId> array_id = annots ? annots->as_reference() : std::nullopt;
  // An array that is an object of its own is replaced under the same id, which keeps the page's
  // reference valid; it stays even when empty. Otherwise the entry on the page is rewritten, or
  // removed if nothing remains.
  if (array_id && document.object(array_id->number)->as_array()) {
    document.set_object(array_id->number, array_id->generation, cos::Object(std::move(remaining)));
    return base::ok_status<Error>();
  }
  VL_CHECK(document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) {
    if (remaining.empty()) {
      d.remove(cn::kAnnots);
    } else {
      d.set(cn::kAnnots, std::move(remaining));
    }
  }));
  return base::ok_status<Error>();
}

// Works in two rounds: the first tries to create missing appearances of comments, the second draws
// or removes. Widgets that go are added to removed_widgets for the form, and outcome keeps
// counting from page to page.
base::Status<Error> flatten_page(cos::Document& document, const model::Page& page, const FlattenOptions& options,
                                 Ids& removed_widgets, FlattenOutcome& outcome) {
  const cos::Resolved<cos::Object::Array> annots =
      cos::array(document, cos::Resolved<cos::Dictionary>(page.dictionary), cn::kAnnots);
  if (!annots) return base::ok_status<Error>();
  PageWork work;
  work.entries = *annots;
  // XObject names already in use on the page. Reusing one would make the existing content draw the
  // wrong object.
  const cos::Dictionary existing = [&] {
    const cos::Dictionary resources = dictionary_copy(document, page.dictionary, cn::kResources);
    return dictionary_copy(document, resources, cn::kXObject);
  }();
  // Appearances of comments drawn first where they are missing; widgets
  // wait for the form library's refresh.
  for (const cos::Object& entry : work.entries) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) continue;
    const std::shared_ptr<const cos::Object> object = document.object(id->number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict == nullptr || subtype_of(*dict) == "Widget") continue;
    // The result of the refresh is ignored: if there is still no appearance, the second round
    // treats the annotation as one that cannot be drawn.
    if (is_selected(document, *dict, options) && is_visible(document, *dict) && !normal_appearance(document, *dict)) {
      (void)annot::refresh_appearance(document, *id);
    }
  }
  std::uint32_t counter = 0;
  for (std::size_t i = 0; i < work.entries.size(); ++i) {
    // Resolved anew, so that an appearance just created is seen. Annotations written directly in
    // the array, skipped in the first round, are handled here too.
    const cos::Resolved<cos::Object> entry = cos::resolve(document, cos::Resolved<cos::Object>(work.entries[i]));
    const cos::Dictionary* dict = entry->as_dict();
    if (dict == nullptr || !is_selected(document, *dict, options) || !is_visible(document, *dict)) continue;
    std::optional<std::array<double, 6>> matrix;
    const std::optional<std::array<double, 4>> r = read_numbers<4>(document, *dict, cn::kRect);
    const std::optional<cos::ObjectId> appearance = normal_appearance(document, *dict);
    if (r && appearance) {
      // Puts the corners in order, as placement_matrix would mirror the drawing for a reversed
      // rectangle.
      const std::array<double, 4> rect{std::min((*r)[0], (*r)[2]), std::min((*r)[1], (*r)[3]),
                                       std::max((*r)[0], (*r)[2]), std::max((*r)[1], (*r)[3])};
      const std::shared_ptr<const cos::Object> stream = document.object(appearance->number);
      matrix = flatten::placement_matrix(document, stream->as_stream()->dict, rect);
    }
    if (matrix) {
      // Each annotation becomes one line such as "q 1 0 0 1 50 20 cm /VLFl0 Do Q". The q and Q
      // keep its matrix from moving the next one.
      const std::string name = fresh_name(existing, work.xobjects, counter);
      work.drawing += "q ";
      for (const double v : *matrix) {
        content::append_number(work.drawing, v);
        work.drawing += ' ';
      }
      work.drawing += "cm /" + name + " Do Q\n";
      work.xobjects.set(name, cos::Object(*appearance));
      ++outcome.drawn;
    } else if (!options.remove_undrawable && !shows_no_state(document, *dict)) {
      ++outcome.kept;
      continue;
    }
    if (const std::optional<cos::ObjectId> id = work.entries[i].as_reference()) {
      work.removed.insert(*id);
      // Widgets are also part of the form's field tree, which is pruned once all pages are done.
      if (subtype_of(*dict) == "Widget") removed_widgets.insert(*id);
    } else {
      work.removed_positions.insert(i);
    }
  }
  // Everything drawn is also marked for removal, so no removals means no drawing either and the
  // page needs no rewrite.
  if (work.removed.empty() && work.removed_positions.empty()) return base::ok_status<Error>();
  remove_followers(document, work);
  return write_page(document, page, work);
}

// Decides each field node once: a node reached again (a Kids array that
// lists a node twice, or a cycle) keeps the first decision, so a hostile
// tree costs one visit per node.
class FieldPruner {
 public:
  FieldPruner(cos::Document& document, const Ids& removed) : document_(document), removed_(removed) {}

  // Whether the node stays.
  bool keep(cos::ObjectId id, int depth) {
    // Below this depth a node stays without being looked at. The removed ids are tested before the
    // node limit further down, so a removed widget still goes when that limit is reached.
    if (depth > kMaxFieldDepth) return true;
    if (removed_.contains(id)) return false;
    if (const auto found = decided_.find(id); found != decided_.end()) return found->second;
    if (decided_.size() >= kMaxFieldNodes) return true;
    // Set before the recursion, so that a cycle leading back here finds an answer and stops.
    decided_[id] = true;  // while its kids are looked at
    const std::shared_ptr<const cos::Object> object = document_.object(id.number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict == nullptr) return true;
    const cos::Resolved<cos::Object::Array> kids =
        cos::array(document_, cos::Resolved<cos::Dictionary>(*dict), cn::kKids);
    // A node without Kids that was not removed is an end of the tree and stays.
    if (!kids) return true;
    std::vector<cos::Object> kept;
    for (const cos::Object& kid : *kids) {
      const std::optional<cos::ObjectId> kid_id = kid.as_reference();
      // A kid written directly in the array has no id to look up, so it stays.
      if (!kid_id || keep(*kid_id, depth + 1)) kept.push_back(kid);
    }
    if (kept.size() < kids->size()) {
      (void)document_.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) { d.set(cn::kKids, kept); });
    }
    // A field goes when no kid is left, and its parent then drops it in turn. With one of two
    // widgets removed, the field stays with a shorter Kids array; with both removed, it goes. A
    // Kids array that was empty from the start has the same effect.
    return decided_[id] = !kept.empty();
  }

 private:
  // Held by reference like removed_, so both must outlive the pruner.
  cos::Document& document_;
  const Ids& removed_;
  std::map<cos::ObjectId, bool> decided_;
};

// Does nothing in a document without a catalog or a form. Otherwise the form dictionary itself
// stays, with an empty Fields array if no field is left.
base::Status<Error> prune_form_fields(cos::Document& document, const Ids& removed) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return base::ok_status<Error>();
  const std::shared_ptr<const cos::Object> catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  if (catalog_dict == nullptr || catalog_dict->get(cn::kAcroForm) == nullptr) return base::ok_status<Error>();
  cos::Dictionary form = dictionary_copy(document, *catalog_dict, cn::kAcroForm);
  const cos::Resolved<cos::Object::Array> fields =
      cos::array(document, cos::Resolved<cos::Dictionary>(form), cn::kFields);
  std::vector<cos::Object> kept;
  FieldPruner pruner(document, removed);
  if (fields) {
    for (const cos::Object& field : *fields) {
      const std::optional<cos::ObjectId> id = field.as_reference();
      if (!id || pruner.keep(*id, 0)) kept.push_back(field);
    }
  }
  form.set(cn::kFields, std::move(kept));
  // The changed copy goes back to where the form was found: to its own object if the catalog
  // refers to one, else into the catalog.
  if (const std::optional<cos::ObjectId> form_id = catalog_dict->get_reference(cn::kAcroForm)) {
    document.set_object(form_id->number, form_id->generation, cos::Object(std::move(form)));
    return base::ok_status<Error>();
  }
  VL_CHECK(document.update_dictionary(root->number, root->generation,
                                      [&](cos::Dictionary& d) { d.set(cn::kAcroForm, std::move(form)); }));
  return base::ok_status<Error>();
}

}  // namespace

namespace flatten {

// Finds the scale and shift that lay the appearance's box, after its own Matrix, exactly over
// rect, whose corners must be in order. The Matrix is not part of the result, since a viewer
// applies it by itself when the form is drawn.
std::optional<std::array<double, 6>> placement_matrix(const cos::Document& document, const cos::Dictionary& appearance,
                                                      const std::array<double, 4>& rect) {
  const std::optional<std::array<double, 4>> bbox = read_numbers<4>(document, appearance, cn::kBBox);
  if (!bbox) return std::nullopt;
  const std::array<double, 6> m =
      read_numbers<6>(document, appearance, cn::kMatrix).value_or(std::array<double, 6>{1, 0, 0, 1, 0, 0});
  // "1e999" or "-NaN" in any of them would reach the page as a cm of inf
  // or nan: such an appearance is not drawn.
  if (!finite(*bbox) || !finite(m) || !finite(rect)) return std::nullopt;
  // The limits start at the opposite extremes, so the first corner replaces them all.
  double min_x = std::numeric_limits<double>::max();
  double min_y = min_x;
  double max_x = -min_x;
  double max_y = -min_x;
  const auto [b0, b1, b2, b3] = *bbox;
  // All four corners are needed because a rotation can make any of them the outermost. A BBox of 0
  // 0 10 20 under the Matrix 0 1 -1 0 0 0 covers x from -20 to 0 and y from 0 to 10.
  for (const auto& [x, y] : {std::pair{b0, b1}, std::pair{b2, b1}, std::pair{b0, b3}, std::pair{b2, b3}}) {
    const double tx = m[0] * x + m[2] * y + m[4];
    const double ty = m[1] * x + m[3] * y + m[5];
    min_x = std::min(min_x, tx);
    max_x = std::max(max_x, tx);
    min_y = std::min(min_y, ty);
    max_y = std::max(max_y, ty);
  }
  const double w = max_x - min_x;
  const double h = max_y - min_y;
  // Written as "not at least" so that NaN is refused as well, which a plain "less than" would let
  // pass.
  if (!(w >= kThinnest) || !(h >= kThinnest) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  // A box from 0 0 to 10 20 laid on the rectangle 100 100 120 140 gives a scale of 20 / 10 = 2
  // across and 40 / 20 = 2 up, and the matrix 2 0 0 2 100 100.
  const double sx = (rect[2] - rect[0]) / w;
  const double sy = (rect[3] - rect[1]) / h;
  const std::array<double, 6> out{sx, 0, 0, sy, rect[0] - min_x * sx, rect[1] - min_y * sy};
  // Finite input can still overflow in the division: a rectangle 1e300 wide over a box 1e-9 wide
  // gives infinity.
  if (!finite(out)) return std::nullopt;
  return out;
}

}  // namespace flatten

base::Result<FlattenOutcome, Error> flatten_annotations(cos::Document& document, std::span<const std::uint64_t> pages,
                                                        const FlattenOptions& options) {
  const std::vector<model::Page> all = model::pages(document);
  // Checked before the first page is changed.
  VL_CHECK(check_pages(pages, all.size()));
  FlattenOutcome outcome;
  Ids removed_widgets;
  for (const std::uint64_t index : pages) {
    // The pages in all date from before the loop, so each is refreshed. A page listed twice no
    // longer shows the annotations already removed.
    VL_CHECK(flatten_page(document, refreshed_page(document, all[index]), options, removed_widgets, outcome));
  }
  // Left until all pages are done because one field can have widgets on several of them, and it
  // may go only when none is left.
  if (!removed_widgets.empty()) VL_CHECK(prune_form_fields(document, removed_widgets));
  return outcome;
}

// Annotations that cannot be drawn are kept here and counted in the outcome, as remove_undrawable
// is false.
base::Result<FlattenOutcome, Error> flatten_annotations_flags(cos::Document& document,
                                                              std::span<const std::uint64_t> pages, bool comments,
                                                              bool fields) {
  return flatten_annotations(document, pages,
                             {comments ? CommentSelection::All : CommentSelection::None, fields, false});
}

// Takes only what annot::is_fill_sign_item recognises; form fields stay.
base::Result<FlattenOutcome, Error> flatten_fill_sign(cos::Document& document, std::span<const std::uint64_t> pages) {
  return flatten_annotations(document, pages, {CommentSelection::FillSign, false, false});
}

}  // namespace vl::edit
