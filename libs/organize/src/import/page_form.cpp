/*
 * Turns one page of a source document into a form XObject in the target. page_as_xobject reads the
 * page list, decodes the page's content through joined_content, copies the resources, merges the
 * layers held in the copy state and then adds a single compressed stream. The form's matrix moves
 * the page's box to the origin and applies the page's rotation, so the returned width and height
 * are those of the upright page. Content is decoded before the target is touched, so a damaged
 * page fails without leaving copied objects behind.
 */
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/rotation.hpp"
#include "import/form_registration.hpp"
#include "import/source_pages.hpp"
#include "model/page_geometry.hpp"
#include "organize/import.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

// The page's content streams decoded strictly and joined, each followed by
// a line feed: damaged data must not pass for the whole page.
base::Result<base::ByteVec, Error> joined_content(const cos::Document& source, const cos::Dictionary& page,
                                                  std::uint64_t index) {
  base::ByteVec joined;
  const cos::Resolved<cos::Object> contents = cos::resolve(source, page, names::kContents);
  const auto append = [&](const cos::Object& element) -> base::Status<Error> {
    const cos::Resolved<cos::Object> part = cos::resolve(source, element);
    const cos::Stream* stream = part->as_stream();
    // An element that is not a stream adds nothing and is no error, so a page can end up with
    // empty content.
    if (!stream) return base::ok_status<Error>();
    auto decoded = stream->decode_default();
    if (!decoded.ok()) {
      return base::err(Error::invalid("page " + std::to_string(index + 1) + " content: " + decoded.error().fmt()));
    }
    joined.insert(joined.end(), decoded->begin(), decoded->end());
    // Without a separator the last token of one stream could run into the first of the next: "Q"
    // and "q" would read as the unknown operator "Qq".
    joined.push_back('\n');
    return base::ok_status<Error>();
  };
  if (const cos::Object::Array* array = contents->as_array()) {
    for (const cos::Object& element : *array) VL_CHECK(append(element));
  } else {
    VL_CHECK(append(*contents));
  }
  return joined;
}

cos::Object reals(std::initializer_list<double> values) {
  cos::Object::Array array;
  for (const double v : values) array.emplace_back(cos::Object::real(v));
  return array;
}

}  // namespace

base::Result<PageForm, Error> page_as_xobject(cos::Document& target, const cos::Document& source, std::uint64_t index) {
  VL_TRY(const SourcePages pages, read_source_pages(source));
  if (index >= pages.entries.size()) return base::err(Error::page_out_of_range(index));
  const PageEntry& entry = pages.entries[index];
  const cos::Document::ObjectPtr object = source.object(entry.id.number);
  const cos::Dictionary empty;
  // The page refers into what `object` holds, so `object` must outlive it. A page object that is
  // no dictionary counts as an empty page.
  const cos::Dictionary& page = object->as_dict() ? *object->as_dict() : empty;

  const cos::Rect box =
      cos::rect(source, entry.inherited, names::kCropBox)
          .value_or(cos::rect(source, entry.inherited, names::kMediaBox).value_or(model::kDefaultMediaBox));
  const cos::Resolved<cos::Object> rotate = cos::resolve(source, entry.inherited, names::kRotate);
  const int rotation = detail::turned(rotate ? rotate->as_i64().value_or(0) : 0, 0);

  VL_TRY(const base::ByteVec content, joined_content(source, page, index));
  CopyState state = pages.state();
  const cos::Object* resources = entry.inherited.get(names::kResources);
  cos::Object copied = resources ? copy_object(state, target, *resources) : cos::Object(cos::Dictionary());
  // This reads the state that copy_object worked with, so it has to follow the copy.
  VL_CHECK(merge_layers(target, source, state.layers));

  const auto [x0, y0, x1, y1] = std::array{box.x0, box.y0, box.x1, box.y1};
  cos::Object matrix = reals({1, 0, 0, 1, -x0, -y0});
  // A point (x, y) goes to (y - y0, x1 - x). With the box 0 0 612 792 the top left corner (0, 792)
  // lands on (792, 612), the top right corner of the turned page.
  if (rotation == 90) matrix = reals({0, -1, 1, 0, -y0, x1});
  if (rotation == 180) matrix = reals({-1, 0, 0, -1, x1, y1});
  if (rotation == 270) matrix = reals({0, 1, -1, 0, y1, -x0});
  cos::Dictionary dict = cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kXObject)},
                                                     {names::kSubtype, cos::Object::name(names::kForm)},
                                                     {names::kBBox, reals({x0, y0, x1, y1})},
                                                     {names::kMatrix, std::move(matrix)},
                                                     {names::kResources, std::move(copied)}});
  VL_TRY(const cos::ObjectId id, target.add_object(cos::Stream::new_compressed(std::move(dict), content)));
  const bool turned = rotation == 90 || rotation == 270;
  // A quarter turn swaps the sides: 612 by 792 is returned as 792 by 612.
  return PageForm{id, turned ? y1 - y0 : x1 - x0, turned ? x1 - x0 : y1 - y0};
}

}  // namespace vl::organize::import
