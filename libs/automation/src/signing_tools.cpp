// The digital signature tools: validating an open document's signatures,
// making a self-signed digital ID, listing the certificate store, signing
// and choosing the trusted certificates. Passwords are handed to the
// PKCS #12 reader and writer only: never into a result, a message or the
// log.
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "certificate_records.hpp"
#include "conventions.hpp"
#include "handlers.hpp"
#include "output_files.hpp"
#include "sign/certificate_file.hpp"
#include "sign/digital_id.hpp"
#include "sign/store.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using signing::certificate_record;
using signing::signature_record;

// Digital ID and certificate files are small; anything larger is no ID.
constexpr std::uintmax_t kMaxIdFileMiB = 1;
// Counted in characters, not bytes, by scalar_count. The message in sign_id_create gives the 6 as
// text, so both change together.
constexpr std::size_t kMinPasswordChars = 6;
// How long a new ID is valid, in years: the value when none is given, and below it the upper limit
// a larger request is cut down to.
constexpr std::int64_t kDefaultYears = 5;
constexpr std::int64_t kMaxYears = 50;
// The narrowest and lowest signature box that still shows anything.
constexpr double kMinSignatureSide = 4;

std::string path_text(const fs::path& path) { return base::utf8::lossy(path.string()); }

// Counts the characters of UTF-8 text by skipping continuation bytes, whose top two bits are 10.
// "é" is the bytes C3 and A9: C3 is counted, A9 masked with C0 gives 80 and is not, so the result
// is 1.
std::size_t scalar_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Folds ASCII letters alone, whatever the locale, on its own copy of the text. The suffix is
// compared as it is and must be given in lower case.
bool ends_with_lower(std::string text, std::string_view suffix) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text.ends_with(suffix);
}

// A PKCS #12 file opened with the password; a wrong password gives
// bad_password when set, else the library's own text.
ToolRead<sign::Identity> open_id_file(const Session& session, const fs::path& path, std::string_view password,
                                      std::optional<std::string_view> bad_password) {
  // Read through the session with the size limit, so a huge file named by mistake is refused
  // instead of being parsed.
  VL_TRY(const engine::FileBytes bytes, read_bounded_file(session, path, kMaxIdFileMiB));
  auto identity = sign::digital_id::open(*bytes, password, path_text(path));
  if (identity.ok()) return std::move(identity).value();
  if (bad_password && identity.error().is<sign::Error::BadPassword>()) {
    return base::err(ToolError::msg(std::string(*bad_password)));
  }
  return base::err(ToolError::msg(identity.error().fmt()));
}

// The `id` argument as a loaded identity: a keychain reference (refused in
// this build), a certificate store reference, or a PKCS #12 file.
ToolRead<sign::Identity> load_identity(const Session& session, const Json& args) {
  // The prefixes are tested before the text is taken for a path, so a store reference never
  // reaches resolve_path.
  VL_TRY(const std::string_view id, args::req_str(args, "id"));
  if (id.starts_with("keychain:")) {
    return base::err(ToolError::msg(std::string(id) + ": Keychain identities are only available on macOS"));
  }
  if (id.starts_with("windows:")) {
    // The whole reference, prefix included, is passed on to pick the identity from the system
    // store. No password is read on this way.
    auto identity = sign::windows::list_store_identities(*sign::windows::system_store(), id);
    if (!identity.ok()) return base::err(ToolError::msg(identity.error().fmt()));
    return std::move(identity).value();
  }
  // False for allow_missing: an ID file has to exist, and with a root set it has to lie inside it.
  VL_TRY(const fs::path path, session.resolve_path(id, false));
  VL_TRY(const auto password, args::opt_str(args, "password"));
  return open_id_file(session, path, password.value_or(""), "the digital ID password is incorrect");
}

