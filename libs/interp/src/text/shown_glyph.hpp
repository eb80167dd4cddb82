// The glyphs the painter hands to devices: outline glyphs of a font, and
// Type3 glyphs whose programs run back through the interpreter.
#pragma once

#include <memory>

#include "interp/glyph.hpp"
#include "resources/resources.hpp"
#include "text/font.hpp"

namespace vl::interp::detail {

struct RunState;

class OutlineGlyph final : public Glyph {
 public:
  // state must outlive the glyph.
  OutlineGlyph(RunState& state, Font& font, std::uint32_t code);
  std::optional<std::string> unicode() const override;
  std::shared_ptr<const Path> outline() const override;
  void run(Device&, const content::Matrix&, const content::Matrix&) const override {}

 private:
  RunState& state_;
  Font& font_;
};

class Type3Glyph final : public Glyph {
 public:
  // caller_resources serve a font without resources of its own; both must
  // outlive the glyph.
  Type3Glyph(RunState& state, Font& font, std::uint32_t code, const Resources& caller_resources);
  std::optional<std::string> unicode() const override;
  std::shared_ptr<const Path> outline() const override;
  void run(Device& device, const content::Matrix& transform, const content::Matrix& glyph_transform) const override;

 private:
  RunState& state_;
  Font& font_;
  const Resources& caller_resources_;
};

}  // namespace vl::interp::detail
