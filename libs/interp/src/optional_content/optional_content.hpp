// Optional content: which layers (OCGs) are visible, from the caller's
// layer states and the document's default configuration, and membership
// dictionaries (OCMDs) with /P and /VE.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "interp/settings.hpp"

namespace vl::interp::detail {

class OptionalContent {
 public:
  OptionalContent(const cos::Document& file, std::shared_ptr<const std::vector<LayerState>> layers);

  // Whether content marked with value (an OCG or OCMD, direct or by
  // reference) is shown. Anything that is neither is shown.
  bool visible(const cos::Object* value);

 private:
  bool group_visible(cos::ObjectId id) const;
  bool membership_visible(const cos::Dictionary& ocmd, int depth);
  bool expression_visible(const cos::Object* expression, int depth, bool& valid);
  bool dictionary_visible(const cos::Object* value, int depth);

  const cos::Document& file_;
  bool base_on_ = true;
  std::unordered_map<cos::ObjectId, bool> groups_;  // default configuration and caller's states
  std::unordered_map<cos::ObjectId, bool> memberships_;
};

}  // namespace vl::interp::detail
