// Signing a session's document and the trusted certificates every
// session's signatures are verified against.
#include <cstdlib>

#include "base/read_only_bytes.hpp"
#include "cos/pdf_date.hpp"
#include "engine/engine.hpp"
#include "engine/text.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::engine {
namespace {

std::string two_digits(std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// Gives the PDF form of the local time: an offset of 19800 seconds ends the text in +05'30'. With
// a fixed clock the offset is 0, so the text doesn't depend on the machine's zone.
std::string Engine::signing_time_text() const {
  const std::int64_t offset = fixed_clock_ ? 0 : local_utc_offset();
  std::string date = cos::writer::pdf_date(now_seconds().value_or(0) + offset);
  // A trailing Z would contradict an offset written after it; it is put back when the offset is 0.
  if (!date.empty() && date.back() == 'Z') date.pop_back();
  if (offset == 0) return date + "Z";
  // The sign is written apart, so hours and minutes come from the absolute value: -12600 gives
  // 12600, then 3 and 30.
  const std::int64_t a = std::llabs(offset);
  return date + (offset > 0 ? "+" : "-") + two_digits(a / 3600) + "'" + two_digits(a / 60 % 60) + "'";
}

base::Result<SignedParts, EngineError> Engine::sign_document_parts(DocumentId id, const sign::Identity& identity,
                                                                   sign::pdf::SignOptions options) const {
  const Document* session = document(id);
  if (!session) return base::err(EngineError(EngineError::NoSuchDocument{}));
  // Relies on a reason being set whenever parsed() is null.
  if (!session->parsed()) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason()}));
  if (options.date.empty()) options.date = signing_time_text();
  SignedParts out;
  auto signed_file =
      sign::pdf::sign_document_parts(session->parsed()->document, identity, options, nullptr, &out.digest);
  if (!signed_file.ok()) return base::err(EngineError(EngineError::Other{signed_file.error().fmt()}));
  out.file = std::move(*signed_file);
  return out;
}

// Joins the signed parts into one buffer and remembers the digest for later verification;
// sign_document_parts leaves both to its caller.
base::Result<FileBytes, EngineError> Engine::sign_document(DocumentId id, const sign::Identity& identity,
                                                           sign::pdf::SignOptions options) const {
  VL_TRY(SignedParts signed_file, sign_document_parts(id, identity, std::move(options)));
  FileBytes bytes = std::make_shared<const base::ReadOnlyBytes>(signed_file.file.joined());
  remember_signed_digest(id, bytes, std::move(signed_file.digest));
  return bytes;
}

// The session lists its signatures again once the signed file is marked
// saved: the new one's digest is known already.
void Engine::remember_signed_digest(DocumentId id, const FileBytes& bytes, sign::pdf::RangeDigest made) const {
  if (const Document* session = document(id)) {
    session->verify_cache_->remember_range_digest(made.hash, bytes, made.b, made.c, made.end, std::move(made.digest));
  }
}

// Sessions share the list, and each lists its signatures again because their verdict may change
// with it.
void Engine::set_trusted_certificates(std::shared_ptr<const std::vector<sign::x509::Certificate>> list) {
  trusted_ = std::move(list);
  for (const auto& session : documents_) {
    session->trusted_ = trusted_;
    session->list_signatures();
  }
}

// Builds a new list, because sessions hold the old one as const. Testing against the growing list
// also keeps a certificate given twice in added from being stored twice.
void Engine::trust_certificates(std::vector<sign::x509::Certificate> added, bool replace) {
  std::vector<sign::x509::Certificate> list;
  if (!replace && trusted_) list = *trusted_;
  for (sign::x509::Certificate& certificate : added) {
    if (!sign::pdf::is_trusted_certificate(list, certificate)) list.push_back(std::move(certificate));
  }
  set_trusted_certificates(std::make_shared<const std::vector<sign::x509::Certificate>>(std::move(list)));
}

}  // namespace vl::engine
