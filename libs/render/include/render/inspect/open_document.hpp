// Opening a PDF for viewing: the page table and the structure summary in one
// synchronous call, and the bytes of one listed attachment. Neither keeps
// state between calls; both may run on any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "interp/document.hpp"
#include "render/inspect/attachment_info.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::render::inspect {

using FileBytes = base::SharedBytes;

// The only ways opening fails; everything else becomes a warning.
class OpenError {
 public:
  struct Unreadable {
    std::string message;
    bool operator==(const Unreadable&) const = default;
  };
  struct PasswordRequired {
    bool operator==(const PasswordRequired&) const = default;
  };
  struct WrongPassword {
    bool operator==(const WrongPassword&) const = default;
  };
  struct Unsupported {
    std::string message;
    bool operator==(const Unsupported&) const = default;
  };
  using Variant = std::variant<Unreadable, PasswordRequired, WrongPassword, Unsupported>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> OpenError(V&& v) : value_(std::forward<V>(v)) {}

  const Variant& value() const { return value_; }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  // "the file is not a readable PDF: ...", "the document is protected by a
  // password", "the password is incorrect", or an unsupported case's message.
  std::string message() const;

  bool operator==(const OpenError&) const = default;

 private:
  Variant value_;
};

// Reads the file once: version, pages with their geometry and labels, and
// the structure summary. Structure problems become warnings; only an
// unreadable file, a missing or wrong password, unsupported encryption or an
// empty page tree fail.
base::Result<OpenedDocument, OpenError> open_document(FileBytes bytes, std::optional<std::string_view> password);

// What open_document finds, with the content interpreter's parse it was
// read from, for drawing the pages of the same bytes without parsing them
// again.
struct OpenedView {
  OpenedDocument document;
  std::shared_ptr<const interp::Document> parse;
};

// As open_document. file: the same bytes as the file layer loaded them
// already with the same password; it is read instead of loading the bytes
// again when it was loaded under the full decode limit (as the parse loads
// them), and ignored otherwise. fonts: whether the font list is read (on a
// book of many fonts, a third of the opening); without it the list is
// empty.
base::Result<OpenedView, OpenError> open_view(FileBytes bytes, std::optional<std::string_view> password,
                                              const cos::Document* file = nullptr, bool fonts = true);

// The bytes of an attachment open_document listed, decoded. Reads the file
// again; the error is a user-facing text.
base::Result<base::ByteVec, std::string> extract_attachment(FileBytes bytes, std::optional<std::string_view> password,
                                                            const AttachmentInfo& attachment);

}  // namespace vl::render::inspect
