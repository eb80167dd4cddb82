// The read-only questions a session answers for the front ends.
#include <cmath>

#include "cos/names.hpp"
#include "engine/session.hpp"
#include "engine/text.hpp"
#include "engine/xfa_scripts.hpp"
#include "forms/read_fields.hpp"
#include "organize/info.hpp"
#include "organize/view.hpp"
#include "preflight/check.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::engine {
namespace {

namespace names = cos::names;

// Gives the label shown for the encryption method. Versions 1 to 3 are told apart by key length,
// counted in bytes: 5 bytes make 40 bits, and anything longer gets the 128-bit label. Other
// versions are judged by their crypt filters.
std::string method_text(const crypt::SecurityHandler& handler) {
  const crypt::EncryptionDictionary& dict = handler.dictionary();
  if (dict.v >= 1 && dict.v <= 3) return handler.key_length() * 8 <= 40 ? "RC4, 40-bit" : "RC4, 128-bit";
  for (const crypt::CryptFilter& filter : dict.crypt_filters) {
    // Only the filter applied to streams decides the label. If it is missing, or its method is
    // None, the loop runs out and the last return applies.
    if (filter.name != dict.stream_filter) continue;
    switch (filter.method) {
      case crypt::CryptMethod::V2: return "RC4, 128-bit";
      case crypt::CryptMethod::AesV2: return "AES, 128-bit";
      case crypt::CryptMethod::AesV3: return "AES, 256-bit";
      case crypt::CryptMethod::None: break;
    }
  }
  return "Attachments only";
}

}  // namespace

// Nothing comes back for a document that wasn't parsed, so callers can't read an empty result as
// "no limits" without a check of their own.
std::optional<crypt::Permissions> Document::permissions() const {
  if (!parsed_) return std::nullopt;
  return parsed_->document.permissions();
}

// True only if there are unsaved changes in the document itself and either a full save is required
// or the security has changed.
bool Document::save_rewrites_file() const {
  if (!parsed_ || !changed()) return false;
  const cos::Document& document = parsed_->document;
  return document.has_changes() && (document.full_save_required() || document.security_changed());
}

// Missing permissions mean no limits, but they are also missing when nothing was parsed. The
// is_readable() test keeps that second case from counting as allowed; the similar checks below
// work the same way.
bool Document::can_change_pages() const {
  const auto p = permissions();
  return is_readable() && (!p || p->can_assemble());
}

bool Document::can_edit_content() const {
  const auto p = permissions();
  return is_readable() && (!p || p->can_modify());
}

bool Document::can_comment() const {
  const auto p = permissions();
  return is_readable() && (!p || p->can_annotate());
}

bool Document::can_fill_forms() const {
  const auto p = permissions();
  return is_readable() && (!p || p->can_fill_forms());
}

bool Document::has_full_permissions() const {
  const auto p = permissions();
  return is_readable() && (!p || has_full_access(*p));
}

// This check doesn't ask is_readable(): with no permissions to consult, the answer is yes.
bool Document::can_print() const {
  const auto p = permissions();
  return !p || p->can_print();
}

std::vector<std::string> Document::load_warnings() const {
  if (!parsed_) return {};
  return parsed_->document.warnings();
}

std::optional<std::string> Document::info_entry(std::string_view key) const {
  if (!parsed_) return std::nullopt;
  return organize::info_text(parsed_->document, key);
}

// A failure to read the boxes and an unparsed document look alike to the caller, and the error
// text is dropped.
std::optional<std::vector<organize::boxes::PageBoxes>> Document::page_boxes() const {
  if (!parsed_) return std::nullopt;
  auto boxes = organize::boxes::page_boxes(parsed_->document);
  if (!boxes.ok()) return std::nullopt;
  return std::move(boxes).value();
}

std::optional<organize::view::InitialView> Document::initial_view() const {
  if (!parsed_) return std::nullopt;
  return organize::view::read_initial_view(parsed_->document);
}

std::vector<redact::sanitize::CategoryCount> Document::hidden_information() const {
  if (!parsed_) return {};
  return redact::sanitize::scan_hidden_information(parsed_->document);
}

// The index counts within view_.attachments, and the content is extracted from source_bytes_ with
// the session's password, not from the parsed document.
base::Result<base::ByteVec, std::string> Document::attachment_bytes(std::size_t index) const {
  if (index >= view_.attachments.size()) return base::err(std::string("no such attachment"));
  return render::inspect::extract_attachment(source_bytes_, password_, view_.attachments[index]);
}

std::optional<a11y::Report> Document::check_accessibility(const a11y::CheckOptions& options) const {
  if (!parsed_) return std::nullopt;
  return a11y::check(parsed_->document, options);
}

std::vector<a11y::alt::Figure> Document::figure_elements() const {
  if (!parsed_) return {};
  return a11y::alt::figures(parsed_->document);
}

std::vector<forms::scripting::DocumentScript> Document::document_scripts() const {
  if (!parsed_) return {};
  return forms::scripting::document_scripts(parsed_->document);
}

// Copies the whole list; field_list() shares it instead.
std::vector<forms::Field> Document::fields() const { return *field_list(); }

// The list is cached for one revision_ and rebuilt at the first call after that number changes. A
// rebuild replaces the pointer and leaves the old vector alone, so a list already handed out stays
// valid and keeps its old content.
std::shared_ptr<const std::vector<forms::Field>> Document::field_list() const {
  if (field_list_ && field_list_revision_ == revision_) return field_list_;
  std::vector<forms::Field> fields;
  if (parsed_) {
    fields = forms::read_fields(parsed_->document);
    // This has to happen before the list is wrapped as const below.
    if (xfa_scripts_) xfa::mark_click_buttons(parsed_->document, xfa_scripts_->form, fields);
  }
  field_list_ = std::make_shared<const std::vector<forms::Field>>(std::move(fields));
  field_list_revision_ = revision_;
  return field_list_;
}

