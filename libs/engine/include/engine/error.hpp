// The one error of every engine operation that takes a session id or
// changes a document. Its display text is what the user sees; the front ends
// put it into their own sentences.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "annot/error.hpp"
#include "edit/error.hpp"
#include "forms/error.hpp"
#include "measure/error.hpp"
#include "organize/error.hpp"
#include "organize/outline.hpp"
#include "redact/error.hpp"

namespace vl::engine {

class EngineError {
 public:
  struct NoSuchDocument {
    bool operator==(const NoSuchDocument&) const = default;
  };
  // The session opened for viewing only; the reason is why editing failed.
  struct NotEditable {
    std::string reason;
    bool operator==(const NotEditable&) const = default;
  };
  // The document's permissions refuse the action ("page changes", ...).
  struct NotPermitted {
    std::string action;
    bool operator==(const NotPermitted&) const = default;
  };
  // Handlers' own messages (the refusals of edits that would change
  // nothing), password rules and file-layer errors met while editing.
  struct Message {
    std::string text;
    bool operator==(const Message&) const = default;
  };
  // A page range or setting the user typed that can't be used.
  struct Input {
    std::string text;
    bool operator==(const Input&) const = default;
  };
  struct WriteFailed {
    std::string text;
    bool operator==(const WriteFailed&) const = default;
  };
  struct ReopenFailed {
    std::string text;
    bool operator==(const ReopenFailed&) const = default;
  };
  // A second file an operation wanted: its name, ": " and the reason.
  struct CantUse {
    std::string text;
    bool operator==(const CantUse&) const = default;
  };
  struct NothingToUndo {
    bool operator==(const NothingToUndo&) const = default;
  };
  struct NothingToRedo {
    bool operator==(const NothingToRedo&) const = default;
  };
  // An edit that would force a full rewrite of a signed document.
  struct SignedRewrite {
    std::string label;
    bool operator==(const SignedRewrite&) const = default;
  };
  struct SignedFullSave {
    bool operator==(const SignedFullSave&) const = default;
  };
  // A caught failure and other texts shown as they are.
  struct Other {
    std::string text;
    bool operator==(const Other&) const = default;
  };

  // The library errors edits pass on as they are, each showing its own
  // text: the page organisation's (page labels included), the bookmark
  // outline's, the annotation library's, the measuring library's, the page editing library's, the
  // form library's and the redaction library's.
  using Variant = std::variant<NoSuchDocument, NotEditable, NotPermitted, organize::Error,
                               organize::outline::OutlineError, annot::Error, measure::Error, edit::Error, forms::Error,
                               redact::RedactError, Message, Input, WriteFailed, ReopenFailed, CantUse, NothingToUndo,
                               NothingToRedo, SignedRewrite, SignedFullSave, Other>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&
      (!std::same_as<std::remove_cvref_t<V>, EngineError>)EngineError(V&& v)
      : value_(std::forward<V>(v)) {}

  // The text users see, e.g. "nothing to undo".
  std::string message() const;

  const Variant& value() const { return value_; }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }

  bool operator==(const EngineError&) const = default;

 private:
  Variant value_;
};

}  // namespace vl::engine
