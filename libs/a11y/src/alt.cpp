/*
 * Lists a document's figures with their alternate text, page and drawn area, and edits one figure,
 * either setting its alternate text or turning it into decoration. Listing walks the structure
 * tree once, then replays each page's content once to learn where the marked sequences of its
 * figures paint. An MCID ties the two sides together: the figure's /K names it and a BDC in the
 * page content carries it. Both edits first look the object number up as a figure; the decorative
 * one then rewrites the page content, clears the parent tree and unlinks the figure from its
 * parent, in that order.
 */
#include "a11y/alt.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "a11y/limits.hpp"
#include "a11y/structure.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "content/content.hpp"
#include "content/matrix.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "page_content.hpp"
#include "role_map_index.hpp"

namespace vl::a11y {

// The visit must cover each alternative of the error, so a new kind of error does not compile
// until it has a message here.
std::string Error::fmt() const {
  return std::visit(base::Overloaded{
                        [](const cos::Error& e) { return e.fmt(); },
                        [](const NoTags&) { return std::string("the document has no tags"); },
                        [](const NotAFigure& e) { return "object " + std::to_string(e.number) + " is not a figure"; },
                    },
                    value());
}

namespace alt {
namespace {

using Value = cos::Resolved<cos::Object>;
using Dict = cos::Resolved<cos::Dictionary>;

// A structure element met by the walk, with the page it is on (own /Pg,
// else the nearest ancestor's).
struct Element {
  cos::ObjectId id;
  Dict dict;
  std::optional<cos::ObjectId> page;
};

// Every element stored as an object of its own, each before its kids;
// inline elements pass their page down but are not listed.
std::vector<Element> structure_elements(const cos::Document& document, const Dict& root) {
  // An explicit stack replaces recursion, so a deeply nested tree cannot exhaust the call stack.
  // The catalog side starts with no page, and a page is only known once some element on the way
  // down has /Pg.
  std::vector<Element> out;
  std::vector<std::pair<Value, std::optional<cos::ObjectId>>> stack;
  if (const cos::Object* kids = root->get("K")) stack.emplace_back(Value(root, kids), std::nullopt);
  // Holds the references already followed. It ends cycles in /K, and it lists an element reachable
  // from two parents once, with the page inherited on the first visit.
  std::set<cos::ObjectId> visited;
  // The walk stops without an error once the list has grown past kMaxFigureWalk, so the result for
  // a huge tree can be partial.
  while (!stack.empty() && out.size() <= kMaxFigureWalk) {
    // The pair is moved out before the pop, and page is a local copy: changing it below affects
    // the kids pushed from here, not siblings still on the stack.
    auto [value, page] = std::move(stack.back());
    stack.pop_back();
    if (const cos::Object::Array* items = value->as_array()) {
      // Pushed in reverse because the stack gives back the last item first: kids [A B C] go on as
      // C, B, A and come off as A, B, C, which keeps the list in document order.
      for (auto it = items->rbegin(); it != items->rend(); ++it) stack.emplace_back(Value(value, &*it), page);
      continue;
    }
    if (value->kind() == cos::Object::Kind::Dictionary) {
      const Dict dict(value, value->as_dict());
      if (!dict->contains_key("S")) continue;
      if (const auto pg = dict->get_reference("Pg")) page = pg;
      if (const cos::Object* kids = dict->get("K")) stack.emplace_back(Value(dict, kids), page);
      continue;
    }
    const auto id = value->as_reference();
    if (!id || !visited.insert(*id).second) continue;
    const Value object = cos::resolve(document, value);
    const cos::Dictionary* raw = object->as_dict();
    if (raw == nullptr || !raw->contains_key("S")) continue;
    const Dict dict(object, raw);
    if (const auto pg = dict->get_reference("Pg")) page = pg;
    if (const cos::Object* kids = dict->get("K")) stack.emplace_back(Value(dict, kids), page);
    out.push_back({*id, dict, page});
  }
  return out;
}

// The test is on the role after mapping, so a custom type that the role map leads to Figure counts
// too. An element without a name in /S is not a figure.
bool is_figure(const detail::RoleMapIndex& roles, const cos::Dictionary& element) {
  const base::ByteVec* s = element.get_name("S");
  return s != nullptr && roles.resolve(base::as_chars(*s)) == "Figure";
}

// Gate for both edits: a document without a structure tree gives NoTags, while a missing object, a
// non-dictionary or another role gives NotAFigure. The object is looked up by number directly, so
// whether the tree reaches it is not checked here.
base::Result<Dict, Error> find_figure(const cos::Document& document, std::uint32_t number) {
  const Dict root = structure::struct_tree_root(document);
  if (!root) return base::err(Error(Error::NoTags{}));
  const Dict role_map = structure::role_map(document, root);
  const cos::Document::ObjectPtr object = document.object(number);
  const cos::Dictionary* dict = object ? object->as_dict() : nullptr;
  if (dict == nullptr || !is_figure(detail::RoleMapIndex(document, role_map), *dict)) {
    return base::err(Error(Error::NotAFigure{number}));
  }
  return Dict(cos::Resolved<cos::Object>(object), dict);
}

// A2: the figure's MCIDs on one page only: an MCR's own /Pg decides its
// page, else the figure's; MCRs into other streams (/Stm) are not page
// content.
std::set<std::int64_t> figure_mcids(const cos::Dictionary& figure, std::optional<cos::ObjectId> figure_page,
                                    cos::ObjectId page) {
  std::set<std::int64_t> out;
  auto take = [&](const cos::Object& kid) {
    if (kid.kind() == cos::Object::Kind::Integer) {
      // A bare integer in /K has no page of its own and belongs to the figure's page. An unset
      // figure_page never equals page, so such a figure yields no bare MCIDs.
      if (figure_page == page) out.insert(*kid.as_i64());
      return;
    }
    const cos::Dictionary* mcr = kid.kind() == cos::Object::Kind::Dictionary ? kid.as_dict() : nullptr;
    if (mcr == nullptr || mcr->get("Type") == nullptr || !mcr->get("Type")->is_name("MCR")) return;
    if (mcr->contains_key("Stm")) return;
    const cos::Object* mcid = mcr->get("MCID");
    if (mcid == nullptr || mcid->kind() != cos::Object::Kind::Integer) return;
    const auto own = mcr->get_reference("Pg");
    // The kid's own /Pg wins. With a figure on page 3 0 R, {MCID 4} counts for 3 0 R, but {MCID 4,
    // Pg 8 0 R} counts only when page is 8 0 R. This matters because MCIDs are unique within one
    // page's content, not across pages.
    if ((own ? own : figure_page) == page) out.insert(*mcid->as_i64());
  };
  const cos::Object* kids = figure.get("K");
  if (kids == nullptr) return out;
  if (const cos::Object::Array* items = kids->as_array()) {
    for (const cos::Object& item : *items) take(item);
  } else {
    take(*kids);
  }
  return out;
}

// The MCID of a BDC with inline properties.
std::optional<std::int64_t> bdc_mcid(const vl::content::OperationView op) {
  if (!op.is("BDC") || op.operands().size() < 2) return std::nullopt;
  const cos::Object properties = op.operands()[1].object();
  if (properties.kind() != cos::Object::Kind::Dictionary) return std::nullopt;
  const cos::Object* mcid = properties.as_dict()->get("MCID");
  if (mcid == nullptr || mcid->kind() != cos::Object::Kind::Integer) return std::nullopt;
  return mcid->as_i64();
}

bool opens_figure(const vl::content::OperationView op, const std::set<std::int64_t>& mcids) {
  const std::optional<std::int64_t> mcid = bdc_mcid(op);
  return mcid && mcids.contains(*mcid);
}

// An unset area means nothing painted yet, so the first rectangle is taken as it is instead of
// being joined with a box at the origin. After that the box only grows: 10 10 20 20 joined with
// the point 5 30 gives 5 10 20 30. The fmin and fmax calls prefer a number over a NaN.
void unite(std::optional<cos::Rect>& into, const cos::Rect& rect) {
  if (!into) {
    into = rect;
    return;
  }
  into->x0 = std::fmin(into->x0, rect.x0);
  into->y0 = std::fmin(into->y0, rect.y0);
  into->x1 = std::fmax(into->x1, rect.x1);
  into->y1 = std::fmax(into->y1, rect.y1);
}

// For each figure of one page, the union of what the sequences of its
// MCIDs paint in the page's own content (forms are not entered); owners
// maps an MCID to the figures holding it (0 to figures - 1). One pass for all of them: what
// is painted is gathered in the innermost open sequence and handed, when
// that sequence ends, to its figures and to the sequence around it.
std::vector<std::optional<cos::Rect>> drawn_areas(const cos::Document& document, const cos::Dictionary& page,
                                                  const std::map<std::int64_t, std::vector<std::size_t>>& owners,
                                                  std::size_t figures) {
  using vl::content::Matrix;
  struct Sequence {
    std::optional<cos::Rect> area;
    // Points into owners, which stays unchanged for the whole pass. Null marks a sequence that
    // belongs to no figure but still passes its area outward.
    const std::vector<std::size_t>* figures = nullptr;
  };
  std::vector<std::optional<cos::Rect>> areas(figures);
  const base::ByteVec data = detail::page_contents(document, page);
  const Dict page_dict(page);
  const Dict resources = cos::dictionary(document, page_dict, "Resources");
  const Dict xobjects = resources ? cos::dictionary(document, resources, "XObject") : Dict();
  std::vector<Matrix> matrices{Matrix::identity()};
  std::vector<std::pair<double, double>> path;
  std::vector<Sequence> open;
  // Ends the innermost sequence; open must not be empty. The pop comes first so that open.back()
  // is then the enclosing sequence. If MCID 2 is nested in MCID 1, what 2 paints reaches the
  // figures of 2 here and those of 1 when the outer sequence closes.
  auto close = [&] {
    const Sequence done = std::move(open.back());
    open.pop_back();
    if (!done.area) return;
    if (done.figures != nullptr) {
      for (const std::size_t figure : *done.figures) unite(areas[figure], *done.area);
    }
    if (!open.empty()) unite(open.back().area, *done.area);
  };
  // Images paint the unit square of user space, so mapping this square through the current matrix
  // gives their area on the page.
  const cos::Rect unit{0, 0, 1, 1};
  for (const vl::content::OperationView op : vl::content::parse(data).operations) {
    const bool inside = !open.empty();
    const Matrix ctm = matrices.back();
    const std::string_view k = op.keyword();
    // Path points are stored already transformed by the matrix in force when they are built, so a
    // later change of matrix does not move them.
    auto add_point = [&](double x, double y) { path.push_back(ctm.apply(x, y)); };
    // Uses the innermost open sequence, so it may only be called when inside is true.
    auto paint = [&](const cos::Rect& rect) { unite(open.back().area, rect); };
    if (k == "q") {
      matrices.push_back(ctm);
    } else if (k == "Q") {
      // The bottom matrix is never popped, so a surplus Q is ignored and matrices.back() stays
      // valid.
      if (matrices.size() > 1) matrices.pop_back();
    } else if (k == "cm") {
      // The new matrix goes on the left, so it applies before the current one: after 2 0 0 2 0 0
      // cm, a 1 0 0 1 10 0 cm moves the origin to x = 20, not 10.
      if (const auto n = op.numbers6())
        matrices.back() = Matrix{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]}.multiply(ctm);
    } else if (k == "m" || k == "l") {
      if (const auto n = op.numbers2()) add_point((*n)[0], (*n)[1]);
    } else if (k == "c") {
      if (const auto n = op.numbers6()) add_point((*n)[4], (*n)[5]);
    } else if (k == "re") {
      if (const auto n = op.numbers4()) {
        // The rectangle is given as corner and size, so 10 20 30 40 re becomes the corners 10 20
        // and 40 60. Two opposite corners of the transformed box are enough, since only the extent
        // is kept.
        const cos::Rect box = ctm.transform_rect({(*n)[0], (*n)[1], (*n)[0] + (*n)[2], (*n)[1] + (*n)[3]});
        path.emplace_back(box.x0, box.y0);
        path.emplace_back(box.x1, box.y1);
      }
    } else if (k == "S" || k == "s" || k == "f" || k == "F" || k == "f*" || k == "B" || k == "B*" || k == "b" ||
               k == "b*" || k == "n") {
      if (inside && k != "n") {
        for (const auto& [x, y] : path) paint({x, y, x, y});
      }
      // Every path-ending operator empties the path, also outside a sequence and for n, which
      // paints nothing. Otherwise these points would be counted with the next painted path.
      path.clear();
    } else if (k == "BI") {
      if (inside) paint(ctm.transform_rect(unit));
    } else if (k == "Do") {
      if (!inside) continue;
      const auto name = op.name(0);
      const auto id = name && xobjects ? xobjects->get_reference(*name) : std::nullopt;
      if (!id) continue;
      const cos::Document::ObjectPtr object = document.object(id->number);
      const cos::Stream* stream = object ? object->as_stream() : nullptr;
      if (stream != nullptr && stream->dict.get("Subtype") != nullptr && stream->dict.get("Subtype")->is_name("Form")) {
        const Dict form(cos::Resolved<cos::Object>(object), &stream->dict);
        const auto bbox = cos::numbers(document, form, "BBox");
        if (!bbox || bbox->size() != 4) continue;
        // A form's /Matrix maps its space to the user space of the page, and identity stands in
        // when there are not six numbers. It is applied before the page's matrix: BBox 0 0 100 50
        // under 2 0 0 2 10 10 cm gives 10 10 210 110.
        Matrix matrix = Matrix::identity();
        if (const auto m = cos::numbers(document, form, "Matrix"); m && m->size() == 6) {
          matrix = Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
        }
        paint(matrix.multiply(ctm).transform_rect(cos::Rect::from_numbers(*bbox)));
      } else {
        paint(ctm.transform_rect(unit));
      }
    } else if (k == "BDC") {
      Sequence sequence;
      if (const auto mcid = bdc_mcid(op)) {
        if (const auto found = owners.find(*mcid); found != owners.end()) sequence.figures = &found->second;
      }
      // A sequence is pushed for every BDC and BMC, whether or not a figure owns it, so that each
      // EMC closes its own opener.
      open.push_back(sequence);
    } else if (k == "BMC") {
      open.emplace_back();
    } else if (k == "EMC") {
      if (!open.empty()) close();
    }
  }
  // Sequences still open at the end hold what they painted too.
  while (!open.empty()) close();
  return areas;
}

// An /Alt that is missing or not a string gives no text. The value is resolved first, so one
// stored as an object of its own is read as well.
std::optional<std::string> alt_text(const cos::Document& document, const Dict& figure) {
  const Value value = cos::resolve(document, figure, "Alt");
  const cos::PdfString* string = value->as_string();
  if (string == nullptr) return std::nullopt;
  return string->to_text();
}

// Carries a status of the cos layer over into this module's Error, keeping the underlying error as
// it is.
base::Status<Error> file_status(base::Status<cos::Error> status) {
  if (!status.ok()) return base::err(Error(std::move(status).error()));
  return base::ok_status<Error>();
}

// The figure's references nulled in the parent tree's entry for the page.
base::Status<Error> clear_parent_tree_entries(cos::Document& document, std::int64_t key, cos::ObjectId figure) {
  const Dict root = structure::struct_tree_root(document);
  if (!root) return base::ok_status<Error>();
  const auto tree_id = root->get_reference("ParentTree");
  if (!tree_id) return base::ok_status<Error>();
  const cos::Document::ObjectPtr tree = document.object(tree_id->number);
  const cos::Dictionary* tree_dict = tree ? tree->as_dict() : nullptr;
  const cos::Object::Array* stored = tree_dict != nullptr ? tree_dict->get_array("Nums") : nullptr;
  if (stored == nullptr) return base::ok_status<Error>();
  // A copy is edited and written back whole at the end, as the stored array is read through a
  // const pointer.
  cos::Object::Array nums = *stored;
  auto null_figure = [&](cos::Object::Array& items) {
    for (cos::Object& item : items) {
      // Nulled, not erased: a page's array is indexed by MCID, so removing an item would shift all
      // later ones to wrong elements. With figure 5 0 R, [5 0 R 7 0 R 5 0 R] becomes [null 7 0 R
      // null].
      if (item.as_reference() == figure) item = cos::Object();
    }
  };
  // The array alternates key and value, so the loop steps by two; testing i + 1 leaves out a last
  // key that has no value.
  for (std::size_t i = 0; i + 1 < nums.size(); i += 2) {
    if (nums[i].kind() != cos::Object::Kind::Integer || *nums[i].as_i64() != key) continue;
    cos::Object& value = nums[i + 1];
    if (cos::Object::Array* items = value.as_array_mut()) {
      null_figure(*items);
    } else if (const auto id = value.as_reference()) {
      const cos::Document::ObjectPtr object = document.object(id->number);
      if (object && object->as_array() != nullptr) {
        cos::Object::Array items = *object->as_array();
        null_figure(items);
        document.set_object(id->number, id->generation, cos::Object(std::move(items)));
      }
    }
  }
  return file_status(document.update_dictionary(
      tree_id->number, tree_id->generation, [&](cos::Dictionary& d) { d.set("Nums", cos::Object(std::move(nums))); }));
}

// A1: the page is rewritten only from content decoded strictly in full.
base::Status<Error> mark_content_as_artifact(cos::Document& document, const model::Page& page,
                                             const std::set<std::int64_t>& mcids, bool& changed) {
  auto data = detail::page_contents_strict(document, page.dictionary);
  if (!data.ok()) return base::err(Error(std::move(data).error()));
  const base::ByteVec bytes = std::move(data).value();
  const vl::content::Content parsed = vl::content::parse(bytes);
  std::vector<vl::content::Operation> operations;
  operations.reserve(parsed.operations.size());
  for (const vl::content::OperationView op : parsed.operations) {
    if (opens_figure(op, mcids)) {
      // BMC and BDC are both closed by EMC, so swapping the opener alone keeps the nesting intact.
      // The MCID goes away with the old operands, and the painting operations stay as they were.
      operations.emplace_back("BMC", std::vector<cos::Object>{cos::Object::name("Artifact")});
      changed = true;
    } else {
      operations.push_back(op.to_operation());
    }
  }
  if (!changed) return base::ok_status<Error>();
  const base::ByteVec written = vl::content::serialize(operations);
  // The stream is added before the page is touched because /Contents needs its number. Only this
  // page is pointed at it; the former content streams are not edited, which matters if another
  // page uses them too.
  auto added = document.add_object(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), written)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  const cos::ObjectId stream = added.value();
  return file_status(document.update_dictionary(page.id.number, page.id.generation,
                                                [&](cos::Dictionary& d) { d.set("Contents", cos::Object(stream)); }));
}

}  // namespace

