/*
 * Turns a pointer position and a click into annotation edits without applying them. page_input
 * stores the position in PDF user space; place_click later picks an outcome for the tool, building
 * text, marks and signatures as new annotations or reporting what is lacking. Drawn strokes and
 * the preview box are worked out in the page's displayed pixel space and converted through the
 * page geometry, which is how they follow its rotation. The one state changed across clicks is the
 * caller's pending text.
 */
#include "placement.hpp"

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "annot/create.hpp"
#include "annot/fill_sign_geometry.hpp"
#include "base/utf8.hpp"
#include "engine/comment_edits.hpp"
#include "engine/signature_image.hpp"
#include "fonts/handwriting.hpp"

namespace vl::desktop::fill_sign {
namespace {

namespace image = engine::signature_image;

// Typed text's box grows with the text up to this width, then wraps.
constexpr annot::TextBoxWidths kTextWidths{40, 300};
// A click puts the text's top this far above the pointer, so that the
// first line sits on it.
constexpr double kTextLift = 6;
// The least height of a drawn signature, in pad widths.
constexpr double kMinDrawnHeight = 0.05;
// A typed signature's outline is at least this wide and high.
constexpr double kMinOutlineWidth = 0.01;
constexpr double kMinOutlineHeight = 0.1;

double height_for(bool initials) { return initials ? image::kInitialsHeight : image::kSignatureHeight; }

std::optional<engine::Edit> drawn_edit(std::uint64_t page, const render::inspect::PageGeometry& geometry,
                                       annot::Point point, const SignatureStrokes& strokes, std::string author) {
  // Starting from opposite infinities, signatures without any points leave lowest above highest,
  // and the test below rejects them.
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (const SignatureStroke& stroke : strokes) {
    for (const SignaturePoint& p : stroke) {
      lowest = std::min(lowest, static_cast<double>(p[1]));
      highest = std::max(highest, static_cast<double>(p[1]));
    }
  }
  if (!(lowest <= highest)) return std::nullopt;
  // Strokes from 0.2 to 0.4 on the pad are 0.2 * 150 = 30 high, so dy runs from -15 to 15 around
  // the point. A flat line counts as 0.05 * 150 = 7.5 high, which also puts it 3.75 below the
  // point.
  const double height = std::max(highest - lowest, kMinDrawnHeight) * image::kMaxWidth;
  // Offsets are laid along the page as shown, so the page's own picture
  // of the page turns them with its rotation.
  const auto [u0, v0] = geometry.page_to_pixel(point.x, point.y);
  annot::Strokes paths;
  for (const SignatureStroke& stroke : strokes) {
    if (stroke.empty()) continue;
    std::vector<annot::Point>& path = paths.emplace_back();
    for (const SignaturePoint& p : stroke) {
      // Unlike y, x is not shifted to the leftmost point, so the blank space left of the drawing
      // on the pad is kept.
      const double dx = p[0] * image::kMaxWidth;
      const double dy = (p[1] - lowest) * image::kMaxWidth - height / 2;
      // Pad y grows upwards and pixel v downwards, hence the minus.
      const auto [x, y] = geometry.pixel_to_page(u0 + dx, v0 - dy);
      path.push_back({x, y});
    }
  }
  if (paths.empty()) return std::nullopt;
  return mark_edit(page, annot::AnnotKind::Signature{std::move(paths)}, {}, std::move(author));
}

std::optional<engine::Edit> typed_edit(std::uint64_t page, const render::inspect::PageGeometry& geometry,
                                       annot::Point point, const std::string& text, bool initials, std::string author) {
  const fonts::script::Outline outline = fonts::script::outline_text(text);
  if (outline.contours.empty()) return std::nullopt;
  const fonts::script::Box box = outline.bounds();
  // The lower bounds keep the division below away from zero. An outline 10 wide and 1 high would
  // allow 150 * 1 / 10 = 15, so that height is used instead of the usual 32.
  const double w = std::max(box.x1 - box.x0, kMinOutlineWidth);
  const double h = std::max(box.y1 - box.y0, kMinOutlineHeight);
  // A long name is made lower rather than wider than a picture may be.
  const double height = std::min(height_for(initials), image::kMaxWidth * h / w);
  std::optional<annot::AnnotKind> kind = image::typed_signature(point, text, height, geometry.rotation);
  if (!kind) return std::nullopt;
  return mark_edit(page, std::move(*kind), {}, std::move(author));
}

}  // namespace

void page_input(PagePointer& slot, const render::inspect::PageGeometry& geometry, std::uint64_t page,
                const canvas::PagePlacement& placement, std::array<float, 2> pointer, bool clicked, FillSignTool tool) {
  ImGui::SetMouseCursor(tool == FillSignTool::Text ? ImGuiMouseCursor_TextInput : ImGuiMouseCursor_ResizeAll);
  // Two conversions: from the screen to the page's displayed pixels, then to PDF user space, which
  // undoes the page's rotation.
  const auto [u, v] = placement.screen_to_page(pointer[0], pointer[1]);
  const auto [x, y] = geometry.pixel_to_page(u, v);
  slot.hover = PageClick{page, {x, y}};
  // Written only on a click, so a later call in the frame without one moves hover but leaves the
  // click in place.
  if (clicked) slot.click = slot.hover;
}

std::optional<canvas::Rect> picture_box(const image::SignatureImage& picture,
                                        const render::inspect::PageGeometry& geometry, annot::Point point,
                                        bool initials) {
  const std::optional<annot::Rect> box = image::default_rect(picture, geometry.rotation, point, initials);
  if (!box) return std::nullopt;
  // At least 1, so that an empty page size cannot cause a division by zero.
  const double w = std::max(geometry.width, 1.0f), h = std::max(geometry.height, 1.0f);
  canvas::Rect unit{};
  // The first corner seeds the box; starting from the zero rectangle would stretch it to the
  // page's top left corner. All four corners are needed because rotation changes which of them is
  // the top left one as displayed.
  bool first = true;
  for (const auto& [x, y] : {std::pair{box->x0, box->y0}, std::pair{box->x1, box->y0}, std::pair{box->x0, box->y1},
                             std::pair{box->x1, box->y1}}) {
    const auto [u, v] = geometry.page_to_pixel(x, y);
    const auto fu = static_cast<float>(u / w), fv = static_cast<float>(v / h);
    unit = first ? canvas::Rect{fu, fv, fu, fv}
                 : canvas::Rect{std::min(unit[0], fu), std::min(unit[1], fv), std::max(unit[2], fu),
                                std::max(unit[3], fv)};
    first = false;
  }
  return unit;
}

engine::Edit mark_edit(std::uint64_t page, annot::AnnotKind kind, std::string contents, std::string author) {
  // Read before kind is moved into the annotation.
  const annot::AnnotStyle look = kind.default_style();
  return engine::AddComment{annot::NewAnnotation{look, std::move(contents), std::move(author), std::move(kind), page}};
}

engine::Edit text_edit(std::uint64_t page, annot::Point anchor, std::string text, std::string author) {
  // The box is measured here while text is still intact; the next statement moves it away.
  annot::AnnotKind kind =
      annot::AnnotKind::Typewriter{annot::kFillTextSize, annot::fill_text_rect(anchor, text, kTextWidths, true)};
  return mark_edit(page, std::move(kind), std::move(text), std::move(author));
}

std::optional<engine::Edit> signature_edit(std::uint64_t page, const render::inspect::PageGeometry& geometry,
                                           annot::Point point, const SavedSig& saved, bool initials,
                                           std::string author) {
  if (const auto* drawn = std::get_if<SavedSig::Drawn>(&saved.value)) {
    return drawn_edit(page, geometry, point, drawn->strokes, std::move(author));
  }
  if (const auto* typed = std::get_if<SavedSig::Typed>(&saved.value)) {
    return typed_edit(page, geometry, point, typed->text, initials, std::move(author));
  }
  // std::get throws for any other alternative, so a new kind of saved signature needs its own
  // branch above this one.
  return image::place_edit(std::get<SavedSig::Image>(saved.value).picture, page, geometry, point, initials,
                           std::move(author));
}

std::optional<engine::Edit> finished_text(const PendingText& entry, const std::string& author) {
  // Trims the ends only; spaces and line breaks inside the text stay.
  const std::string_view text = base::utf8::trim(entry.text);
  if (text.empty()) return std::nullopt;
  return text_edit(entry.page, entry.anchor, std::string(text), author);
}

Outcome place_click(FillSignTool tool, const PageClick& click, const PlaceContext& context,
                    std::optional<PendingText>& pending) {
  // User space y grows upwards, so a click at y 700 gives an anchor at 706. Only Text and Date use
  // it; marks and signatures take the click's own point.
  const annot::Point anchor{click.point.x, click.point.y + kTextLift};
  switch (tool) {
    case FillSignTool::Text: {
      // The new entry is in place before the old one is examined, so one click both finishes the
      // previous text and starts the next, even if the old text turns out blank.
      const std::optional<PendingText> replaced = std::exchange(pending, PendingText{click.page, anchor, {}, true});
      std::optional<engine::Edit> edit = replaced ? finished_text(*replaced, context.author) : std::nullopt;
      // Nothing here means only that there is no edit to apply; the new pending text has still
      // been started.
      if (!edit) return Nothing{};
      return ApplyEdit{std::move(*edit)};
    }
    case FillSignTool::Date: {
      base::Result<std::string, std::string> today = context.today();
      // A failed date places nothing and passes the reason on for the user to see.
      if (!today.ok()) return Message{today.error()};
      return ApplyEdit{text_edit(click.page, anchor, std::move(today).value(), context.author)};
    }
    case FillSignTool::Sign:
    case FillSignTool::Initials: {
      const bool initials = tool == FillSignTool::Initials;
      const std::optional<SavedSig>& saved = initials ? context.initials : context.signature;
      // Asks for the missing signature without touching pending, so a text being typed survives.
      if (!saved) return initials ? Outcome{NeedInitials{}} : Outcome{NeedSignature{}};
      std::optional<engine::Edit> edit =
          signature_edit(click.page, context.geometry, click.point, *saved, initials, context.author);
      if (!edit) return Nothing{};
      return ApplySignature{std::move(*edit)};
    }
    default: {
      // The result of mark is dereferenced unchecked, so every tool without a case above must have
      // a mark; a new tool without one needs its own case.
      const annot::FillSignMark kind = *mark(tool);
      return ApplyEdit{mark_edit(click.page, annot::AnnotKind::Mark{kind, annot::fill_mark_rect(kind, click.point)}, {},
                                 context.author)};
    }
  }
}

}  // namespace vl::desktop::fill_sign
