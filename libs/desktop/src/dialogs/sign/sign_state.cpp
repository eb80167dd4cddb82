/*
 * Holds the Sign dialog's window-free rules as plain functions over its state. SignDialog::open
 * picks the starting step from the ID list, new_id_problem judges the new-ID form, and
 * sign_options turns the filled-in state into what the engine signs with. The signing options and
 * the preview share one trimming rule, so a blank reason or location is left out of both.
 */
#include "sign_state.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "desktop/result_files.hpp"

namespace vl::desktop::sign_ui {
namespace {

constexpr std::size_t kMinPasswordChars = 6;

// Text that is blank after trimming becomes nullopt, so callers test one thing for "nothing
// entered".
std::optional<std::string> trimmed(std::string_view text) {
  const std::string_view kept = base::utf8::trim(text);
  return kept.empty() ? std::nullopt : std::optional<std::string>(kept);
}

}  // namespace

// The clamp keeps a stale or wild index inside the array: with four choices, 9 is read as 3 and
// gives "p256".
std::string_view key_id(std::size_t choice) { return kKeyChoices[std::min(choice, kKeyChoices.size() - 1)].id; }

SignDialog SignDialog::open(engine::DocumentId document, std::optional<SignaturePlacement> target,
                            std::optional<std::string> field, std::optional<std::uint8_t> certify,
                            std::span<const DigitalIdEntry> ids) {
  SignDialog dialog;
  dialog.document = document;
  dialog.target = target;
  dialog.field = std::move(field);
  dialog.certify = certify;
  dialog.selected = first_usable(ids);
  // The step goes by the list being empty, not by the selection: a list without a usable ID still
  // opens on Choose.
  dialog.step = ids.empty() ? SignStep::Configure : SignStep::Choose;
  return dialog;
}

std::optional<std::string_view> new_id_problem(const NewIdForm& form) {
  if (base::utf8::trim(form.name).empty()) return "Enter a name.";
  // Decoding first counts characters, not bytes: "ééé" is six bytes in UTF-8 but three characters,
  // so it is refused. The message below spells out the limit and must change with the constant.
  if (base::utf8::decode(form.password).size() < kMinPasswordChars) {
    return "The password must have at least 6 characters.";
  }
  if (form.password != form.confirm_password) return "The passwords do not match.";
  return std::nullopt;
}

sign::pdf::SignOptions sign_options(const SignDialog& dialog) {
  sign::pdf::SignOptions options;
  // Without a target the page and rectangle keep the defaults of SignOptions, and the field name
  // goes through either way.
  if (dialog.target) {
    options.page_index = dialog.target->page;
    const auto& r = dialog.target->rect;
    options.rect = sign::pdf::Rect{r[0], r[1], r[2], r[3]};
  }
  options.field_name = dialog.field;
  options.reason = trimmed(dialog.reason);
  options.location = trimmed(dialog.location);
  options.certification = dialog.certify;
  options.appearance = dialog.appearance;
  return options;
}

std::string signed_file_name(std::string_view document_name) {
  std::string_view stem = document_name;
  if (stem.ends_with(".pdf")) stem.remove_suffix(4);
  // Runs on what the first check left, so "plan.PDF.pdf" loses both endings and proposes
  // "plan_signed.pdf".
  if (stem.ends_with(".PDF")) stem.remove_suffix(4);
  std::string safe = files::safe_base_name(stem);
  return (safe.empty() ? std::string("document") : safe) + "_signed.pdf";
}

std::string preview_lines(const sign::SignatureAppearance& appearance, std::string_view name, std::string_view reason,
                          std::string_view location) {
  std::string lines;
  // The line break goes before every line but the first, so a part that is switched off or blank
  // leaves no empty line. With labels off, the name "A" and the reason "B" give "A", then "B".
  const auto add = [&](std::string_view label, std::string_view value) {
    if (!lines.empty()) lines += '\n';
    if (appearance.show_labels) lines += label;
    lines += value;
  };
  if (appearance.show_name) add("Digitally signed by ", name);
  if (const auto kept = trimmed(reason); appearance.show_reason && kept) add("Reason: ", *kept);
  if (const auto kept = trimmed(location); appearance.show_location && kept) add("Location: ", *kept);
  if (appearance.show_date) add("Date: ", "(the signing time)");
  return lines;
}

}  // namespace vl::desktop::sign_ui
