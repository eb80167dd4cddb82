// What the outside readers read of a PDF: pdftotext (as laid out and in
// content order), mutool's text device, Ghostscript's txtwrite device and
// the bytes of qpdf's uncompressed form, for checking that a result reads
// the same to another reader as to ours. Each runs without a shell, under
// the outside-tool runner's limits.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::testkit {

struct PeerReading {
  std::string reader;  // "pdftotext", "pdftotext -raw", "mutool", "gs", "qpdf --qdf"
  std::string text;
};

struct PeerOptions {
  unsigned seconds = 60;
  // One page (from 1) rather than all, or with last_page the pages from
  // page to last_page; qpdf's form is the whole file.
  std::optional<unsigned> page;
  std::optional<unsigned> last_page;
  std::optional<std::string> password;
  // The text readers alone, without qpdf.
  bool text_only = false;
};

// Every installed reader's text of the file, in the order above; a reader
// that is not installed is left out, one that fails reads as empty.
std::vector<PeerReading> read_with_peers(const std::filesystem::path& pdf, const PeerOptions& options = {});

// Whether the text readers and qpdf are all installed.
bool peer_readers_available();

// How often word stands in text as a word of its own (no letter or digit
// right before or after it), ASCII letter case ignored; bytes past ASCII
// count as letters.
std::size_t whole_word_count(std::string_view text, std::string_view word);

// The text with a word spaced out letter by letter ("S e c r e t") read
// as one: a single space between a one-letter token and a neighbour goes.
std::string letters_joined(std::string_view text);

}  // namespace vl::testkit
