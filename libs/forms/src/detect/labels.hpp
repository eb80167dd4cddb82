// Label search over the label words of one page, indexed once per page.
#pragma once

#include <string>
#include <vector>

#include "box_index.hpp"
#include "forms/detect/detect_fields.hpp"

namespace vl::forms::detect::detail {

class LabelWords {
 public:
  explicit LabelWords(const std::vector<TextItem>& words);
  std::string label_of(const cos::Rect& field, bool check_box) const;
  // A word overlaps the box by more than a point both ways.
  bool covers(const cos::Rect& box) const;

 private:
  // The words near the query box, in their given order.
  std::vector<const TextItem*> near(const cos::Rect& query) const;

  const std::vector<TextItem>& words_;
  BoxIndex index_;
};

// Overlap by more than a point in both directions.
bool overlaps(const cos::Rect& a, const cos::Rect& b);
double centre(const cos::Rect& r);

}  // namespace vl::forms::detect::detail
