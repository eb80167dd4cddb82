// Loading a file into a document (header, cross-reference data or repair,
// catalog test, security) and making new empty documents.
#include "cos/document.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "cos/security.hpp"
#include "reading/xref_data.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kHeader = "%PDF-";
constexpr std::string_view kHeaderlessObj = " obj";
constexpr std::size_t kVersionBytes = 3;
constexpr std::string_view kMissingHeaderVersion = "1.4";
constexpr std::string_view kNewDocumentVersion = "1.7";
constexpr std::string_view kNoPageTree = "the catalog's /Pages does not lead to a page tree";
constexpr std::string_view kSealedEmbeddedFiles =
    "the embedded files are protected by a password; the rest of the document is read without it";
constexpr std::string_view kNoCatalog =
    "the object headers lead to no catalog either, so the cross-reference data is kept";

std::optional<std::size_t> find_in_prefix(base::ByteSpan bytes, std::size_t window, std::string_view needle) {
  const auto prefix = bytes.first(std::min(window, bytes.size()));
  const auto n = base::as_bytes(needle);
  const auto it = std::search(prefix.begin(), prefix.end(), n.begin(), n.end());
  if (it == prefix.end()) return std::nullopt;
  return static_cast<std::size_t>(it - prefix.begin());
}

// The bytes after "%PDF-" as text, trimmed of Unicode white space, invalid
// UTF-8 replaced.
std::string version_text(base::ByteSpan bytes) { return base::utf8::lossy(base::utf8::trim(base::as_chars(bytes))); }

// /Size minus one, as the highest number the trailer claims; negative
// values count as 0, and so does a claim past what the map holds by more
// than kNumberReach: trusted, it would leave new objects no numbers.
std::uint32_t highest_claimed(const Dictionary& trailer, std::uint32_t highest) {
  const std::int64_t size = std::max<std::int64_t>(trailer.get_i64(names::kSize).value_or(0), 0);
  if (size == 0 || size - 1 > std::int64_t{highest} + kNumberReach) return 0;
  return static_cast<std::uint32_t>(size - 1);
}

// Whether the trailer's /Root reads as a dictionary of any kind.
bool root_names_dictionary(const Document& doc) {
  const std::optional<ObjectId> root = doc.root_id();
  if (!root) return false;
  const auto read = doc.try_object(root->number);
  return read.ok() && (*read)->kind() == Object::Kind::Dictionary;
}

// Whether the catalog's /Pages reads as a dictionary, a stream's counting
// as the page tree takes it: else a file whose tree root is a stream would
// be rebuilt from object headers, which may find another tree, or none.
bool has_page_tree(const Document& doc) {
  const std::optional<ObjectId> root = doc.root_id();
  if (!root) return false;
  const Resolved<Dictionary> catalog = dictionary(doc, Resolved<Object>(doc.object(root->number)));
  if (!catalog) return false;
  const Resolved<Object> pages = resolve(doc, catalog, names::kPages);
  return pages && pages->as_dict() != nullptr;
}

}  // namespace

base::Result<Document, Error> Document::load(FileBytes bytes) {
  return load_with_limit(std::move(bytes), std::nullopt, kDecodeLimit);
}

base::Result<Document, Error> Document::load_with_password(FileBytes bytes, std::optional<std::string_view> password) {
  return load_with_limit(std::move(bytes), password, kDecodeLimit);
}

base::Result<Document, Error> Document::load_with_limit(FileBytes bytes, std::optional<std::string_view> password,
                                                        std::uint64_t decode_limit) {
  return load_unlocked(std::move(bytes), Unlock{password, nullptr}, decode_limit);
}

base::Result<Document, Error> Document::load_revision(FileBytes bytes, const Document& open) {
  return load_unlocked(std::move(bytes), Unlock{std::nullopt, open.security_handler_}, open.decode_limit_);
}

