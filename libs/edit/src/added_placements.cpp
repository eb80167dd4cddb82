// Where the items this program added sit in a page's content, and moving
// them: each item's stream begins with q and the cm of its placement, so a
// move rewrites that cm and the record's Rect and nothing else.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "content/content.hpp"
#include "content/source_map.hpp"
#include "cos/resolve.hpp"
#include "edit/added.hpp"
#include "edit/limits.hpp"
#include "edit/objects.hpp"
#include "edit/text/splice.hpp"
#include "matrix_array.hpp"
#include "model/page.hpp"
#include "names.hpp"
#include "real_array.hpp"

namespace vl::edit::objects {
namespace {

namespace en = detail::names;

// The largest number of an item's placement.
constexpr double kLargestPlacement = 1e12;

Error message(const char* text) { return Error::message(text); }

using detail::to_array;
using detail::to_matrix;

// The finite test refuses NaN and infinities, and the bound is inclusive and applies to either
// sign.
bool placement_number(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestPlacement; }
bool placement_numbers(const Matrix& m) { return std::all_of(m.begin(), m.end(), placement_number); }

// Exactly N numbers, a reference followed.
template <std::size_t N>
std::optional<std::array<double, N>> numbers_of(const cos::Document& document, const cos::Object::Array& array) {
  // Both a shorter and a longer array are refused, so a caller gets all N numbers or nothing.
  if (array.size() != N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> v = cos::resolve(document, cos::Resolved<cos::Object>(array[i]))->as_f64();
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

// The page's content joined, with the placements of its items.
struct ItemContent {
  std::vector<PageStream> streams;
  // Kept for move_added_items, which needs it with the parsed operations to splice the new cm back
  // into the right stream. The pointer keeps the map at one address when ItemContent is moved.
  std::unique_ptr<content::SourceMap> map;
  content::Content parsed;
  // In the order of the content streams. The item indices given to move_added_items are positions
  // in this list.
  std::vector<AddedPlacement> placements;
};

// Gathers what a move needs: the matrix of the item's cm, the matrix in force before it, the
// record, and the frame the record's Rect is written in. Anything missing or out of range is an
// error, so later code can use the numbers unchecked.
base::Result<AddedPlacement, Error> read_placement(const cos::Document& document, const cos::ObjectId& item,
                                                   const content::OperationView& cm, const content::Matrix& outer) {
  AddedPlacement out;
  // The operand count is tested apart from reading the numbers, so a cm with extra operands is
  // refused too.
  const std::optional<std::array<double, 6>> placement = cm.operands().size() == 6 ? cm.numbers6() : std::nullopt;
  if (!placement) return base::err(message("an added item has invalid geometry"));
  out.placement = *placement;
  out.outer = to_array(outer);
  const cos::Object reference(item);
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(reference));
  // The record sits in the dictionary of the item's own stream, so it is reached through the
  // stream object and not through the page.
  const cos::Resolved<cos::Dictionary> record =
      stream ? cos::dictionary(document, cos::Resolved<cos::Dictionary>(stream, &stream->dict), en::kVLAdded)
             : cos::Resolved<cos::Dictionary>();
  if (!record) return base::err(message("an added item has no parameters"));
  out.record = *record;
  // Without a stored origin the Rect belongs to the current placement, so that serves as the
  // origin.
  out.move_origin = out.placement;
  if (const cos::Object* origin = out.record.get(en::kMoveOrigin)) {
    const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Object>(*origin));
    const std::optional<Matrix> m = value->as_array() ? numbers_of<6>(document, *value->as_array()) : std::nullopt;
    if (!m) return base::err(message("an added item has invalid geometry"));
    out.move_origin = *m;
  }
  const cos::Object* rect = out.record.get(cos::names::kRect);
  const cos::Resolved<cos::Object> rect_value =
      rect ? cos::resolve(document, cos::Resolved<cos::Object>(*rect)) : cos::Resolved<cos::Object>();
  if (!rect || !rect_value->as_array()) return base::err(message("an added item has no rectangle"));
  const std::optional<Rect> r = numbers_of<4>(document, *rect_value->as_array());
  if (!r) return base::err(message("an added item has invalid geometry"));
  out.rect = *r;
  // Checked before the matrices are multiplied, so the page rectangle is worked out only from
  // bounded numbers.
  if (!placement_numbers(out.placement) || !placement_numbers(out.move_origin) || !placement_numbers(out.outer) ||
      !rect_is_valid(out.rect)) {
    return base::err(message("an added item has invalid geometry"));
  }
  // The Rect is mapped through the move origin, not the current placement, because a move shifts
  // both the Rect and the cm. After a move by 10 with identity matrices, the Rect is already 10
  // further on, and applying the cm as well would count the move twice.
  const cos::Rect page_rect = to_matrix(out.move_origin)
                                  .multiply(outer)
                                  .transform_rect(cos::Rect{out.rect[0], out.rect[1], out.rect[2], out.rect[3]});
  out.page_rect = {page_rect.x0, page_rect.y0, page_rect.x1, page_rect.y1};
  return out;
}

// Joins and parses the page's streams, then walks the operations once while tracking the current
// matrix. In each item's stream the first operation must be q and the second cm, and that cm gives
// the placement.
base::Result<ItemContent, Error> item_content(const cos::Document& document, std::size_t page,
                                              const std::vector<added::AddedEntry>& items) {
  ItemContent out;
  VL_TRY(out.streams, group_content_streams(document, page));
  std::vector<base::ByteSpan> spans;
  spans.reserve(out.streams.size());
  for (const PageStream& stream : out.streams) spans.emplace_back(stream.bytes);
  out.map = std::make_unique<content::SourceMap>(spans);
  out.parsed = content::parse(out.map->text());
  std::set<cos::ObjectId> ids;
  for (const added::AddedEntry& item : items) ids.insert(item.id);
  content::Matrix ctm;
  std::vector<content::Matrix> saved;
  // By stream: the index of the item's opening q and the matrix there.
  std::map<std::size_t, std::pair<std::size_t, content::Matrix>> opened;
  std::map<std::size_t, AddedPlacement> placements;
  const content::OperationList& operations = out.parsed.operations;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const content::OperationView op = operations[i];
    const auto [first, last] = out.map->stream_span(op);
    const std::optional<cos::ObjectId> id =
        first < out.streams.size() ? out.streams[first].entry.as_reference() : std::nullopt;
    if (id && ids.contains(*id)) {
      const auto found = opened.find(first);
      if (found == opened.end()) {
        // An operation that runs on into another stream is refused, since the item's placement has
        // to lie wholly within its own stream.
        if (!op.is("q") || last != first) return base::err(message("an added item has an unsupported placement"));
        // The matrix is kept as it stands before the item's own cm, and read_placement receives it
        // as the outer matrix.
        opened.emplace(first, std::pair{i, ctm});
      } else if (i == found->second.first + 1) {
        if (!op.is("cm") || last != first) return base::err(message("an added item has an unsupported placement"));
        VL_TRY(AddedPlacement placement, read_placement(document, *id, op, found->second.second));
        placement.stream = first;
        placement.cm_index = i;
        placements.emplace(first, std::move(placement));
      }
    }
    if (op.is("Q")) {
      // A Q with nothing saved is ignored and the matrix stays as it is.
      if (!saved.empty()) {
        ctm = saved.back();
        saved.pop_back();
      }
    } else if (op.is("q")) {
      // Bounds the memory that a page with endless q operators could make this walk use.
      if (saved.size() >= kMaxSavedMatrices) return base::err(message("the page graphics state is nested too deeply"));
      saved.push_back(ctm);
    } else if (op.is("cm")) {
      if (const std::optional<std::array<double, 6>> m = op.numbers6(); m && op.operands().size() == 6) {
        // The new matrix is applied before the one already in force, as PDF defines for cm.
        ctm = to_matrix(*m).multiply(ctm);
      }
    }
  }
  // Catches items whose stream never came up in the page's content, or ended before a cm followed
  // the q.
  if (placements.size() != items.size()) return base::err(message("an added item has no placement"));
  for (auto& [stream, placement] : placements) out.placements.push_back(std::move(placement));
  return out;
}

std::vector<added::AddedEntry> page_items(const cos::Document& document, std::size_t page) {
  std::vector<added::AddedEntry> items = added::list_added_items(document);
  std::erase_if(items, [&](const added::AddedEntry& item) { return item.page != page; });
  return items;
}

}  // namespace

