/*
 * Walks the content of each page, and of the form XObjects drawn from it, to find out how large
 * the images appear. The scan tracks the transformation matrix through q, Q and cm; a Do on an
 * image turns that matrix into a resolution, and a Do on a form recurses with the form's own
 * matrix and resources. One Scan is shared by all pages, so uses of the same image on different
 * pages merge into a single entry.
 */
#include "image_uses.hpp"

#include <cmath>
#include <limits>

#include "content/content.hpp"
#include "cos/stream.hpp"
#include "optimize/images.hpp"
#include "optimize/limits.hpp"

namespace vl::optimize::images::detail {
namespace {

struct Scan {
  const cos::Document& document;
  std::set<cos::ObjectId> visited_forms;
  ImageUseMap uses;
};

base::ByteVec decoded_or_empty(const cos::Stream& stream) {
  auto decoded = stream.decoded_content();
  return decoded ? std::move(decoded).value() : base::ByteVec();
}

// An image fills the unit square, so the lengths of the matrix's two axis vectors are its drawn
// width and height in points, even when rotated. With 72 points to the inch, 600 pixels across 144
// points is 300 per inch; if the height works out at 200, the lower figure, 200, is kept.
void note_image_use(Scan& scan, cos::ObjectId id, const cos::Stream& image, const content::Matrix& m) {
  const cos::Resolved<cos::Dictionary> dict(image.dict);
  const std::int64_t w = cos::integer(scan.document, dict, "Width").value_or(0);
  const std::int64_t h = cos::integer(scan.document, dict, "Height").value_or(0);
  const double drawn_width = std::hypot(m.a, m.b);
  const double drawn_height = std::hypot(m.c, m.d);
  // Written as a negated comparison so that a NaN length is rejected along with zero and near-zero
  // ones, which would make the division below meaningless.
  if (w <= 0 || h <= 0 || !(drawn_width > 0.000001) || !(drawn_height > 0.000001)) return;
  const double resolution =
      std::min(static_cast<double>(w) / (drawn_width / 72.0), static_cast<double>(h) / (drawn_height / 72.0));
  // A new entry starts at infinity so that the first real value replaces it. Keeping the minimum
  // means the largest drawing of the image decides how many pixels it needs.
  auto [it, inserted] = scan.uses.try_emplace(id, std::numeric_limits<double>::infinity());
  it->second = std::min(it->second, resolution);
}

// The depth limit ends forms that draw themselves, directly or through others.
void scan_content(Scan& scan, base::ByteSpan bytes, const cos::Resolved<cos::Dictionary>& resources,
                  const content::Matrix& start, unsigned depth) {
  if (depth > kMaxImageFormDepth) return;
  const cos::Resolved<cos::Dictionary> xobjects =
      resources ? cos::dictionary(scan.document, resources, "XObject") : cos::Resolved<cos::Dictionary>();
  const content::Content parsed = content::parse(bytes);
  std::vector<content::Matrix> stack{start};
  for (const content::OperationView op : parsed.operations) {
    if (op.is("q")) {
      stack.push_back(stack.back());
    } else if (op.is("Q")) {
      // The starting matrix is never popped, so surplus Q operators have no effect.
      if (stack.size() > 1) stack.pop_back();
    } else if (op.is("cm")) {
      if (op.operands().size() != 6) continue;
      if (const auto n = op.numbers6()) {
        // The new matrix goes on the left, so it applies to coordinates before everything set
        // earlier.
        stack.back() = content::Matrix{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]}.multiply(stack.back());
      }
    } else if (op.is("Do") && xobjects) {
      const auto name = op.name(0);
      if (!name) continue;
      const auto ref = xobjects->get_reference(cos::KeyView(*name));
      if (!ref) continue;
      const auto object = scan.document.object(ref->number);
      const cos::Stream* stream = object->as_stream();
      if (stream == nullptr) continue;
      const cos::Object* subtype = stream->dict.get("Subtype");
      if (subtype == nullptr) continue;
      const cos::ObjectId id{ref->number, scan.document.generation(ref->number)};
      if (subtype->is_name("Image")) {
        note_image_use(scan, id, *stream, stack.back());
      } else if (subtype->is_name("Form")) {
        // A form may be drawn again under a different matrix, at which its images have another
        // resolution, so repeats are scanned at shallow depths. Deeper down a known form is
        // skipped, which keeps nested repeats from multiplying the work.
        if (scan.visited_forms.contains(id) && depth > kRescanFormDepth) continue;
        scan.visited_forms.insert(id);
        const cos::Resolved<cos::Object> holder(object);
        const cos::Resolved<cos::Dictionary> form(holder, &stream->dict);
        content::Matrix matrix;
        if (const auto values = cos::numbers(scan.document, form, "Matrix"); values && values->size() == 6) {
          matrix = content::Matrix{(*values)[0], (*values)[1], (*values)[2], (*values)[3], (*values)[4], (*values)[5]};
        }
        cos::Resolved<cos::Dictionary> form_resources = cos::dictionary(scan.document, form, "Resources");
        // A form without its own resources looks its names up in those of the content that draws
        // it.
        if (!form_resources) form_resources = resources;
        const base::ByteVec form_bytes = decoded_or_empty(*stream);
        scan_content(scan, form_bytes, form_resources, matrix.multiply(stack.back()), depth + 1);
      }
    }
  }
}

}  // namespace

// The nearest node that has a /Resources entry ends the search, even if that entry doesn't resolve
// to a dictionary. The node limit stops a /Parent chain that loops.
cos::Resolved<cos::Dictionary> page_resources(const cos::Document& document, cos::ObjectId page) {
  std::uint32_t number = page.number;
  for (unsigned visited = 0; visited < kMaxResourceNodes; ++visited) {
    const cos::Resolved<cos::Object> node(document.object(number));
    const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, node);
    if (!dict) return {};
    if (dict->contains_key("Resources")) return cos::dictionary(document, dict, "Resources");
    const auto parent = dict->get_reference("Parent");
    if (!parent) return {};
    number = parent->number;
  }
  return {};
}

base::ByteVec page_content(const cos::Document& document, const cos::Object& contents) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(contents));
  if (!resolved) return {};
  if (const cos::Stream* stream = resolved->as_stream()) return decoded_or_empty(*stream);
  const cos::Object::Array* parts = resolved->as_array();
  if (parts == nullptr) return {};
  base::ByteVec joined;
  for (const cos::Object& part : *parts) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(resolved, &part));
    if (!stream) continue;
    const base::ByteVec bytes = decoded_or_empty(*stream);
    joined.insert(joined.end(), bytes.begin(), bytes.end());
    // The newline keeps the last token of one stream from running into the first of the next.
    // Joining before parsing matters because a q in one part may be closed by a Q in another.
    joined.push_back(0x0A);
  }
  return joined;
}

ImageUseMap collect_image_uses(const cos::Document& document, std::span<const cos::ObjectId> pages) {
  Scan scan{document, {}, {}};
  for (const cos::ObjectId page : pages) {
    const auto object = document.object(page.number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict == nullptr || object->as_stream() != nullptr) continue;
    const cos::Object* contents = dict->get("Contents");
    if (contents == nullptr) continue;
    cos::Resolved<cos::Dictionary> resources = page_resources(document, page);
    const cos::Dictionary empty;
    if (!resources) resources = cos::Resolved<cos::Dictionary>(empty);
    const base::ByteVec bytes = page_content(document, *contents);
    scan_content(scan, bytes, resources, content::Matrix::identity(), 0);
  }
  return std::move(scan.uses);
}

}  // namespace vl::optimize::images::detail