std::vector<Figure> figures(const cos::Document& document) {
  const Dict root = structure::struct_tree_root(document);
  if (!root) return {};
  const Dict role_map = structure::role_map(document, root);
  const detail::RoleMapIndex roles(document, role_map);
  const std::vector<model::Page> pages = model::pages(document);
  std::map<cos::ObjectId, std::size_t> page_index;
  for (std::size_t i = 0; i < pages.size(); ++i) page_index.emplace(pages[i].id, i);
  std::vector<Figure> out;
  // Per page index: its figures (positions in out) and each MCID's figures
  // among them, so that every page's content is read once however many
  // figures it holds.
  struct PageFigures {
    // Two numberings meet here: owners holds positions within this list, and this list holds
    // positions in out.
    std::vector<std::size_t> figures;
    std::map<std::int64_t, std::vector<std::size_t>> owners;
  };
  std::map<std::size_t, PageFigures> by_page;
  for (const Element& element : structure_elements(document, root)) {
    if (!is_figure(roles, *element.dict)) continue;
    Figure figure;
    figure.number = element.id.number;
    figure.generation = element.id.generation;
    figure.alt = alt_text(document, element.dict);
    if (element.page) {
      if (const auto found = page_index.find(*element.page); found != page_index.end()) {
        figure.page = found->second;
        PageFigures& on_page = by_page[found->second];
        // The size is read before the push below, so it is the position this figure is about to
        // get. If the page's first figure is out[4], its MCIDs map to 0, figures[0] is 4, and
        // areas[0] ends up in out[4].
        for (const std::int64_t mcid : figure_mcids(*element.dict, element.page, *element.page))
          on_page.owners[mcid].push_back(on_page.figures.size());
        on_page.figures.push_back(out.size());
      }
    }
    out.push_back(std::move(figure));
  }
  for (const auto& [page, on_page] : by_page) {
    // Without any MCID no area can be found, so the page content is not read and the figures keep
    // no rectangle.
    if (on_page.owners.empty()) continue;
    const std::vector<std::optional<cos::Rect>> areas =
        drawn_areas(document, pages[page].dictionary, on_page.owners, on_page.figures.size());
    for (std::size_t i = 0; i < areas.size(); ++i) out[on_page.figures[i]].rect = areas[i];
  }
  return out;
}