std::vector<preflight::Finding> Document::preflight(preflight::PdfaLevel level) const {
  if (!parsed_) return {};
  return preflight::preflight_check(parsed_->document, level);
}

std::optional<preflight::PdfaId> Document::pdfa_status() const {
  if (!parsed_) return std::nullopt;
  return preflight::pdfa_status(parsed_->document);
}

std::optional<preflight::Conformance> Document::pdfa_conformance() const {
  if (!parsed_) return std::nullopt;
  return preflight::conformance(parsed_->document);
}

std::optional<std::string> Document::undo_label() const {
  // The emptiness test must come before back(), which is undefined on an empty container. The last
  // entry is the one whose label is shown.
  if (!parsed_ || parsed_->undo.empty()) return std::nullopt;
  return parsed_->undo.back().label;
}

std::optional<std::string> Document::redo_label() const {
  if (!parsed_ || parsed_->redo.empty()) return std::nullopt;
  return parsed_->redo.back().label;
}

// The stored title is used only if the document asks for it and it is present, not empty and no
// placeholder. In every other case the session's name is shown.
std::string Document::display_title() const {
  if (parsed_ && organize::view::display_doc_title(parsed_->document)) {
    const auto title = organize::info_text(parsed_->document, names::kTitle);
    if (title && !title->empty() && !is_placeholder_title(*title)) return *title;
  }
  return name_;
}

std::optional<SecurityInfo> Document::security() const {
  if (!parsed_) return std::nullopt;
  const cos::Document& doc = parsed_->document;
  const auto handler = doc.effective_security_handler();
  if (!handler) return std::nullopt;
  SecurityInfo info;
  info.method = method_text(*handler);
  info.permissions = handler->permissions();
  if (doc.security_changed()) {
    // Once the security has changed, full access is no longer reported, and opened_as_owner is
    // left at its default. Without a change, full access is what shows that the document was
    // opened as owner.
    info.permissions.full_access = false;
    info.security_changed = true;
  } else {
    info.opened_as_owner = info.permissions.full_access;
  }
  return info;
}

// Turns a move on the displayed page, with y pointing down, into one in page box units, with y
// pointing up. The move is first made a fraction of the displayed size, then turned back by the
// rotation, then scaled by the box. With a 600 by 800 box shown at rotation 90 as 800 by 600, a
// move of 80 to the right gives fx = 0.1, v = -0.1 and so (0, 80): up the unrotated page.
base::Result<std::pair<double, double>, std::string> Document::page_displacement(std::size_t page, double dx,
                                                                                 double dy) const {
  if (page >= view_.pages.size()) return base::err(std::string("the page no longer exists"));
  const render::inspect::PageGeometry& g = view_.pages[page];
  // The lower bound keeps a page of zero width or height from causing a division by zero.
  const double fx = dx / std::max<double>(g.width, 0.001);
  const double fy = dy / std::max<double>(g.height, 0.001);
  double u = fx;
  double v = fy;
  switch (g.rotation) {
    case 90:
      u = fy;
      v = -fx;
      break;
    case 180:
      u = -fx;
      v = -fy;
      break;
    case 270:
      u = -fy;
      v = fx;
      break;
    default: break;
  }
  const double x = u * (g.page_box.x1 - g.page_box.x0);
  const double y = -v * (g.page_box.y1 - g.page_box.y0);
  // Tested on the result, so infinite or NaN input is caught here too, along with overflow in the
  // scaling.
  if (!std::isfinite(x) || !std::isfinite(y) || (x == 0 && y == 0)) {
    return base::err(std::string("the move must be finite and non-zero"));
  }
  return std::pair{x, y};
}

// Keeps the order of the candidates, and any duplicates. Indexes start at 0, so from 0, 1, 2, 3
// subset 1 keeps 1 and 3, the second and fourth pages, and subset 2 keeps 0 and 2. Other values of
// subset or orientation filter nothing.
std::vector<std::size_t> filter_page_indices(const Document& session, const std::vector<std::size_t>& candidates,
                                             std::uint8_t subset, std::uint8_t orientation) {
  std::vector<std::size_t> out;
  const auto& pages = session.view().pages;
  for (std::size_t i : candidates) {
    if (subset == 1 && i % 2 != 1) continue;
    if (subset == 2 && i % 2 != 0) continue;
    // Must come before pages[i] is read; candidates past the end are dropped silently.
    if (i >= pages.size()) continue;
    // A square page is not landscape, so orientation 1 drops it and orientation 2 keeps it.
    const bool landscape = pages[i].width > pages[i].height;
    if (orientation == 1 && !landscape) continue;
    if (orientation == 2 && landscape) continue;
    out.push_back(i);
  }
  return out;
}

const std::vector<render::inspect::FontInfo>& Document::fonts() const {
  FontList& list = *font_list_;
  // The file is opened for its fonts at the first call only, and simultaneous callers wait for
  // that one read. The catch matters here: an exception leaving call_once would leave the flag
  // unset, and the next call would read again.
  std::call_once(list.read, [&] {
    try {
      auto opened = render::inspect::open_view(source_bytes_, password_);
      if (opened.ok()) list.fonts = std::move(opened->document.fonts);
    } catch (...) {
      // No fonts are listed, as at an opening whose inspection failed.
    }
  });
  return list.fonts;
}

}  // namespace vl::engine