// Three cases: no argument gives an empty optional, an ordinary signature that certifies nothing;
// a level may be named; or it may be the number itself. Whatever else is given is an error.
ToolRead<std::optional<std::uint8_t>> certify_arg(const Json& args) {
  const Json* value = args::get(args, "certify");
  if (value == nullptr) return std::optional<std::uint8_t>();
  if (value->is_string()) {
    constexpr std::array<std::string_view, 3> kLevels = {"no_changes", "form_fill", "comments"};
    const std::string text = value->get<std::string>();
    const auto* found = std::find(kLevels.begin(), kLevels.end(), text);
    if (found == kLevels.end()) {
      return base::err(ToolError::invalid_argument("unknown certify level " + automation::quoted(text) +
                                                   " (no_changes, form_fill, comments)"));
    }
    // The position in kLevels plus one is the level, so "form_fill" at position 1 gives 2, the
    // same as the number 2. The order of the names is therefore fixed.
    return std::optional<std::uint8_t>(static_cast<std::uint8_t>(found - kLevels.begin() + 1));
  }
  // The type is tested first, so the conversions after it see an integer. A value written as 2.0
  // is a floating-point number in JSON and is refused.
  if (value->is_number_integer() && value->get<std::int64_t>() >= 1 && value->get<std::int64_t>() <= 3) {
    return std::optional<std::uint8_t>(static_cast<std::uint8_t>(value->get<std::int64_t>()));
  }
  return base::err(ToolError::invalid_argument("certify must be 1, 2 or 3"));
}

// The certificates of one trusted-certificate file.
ToolRead<std::vector<sign::x509::Certificate>> trusted_file(const Session& session, const Json& args,
                                                            const std::string& path_arg) {
  VL_TRY(const fs::path path, session.resolve_path(path_arg, false));
  // The name decides how the file is read, in either letter case: "ID.PFX" is opened as PKCS #12,
  // other names go to the certificate parser.
  if (ends_with_lower(path_text(path), ".p12") || ends_with_lower(path_text(path), ".pfx")) {
    // There is one password argument for the whole call, so the PKCS #12 files listed together
    // must share it. With nullopt, a wrong one is reported in the library's own words, which
    // load_identity replaces.
    VL_TRY(const auto password, args::opt_str(args, "password"));
    VL_TRY(sign::Identity identity, open_id_file(session, path, password.value_or(""), std::nullopt));
    // The identity's own certificate goes first and its chain follows. Nothing else is taken out
    // of the identity, which ends with this block.
    std::vector<sign::x509::Certificate> certificates{std::move(identity.certificate)};
    for (sign::x509::Certificate& c : identity.chain) certificates.push_back(std::move(c));
    return certificates;
  }
  VL_TRY(const engine::FileBytes bytes, read_bounded_file(session, path, kMaxIdFileMiB));
  auto certificates = sign::x509::parse_certificates(*bytes);
  if (!certificates.ok()) return base::err(ToolError::msg(certificates.error().fmt()));
  return std::move(certificates).value();
}

}  // namespace

// Records the signature fields, signed or not, but counts and judges the signed ones. One valid
// signature and one empty field give a count of 2, signed 1 and all_valid true.
JsonResult sign_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  Json records = Json::array();
  std::size_t signed_count = 0;
  bool all_valid = true;
  if (const auto& signatures = document->signatures()) {
    for (const sign::pdf::SignatureInfo& info : *signatures) {
      records.push_back(signature_record(info, *document));
      if (!info.is_signed) continue;
      ++signed_count;
      all_valid = all_valid && info.status == sign::pdf::SignatureStatus::Valid;
    }
  }
  // The entries of a braced list are evaluated in order, so the size is read before the records
  // are moved out. The signed_count test keeps a document without signatures from being called
  // valid, since all_valid starts as true.
  return Json{{"count", records.size()},
              {"signed", signed_count},
              {"all_valid", signed_count > 0 && all_valid},
              {"signatures", std::move(records)}};
}