base::Status<Error> set_alternate_text(cos::Document& document, std::uint32_t number, std::uint16_t generation,
                                       std::optional<std::string_view> text) {
  VL_CHECK(find_figure(document, number));
  // No text and text that is blank after trimming are treated alike: both remove /Alt instead of
  // storing an empty one.
  const std::string_view trimmed = text ? base::utf8::trim(*text) : std::string_view();
  return file_status(document.update_dictionary(number, generation, [&](cos::Dictionary& d) {
    if (trimmed.empty()) {
      d.remove("Alt");
    } else {
      d.set("Alt", cos::Object(cos::PdfString::from_text(trimmed)));
    }
  }));
}

base::Status<Error> mark_decorative(cos::Document& document, std::uint32_t number, std::uint16_t generation) {
  VL_TRY(const Dict figure, find_figure(document, number));
  const cos::ObjectId id{number, generation};
  const std::vector<model::Page> pages = model::pages(document);
  std::optional<cos::ObjectId> page_id = figure->get_reference("Pg");
  if (!page_id) {
    // Without a /Pg of its own the figure takes its page from an ancestor, which only the walk
    // from the root can tell. If that finds none either, the content steps are skipped and the
    // figure is still unlinked.
    for (const Element& element : structure_elements(document, structure::struct_tree_root(document))) {
      if (element.id == id) {
        page_id = element.page;
        break;
      }
    }
  }
  const model::Page* page = nullptr;
  for (const model::Page& candidate : pages) {
    if (page_id && candidate.id == *page_id) page = &candidate;
  }
  if (page != nullptr) {
    // Dereferencing page_id is fine here, since page is only set when page_id has a value.
    const std::set<std::int64_t> mcids = figure_mcids(*figure, page_id, *page_id);
    bool changed = false;
    if (!mcids.empty()) VL_CHECK(mark_content_as_artifact(document, *page, mcids, changed));
    // The parent tree is only touched once the content has given up the MCIDs; its entry for the
    // page is found by the page's /StructParents key.
    if (changed) {
      if (const auto key = page->dictionary.get_i64("StructParents");
          key && page->dictionary.get("StructParents")->kind() == cos::Object::Kind::Integer) {
        VL_CHECK(clear_parent_tree_entries(document, *key, id));
      }
    }
  }
  const auto parent = figure->get_reference("P");
  if (!parent) return base::ok_status<Error>();
  const cos::Document::ObjectPtr parent_object = document.object(parent->number);
  const cos::Dictionary* parent_dict = parent_object ? parent_object->as_dict() : nullptr;
  const cos::Object* kids = parent_dict != nullptr ? parent_dict->get("K") : nullptr;
  if (kids == nullptr) return base::ok_status<Error>();
  // Drops each reference to the figure and keeps the other kids in order: for 9 0 R, [4 0 R 9 0 R
  // 2] becomes [4 0 R 2]. A single kid that is the figure leaves an empty array, and a single
  // other kid means no change. The figure object itself is not deleted.
  cos::Object::Array kept;
  if (const cos::Object::Array* items = kids->as_array()) {
    for (const cos::Object& item : *items) {
      if (item.as_reference() != id) kept.push_back(item);
    }
  } else if (kids->as_reference() != id) {
    return base::ok_status<Error>();
  }
  return file_status(document.update_dictionary(parent->number, parent->generation,
                                                [&](cos::Dictionary& d) { d.set("K", cos::Object(std::move(kept))); }));
}

}  // namespace alt
}  // namespace vl::a11y
