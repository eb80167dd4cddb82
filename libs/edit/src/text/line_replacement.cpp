// Replacing the text of one line where its first text-showing operation
// stood, so position, matrix, size and colour stay what the content sets.
#include "base/ligatures.hpp"
#include "content/operators.hpp"
#include "cos/resolve.hpp"
#include "edit/text/japanese_font.hpp"
#include "edit_support.hpp"
#include "fonts/pdf_font.hpp"
#include "fonts/standard_text.hpp"
#include "spaced_show.hpp"

namespace vl::edit::text {
namespace {

namespace ops = content::op;

// Stands in for a missing spacing operand, so a malformed operation sets 0 instead of being read
// out of range.
cos::Object operand_or_zero(const content::OperationView& op, std::size_t index) {
  return index < op.operands().size() ? op.operands()[index].object() : cos::Object(std::int64_t{0});
}

content::Operation select_font(const std::string& name, double size) {
  return content::Operation(ops::kFont, {cos::Object::name(name), content::number(size)});
}

content::Operation show(base::ByteVec bytes) {
  return content::Operation(ops::kShowText, {content::string_operand(std::move(bytes))});
}

}  // namespace

// Page and line count from 0 here and from 1 in the messages. The result names the substitute
// font, or is empty when the line's own font drew the text.
base::Result<std::optional<std::string>, Error> replace_line_text(cos::Document& document, std::size_t page,
                                                                  std::size_t line_index, std::string_view typed) {
  std::string text(typed);
  // A line stays one line, so typed breaks become spaces before anything is encoded.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  VL_TRY(const detail::PageContent content, detail::read_page(document, page));
  if (line_index >= content.lines.size()) {
    return base::err(
        Error::message("page " + std::to_string(page + 1) + " has no line " + std::to_string(line_index + 1)));
  }
  const TextLine& line = content.lines[line_index];
  if (line.operations.empty() || line.operations.front() >= content.parsed.operations.size()) {
    return base::err(Error::message("the page's content changed"));
  }
  const std::size_t target = line.operations.front();
  cos::Dictionary resources = detail::page_resources(document, content.page);
  cos::Dictionary fonts = detail::page_fonts(document, resources);

  std::optional<base::ByteVec> own;
  std::optional<fonts::PdfFont> own_font;
  std::optional<detail::BlankSpace> blank;
  if (const cos::Resolved<cos::Dictionary> dict =
          cos::dictionary(document, cos::Resolved<cos::Dictionary>(fonts), cos::KeyView(line.font))) {
    own_font = fonts::PdfFont::load(document, *dict);
    // Gives nothing when the font can't encode the whole text; then the entire line changes font,
    // not just the odd character.
    own = own_font->encode(text);
    if (own) blank = detail::blank_space(*own_font, family_of_font_name(line.base_font));
  }
  std::vector<content::Operation> run;
  const content::OperationView op = content.parsed.operations[target];
  // The " operator sets word and character spacing, moves to the next line and shows its string.
  // The new text is shown by a plain operator, so those effects are written out first; otherwise
  // the text would land on the line above and later text would lose the spacing.
  if (op.is(ops::kNextLineShowTextSpaced)) {
    run.emplace_back(ops::kWordSpacing, std::vector{operand_or_zero(op, 0)});
    run.emplace_back(ops::kCharSpacing, std::vector{operand_or_zero(op, 1)});
  }
  if (op.is(ops::kNextLineShowTextSpaced) || op.is(ops::kNextLineShowText))
    run.push_back(content::Operation(ops::kNextLine, {}));
  std::optional<std::string> reported;
  if (blank) {
    // Words apart by gaps, which text extractors read as spaces.
    run.push_back(detail::show_spread(*own, own_font->char_codes(*own), blank->code, blank->em * 1000, true));
  } else if (own) {
    run.push_back(show(std::move(*own)));
  } else {
    text = base::spell_out_ligatures(text);
    // The Tf size in force at the line itself, saved states included.
    const double size = line.start.state.font ? line.start.state.font->second : line.size;
    const added::FontFamily family = family_of_font_name(line.base_font);
    std::string name;
    base::ByteVec bytes;
    // False for empty text, which therefore takes the standard font and never reaches the builder,
    // where it would be an error.
    if (needs_fallback_font(text)) {
      VL_TRY(const JapaneseFont japanese, build_japanese_type3_font(document, fonts, text, family, line.bold));
      name = japanese.resource_name;
      // The font was built from this same text, so each character has a code and the result is
      // present.
      bytes = *japanese.encode(text);
      reported = japanese.family + " Type3";
    } else {
      const std::string base_font(added::base_font_name(family, line.bold, line.italic));
      name = detail::standard_resource_name(base_font);
      VL_CHECK(detail::set_standard_font(document, fonts, base_font));
      bytes = fonts::encode_winansi(text);
      reported = base_font;
    }
    run.push_back(select_font(name, size));
    run.push_back(show(std::move(bytes)));
    // Text after this line may rely on the font still in force, so the line's own font and size
    // are selected again.
    run.push_back(select_font(line.font, size));
  }
  std::set<std::size_t> removed = detail::lines_to_remove(content.lines, {line.box});
  // A line can consist of several operations; all of them go, as the new text stands at the first
  // alone.
  removed.insert(line.operations.begin(), line.operations.end());
  std::optional<cos::Dictionary> new_resources;
  // Only a substitute font changes the resources. With the line's own font they are not rewritten.
  if (reported) {
    resources.set(cos::names::kFont, std::move(fonts));
    new_resources = std::move(resources);
  }
  VL_CHECK(detail::write_page(
      document, content,
      [&](std::size_t i) {
        // The target operation gives way to the new run; elsewhere nothing is inserted, and the
        // flag tells whether the page's operation stays.
        if (i == target) return SpliceStep{run, false};
        return SpliceStep{{}, !removed.contains(i)};
      },
      std::move(new_resources)));
  return reported;
}

}  // namespace vl::edit::text