// Checks the arguments, the output path included, before making a key, so a refused call costs no
// key generation and leaves no file.
JsonResult sign_id_create(Session& session, const Json& args) {
  VL_TRY(const std::string_view name_arg, args::req_str(args, "name"));
  // Trimmed before the test for emptiness, so a name of spaces alone is refused.
  const std::string name(base::utf8::trim(name_arg));
  if (name.empty()) return base::err(ToolError::invalid_argument("name must not be empty"));
  VL_TRY(const std::string_view password, args::req_str(args, "password"));
  if (scalar_count(password) < kMinPasswordChars) {
    return base::err(ToolError::invalid_argument("the password must have at least 6 characters"));
  }
  VL_TRY(const std::string_view path_arg, args::req_str(args, "path"));
  VL_TRY(const fs::path path, new_output_path(session, args, path_arg));
  VL_TRY(const auto key_arg, args::opt_str(args, "key"));
  const std::string_view key_kind = key_arg.value_or("rsa2048");
  if (!sign::digital_id::known_key(key_kind)) {
    return base::err(ToolError::invalid_argument("unknown key " + automation::quoted(key_kind) +
                                                 " (rsa2048, rsa3072, rsa4096, p256)"));
  }
  // Each text sits at the index of its name in kParts and is passed to build in that order.
  // Reordering the names alone would put a text under the wrong part of the subject. Parts left
  // out become empty texts.
  std::array<std::string_view, 4> parts;
  constexpr std::array<std::string_view, 4> kParts = {"unit", "organization", "email", "country"};
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    VL_TRY(const auto value, args::opt_str(args, kParts[i]));
    parts[i] = base::utf8::trim(value.value_or(""));
  }
  const sign::x509::Name subject = sign::x509::Name::build(name, parts[0], parts[1], parts[2], parts[3]);
  VL_TRY(const auto years, args::opt_int(args, "years"));
  // Out-of-range years are pulled to the nearest limit rather than refused: 0 becomes 1, 80
  // becomes 50, and none given is 5. The clamp also makes the cast to an unsigned type hold.
  const auto validity =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(years.value_or(kDefaultYears), 1, kMaxYears));
  const std::int64_t now = session.engine().now_seconds().value_or(0);
  auto made = sign::digital_id::create(key_kind, subject, sign::der::Time::from_unix(now), validity, name, password);
  if (!made.ok()) return base::err(ToolError::msg(made.error().fmt()));
  Json record = certificate_record(made.value().certificate);
  // A reference, so made must stay alive until the file is written.
  const base::ByteVec& image = made.value().file;
  // The file holds the private key: readable by its owner only.
  VL_CHECK(write_output_file(session, path, image, platform::staging::Access::OwnerOnly));
  return Json{{"path", path_text(path)}, {"certificate", std::move(record)}};
}

// Identities the store holds but cannot offer for signing are listed apart, under "unusable", and
// are not part of the count. The size is read before ids is moved, as in sign_list.
JsonResult sign_windows_ids(Session&, const Json&) {
  auto listing = sign::windows::list_identities(*sign::windows::system_store());
  if (!listing.ok()) return base::err(ToolError::msg(listing.error().fmt()));
  Json ids = Json::array();
  for (const sign::Identity& identity : listing.value().identities) ids.push_back(signing::windows_id_record(identity));
  Json unusable = Json::array();
  for (const auto& entry : listing.value().unavailable) unusable.push_back(signing::unusable_id_record(entry));
  return Json{{"count", ids.size()}, {"ids", std::move(ids)}, {"unusable", std::move(unusable)}};
}

// No keychain in this build: nothing to list.
JsonResult sign_keychain_ids(Session&, const Json&) { return Json{{"count", 0}, {"ids", Json::array()}}; }

