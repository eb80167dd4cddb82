// A long list of rows of differing heights in a scrolled window, drawn
// only where it is in sight: a row out of sight takes the room it took
// when last drawn (or that of the first row drawn of its kind) and nothing
// else, and the rows passed over take their room in one step. A row's
// height is what it moved the cursor down by, so the layout is the same
// as with every row drawn.
//
// Not thread-safe: used by one list on the UI thread.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>

namespace vl::desktop {

struct RowKey {
  std::uint8_t kind = 0;  // the caller's kinds of row (a heading, a card)
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  auto operator<=>(const RowKey&) const = default;
};

class RowsInSight {
 public:
  // A new frame of the list, from the cursor; the rows' heights are
  // measured again when the list's width or scale changed.
  void begin(float width, float scale);
  // Whether to draw this row now: it is in sight by its last height (its
  // kind's when it was never drawn), it has no height yet, or `always`
  // (a row that must stay live: a selected card taking typing). A row not
  // drawn is passed over.
  bool draw(const RowKey& key, bool always = false);
  // After the row `draw` said to draw: its height is kept.
  void drawn();
  // After the last row: the room of the rows passed over at the end.
  void end();

 private:
  void take_passed();

  std::map<RowKey, float> heights_;
  std::map<std::uint8_t, float> guess_of_kind_;
  float width_ = -1, scale_ = -1;
  float sight_top_ = 0, sight_bottom_ = 0;
  float passed_ = 0;
  float row_top_ = 0;
  std::optional<RowKey> current_;
  bool current_always_ = false;
};

}  // namespace vl::desktop
