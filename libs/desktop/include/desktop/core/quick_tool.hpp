// desktop::QuickTool: the on-page tool the canvas's pointer works with, a
// variant number and its payload, and what the page pass asks of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::desktop {

enum class QuickToolTag : std::uint8_t {
  None = 0,  // selection
  Hand = 1,
  Comment = 2,
  Measure = 3,
  Crop = 4,
  FillSign = 5,
  AddField = 6,
  Redact = 7,
  AddText = 8,
  EditText = 9,
  Stamp = 10,
  CustomStamp = 11,
  Link = 12,
  SignatureBox = 13,
  MarqueeZoom = 14,
  Snapshot = 15,
  ColumnSelect = 16,
};

// The comment tools a payload of Comment names, in their numbering.
enum class CommentTool : std::uint8_t {
  Note,
  FreeText,
  Highlight,
  Underline,
  StrikeOut,
  Squiggly,
  Ink,
  Line,
  Arrow,
  Square,
  Circle,
  Polygon,
  Polyline,
  Cloud,
  Callout,
  Caret,
  Replace,
  Attach,
  Eraser,
};

struct QuickTool {
  QuickToolTag tag = QuickToolTag::None;
  // The tool kind (comment tool, measuring kind, mark, field or stamp
  // kind), the certify flag, or the custom stamp's index.
  std::uint64_t payload = 0;

  bool active() const { return tag != QuickToolTag::None; }
  // Whether the pointer selects page text with it: none, the text markup
  // comment tools, redaction and column select.
  bool selects_text() const;
  // The comment tools under which no comment shows its tooltip.
  bool hides_comment_tips() const;
  bool operator==(const QuickTool&) const = default;
};

}  // namespace vl::desktop
