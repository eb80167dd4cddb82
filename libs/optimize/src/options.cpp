/*
 * Turns an optimization error into a readable message by visiting the variant it holds.
 */
#include "optimize/options.hpp"

#include <type_traits>

namespace vl::optimize {

std::string OptimizeError::fmt() const {
  return std::visit(
      [](const auto& kind) -> std::string {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, NoPageTree>) {
          return "the document has no page tree";
        } else if constexpr (std::is_same_v<Kind, Cancelled>) {
          return "the optimization was cancelled";
        } else if constexpr (std::is_same_v<Kind, TagsClaimed>) {
          return "the document claims PDF/UA or PDF/A level A, so its tags can't be discarded";
        } else {
          // Any kind not matched above must have its own fmt(), or the visitor does not compile
          // for it.
          return kind.fmt();
        }
      },
      value());
}

}  // namespace vl::optimize