base::Result<Document, Error> Document::load_unlocked(FileBytes bytes, const Unlock& unlock,
                                                      std::uint64_t decode_limit) {
  if (!bytes) bytes = std::make_shared<const base::ReadOnlyBytes>();
  const base::ByteSpan b(*bytes);
  const auto header = find_in_prefix(b, kHeaderSearchWindow, kHeader);
  if (!header && !find_in_prefix(b, kHeaderlessObjSearchWindow, kHeaderlessObj)) {
    return base::err(Error(Error::NotPdf{}));
  }

  Document doc;
  doc.data_ = std::move(bytes);
  doc.decode_limit_ = std::min(decode_limit, kDecodeLimit);
  std::vector<std::string> warnings;
  if (header) {
    doc.header_offset_ = *header;
    const std::size_t from = *header + kHeader.size();
    doc.version_ = version_text(b.subspan(from, std::min(kVersionBytes, b.size() - from)));
  } else {
    doc.version_ = kMissingHeaderVersion;
    warnings.push_back("the %PDF- header is missing; reading the file as PDF 1.4");
  }

  bool security_done = false;
  bool catalog_valid = false;
  auto chain = doc.read_xref_chain(warnings);
  if (!chain.ok()) {
    warnings.push_back("cross-reference data unreadable (" + chain.error().fmt() + "); rebuilding from object headers");
  } else {
    doc.trailer_ = std::move(chain->trailer);
    doc.xref_ = std::make_shared<const XrefTable>(std::move(chain->map));
    doc.xref_offsets_ = std::make_shared<const std::vector<XrefOffset>>(std::move(chain->sections));
    doc.offset_base_ = chain->offset_base;
    if (const Object* encrypt = doc.trailer_.get(names::kEncrypt)) {
      VL_CHECK(doc.load_security(Object(*encrypt), unlock, warnings));
      security_done = true;
    }
    catalog_valid = doc.has_catalog();
    if (!catalog_valid && !doc.xref_->empty()) {
      warnings.push_back("cross-reference data does not lead to a valid catalog; rebuilding from object headers");
    }
  }
  if (!catalog_valid && chain.ok() && root_names_dictionary(doc)) {
    // A /Root that is some other dictionary is first repaired from the
    // object headers; when they lead nowhere either, the readable
    // cross-reference data is kept, so a file saved from such a document
    // reads back as it was written.
    Document rebuilt = doc;
    rebuilt.install_fresh_caches();
    std::vector<std::string> rebuilt_warnings = warnings;
    if (rebuilt.rebuild_xref(unlock, rebuilt_warnings).ok()) {
      doc = std::move(rebuilt);
      warnings = std::move(rebuilt_warnings);
    } else {
      warnings.emplace_back(kNoCatalog);
      catalog_valid = true;
    }
  } else if (!catalog_valid) {
    VL_CHECK(doc.rebuild_xref(unlock, warnings));
  } else if (!has_page_tree(doc)) {
    // Rows lost with a damaged section can leave a catalog whose page tree
    // is gone. The rebuilt index is taken only when it leads to one; it is
    // made on a copy with caches of its own.
    Document rebuilt = doc;
    rebuilt.install_fresh_caches();
    std::vector<std::string> rebuilt_warnings = warnings;
    rebuilt_warnings.push_back(std::string(kNoPageTree) + "; rebuilding from object headers");
    if (rebuilt.rebuild_xref(unlock, rebuilt_warnings).ok() && rebuilt.has_catalog() && has_page_tree(rebuilt)) {
      doc = std::move(rebuilt);
      warnings = std::move(rebuilt_warnings);
      catalog_valid = false;  // the security of the rebuilt trailer is opened below
    } else {
      warnings.push_back(std::string(kNoPageTree) +
                         "; the object headers lead to none either, so the cross-reference data is kept");
    }
  }
  if (!(security_done && catalog_valid)) {
    if (const Object* encrypt = doc.trailer_.get(names::kEncrypt)) {
      VL_CHECK(doc.load_security(Object(*encrypt), unlock, warnings));
    }
  }
  doc.warnings_ = std::make_shared<const std::vector<std::string>>(std::move(warnings));

  const std::uint32_t highest = doc.xref_->highest();
  const std::uint32_t top = std::max(highest, highest_claimed(doc.trailer_, highest));
  if (top == std::numeric_limits<std::uint32_t>::max()) {
    return base::err(Error::syntax("object number 4294967295 is in use; no number is left for new objects", 0));
  }
  doc.next_object_number_ = top + 1;
  return doc;
}

