/*
 * Opens PDF files that pages are to be taken from and turns what goes wrong into a refusal a user
 * can read. load_source_document does the opening; the named loader, the check and the page probe
 * build on it and differ in how they report a refusal. count_source_pages calls the PDF loader
 * directly and answers with just a count or nothing.
 */
#include "engine/source_document.hpp"

#include "detail/failure.hpp"

namespace vl::engine {

std::string InputRefusal::message() const {
  if (std::holds_alternative<PasswordProtected>(value_)) return "it is password-protected";
  if (std::holds_alternative<WrongPassword>(value_)) return "the password is wrong";
  if (std::holds_alternative<CopyNotAllowed>(value_)) return "its security settings don't allow copying pages";
  return std::get<Unreadable>(value_).text;
}

base::Result<cos::Document, InputRefusal> load_source_document(FileBytes bytes,
                                                               std::optional<std::string_view> password) {
  if (!bytes) return base::err(InputRefusal(InputRefusal::Unreadable{"the file could not be read"}));
  // Two layers are tested: read fails when the loader broke off with a failure, and the result
  // inside it fails when the loader refused the file.
  auto read = detail::capture_failure([&] { return cos::Document::load_with_password(bytes, password); });
  if (!read.ok()) return base::err(InputRefusal(InputRefusal::Unreadable{"the file could not be read"}));
  if (!read->ok()) {
    const cos::Error& e = read->error();
    if (e.is<cos::Error::PasswordRequired>()) return base::err(InputRefusal(InputRefusal::PasswordProtected{}));
    if (e.is<cos::Error::WrongPassword>()) return base::err(InputRefusal(InputRefusal::WrongPassword{}));
    return base::err(InputRefusal(InputRefusal::Unreadable{e.fmt()}));
  }
  cos::Document doc = std::move(*read).value();
  // A document without permissions passes; the others must allow assembly.
  if (const auto perms = doc.permissions(); perms && !perms->can_assemble()) {
    return base::err(InputRefusal(InputRefusal::CopyNotAllowed{}));
  }
  return doc;
}

base::Result<cos::Document, EngineError> load_named_source(std::string_view name, FileBytes bytes,
                                                           std::optional<std::string_view> password) {
  auto doc = load_source_document(std::move(bytes), password);
  // Gives texts such as "a.pdf: it is password-protected".
  if (!doc.ok()) return base::err(EngineError(EngineError::CantUse{std::string(name) + ": " + doc.error().message()}));
  return std::move(doc).value();
}

// Loads the document in full and drops it, so its answer agrees with load_source_document's.
std::optional<InputRefusal> check_source_document(FileBytes bytes, std::optional<std::string_view> password) {
  auto doc = load_source_document(std::move(bytes), password);
  if (doc.ok()) return std::nullopt;
  return std::move(doc).error();
}

bool keeps_security(const cos::Document& source) {
  const auto handler = source.effective_security_handler();
  return handler && handler->opened_as_user();
}

base::Result<std::vector<organize::PageEntry>, EngineError> probe_file_pages(std::string_view name, FileBytes bytes) {
  // No password is passed, so a file that needs one is refused here.
  VL_TRY(const cos::Document doc, load_named_source(name, std::move(bytes), std::nullopt));
  VL_TRY(std::vector<organize::PageEntry> pages, organize::read_pages(doc));
  return pages;
}

// Unlike load_source_document this doesn't test the permissions, so a file whose pages may not be
// copied can still get a count.
std::optional<std::size_t> count_source_pages(FileBytes bytes, std::optional<std::string_view> password) {
  auto counted = detail::capture_failure([&]() -> std::optional<std::size_t> {
    auto doc = cos::Document::load_with_password(bytes, password);
    if (!doc.ok()) return std::nullopt;
    auto count = organize::page_count(*doc);
    if (!count.ok()) return std::nullopt;
    return static_cast<std::size_t>(count.value());
  });
  return counted.ok() ? counted.value() : std::nullopt;
}

}  // namespace vl::engine