// Loads the identity, gathers the options, has the engine sign, writes the file and then tells the
// engine that the document now stands for that file. The identity comes first, so a wrong password
// is reported before page, rectangle or output path are looked at.
JsonResult sign_document(Session& session, const Json& args) {
  VL_TRY(const sign::Identity identity, load_identity(session, args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  sign::pdf::SignOptions options;
  VL_TRY(const auto field, args::opt_str(args, "field"));
  if (field) options.field_name = std::string(*field);
  VL_TRY(const auto page, args::opt_int(args, "page"));
  const std::size_t page_count = document->view().pages.size();
  // The first test keeps zero and negative numbers away from the cast. Page 3 of 5 passes and
  // becomes index 2 below.
  if (page && (*page < 1 || static_cast<std::uint64_t>(*page) > page_count)) {
    return base::err(ToolError::invalid_argument("page " + std::to_string(*page) + " does not exist"));
  }
  options.page_index = page ? static_cast<std::uint64_t>(*page - 1) : 0;
  VL_TRY(const auto rect, args::opt_list(args, "rect", 4));
  // Without a page argument the index is 0, which a document with no pages does not have; the
  // comparison keeps the lookup of the page within the list.
  if (rect && options.page_index < page_count) {
    const conventions::Rect r = conventions::to_pdf_rect(document->view().pages[options.page_index],
                                                         {(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]});
    // Checked after the conversion, in the page's own units: a box 3 wide is refused, one of 4 by
    // 4 passes. A negative difference also falls below the limit.
    if (r[2] - r[0] < kMinSignatureSide || r[3] - r[1] < kMinSignatureSide) {
      return base::err(ToolError::invalid_argument("the signature rectangle is too small"));
    }
    options.rect = sign::pdf::Rect{r[0], r[1], r[2], r[3]};
  }
  // Read before the output path and before any signing, so an unknown level ends the call with
  // nothing written.
  VL_TRY(options.certification, certify_arg(args));
  VL_TRY(const std::string_view out_arg, args::req_str(args, "out"));
  VL_TRY(const fs::path out, new_output_path(session, args, out_arg));
  // Pairs an argument name with the option it fills, so one loop serves all three. The pointers
  // lead into options and are used up before options is moved into the engine.
  const std::pair<const char*, std::optional<std::string>*> texts[] = {
      {"reason", &options.reason}, {"location", &options.location}, {"contact", &options.contact_info}};
  for (const auto& [name, slot] : texts) {
    VL_TRY(const auto value, args::opt_str(args, name));
    if (value) *slot = std::string(*value);
  }

  engine::Engine& engine = session.engine();
  // Gives the signed file in parts without writing it. The open document is not marked as signed
  // until mark_signed below.
  auto signed_file = engine.sign_document_parts(id, identity, std::move(options));
  if (!signed_file.ok()) return base::err(ToolError::from_error(signed_file.error()));
  const engine::SignedParts& parts = signed_file.value();
  // Must come before mark_signed: if the write fails, the call returns here and the engine has not
  // been told of a file that does not exist.
  VL_CHECK(write_output_file(session, out, parts.file.spans()));
  // Read back as every opened file is (mapped), rather than kept joined in
  // memory beside the session's file it begins with.
  auto written = read_input_file(session, out);
  const std::uint64_t size = parts.file.size();
  // Failing to read the file back is not an error by itself: null is passed in place of the bytes,
  // and the parts, still held by signed_file, go along in either case.
  if (auto reopened = engine.mark_signed(id, parts, written.ok() ? std::move(written).value() : nullptr, out);
      !reopened.ok()) {
    return base::err(ToolError::from_error(reopened.error()));
  }
  // Not looked up again, which would read the whole view of the signed
  // file: its signatures are listed, and the pages' geometry the record
  // places the rectangle on is what signing left as it was.
  Json newest = nullptr;
  // The new signature is found by its revision, not by its place in the list, whose order need not
  // follow time. Of revisions 1, 3 and 2 the second entry is taken; unsigned fields are passed
  // over. The record stays null if there is none.
  if (const auto& signatures = document->signatures()) {
    const sign::pdf::SignatureInfo* last = nullptr;
    for (const sign::pdf::SignatureInfo& info : *signatures) {
      if (info.is_signed && (last == nullptr || info.revision > last->revision)) last = &info;
    }
    if (last != nullptr) newest = signature_record(*last, *document);
  }
  return Json{{"path", path_text(out)}, {"bytes", size}, {"signature", std::move(newest)}};
}

// Adds certificates to the trusted list, optionally clearing it, and answers with the list as it
// then stands. Without paths nothing is added, so a call with no arguments serves to look at the
// list.
JsonResult sign_trust(Session& session, const Json& args) {
  VL_TRY(const auto clear, args::opt_bool(args, "clear"));
  std::vector<std::string> paths;
  if (const Json* value = args::get(args, "paths")) {
    if (!value->is_array()) return base::err(ToolError::invalid_argument("paths must be an array"));
    for (const Json& item : *value) {
      if (!item.is_string()) return base::err(ToolError::invalid_argument("paths must be strings"));
      paths.push_back(item.get<std::string>());
    }
  }
  // Every file is read before the list changes, so a bad one changes nothing.
  std::vector<sign::x509::Certificate> added;
  // A file can give several certificates, and all of them are collected in the order of the paths.
  // Repeats are not filtered here.
  for (const std::string& path : paths) {
    VL_TRY(std::vector<sign::x509::Certificate> certificates, trusted_file(session, args, path));
    std::move(certificates.begin(), certificates.end(), std::back_inserter(added));
  }
  engine::Engine& engine = session.engine();
  // The additions and the clear flag go to the engine in one call, after the last point where a
  // bad file could end the tool.
  engine.trust_certificates(std::move(added), clear.value_or(false));
  Json trusted = Json::array();
  // Read back from the engine, so the answer also covers certificates trusted by earlier calls
  // that are still in the list.
  for (const sign::x509::Certificate& c : *engine.trusted_certificates()) trusted.push_back(certificate_record(c));
  return Json{{"trusted", std::move(trusted)}};
}

}  // namespace vl::automation