Document Document::new_document() {
  Document doc;
  doc.version_ = kNewDocumentVersion;
  Object pages(Dictionary::from_iter({{names::kType, Object::name(names::kPages)},
                                      {names::kKids, Object(Object::Array{})},
                                      {names::kCount, Object(0)}}));
  Object catalog(
      Dictionary::from_iter({{names::kType, Object::name(names::kCatalog)}, {names::kPages, Object(ObjectId{1, 0})}}));
  // A new document has numbers to spare: adding cannot fail here.
  (void)doc.add_object(std::move(pages));
  (void)doc.add_object(std::move(catalog));
  doc.trailer_.set(names::kRoot, Object(ObjectId{2, 0}));
  return doc;
}

bool Document::has_catalog() const {
  const auto root = root_id();
  if (!root) return false;
  auto read = try_object(root->number);
  if (!read.ok() || (*read)->kind() != Object::Kind::Dictionary) return false;
  const Dictionary& dict = *(*read)->as_dict();
  const Object* type = dict.get(names::kType);
  return (type && type->is_name(names::kCatalog)) || dict.contains_key(names::kPages);
}

base::Status<Error> Document::load_security(const Object& encrypt, const Unlock& unlock,
                                            std::vector<std::string>& warnings) {
  identity_ = std::make_shared<const IdentityToken>();
  // After a repair this runs a second time: the /Encrypt dictionary must be
  // read as stored, not through the handler set up before the repair.
  auto previous = std::exchange(security_handler_, nullptr);
  const auto previous_number = std::exchange(encrypt_object_, std::nullopt);
  if (previous) install_fresh_caches();
  std::optional<Dictionary> dict;
  std::optional<std::uint32_t> number;
  if (const auto id = encrypt.as_reference()) {
    const ObjectPtr held = object(id->number);  // kept while read: the cache may drop it
    if (const Dictionary* d = held->as_dict()) dict = *d;
    number = id->number;
  } else if (encrypt.kind() == Object::Kind::Dictionary) {
    dict = *encrypt.as_dict();
  }
  if (!dict) {
    warnings.push_back("the trailer names an /Encrypt dictionary that does not exist; reading the file as unencrypted");
    trailer_.remove(names::kEncrypt);
    security_handler_ = std::move(previous);
    encrypt_object_ = previous_number;
    if (security_handler_) install_fresh_caches();
    return base::ok_status<Error>();
  }
  const crypt::EncryptionDictionary params = security::read_encryption_dictionary(*this, *dict);
  base::ByteSpan file_id;
  if (const Object::Array* id = trailer_.get_array(names::kID); id && !id->empty()) {
    if (const PdfString* first = id->front().as_string()) file_id = first->bytes;
  }
  auto handler = crypt::SecurityHandler::open(params, file_id, unlock.password);
  if (!handler.ok() && unlock.known && handler.error().kind == crypt::Error::Kind::IncorrectPassword) {
    if (unlock.known->dictionary() == params && params.r >= 5) {
      // Revisions 5 and 6 keep one file key whatever the /ID says.
      handler = *unlock.known;
    } else if (const auto user = unlock.known->user_password()) {
      // Earlier revisions' keys depend on the /ID, so they are made anew.
      handler = crypt::SecurityHandler::open(params, file_id, base::as_chars(*user));
    }
  }
  if (!handler.ok()) {
    // The handler's messages never carry the password or a key.
    if (handler.error().kind != crypt::Error::Kind::IncorrectPassword) {
      return base::err(Error(Error::UnsupportedSecurity{handler.error().fmt()}));
    }
    if (unlock.password) return base::err(Error(Error::WrongPassword{}));
    return base::err(Error(Error::PasswordRequired{}));
  }
  security_handler_ = std::make_shared<const crypt::SecurityHandler>(std::move(handler).value());
  encrypt_object_ = number;
  if (!security_handler_->key_known()) warnings.emplace_back(kSealedEmbeddedFiles);
  // Nothing parsed before the key was known may be handed out.
  install_fresh_caches();
  return base::ok_status<Error>();
}

}  // namespace vl::cos
