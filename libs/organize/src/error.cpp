/*
 * Turns an error into readable text by visiting the variant it holds: fixed wording, the message
 * the error carries, or the text of a wrapped cos::Error.
 */
#include "organize/error.hpp"

#include <type_traits>

#include "base/page_number.hpp"

namespace vl::organize {

std::string Error::fmt() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, NoPageTree>) {
          return "the document has no page tree";
        } else if constexpr (std::is_same_v<T, PageOutOfRange>) {
          return "page " + base::page_number(e.index) + " does not exist";
        } else if constexpr (std::is_same_v<T, LastPage>) {
          return "a document must keep at least one page";
        } else if constexpr (std::is_same_v<T, InvalidBox> || std::is_same_v<T, Invalid>) {
          return e.message;
        } else if constexpr (std::is_same_v<T, Cancelled>) {
          return "cancelled";
        } else {
          // The check depends on T, so a new alternative without its own branch above stops the
          // build here instead of being formatted as a cos::Error.
          static_assert(std::is_same_v<T, cos::Error>);
          return e.fmt();
        }
      },
      value());
}

}  // namespace vl::organize
