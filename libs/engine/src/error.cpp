/*
 * Turns each kind of engine error into the sentence shown for it. message() visits the error's
 * variant with Text, which has one overload per alternative, so a new alternative without its text
 * doesn't compile. Errors from the other libraries supply their own wording through fmt().
 */
#include "engine/error.hpp"

namespace vl::engine {
namespace {

struct Text {
  std::string operator()(const EngineError::NoSuchDocument&) const { return "no such document"; }
  std::string operator()(const EngineError::NotEditable& e) const {
    return "this document can't be edited: " + e.reason;
  }
  // The action must be a noun phrase that follows "don't allow", as the refusals in
  // Edit::required_permission() give it: "comments" yields "don't allow comments; open it with the
  // owner password to make this change".
  std::string operator()(const EngineError::NotPermitted& e) const {
    return "the document's security settings don't allow " + e.action +
           "; open it with the owner password to make this change";
  }
  std::string operator()(const organize::Error& e) const { return e.fmt(); }
  std::string operator()(const organize::outline::OutlineError& e) const { return e.fmt(); }
  std::string operator()(const annot::Error& e) const { return e.fmt(); }
  std::string operator()(const measure::Error& e) const { return e.fmt(); }
  std::string operator()(const edit::Error& e) const { return e.fmt(); }
  std::string operator()(const forms::Error& e) const { return e.fmt(); }
  std::string operator()(const redact::RedactError& e) const { return e.fmt(); }
  std::string operator()(const EngineError::Message& e) const { return e.text; }
  std::string operator()(const EngineError::Input& e) const { return e.text; }
  std::string operator()(const EngineError::WriteFailed& e) const {
    return "the edited document could not be written: " + e.text;
  }
  std::string operator()(const EngineError::ReopenFailed& e) const {
    return "the edited document could not be reopened: " + e.text;
  }
  // The text here is the object of the sentence, not a full message as in Message, Input or Other,
  // which are shown unchanged.
  std::string operator()(const EngineError::CantUse& e) const { return "couldn't use " + e.text; }
  std::string operator()(const EngineError::NothingToUndo&) const { return "nothing to undo"; }
  std::string operator()(const EngineError::NothingToRedo&) const { return "nothing to redo"; }
  // The label opens the sentence, so "Sanitize document" reads "Sanitize document isn't possible
  // in a signed document".
  std::string operator()(const EngineError::SignedRewrite& e) const {
    return e.label + " isn't possible in a signed document: it would rewrite the file and invalidate the signatures";
  }
  std::string operator()(const EngineError::SignedFullSave&) const {
    return "this document is signed: rewriting it would invalidate its signatures (save it incrementally instead)";
  }
  std::string operator()(const EngineError::Other& e) const { return e.text; }
};

}  // namespace

std::string EngineError::message() const { return std::visit(Text{}, value_); }

}  // namespace vl::engine
