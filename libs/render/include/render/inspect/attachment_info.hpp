// Embedded files as the attachments panel lists them. Plain values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vl::render::inspect {

namespace origin {
// Listed by the document's EmbeddedFiles name tree under this key.
struct NameTree {
  std::string key;
  bool operator==(const NameTree&) const = default;
};
// Carried by a file-attachment annotation.
struct Annotation {
  std::size_t page = 0;      // counted from 0
  std::size_t position = 0;  // in the page's /Annots
  bool operator==(const Annotation&) const = default;
};
}  // namespace origin

using AttachmentOrigin = std::variant<origin::NameTree, origin::Annotation>;

struct AttachmentInfo {
  std::optional<std::uint64_t> size;
  // A base name only: whatever folders the file names are dropped, so the
  // name can be proposed for saving as it is.
  std::string file_name;
  std::optional<std::string> description;
  AttachmentOrigin origin;
  bool operator==(const AttachmentInfo&) const = default;
};

}  // namespace vl::render::inspect
