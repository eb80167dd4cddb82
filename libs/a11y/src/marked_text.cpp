#include "marked_text.hpp"

#include <optional>
#include <vector>

#include "a11y/limits.hpp"
#include "content/content.hpp"
#include "cos/resolve.hpp"
#include "fonts/pdf_font.hpp"
#include "page_content.hpp"

namespace vl::a11y::detail {
namespace {

std::string name_text(const base::ByteVec& name) { return std::string(name.begin(), name.end()); }

class Reader {
 public:
  Reader(const cos::Document& document, const cos::Dictionary& page) : document_(document) {
    const cos::Resolved<cos::Dictionary> dict(page);
    const cos::Resolved<cos::Dictionary> resources = cos::dictionary(document, dict, "Resources");
    if (resources) {
      fonts_ = cos::dictionary(document, resources, "Font");
      properties_ = cos::dictionary(document, resources, "Properties");
    }
  }

  void read(const content::OperationView op) {
    // Each entry holds the innermost MCID open at its level, so sequences
    // without one pass it on and deep nesting costs nothing per operation.
    if (op.is("BDC") || op.is("BMC")) {
      const std::optional<std::int64_t> own = op.is("BDC") ? mcid_of(op) : std::nullopt;
      mcids_.push_back(own ? own : mcids_.empty() ? std::nullopt : mcids_.back());
      return;
    }
    if (op.is("EMC")) {
      if (!mcids_.empty()) mcids_.pop_back();
      return;
    }
    if (op.is("Tf")) select_font(op);
    std::string* text = current_text();
    if (text == nullptr) return;
    const fonts::PdfFont& font = fonts_loaded_.at(font_name_);
    if (op.is("T*") || op.is("TD") || op.is("Td") || op.is("Tm")) {
      *text += ' ';
    } else if (op.is("TJ")) {
      if (op.operands().empty()) return;
      const cos::Object array = op.operands()[0].object();
      const cos::Object::Array* items = array.as_array();
      if (items == nullptr) return;
      for (const cos::Object& item : *items) {
        if (const cos::PdfString* s = item.as_string()) {
          *text += font.decode(s->bytes);
        } else if (const auto gap = item.as_f64(); gap && *gap < -200) {
          *text += ' ';
        }
      }
    } else if (op.is("Tj") || op.is("'") || op.is("\"")) {
      if (!op.is("Tj")) *text += ' ';
      if (!op.operands().empty()) {
        const cos::Object last = op.operands().back().object();
        if (const cos::PdfString* s = last.as_string()) *text += font.decode(s->bytes);
      }
    }
  }

  std::map<std::int64_t, std::string> take() { return std::move(texts_); }

 private:
  // The MCID of a BDC: from its inline properties or the named entry of
  // the page's /Properties.
  std::optional<std::int64_t> mcid_of(const content::OperationView op) const {
    if (op.operands().size() < 2) return std::nullopt;
    const cos::Object properties = op.operands()[1].object();
    if (const base::ByteVec* name = properties.as_name()) {
      if (!properties_) return std::nullopt;
      const cos::Resolved<cos::Dictionary> entry = cos::dictionary(document_, properties_, *name);
      if (!entry) return std::nullopt;
      const cos::Object* mcid = entry->get("MCID");
      return mcid != nullptr && mcid->kind() == cos::Object::Kind::Integer ? mcid->as_i64() : std::nullopt;
    }
    if (properties.kind() != cos::Object::Kind::Dictionary) return std::nullopt;
    const cos::Object* mcid = properties.as_dict()->get("MCID");
    return mcid != nullptr && mcid->kind() == cos::Object::Kind::Integer ? mcid->as_i64() : std::nullopt;
  }

  // A font that can't be loaded now is tried again at its next Tf.
  void select_font(const content::OperationView op) {
    const std::optional<base::ByteVec> name = op.name(0);
    if (!name) return;
    font_name_ = name_text(*name);
    if (fonts_loaded_.contains(font_name_) || !fonts_) return;
    const cos::Resolved<cos::Dictionary> font = cos::dictionary(document_, fonts_, *name);
    if (font) fonts_loaded_.emplace(font_name_, fonts::PdfFont::load(document_, *font));
  }

  // The text of the innermost sequence with an MCID, while there is a
  // font and room; null otherwise.
  std::string* current_text() {
    if (!fonts_loaded_.contains(font_name_) || mcids_.empty() || !mcids_.back()) return nullptr;
    std::string& text = texts_[*mcids_.back()];
    return text.size() < kMaxMcidTextBytes ? &text : nullptr;
  }

  const cos::Document& document_;
  cos::Resolved<cos::Dictionary> fonts_;
  cos::Resolved<cos::Dictionary> properties_;
  std::map<std::string, fonts::PdfFont> fonts_loaded_;
  std::string font_name_;
  std::vector<std::optional<std::int64_t>> mcids_;
  std::map<std::int64_t, std::string> texts_;
};

}  // namespace

std::map<std::int64_t, std::string> text_by_mcid(const cos::Document& document, const cos::Dictionary& page) {
  const base::ByteVec data = page_contents(document, page);
  Reader reader(document, page);
  for (const content::OperationView op : content::parse(data).operations) reader.read(op);
  return reader.take();
}

}  // namespace vl::a11y::detail
