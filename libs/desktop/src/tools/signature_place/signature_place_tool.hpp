// Placing a visible signature: picked by "Digitally sign" or "Certify
// (visible signature)", it lets the user drag a rectangle on a page (held
// to the page's edges, at least 8 points each way), or click an unsigned
// signature field, and then opens the Sign dialog with that place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::desktop {

namespace signature_place {

// Below this either way on screen a drag places nothing.
inline constexpr float kLeastSide = 8;

// The screen rectangle of the drag: from its start to the pointer held to
// the page's rectangle.
std::array<float, 4> dragged(std::array<float, 2> start, std::array<float, 2> pointer,
                             const std::array<float, 4>& page);
bool large_enough(const std::array<float, 4>& screen);
// The unsigned signature field whose widget holds the point (PDF space) on
// the page; the topmost, the last listed, when they overlap.
std::optional<std::string> unsigned_field_at(std::span<const sign::pdf::SignatureInfo> signatures, std::uint64_t page,
                                             std::array<double, 2> point);

}  // namespace signature_place

class SignaturePlaceTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.signature_place"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  int priority() const override { return 22; }
  bool pointer(PageCtx& page) override;
  void paint(PageCtx& page) override;
  void after_canvas(Ctx& ctx, DocView& view) override;
  void document_closed(engine::DocumentId document) override { drags_.forget(document); }
  std::size_t documents_kept() const override { return drags_.size(); }

 private:
  struct Drag {
    std::optional<std::pair<std::uint64_t, std::array<float, 2>>> start;
    // Set when a drag ended large enough: page and PDF rectangle.
    std::optional<std::pair<std::uint64_t, std::array<double, 4>>> placed;
    // Set when a click found an unsigned signature field.
    std::optional<std::string> field;
  };
  PerDocument<Drag> drags_;
};

}  // namespace vl::desktop