bool rect_is_valid(const Rect& r) {
  // The strict comparisons refuse an empty rectangle as well as one with swapped corners.
  return std::all_of(r.begin(), r.end(),
                     [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; }) &&
         r[0] < r[2] && r[1] < r[3];
}

base::Result<std::vector<AddedPlacement>, Error> added_item_placements(const cos::Document& document,
                                                                       std::size_t page) {
  const std::vector<added::AddedEntry> items = page_items(document, page);
  // A page without items returns before its content is read or parsed, so trouble in that content
  // is no error here.
  if (items.empty()) return std::vector<AddedPlacement>{};
  VL_TRY(ItemContent content, item_content(document, page, items));
  return std::move(content.placements);
}

// Works in two stages. The first computes and checks the new cm and record of every selected item;
// the second writes the streams, the records and the page. A bad index or a move that is too large
// is therefore found before anything is written.
base::Status<Error> move_added_items(cos::Document& document, std::size_t page, const std::vector<std::size_t>& indices,
                                     double dx, double dy) {
  if (indices.empty()) return base::ok_status<Error>();
  const std::vector<model::Page> pages = model::pages(document);
  if (page >= pages.size()) return base::err(Error::no_such_page(page));
  VL_TRY(const ItemContent content, item_content(document, page, page_items(document, page)));
  std::vector<std::pair<std::size_t, cos::Dictionary>> records;
  std::map<std::size_t, content::Operation> replaced;
  for (const std::size_t index : indices) {
    if (index >= content.placements.size()) return base::err(message("a selected added item no longer exists"));
    const AddedPlacement& item = content.placements[index];
    // The move is given in page space, but the Rect and the cm live in different spaces, so each
    // needs its own inverse. A matrix without an inverse flattens the item, and no shift could be
    // worked out for it.
    const std::optional<content::Matrix> frame = to_matrix(item.move_origin).multiply(to_matrix(item.outer)).invert();
    const std::optional<content::Matrix> outer = to_matrix(item.outer).invert();
    if (!frame || !outer) return base::err(message("an added item has no area"));
    // Only a to d are used, because a distance isn't affected by translation. With an outer scale
    // of 2 and a move origin scaled by 0.5, a dx of 10 shifts the Rect by 10 but the cm by 5.
    const double d1x = frame->a * dx + frame->c * dy;
    const double d1y = frame->b * dx + frame->d * dy;
    const double d2x = outer->a * dx + outer->c * dy;
    const double d2y = outer->b * dx + outer->d * dy;
    // The shift is applied after the placement, in the outer space, so scale and rotation stay the
    // same and only the last two numbers change.
    const Matrix placement = to_array(to_matrix(item.placement).multiply(content::Matrix::translate(d2x, d2y)));
    const Rect rect{item.rect[0] + d1x, item.rect[1] + d1y, item.rect[2] + d1x, item.rect[3] + d1y};
    if (!rect_is_valid(rect) || !placement_numbers(placement)) {
      return base::err(message("the added item move is too large"));
    }
    cos::Dictionary record = item.record;
    // The first move stores the original placement here and later moves write the same value
    // again. Without it the Rect would be read in the frame of the shifted cm.
    record.set(en::kMoveOrigin, detail::real_array(item.move_origin));
    record.set(cos::names::kRect, detail::real_array(rect));
    records.emplace_back(item.stream, std::move(record));
    std::vector<cos::Object> operands;
    for (const double v : placement) operands.push_back(cos::Object::real(v));
    // An index given twice still moves its item once: both rounds start from the same parsed
    // placement and produce the same cm and record.
    replaced.insert_or_assign(item.cm_index, content::Operation("cm", std::move(operands)));
  }
  const std::vector<base::ByteVec> buffers =
      text::build_splice(*content.map, content.parsed.operations, [&](std::size_t i) {
        const auto found = replaced.find(i);
        // An empty step for an operation that has no replacement; only the cm operators collected
        // above get a new one.
        if (found == replaced.end()) return text::SpliceStep{};
        return text::SpliceStep{{found->second}, false};
      });
  VL_TRY(cos::Object contents, text::write_contents(document, content.streams, buffers));
  for (auto& [stream, record] : records) {
    // The stream ids are taken from the contents just written and not from the old list. Contents
    // may be an array or a single reference, and a single one can only be stream 0.
    const cos::Object::Array* entries = contents.as_array();
    const cos::Object* entry =
        entries ? (stream < entries->size() ? &(*entries)[stream] : nullptr) : (stream == 0 ? &contents : nullptr);
    const std::optional<cos::ObjectId> id = entry ? entry->as_reference() : std::nullopt;
    if (!id) return base::err(message("the added item stream is missing"));
    // Done after write_contents, so the record goes into the dictionary of the stream that the
    // page's new Contents refers to.
    VL_CHECK(document.update_dictionary(id->number, id->generation, [&record = record](cos::Dictionary& d) {
      d.set(en::kVLAdded, std::move(record));
    }));
  }
  const model::Page& target = pages[page];
  // This comes last because it moves contents away, and the loop above still looks up the stream
  // ids in it.
  VL_CHECK(document.update_dictionary(target.id.number, target.id.generation,
                                      [&](cos::Dictionary& d) { d.set(cos::names::kContents, std::move(contents)); }));
  return base::ok_status<Error>();
}

}  // namespace vl::edit::objects
