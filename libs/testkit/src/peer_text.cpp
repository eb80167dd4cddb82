/*
 * Reads a PDF with external command-line tools and gives helpers for searching the text they
 * produce. read_with_peers builds one argument list per reader, runs those whose program is
 * installed and collects their standard output. whole_word_count and letters_joined work on any
 * text, and share is_word_byte as their idea of what belongs to a word.
 */
#include "testkit/peer_text.hpp"

#include <algorithm>
#include <cctype>

#include "testkit/peer_tool.hpp"

namespace vl::testkit {
namespace {

// Bytes from 0x80 up count as parts of words, so that a UTF-8 letter of several bytes is not taken
// for a word boundary. Non-ASCII punctuation counts as well.
bool is_word_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || std::isalnum(b) != 0;
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::vector<PeerReading> read_with_peers(const std::filesystem::path& pdf, const PeerOptions& options) {
  const std::string path = pdf.string();
  const std::string page = options.page ? std::to_string(*options.page) : std::string();
  // Without a last page, the range is the one page asked for.
  const std::string last = options.page ? std::to_string(options.last_page.value_or(*options.page)) : std::string();
  std::vector<std::string> pdftotext = {"pdftotext", "-q"};
  std::vector<std::string> mutool = {"mutool", "draw", "-q", "-F", "txt", "-o", "-"};
  std::vector<std::string> gs = {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-"};
  std::vector<std::string> qpdf = {"qpdf", "--qdf", "--object-streams=disable", "--decode-level=all"};
  if (options.page) {
    pdftotext.insert(pdftotext.end(), {"-f", page, "-l", last});
    gs.insert(gs.end(), {"-dFirstPage=" + page, "-dLastPage=" + last});
  }
  if (options.password) {
    pdftotext.insert(pdftotext.end(), {"-upw", *options.password});
    mutool.insert(mutool.end(), {"-p", *options.password});
    gs.push_back("-sPDFPassword=" + *options.password);
    qpdf.push_back("--password=" + *options.password);
  }
  // Copied once the page and password options are in but before the file is added, so both
  // pdftotext runs share their options and "-raw" comes ahead of the path.
  std::vector<std::string> raw = pdftotext;
  raw.push_back("-raw");
  for (std::vector<std::string>* argv : {&pdftotext, &raw}) argv->insert(argv->end(), {path, "-"});
  mutool.push_back(path);
  // mutool takes its pages after the file, as "2" or "2-5".
  if (options.page) mutool.push_back(last == page ? page : page + "-" + last);
  gs.push_back(path);
  qpdf.insert(qpdf.end(), {path, "-"});
  struct Reader {
    const char* name;
    const std::vector<std::string>* argv;
  };
  std::vector<Reader> readers = {{"pdftotext", &pdftotext}, {"pdftotext -raw", &raw}, {"mutool", &mutool}, {"gs", &gs}};
  // qpdf writes the PDF's own syntax with its streams decoded rather than extracted text, and it
  // gets the whole file even when a page is set.
  if (!options.text_only) readers.push_back({"qpdf --qdf", &qpdf});
  std::vector<PeerReading> out;
  ToolOptions tool;
  tool.seconds = options.seconds;
  for (const Reader& reader : readers) {
    // A missing tool leaves no entry, while a tool that ran and failed leaves one with empty text,
    // so callers can tell the two apart.
    if (!tool_available(reader.argv->front())) continue;
    const ProcessResult run = run_tool(*reader.argv, tool);
    // qpdf exits 3 after warnings and still writes the file.
    const bool read = run.exited_with(0) || (reader.argv->front() == "qpdf" && run.exited_with(3));
    out.push_back({reader.name, read ? run.out : std::string()});
  }
  return out;
}

bool peer_readers_available() {
  return tool_available("pdftotext") && tool_available("mutool") && tool_available("gs") && tool_available("qpdf");
}

std::size_t whole_word_count(std::string_view text, std::string_view word) {
  if (word.empty()) return 0;
  const std::string hay = lower(text);
  const std::string needle = lower(word);
  std::size_t n = 0;
  // Matches ignore ASCII case and need a non-word byte or the end of the text on both sides: "cat"
  // is found twice in "Cat concat cat.". The search moves on by one byte, so overlapping matches
  // are tried too.
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
    const bool starts = at == 0 || !is_word_byte(hay[at - 1]);
    const std::size_t end = at + needle.size();
    if (starts && (end == hay.size() || !is_word_byte(hay[end]))) ++n;
  }
  return n;
}

// Undoes letter spacing: "H e l l o" becomes "Hello". Real one-letter words are joined as well, "a
// cat" becoming "acat", so a word to be looked up in the result needs the same treatment.
std::string letters_joined(std::string_view text) {
  // A token is a run of bytes without spaces; one of a single letter joins
  // its neighbours across a single space.
  const auto single_at = [&](std::size_t i) {
    // Looks at single bytes, so a UTF-8 letter of several bytes does not count as a single letter.
    return i < text.size() && is_word_byte(text[i]) && (i == 0 || text[i - 1] == ' ') &&
           (i + 1 == text.size() || text[i + 1] == ' ');
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a space with non-spaces on both sides can go; a double space still parts words, so "H i
    // y o u" becomes "Hi  you". The tests read text, not out, so spaces already dropped do not
    // affect them.
    const bool lone_space = text[i] == ' ' && i > 0 && i + 1 < text.size() && text[i - 1] != ' ' && text[i + 1] != ' ';
    if (lone_space && (single_at(i - 1) || single_at(i + 1))) continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace vl::testkit
