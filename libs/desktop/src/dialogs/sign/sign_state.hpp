// The Sign dialog's state: its three steps (choose an ID, configure a new
// or file-based ID, sign as the chosen one), the new-ID form and where the
// signature goes; and the rules that need no window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "desktop/digital_ids.hpp"
#include "engine/engine.hpp"
#include "sign/pdf_sign.hpp"

namespace vl::desktop::sign_ui {

enum class SignStep : std::uint8_t { Choose, Configure, SignAs };

// A visible signature's page and rectangle in the page's PDF space, as
// (smallest x, smallest y, largest x, largest y).
struct SignaturePlacement {
  std::uint64_t page = 0;
  std::array<double, 4> rect{};
  bool operator==(const SignaturePlacement&) const = default;
};

struct KeyChoice {
  std::string_view label;
  std::string_view id;
};
inline constexpr std::array<KeyChoice, 4> kKeyChoices = {{{"2048-bit RSA", "rsa2048"},
                                                          {"3072-bit RSA", "rsa3072"},
                                                          {"4096-bit RSA", "rsa4096"},
                                                          {"256-bit ECDSA (P-256)", "p256"}}};
// The key id of a choice; past the end: the last.
std::string_view key_id(std::size_t choice);

struct NewIdForm {
  std::string name;
  std::string organizational_unit;
  std::string organization;
  std::string email;
  std::string country;  // at most two characters
  std::string password;
  std::string confirm_password;
  std::string file_path;
  std::string file_password;
  std::size_t key_algorithm = 0;
  bool create_new = true;
};

struct SignDialog {
  engine::DocumentId document = 0;
  std::optional<SignaturePlacement> target;
  std::optional<std::string> field;
  std::optional<std::size_t> selected;
  std::string password;
  std::string reason;
  std::string location;
  NewIdForm new_id;
  std::optional<std::string> error;
  // None: an approval signature; else the certification's DocMDP level.
  std::optional<std::uint8_t> certify;
  sign::SignatureAppearance appearance;
  SignStep step = SignStep::Choose;

  // Opened over the ID list: the first usable ID chosen, and the
  // Configure step when there is none at all.
  static SignDialog open(engine::DocumentId document, std::optional<SignaturePlacement> target,
                         std::optional<std::string> field, std::optional<std::uint8_t> certify,
                         std::span<const DigitalIdEntry> ids);
  bool visible() const { return target.has_value() || field.has_value(); }
};

// Why the new-ID form can't make an ID yet, in the order it is checked
// (English); none when it can.
std::optional<std::string_view> new_id_problem(const NewIdForm& form);

// The options the engine signs with: reason and location trimmed and left
// out when blank.
sign::pdf::SignOptions sign_options(const SignDialog& dialog);

// The name the signed copy's save proposes: the document's name without a
// final ".pdf", then a final ".PDF", followed by "_signed.pdf", made safe.
std::string signed_file_name(std::string_view document_name);

// The preview's text lines beside the name block, as a visible signature
// shows them; untranslated, as the stamp itself is.
std::string preview_lines(const sign::SignatureAppearance& appearance, std::string_view name, std::string_view reason,
                          std::string_view location);

}  // namespace vl::desktop::sign_ui
