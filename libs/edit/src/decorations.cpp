/*
 * Builds the content operators of page decorations, adds and removes their streams, and reports
 * which kinds a document holds. The label from kind_name ties this together: append_decoration
 * stores content under it, while remove_decorations and decoration_kinds compare it with what
 * content_marker reads from each content entry. A decoration's content starts with
 * begin_decoration, goes on with operators such as those of fill_color_op and text_line_op, and
 * has to be closed by whoever builds it. Removal also drops the wrap entries once no labelled
 * entry follows the last of them.
 */
#include "edit/decorations.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "fonts/standard_text.hpp"

namespace vl::edit {
namespace {

// The kinds decoration_kinds looks for. A kind missing here would go unreported, though it could
// still be added and removed.
constexpr DecorationKind kKinds[] = {DecorationKind::HeaderFooter, DecorationKind::Watermark,
                                     DecorationKind::Background};

// Limited to 0..1, with NaN written as 0 because clamp would let it through.
std::string component(double value) {
  return content::format_number(std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0));
}

// The list with the kind's entries taken out and the bracketing dropped
// when no labelled entry follows its last stream; how many were taken.
std::size_t drop_kind(const cos::Document& document, std::vector<cos::Object>& list, std::string_view name) {
  std::vector<cos::Object> kept;
  // Grows in step with kept, so labels[i] always describes kept[i]; the unwrapping below depends
  // on it.
  std::vector<std::optional<std::string>> labels;
  std::size_t dropped = 0;
  for (cos::Object& entry : list) {
    // Read before the entry is moved into kept, which leaves the old one without its value.
    std::optional<std::string> label = content_marker(document, entry);
    if (label == name) {
      ++dropped;
      continue;
    }
    kept.push_back(std::move(entry));
    labels.push_back(std::move(label));
  }
  // Searched from the back, so the range from rbegin to last_wrap is what follows the last wrap
  // entry. Taking the watermark out of [wrap, page, wrap, watermark] leaves nothing labelled
  // there, and the list shrinks to [page]. A header after the watermark would keep both wraps.
  const auto last_wrap = std::find(labels.rbegin(), labels.rend(), std::optional<std::string>(kWrapLabel));
  if (last_wrap != labels.rend()) {
    const bool labelled_after = std::any_of(labels.rbegin(), last_wrap, [](const std::optional<std::string>& label) {
      return label && *label != kWrapLabel;
    });
    if (!labelled_after) {
      std::vector<cos::Object> unwrapped;
      for (std::size_t i = 0; i < kept.size(); ++i) {
        if (labels[i] != kWrapLabel) unwrapped.push_back(std::move(kept[i]));
      }
      kept = std::move(unwrapped);
    }
  }
  list = std::move(kept);
  return dropped;
}

}  // namespace

// These names are stored in documents, so changing one would leave decorations already written
// under the old name unrecognised.
std::string_view kind_name(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Watermark: return "Watermark";
    case DecorationKind::Background: return "Background";
    case DecorationKind::HeaderFooter: break;
  }
  return "HeaderFooter";
}

// Leaves a saved graphics state and a marked-content section open: the content must end with EMC
// and then Q. All that is drawn in between is placed through display. subtype is written as it
// stands and must already be valid as a name.
std::string begin_decoration(DecorationKind kind, std::string_view subtype, const content::Matrix& display) {
  std::string out = "q\n/Artifact <</Type /Pagination /Subtype /";
  out += subtype;
  out += " /VLMark /";
  out += kind_name(kind);
  out += ">> BDC\n";
  for (const double v : {display.a, display.b, display.c, display.d, display.e, display.f}) {
    content::append_number(out, v);
    out += ' ';
  }
  out += "cm\n";
  return out;
}

// Ends without a space or line break, unlike text_line_op, so a separator must follow.
std::string fill_color_op(double r, double g, double b) {
  return component(r) + " " + component(g) + " " + component(b) + " rg";
}

// Tm sets the position outright, so a line does not depend on the one before it. The result
// belongs between BT and ET, with a font chosen whose encoding is WinAnsi.
std::string text_line_op(double x, double y, std::string_view text) {
  std::string out = "1 0 0 1 " + content::format_number(x) + " " + content::format_number(y) + " Tm ";
  const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(text));
  out.append(literal.begin(), literal.end());
  out += " Tj\n";
  return out;
}

Status append_decoration(cos::Document& document, const model::Page& page, DecorationKind kind, base::ByteSpan content,
                         bool underneath) {
  return append_page_content(document, page, kind_name(kind), content, underneath);
}

base::Result<std::size_t, Error> remove_decorations(cos::Document& document, std::span<const std::uint64_t> pages,
                                                    DecorationKind kind) {
  const std::vector<model::Page> all = model::pages(document);
  // All page numbers are checked before the first change.
  VL_CHECK(check_pages(pages, all.size()));
  std::size_t total = 0;
  for (const std::uint64_t index : pages) {
    // The pages in all were read before any change, so each is read anew. A page listed twice then
    // shows its shortened list and adds nothing to the total the second time.
    const model::Page page = refreshed_page(document, all[index]);
    VL_TRY(std::vector<cos::Object> list, page_content_list(document, page));
    const std::size_t before = list.size();
    total += drop_kind(document, list, kind_name(kind));
    // Sizes are compared, not the count taken, because drop_kind can drop wrap entries even where
    // it finds none of the kind.
    if (list.size() < before) {
      VL_CHECK(document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& dict) {
        dict.set(cos::names::kContents, std::move(list));
      }));
    }
  }
  return total;
}

// Each kind is listed once, in the order in which it first appears in the document.
std::vector<DecorationKind> decoration_kinds(const cos::Document& document) {
  std::vector<DecorationKind> found;
  for (const model::Page& page : model::pages(document)) {
    const std::shared_ptr<const cos::Object> page_object = document.object(page.id.number);
    const cos::Dictionary* dict = page_object->as_dict();
    if (dict == nullptr) continue;
    const cos::Resolved<cos::Object> contents =
        cos::resolve(document, cos::Resolved<cos::Dictionary>(*dict), cos::names::kContents);
    const std::span<const cos::Object> entries = contents->as_array() != nullptr
                                                     ? std::span<const cos::Object>(*contents->as_array())
                                                     : std::span<const cos::Object>(contents.get(), 1);
    for (const cos::Object& entry : entries) {
      const std::optional<std::string> label = content_marker(document, entry);
      if (!label) continue;
      for (const DecorationKind kind : kKinds) {
        if (*label == kind_name(kind) && std::find(found.begin(), found.end(), kind) == found.end()) {
          found.push_back(kind);
        }
      }
    }
  }
  return found;
}

}  // namespace vl::edit
