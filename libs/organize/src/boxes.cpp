/*
 * Reads the five page boxes of each page as they take effect, and sets or removes one kind of box
 * on chosen pages. Reading and changing share one routine that resolves a page's boxes against its
 * media box. A change runs in two passes: the first works out and checks a rectangle for each
 * listed page, the second writes them, so a rejected argument leaves the document untouched.
 */
#include "organize/boxes.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page_geometry.hpp"
#include "organize/limits.hpp"
#include "organize/pages.hpp"

namespace vl::organize::boxes {

namespace names = cos::names;

namespace {

// box_name indexes this by the numeric value of BoxKind, so the order here must follow the enum's.
constexpr std::array<std::string_view, 5> kBoxNames{names::kMediaBox, names::kCropBox, names::kBleedBox,
                                                    names::kTrimBox, names::kArtBox};

PageBoxes read_page_boxes(const cos::Document& document, const PageEntry& entry) {
  const cos::Document::ObjectPtr page = document.object(entry.id.number);
  const cos::Dictionary* own = page->as_dict();
  PageBoxes boxes;
  // The inherited set holds the page's own value where it has one.
  boxes.media = cos::rect(document, entry.inherited, names::kMediaBox).value_or(model::kDefaultMediaBox);
  const std::optional<cos::Rect> crop = cos::rect(document, entry.inherited, names::kCropBox);
  // A crop box reaching past the media box is cut to it: -10 0 700 792 on a 0 0 612 792 page reads
  // as 0 0 612 792.
  boxes.crop = crop ? crop->intersect(boxes.media) : boxes.media;
  // Bleed, trim and art boxes are not inherited, so they are looked up in the page's own
  // dictionary. A missing one falls back to the crop box, which must therefore be settled first.
  const auto page_only = [&](std::string_view key) {
    const std::optional<cos::Rect> box = own ? cos::rect(document, *own, key) : std::nullopt;
    return box ? box->intersect(boxes.media) : boxes.crop;
  };
  boxes.bleed = page_only(names::kBleedBox);
  boxes.trim = page_only(names::kTrimBox);
  boxes.art = page_only(names::kArtBox);
  return boxes;
}

bool finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The rectangle a change gives on a page with media box m; none to remove.
base::Result<std::optional<cos::Rect>, Error> planned_rect(BoxKind kind, const BoxChange& change, const cos::Rect& m) {
  if (const auto* r = std::get_if<BoxChange::Rect>(&change.value())) {
    if (!finite({r->x0, r->y0, r->x1, r->y1})) return base::err(Error::invalid_box("the rectangle is not a number"));
    const double numbers[] = {r->x0, r->y0, r->x1, r->y1};
    const cos::Rect rect = cos::Rect::from_numbers(numbers);
    return std::optional<cos::Rect>(kind == BoxKind::MediaBox ? rect : rect.intersect(m));
  }
  if (const auto* g = std::get_if<BoxChange::Margins>(&change.value())) {
    // The finite test is needed beside the sign tests because NaN < 0 is false.
    if (!finite({g->left, g->bottom, g->right, g->top}) || g->left < 0 || g->bottom < 0 || g->right < 0 || g->top < 0) {
      return base::err(Error::invalid_box("margins must be zero or more"));
    }
    // Margins count inwards from the media box whatever the kind. Oversized ones give an inverted
    // rectangle (left 400 and right 300 on a width of 612: 400 to 312), which the caller's size
    // check rejects.
    return std::optional<cos::Rect>(cos::Rect{m.x0 + g->left, m.y0 + g->bottom, m.x1 - g->right, m.y1 - g->top});
  }
  return std::optional<cos::Rect>();
}

cos::Object box_array(const cos::Rect& r) { return cos::Object::Array{r.x0, r.y0, r.x1, r.y1}; }

}  // namespace

std::string_view box_name(BoxKind kind) { return kBoxNames[static_cast<std::size_t>(kind)]; }

base::Result<std::vector<PageBoxes>, Error> page_boxes(const cos::Document& document) {
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  std::vector<PageBoxes> boxes;
  boxes.reserve(pages.size());
  for (const PageEntry& page : pages) boxes.push_back(read_page_boxes(document, page));
  return boxes;
}

base::Status<Error> set_page_boxes(cos::Document& document, std::span<const std::uint64_t> indices, BoxKind kind,
                                   const BoxChange& change) {
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  VL_CHECK(check_page_indices(indices, pages.size()));
  if (kind == BoxKind::MediaBox && std::holds_alternative<BoxChange::Remove>(change.value())) {
    return base::err(Error::invalid_box("the media box can't be removed"));
  }
  const std::string_view key = box_name(kind);

  struct Plan {
    cos::ObjectId page;
    std::optional<cos::Rect> rect;
    cos::Rect media;
    bool present;  // the page has or inherits the key
  };
  std::vector<Plan> plans;
  plans.reserve(indices.size());
  // Plans are all made from the unchanged document, so an index listed twice does not apply
  // margins twice: a left margin of 10 on a media box starting at 0 gives 10 both times, not 20.
  for (const std::uint64_t index : indices) {
    const PageBoxes boxes = read_page_boxes(document, pages[index]);
    VL_TRY(const std::optional<cos::Rect> rect, planned_rect(kind, change, boxes.media));
    if (rect && (rect->x1 - rect->x0 < kMinBoxSize || rect->y1 - rect->y0 < kMinBoxSize)) {
      return base::err(Error::invalid_box("page " + std::to_string(index + 1) + " would be smaller than a point"));
    }
    plans.push_back({pages[index].id, rect, boxes.media, pages[index].inherited.contains_key(key)});
  }

  for (const Plan& plan : plans) {
    // A write that fails here leaves the pages before it already changed.
    VL_CHECK(document.update_dictionary(plan.page.number, plan.page.generation, [&](cos::Dictionary& d) {
      if (plan.rect) {
        d.set(key, box_array(*plan.rect));
      } else if (plan.present) {
        // Reached for the crop box alone: removing a media box was refused above, and the
        // inherited set carries no bleed, trim or art box, so those keys are simply dropped.
        d.set(key, box_array(plan.media));  // an ancestor's box must not show through
      } else {
        d.remove(key);
      }
    }));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::organize::boxes
