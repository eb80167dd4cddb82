/*
 * Sets up an empty Document and answers queries about its version, warnings, identity and
 * security. Warnings sit behind a shared pointer to const data and change by swapping in a new
 * list, while the caches are emptied through const methods. Security has two sides: the handler in
 * use now and the pending one chosen by set_security or remove_security, with security_changed_
 * deciding which of them effective_security reports.
 */
#include "cos/document.hpp"

#include <algorithm>
#include <cctype>

#include "base/read_only_bytes.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "reading/cache_bounds.hpp"
#include "reading/header_index.hpp"
#include "reading/stored_references.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kDefaultSaveVersion = "1.4";
constexpr std::string_view kObjectStreamVersion = "1.5";

bool is_digit_dot_digit(std::string_view v) {
  // The casts matter because std::isdigit is undefined for negative char values.
  return v.size() == 3 && std::isdigit(static_cast<unsigned char>(v[0])) && v[1] == '.' &&
         std::isdigit(static_cast<unsigned char>(v[2]));
}

}  // namespace

Document::Document()
    : data_(std::make_shared<const base::ReadOnlyBytes>()),
      identity_(std::make_shared<const IdentityToken>()),
      xref_(std::make_shared<const XrefTable>()),
      xref_offsets_(std::make_shared<const std::vector<XrefOffset>>()),
      warnings_(std::make_shared<const std::vector<std::string>>()),
      decode_limit_(kDecodeLimit),
      header_index_(std::make_shared<detail::HeaderIndexSlot>()) {
  install_fresh_caches();
}

// Puts new cache objects in place instead of clearing the old ones, so anything else sharing the
// old ones is unaffected.
void Document::install_fresh_caches() {
  object_cache_ = std::make_shared<ObjectCache>(detail::kDocumentObjectCache);
  object_stream_cache_ = std::make_shared<ObjectStreamCache>(detail::kDocumentStreamCache);
  failure_cache_ = std::make_shared<FailureCache>(detail::kDocumentFailureCache);
  stored_references_ = std::make_shared<detail::StoredReferenceSlot>();
}

Document::~Document() = default;

std::string Document::version_for_save(bool object_streams) const {
  // A damaged header ("1.", "1", junk) must not be written back into a
  // header; versions are compared as digit.digit text.
  std::string v = is_digit_dot_digit(version_) ? version_ : std::string(kDefaultSaveVersion);
  // Text order equals version order here since both sides are digit.digit: "1.4" is raised to
  // "1.5", "1.7" stays.
  if (object_streams && v < kObjectStreamVersion) v = kObjectStreamVersion;
  return v;
}

std::optional<ObjectId> Document::root_id() const { return trailer_.get_reference(names::kRoot); }

std::vector<std::string> Document::warnings() const {
  std::vector<std::string> out = *warnings_;
  // The search can run out of budget after the list was built, so this warning is added to the
  // returned copy, once at most.
  if (header_index_->search_exhausted() &&
      std::find(out.begin(), out.end(), detail::kHeaderSearchBudgetSpent) == out.end()) {
    out.emplace_back(detail::kHeaderSearchBudgetSpent);
  }
  return out;
}

base::Status<Error> Document::clear_object_caches() const {
  VL_CHECK(object_cache_->clear());
  return failure_cache_->clear();
}

base::Status<Error> Document::drop_cached_objects() const {
  VL_CHECK(clear_object_caches());
  // The object stream cache is emptied only here; clear_object_caches leaves it filled.
  return object_stream_cache_->clear();
}

void Document::add_warning(std::string text) {
  // Copies the list so that other holders of the old pointer never see it change.
  auto next = std::make_shared<std::vector<std::string>>(*warnings_);
  next->push_back(std::move(text));
  warnings_ = std::move(next);
}

bool Document::is_read_only() const { return decode_limit_ < kDecodeLimit; }

bool Document::has_identity(const IdentityHandle& handle) const {
  // An expired handle locks to null, and the null test keeps it from matching a document whose own
  // token is null.
  const auto token = handle.lock();
  return token && token == identity_;
}

std::optional<crypt::Permissions> Document::permissions() const {
  // Reads the current handler, so a pending change does not alter the answer.
  if (!security_handler_) return std::nullopt;
  return security_handler_->permissions();
}

EffectiveSecurity Document::effective_security() const {
  // The flag is needed because an empty pending handler means "save without encryption" after
  // remove_security, not "unchanged".
  if (security_changed_) return {pending_security_handler_, pending_encrypt_object_};
  return {security_handler_, encrypt_object_};
}

}  // namespace vl::cos
