/*
 * Turns each kind of outline error into the message shown for it.
 */
#include "organize/outline.hpp"

namespace vl::organize::outline {

// A path of 0 and 2 reads "there is no bookmark at [0, 2]", an empty one "[]". Errors from the
// layers below format themselves; the static_assert stops the build when a new kind is added
// without a branch of its own.
std::string OutlineError::fmt() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, NoBookmark>) {
          std::string text = "there is no bookmark at [";
          for (std::size_t i = 0; i < e.path.size(); ++i) {
            if (i > 0) text += ", ";
            text += std::to_string(e.path[i]);
          }
          return text + "]";
        } else if constexpr (std::is_same_v<T, MovedIntoItself>) {
          return "a bookmark cannot be moved inside itself";
        } else if constexpr (std::is_same_v<T, EmptyTitle>) {
          return "the title must not be empty";
        } else if constexpr (std::is_same_v<T, NoHeadings>) {
          return "this document has no tagged headings to make bookmarks from";
        } else {
          static_assert(std::is_same_v<T, Error> || std::is_same_v<T, cos::Error>);
          return e.fmt();
        }
      },
      value());
}

}  // namespace vl::organize::outline
