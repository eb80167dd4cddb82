// Finding the images a page draws and changing one of them at its Do.
#include "edit/images.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "base/utf8.hpp"
#include "content/content.hpp"
#include "content/matrix.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "dictionary_copy.hpp"
#include "edit/objects.hpp"
#include "edit/text/splice.hpp"
#include "matrix_array.hpp"
#include "model/page.hpp"
#include "names.hpp"

namespace vl::edit::images {
namespace {

namespace cn = cos::names;
using detail::dictionary_copy;
namespace en = detail::names;

// The least side rect_transform divides by.
constexpr double kThinnest = 0.000001;

constexpr const char* kFormReplace =
    "grouped Form artwork can be moved, resized, rotated, flipped or deleted; replacing it with a bitmap is not "
    "supported";

using detail::to_array;
using detail::to_matrix;

template <std::size_t N>
bool all_finite(const std::array<double, N>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Four numbers, each read through the document: any two opposite corners,
// as a PDF rectangle may give them (drawing programs write forms whose box
// runs top to bottom), made lower-left then upper-right.
std::optional<Rect> box_of(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict) {
  const std::optional<std::vector<double>> numbers = cos::numbers(document, dict, cn::kBBox);
  if (!numbers || numbers->size() != 4) return std::nullopt;
  const std::vector<double>& n = *numbers;
  return Rect{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
}

// A missing value counts as 0; a negative one is raised to 0 and one beyond 32 bits is lowered to
// the maximum.
std::uint32_t pixels(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict, cos::KeyView key) {
  const std::optional<std::int64_t> value = cos::integer(document, dict, key);
  if (!value) return 0;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(*value, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The image a Do names, placed at ctm; none when it is neither an image
// nor a form, or when its placement has no area.
std::optional<ImageObject> drawn(const cos::Document& document, const cos::Dictionary& xobjects,
                                 const base::ByteVec& name, const content::Matrix& ctm) {
  const cos::Object* value = xobjects.get(base::as_chars(name));
  if (value == nullptr) return std::nullopt;
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(*value));
  if (!stream) return std::nullopt;
  const cos::Resolved<cos::Dictionary> dict(stream, &stream->dict);
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, dict, cn::kSubtype);
  if (!subtype) return std::nullopt;
  ImageObject image;
  // An image fills the unit square of its coordinate space, whereas a form fills its BBox, so this
  // rectangle is replaced for forms.
  Rect unit{0, 0, 1, 1};
  content::Matrix placement = ctm;
  if (base::as_chars(*subtype) == cn::kForm) {
    const std::optional<Rect> box = box_of(document, dict);
    if (!box) return std::nullopt;
    unit = *box;
    const cos::Resolved<cos::Object> matrix = cos::resolve(document, dict, cn::kMatrix);
    if (!matrix->is_null()) {
      const cos::Object::Array* numbers = matrix->as_array();
      const std::optional<content::Matrix> m =
          numbers != nullptr ? content::Matrix::from_operands(*numbers) : std::nullopt;
      if (!m) return std::nullopt;
      // The form's own Matrix applies first, then the matrix in force at the Do.
      placement = m->multiply(ctm);
    }
    image.is_form = true;
  } else if (base::as_chars(*subtype) == cn::kImage) {
    image.width = pixels(document, dict, cn::kWidth);
    image.height = pixels(document, dict, cn::kHeight);
  } else {
    return std::nullopt;
  }
  const cos::Rect mapped = placement.transform_rect(cos::Rect{unit[0], unit[1], unit[2], unit[3]});
  image.rect = {mapped.x0, mapped.y0, mapped.x1, mapped.y1};
  image.matrix = to_array(placement);
  if (!all_finite(unit) || !all_finite(image.matrix) || !all_finite(image.rect)) return std::nullopt;
  // An item that is flat in its own space or on the page is left out and takes no index in the
  // list.
  if (!(unit[2] > unit[0] && unit[3] > unit[1] && image.rect[2] > image.rect[0] && image.rect[3] > image.rect[1])) {
    return std::nullopt;
  }
  image.name = base::utf8::lossy(name);
  // Kept apart from the full placement because a cm written before the Do acts on this matrix; a
  // form's own Matrix is applied inside it.
  image.ctm = to_array(ctm);
  image.id = value->as_reference();
  return image;
}

// Replays q, Q, cm and Do in drawing order and records each image or form that gets drawn. The
// matrix and its stack carry over from stream to stream, since a page's streams form one sequence.
// The position in the result is the index that the editing functions accept, so changing what is
// listed or its order changes what an index means. An image drawn twice is listed twice, and the
// content of a form is not searched.
std::vector<ImageObject> list_images(const cos::Document& document, const model::Page& page,
                                     const std::vector<objects::PageStream>& streams) {
  const cos::Dictionary resources = dictionary_copy(document, page.dictionary, cn::kResources);
  const cos::Dictionary xobjects = dictionary_copy(document, resources, cn::kXObject);
  std::vector<ImageObject> images;
  content::Matrix ctm;
  // Bounded by the nesting limit the streams were read under.
  std::vector<content::Matrix> saved;
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const content::Content parsed = content::parse(streams[s].bytes);
    for (std::size_t j = 0; j < parsed.operations.size(); ++j) {
      const content::OperationView op = parsed.operations[j];
      if (op.is("q")) {
        saved.push_back(ctm);
      } else if (op.is("Q")) {
        // A Q without a matching q leaves the matrix as it is.
        if (!saved.empty()) {
          ctm = saved.back();
          saved.pop_back();
        }
      } else if (op.is("cm")) {
        if (const std::optional<std::array<double, 6>> m = op.numbers6(); m && op.operands().size() == 6) {
          // The new matrix goes on the left. After a shift by 10, doubling the scale gives 2 0 0 2
          // 10 0; the opposite order would double the shift to 20.
          ctm = to_matrix(*m).multiply(ctm);
        }
      } else if (op.is("Do")) {
        const std::optional<base::ByteVec> name = op.name(0);
        if (!name) continue;
        if (std::optional<ImageObject> image = drawn(document, xobjects, *name, ctm)) {
          // These two positions are how an edit finds the Do again, so they hold only for the same
          // streams parsed in the same way.
          image->stream = s;
          image->op = j;
          images.push_back(std::move(*image));
        }
      }
    }
  }
  return images;
}

// The largest displacement a group move writes in an image's space.
constexpr double kLargestMove = 1e12;

void write_op(base::ByteVec& out, std::string_view keyword, std::vector<cos::Object> operands) {
  content::Operation(keyword, std::move(operands)).write(out);
}

}  // namespace

// Both numbers are zero-based here and shown counting from one.
Error no_such_image(std::size_t page, std::size_t index) {
  return Error::message("page " + std::to_string(page + 1) + " has no image " + std::to_string(index + 1));
}

base::Result<std::vector<ImageObject>, Error> page_images(const cos::Document& document, std::size_t page) {
  VL_TRY(const std::vector<objects::PageStream> streams, objects::group_content_streams(document, page));
  // Indexing is in range because reading the streams has already refused a page that does not
  // exist.
  return list_images(document, model::pages(document)[page], streams);
}

// Each image is paired with its index in the full list, so filtering does not shift the numbering:
// if image 0 is drawn by a skipped stream, the first result may carry index 1.
base::Result<std::vector<std::pair<std::size_t, ImageObject>>, Error> selectable_images(
    const cos::Document& document, std::size_t page, const std::set<cos::ObjectId>& skipped_streams) {
  VL_TRY(const std::vector<objects::PageStream> streams, objects::group_content_streams(document, page));
  std::vector<ImageObject> images = list_images(document, model::pages(document)[page], streams);
  std::vector<std::pair<std::size_t, ImageObject>> out;
  for (std::size_t i = 0; i < images.size(); ++i) {
    // This is the id of the content stream that draws the image, not of the image itself. A stream
    // held without a reference has no id and is never skipped.
    const std::optional<cos::ObjectId> id = streams[images[i].stream].entry.as_reference();
    if (!id || !skipped_streams.contains(*id)) out.emplace_back(i, std::move(images[i]));
  }
  return out;
}

// Moves the chosen images by one displacement given in page space. Every index, matrix and
// operation is checked, and all new stream bytes are built, before anything is written, so a
// refused image leaves the whole group unmoved.
base::Status<Error> move_images(cos::Document& document, std::size_t page_index,
                                const std::vector<std::size_t>& indices, double dx, double dy) {
  if (indices.empty()) return base::ok_status<Error>();
  VL_TRY(const std::vector<objects::PageStream> streams, objects::group_content_streams(document, page_index));
  const model::Page page = model::pages(document)[page_index];
  const std::vector<ImageObject> images = list_images(document, page, streams);
  // By (stream, operation).
  std::map<std::pair<std::size_t, std::size_t>, Matrix> moves;
  for (const std::size_t index : indices) {
    if (index >= images.size()) return base::err(Error::message("a selected image no longer exists"));
    const ImageObject& image = images[index];
    // The inverse can be missing even for a listed image. The matrix 1 1 1 1 0 0 flattens the unit
    // square to a diagonal line, yet the bounding box of that line is 2 by 2 and passes the area
    // test.
    const std::optional<content::Matrix> inverse = to_matrix(image.ctm).invert();
    if (!inverse) return base::err(Error::message("a selected image has no area"));
    // Only the linear part of the inverse is used, because a displacement has no origin. With an
    // image scaled to 200 by 100, a move of 20, 10 becomes 0.1, 0.1, which the image's matrix
    // scales back to 20, 10.
    const Matrix t{1, 0, 0, 1, inverse->a * dx + inverse->c * dy, inverse->b * dx + inverse->d * dy};
    // Infinite and NaN values fail this test too.
    if (!std::all_of(t.begin(), t.end(), [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestMove; })) {
      return base::err(Error::message("the image move is too large"));
    }
    // Keyed by position, so an index given twice still moves its image once.
    moves[{image.stream, image.op}] = t;
  }
  std::vector<base::ByteVec> buffers;
  buffers.reserve(streams.size());
  // A text object may run on from one stream into the next.
  bool in_text = false;
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const base::ByteSpan bytes(streams[s].bytes);
    // Each stream gets its own map, so operation numbers restart at 0 per stream and match those
    // recorded when the images were listed.
    const content::SourceMap map(std::span(&bytes, 1));
    const content::Content parsed = content::parse(map.text());
    std::map<std::size_t, Matrix> here;
    for (std::size_t j = 0; j < parsed.operations.size(); ++j) {
      const content::OperationView op = parsed.operations[j];
      if (op.is("BT")) {
        in_text = true;
      } else if (op.is("ET")) {
        in_text = false;
      } else if (const auto found = moves.find({s, j}); found != moves.end()) {
        // PDF does not allow q, Q or cm between BT and ET, so the shift cannot be wrapped around a
        // Do found there.
        if (in_text) return base::err(Error::message("an image inside a text object cannot be moved in a group"));
        here.emplace(j, found->second);
        // Erasing what was found leaves only unmatched moves, which the check after the loop
        // reports.
        moves.erase(found);
      }
    }
    // A chosen Do becomes q, cm, Do, Q, which confines the shift to that image. The map covers a
    // single span, hence the one buffer taken from the front.
    buffers.push_back(std::move(text::build_splice(map, parsed.operations, [&](std::size_t j) {
                                  const auto found = here.find(j);
                                  if (found == here.end()) return text::SpliceStep{};
                                  std::vector<cos::Object> operands;
                                  for (const double v : found->second) operands.push_back(cos::Object::real(v));
                                  return text::SpliceStep{
                                      {content::Operation("q", {}), content::Operation("cm", std::move(operands)),
                                       parsed.operations[j].to_operation(), content::Operation("Q", {})},
                                      false};
                                }).front()));
  }
  if (!moves.empty()) return base::err(Error::message("a selected image operation is missing"));
  VL_TRY(cos::Object contents, text::write_contents(document, streams, buffers));
  VL_CHECK(document.update_dictionary(page.id.number, page.id.generation,
                                      [&](cos::Dictionary& d) { d.set(cn::kContents, std::move(contents)); }));
  return base::ok_status<Error>();
}

// Scales and shifts one rectangle onto another, without rotation. From 10 10 30 20 to 50 50 90 80
// the scales are 2 and 3 and the shifts 30 and 20, so the corner 30, 20 lands on 90, 80. A source
// side of zero is replaced by the least side, which avoids dividing by zero.
Matrix rect_transform(const Rect& from, const Rect& to) {
  const double sx = (to[2] - to[0]) / std::max(from[2] - from[0], kThinnest);
  const double sy = (to[3] - to[1]) / std::max(from[3] - from[1], kThinnest);
  return {sx, 0, 0, sy, to[0] - sx * from[0], to[1] - sy * from[1]};
}

// Turns clockwise by quarter turns and then mirrors, so the flips act on the turned picture, and
// the centre of the rectangle stays fixed. One turn of 0 0 4 2 gives 0 -1 1 0 1 3: the centre 2, 1
// maps to itself and the box becomes 2 wide and 4 high.
Matrix turn_flip_transform(const Rect& rect, int quarter_turns, bool flip_h, bool flip_v) {
  // Each row holds the matrix entries a (equal to d), b and c for that number of turns.
  constexpr double kTurns[4][3] = {{1, 0, 0}, {0, -1, 1}, {-1, 0, 0}, {0, 1, -1}};
  // The remainder of a negative number is negative in C++, so 4 is added: -1 becomes 3, one turn
  // counterclockwise.
  const int k = ((quarter_turns % 4) + 4) % 4;
  const double h = kTurns[k][0];
  const double l = kTurns[k][1];
  const double m = kTurns[k][2];
  const double o = flip_h ? -1 : 1;
  const double r = flip_v ? -1 : 1;
  const double cx = (rect[0] + rect[2]) / 2;
  const double cy = (rect[1] + rect[3]) / 2;
  return {h * o, l * r, m * o, h * r, cx - h * o * cx - m * o * cy, cy - l * r * cx - h * r * cy};
}

// Rewrites the single Do behind one listed image, either wrapping it in a transform or naming
// another image in its place. The page dictionary is updated last, after the checks on the image
// and the edit.
base::Status<Error> edit_image(cos::Document& document, std::size_t page_index, std::size_t index,
                               const ImageEdit& edit) {
  VL_TRY(const std::vector<objects::PageStream> streams, objects::group_content_streams(document, page_index));
  const model::Page page = model::pages(document)[page_index];
  const std::vector<ImageObject> images = list_images(document, page, streams);
  if (index >= images.size()) return base::err(no_such_image(page_index, index));
  const ImageObject& image = images[index];
  if (image.stream >= streams.size()) return base::err(Error::message("the image stream is missing"));
  const objects::PageStream& target = streams[image.stream];
  const content::Content parsed = content::parse(target.bytes);
  if (image.op >= parsed.operations.size()) return base::err(Error::message("the image operation is missing"));
  const content::OperationView op = parsed.operations[image.op];

  base::ByteVec replacement;
  std::optional<cos::Dictionary> resources;
  if (const Transform* transform = std::get_if<Transform>(&edit)) {
    if (!all_finite(transform->matrix)) return base::err(Error::message("the image transform must be finite"));
    const content::Matrix ctm = to_matrix(image.ctm);
    const std::optional<content::Matrix> inverse = ctm.invert();
    if (!inverse) return base::err(Error::message("the image has no area"));
    // The requested transform applies in page space, after the image's placement, but a cm acts
    // before it. Writing ctm, transform, inverse makes the product with ctm equal to ctm followed
    // by the transform. With an image scaled to 100 by 100, a page shift of 50 is written as 0.5.
    const Matrix n = to_array(ctm.multiply(to_matrix(transform->matrix)).multiply(*inverse));
    if (!all_finite(n)) return base::err(Error::message("the image transform is too large"));
    write_op(replacement, "q", {});
    std::vector<cos::Object> operands;
    for (const double v : n) operands.push_back(content::number(v));
    write_op(replacement, "cm", std::move(operands));
    write_op(replacement, "Do", {cos::Object::name(image.name)});
    write_op(replacement, "Q", {});
  } else if (const Replace* replace = std::get_if<Replace>(&edit)) {
    if (image.is_form) return base::err(Error::message(kFormReplace));
    // The name comes from the object number, so object 12 is always VLImg12 and using it again on
    // this page sets the same entry.
    const std::string name = std::string(en::kVLImg) + std::to_string(replace->image.number);
    // Changes go into copies that are later set on this page's own dictionary, so resources shared
    // with other pages stay as they were.
    resources = dictionary_copy(document, page.dictionary, cn::kResources);
    cos::Dictionary xobjects = dictionary_copy(document, *resources, cn::kXObject);
    xobjects.set(name, cos::Object(replace->image));
    resources->set(cn::kXObject, std::move(xobjects));
    // No cm is written, so the new image fills the same area as the old one, whatever its pixel
    // proportions.
    write_op(replacement, "Do", {cos::Object::name(name)});
  }
  // The Do's own bytes give way to the replacement; the rest of the stream
  // stays as it was.
  const base::ByteVec& bytes = target.bytes;
  // The replacement brings its own name operand, so the cut must begin at the operand and not at
  // the keyword.
  base::ByteVec rewritten(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(op.start()));
  // The line break keeps the preceding token from running into the replacement.
  rewritten.push_back('\n');
  rewritten.insert(rewritten.end(), replacement.begin(), replacement.end());
  rewritten.insert(rewritten.end(), bytes.begin() + static_cast<std::ptrdiff_t>(op.end()), bytes.end());

  std::vector<base::ByteVec> buffers;
  buffers.reserve(streams.size());
  // Buffers match streams by position, so the unchanged ones are passed along too.
  for (const objects::PageStream& stream : streams) buffers.push_back(stream.bytes);
  buffers[image.stream] = std::move(rewritten);
  VL_TRY(cos::Object contents, text::write_contents(document, streams, buffers));
  VL_CHECK(document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) {
    d.set(cn::kContents, std::move(contents));
    // Set only when an image was replaced, and in the same update as the contents, so the new name
    // and its resource entry arrive together.
    if (resources) d.set(cn::kResources, std::move(*resources));
  }));
  return base::ok_status<Error>();
}

}  // namespace vl::edit::images
