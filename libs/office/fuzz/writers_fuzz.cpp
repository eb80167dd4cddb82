// Export pages spelled by the input, written by every office writer (word
// processing, presentation, spreadsheet, RTF, HTML). The input is a list
// of records: a form feed starts a new page (its size the next two bytes,
// in units of 8 points, 0 included); a byte below 0x20 starts a picture
// whose bytes (claimed PNG or JPEG) run to the next line feed; any other
// line is a text line, its first bytes its box, size, colour and style.
// No crash; the writers only refuse what the ZIP format cannot hold, and
// what the text formats escape never reaches the output raw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "office/blocks.hpp"
#include "office/docx.hpp"
#include "office/page.hpp"
#include "office/pptx.hpp"
#include "office/text_formats.hpp"
#include "office/xlsx.hpp"

namespace {

using namespace vl;

void check(bool ok) {
  if (!ok) std::abort();
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return at_ >= text_.size(); }
  std::uint8_t byte() { return done() ? 0 : static_cast<std::uint8_t>(text_[at_++]); }
  // A coordinate from -1024 to about 1024 points.
  double coordinate() {
    const int high = byte();
    return ((high << 8 | byte()) - 32768) / 32.0;
  }
  std::string_view line() {
    const std::size_t end = text_.find('\n', at_);
    const std::string_view out = text_.substr(at_, end == std::string_view::npos ? end : end - at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    return out;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::vector<office::Page> pages_from(std::string_view input) {
  std::vector<office::Page> pages(1);
  pages.back().width = 612;
  pages.back().height = 792;
  Reader in(input);
  while (!in.done()) {
    const std::uint8_t kind = in.byte();
    if (kind == '\f') {
      pages.emplace_back();
      pages.back().width = in.byte() * 8.0;
      pages.back().height = in.byte() * 8.0;
    } else if (kind < 0x20) {
      office::PageImage image;
      image.extension = kind % 2 == 0 ? "png" : "jpg";
      image.x0 = in.coordinate();
      image.y0 = in.coordinate();
      image.x1 = in.coordinate();
      image.y1 = in.coordinate();
      image.data = base::to_vec(in.line());
      pages.back().images.push_back(std::move(image));
    } else {
      office::TextLine line;
      line.x0 = in.coordinate();
      line.y0 = in.coordinate();
      line.x1 = line.x0 + in.byte();
      line.y1 = line.y0 + in.byte() / 4.0;
      line.size = kind / 4.0;
      line.colour = {in.byte() / 200.0, in.byte() / 200.0, in.byte() / 200.0};
      const std::uint8_t style = in.byte();
      line.bold = (style & 1) != 0;
      line.italic = (style & 2) != 0;
      line.text = std::string(in.line());
      pages.back().lines.push_back(std::move(line));
    }
  }
  return pages;
}

// Outside its escapes the text holds none of & < > " and only characters
// XML allows.
void check_escaped(std::string_view text) {
  const std::string escaped = office::xml_escape(text);
  for (std::size_t at = 0; at < escaped.size(); ++at) {
    const char c = escaped[at];
    check(c != '<' && c != '>' && c != '"');
    if (c == '&') check(escaped.find(';', at) != std::string::npos);
    check(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<office::Page> pages = pages_from(input);
  for (const office::Page& page : pages) {
    for (const office::TextLine& line : page.lines) check_escaped(line.text);
  }
  (void)office::blocks(pages);
  check(office::to_docx(pages, input.substr(0, 40)).ok());
  check(office::to_pptx(pages).ok());
  check(office::to_xlsx(pages).ok());
  (void)office::to_rtf(pages);
  (void)office::to_html(pages, input.substr(0, 40));
  return 0;
}
