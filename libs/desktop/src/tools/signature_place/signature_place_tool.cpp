/*
 * Lets the user choose where a signature goes, by dragging a box or clicking an unsigned field,
 * and asks for the signing dialog with the result. The commands select the tool and store in its
 * payload whether to certify. pointer() records a drag start, a placed box or a field name per
 * document, and paint() previews the box with the same clamping. after_canvas() consumes the
 * result, resets the tool and sends one OpenDigitalSign request.
 */
#include "signature_place_tool.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "desktop/canvas/page_input.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/dialogs.hpp"

namespace vl::desktop {
namespace signature_place {

// The pointer alone is clamped; the start has to be on the page already, which pointer() checks
// before storing it. On a page {0, 0, 600, 800}, a drag from (500, 700) to (650, 820) gives {500,
// 700, 600, 800}.
std::array<float, 4> dragged(std::array<float, 2> start, std::array<float, 2> pointer,
                             const std::array<float, 4>& page) {
  const std::array<float, 2> held = {std::clamp(pointer[0], page[0], page[2]),
                                     std::clamp(pointer[1], page[1], page[3])};
  return canvas::span_of(start, held);
}

// Both sides must reach the limit: 8 by 8 passes, 200 by 7 does not.
bool large_enough(const std::array<float, 4>& screen) {
  return screen[2] - screen[0] >= kLeastSide && screen[3] - screen[1] >= kLeastSide;
}

std::optional<std::string> unsigned_field_at(std::span<const sign::pdf::SignatureInfo> signatures, std::uint64_t page,
                                             std::array<double, 2> point) {
  // Walking backwards makes the last listed field win where rectangles overlap.
  for (auto it = signatures.rbegin(); it != signatures.rend(); ++it) {
    // Signed fields, document timestamps, fields on other pages and those without a rectangle
    // can't be chosen.
    if (it->is_signed || it->document_timestamp || it->page != page || !it->rect) continue;
    const sign::pdf::Rect& r = *it->rect;
    if (point[0] >= r.x0 && point[0] <= r.x1 && point[1] >= r.y0 && point[1] <= r.y1) return it->field_name;
  }
  return std::nullopt;
}

}  // namespace signature_place

namespace {

constexpr QuickToolTag kTags[] = {QuickToolTag::SignatureBox};
// A certification made through the placed signature allows form filling
// and further signatures unless the dialog says otherwise.
constexpr std::uint8_t kCertifyDefault = 2;

bool inside(const std::array<float, 4>& rect, std::array<float, 2> point) {
  return point[0] >= rect[0] && point[0] <= rect[2] && point[1] >= rect[1] && point[1] <= rect[3];
}

}  // namespace

void SignaturePlaceTool::attach(CommandTable& commands, Requests& requests) {
  const auto pick = [](Ctx& ctx, std::uint64_t certify) {
    // The payload carries the choice between the two commands, 0 for a plain signature and 1 for
    // certifying, until after_canvas() reads it.
    ctx.tools().current() = QuickTool{QuickToolTag::SignatureBox, certify};
    ctx.notices().show(std::string(i18n::tr("Drag to draw the area where the signature should appear.")));
  };
  commands.add("sign.digital", {[pick](Ctx& ctx) { pick(ctx, 0); }, nullptr});
  commands.add("sign.certify", {[pick](Ctx& ctx) { pick(ctx, 1); }, nullptr});
  requests.expect<OpenDigitalSign>();
}

std::span<const QuickToolTag> SignaturePlaceTool::tags() const { return kTags; }

bool SignaturePlaceTool::pointer(PageCtx& page) {
  if (!page.geometry || page.taken) return false;
  Drag& drag = drags_.of(page.view.id);
  const canvas::Rect& rect = page.placement.rect;
  const canvas::PageInput& input = page.input;
  if (page.here && inside(rect, *page.here)) page.cursors.over = ImGuiMouseCursor_ResizeAll;
  // Fields are tried before drags, and a hit returns at once. A click that finds no field falls
  // through to the drag handling.
  if (input.clicked && inside(rect, input.press_origin)) {
    if (const auto& signatures = page.document.signatures()) {
      const std::array<double, 2> at = canvas::screen_to_pdf(page.placement, *page.geometry, input.press_origin);
      if (auto field = signature_place::unsigned_field_at(*signatures, page.page, at)) {
        drag.field = std::move(field);
        page.holds_links = true;
        return true;
      }
    }
  }
  if (input.drag_started && inside(rect, input.press_origin)) drag.start = {page.page, input.press_origin};
  // A drag is followed by its starting page alone; the other pages leave the pointer free.
  if (!drag.start || drag.start->first != page.page) return false;
  // Losing the held button ends the drag as a stop does, so a missed stop can't leave it running.
  // Without a pointer the end falls back to the start, which is too small to place.
  if (input.drag_stopped || !input.held) {
    const std::array<float, 2> end = input.pointer.value_or(drag.start->second);
    const std::array<float, 4> screen = signature_place::dragged(drag.start->second, end, rect);
    // The start is cleared whether or not the box is large enough, after its values have been
    // used.
    drag.start.reset();
    if (signature_place::large_enough(screen)) {
      const cos::Rect pdf = canvas::screen_rect_to_pdf(page.placement, *page.geometry, screen);
      drag.placed = std::pair{page.page, std::array<double, 4>{pdf.x0, pdf.y0, pdf.x1, pdf.y1}};
    }
  }
  page.holds_links = true;
  return true;
}

void SignaturePlaceTool::paint(PageCtx& page) {
  const Drag* drag = drags_.find(page.view.id);
  // The box is worked out from this frame's pointer, so nothing is drawn while there is none.
  if (!drag || !drag->start || drag->start->first != page.page || !page.input.pointer) return;
  const std::array<float, 4> screen =
      signature_place::dragged(drag->start->second, *page.input.pointer, page.placement.rect);
  page.list.AddRectFilled(ImVec2(screen[0], screen[1]), ImVec2(screen[2], screen[3]), IM_COL32(20, 115, 230, 28));
  page.list.AddRect(ImVec2(screen[0], screen[1]), ImVec2(screen[2], screen[3]), IM_COL32(20, 115, 230, 255));
}

void SignaturePlaceTool::after_canvas(Ctx& ctx, DocView& view) {
  Drag* drag = drags_.find(view.id);
  if (!drag) return;
  // Switching tools abandons an unfinished drag.
  if (ctx.tools().current().tag != QuickToolTag::SignatureBox) drag->start.reset();
  auto placed = std::exchange(drag->placed, std::nullopt);
  auto field = std::exchange(drag->field, std::nullopt);
  if (!placed && !field) return;
  // The payload must be read before the next line resets the tool, or a certification would turn
  // into a plain signature.
  const bool certify = ctx.tools().current().payload != 0;
  ctx.tools().current() = QuickTool{};
  OpenDigitalSign asked;
  // A clicked field leaves page and rect at the request's defaults; a drawn box leaves field
  // empty.
  if (placed) {
    asked.page = placed->first;
    asked.rect = placed->second;
  }
  asked.field = std::move(field);
  if (certify) asked.certify = kCertifyDefault;
  ctx.requests().ask(ctx, std::move(asked));
}

}  // namespace vl::desktop
