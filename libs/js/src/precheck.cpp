/*
 * Scans a script's text once and refuses it when it is too long or nested too deeply, before the
 * engine is asked to run it. Quoted texts and comments are skipped, so brackets inside them do not
 * count. Three counters stand for nesting: open brackets, the current run of prefix operators, and
 * the question marks of the whole text. The two precheck functions differ only in the subject
 * their messages name, while check_document_script_length tests the length alone.
 */
#include "js/precheck.hpp"

#include "js/limits.hpp"

namespace vl::js {

namespace {

// The position after a quoted text opened at `at`: up to the closing quote
// or the line's end; a backslash hides the byte after it.
std::size_t skip_quoted(std::string_view text, std::size_t at) {
  const char quote = text[at++];
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '\\') {
      if (at < text.size()) ++at;
    } else if (c == quote || c == '\n') {
      break;
    }
  }
  return at;
}

std::string too_long(std::string_view subject, std::size_t bytes) {
  return std::string(subject) + " is too long (" + std::to_string(bytes / 1024) + " KiB; the limit is " +
         std::to_string(kMaxScriptBytes / 1024) + " KiB)";
}

base::Status<std::string> precheck(std::string_view text, std::string_view subject) {
  if (text.size() > kMaxScriptBytes) return base::err(too_long(subject, text.size()));
  const auto too_deep = [subject] {
    return base::Status<std::string>(base::err(std::string(subject) + " is nested too deeply to run safely"));
  };
  std::uint32_t depth = 0;
  std::uint32_t unary = 0;
  std::uint32_t questions = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    switch (c) {
      case '"':
      case '\'':
        at = skip_quoted(text, at);
        unary = 0;
        continue;
      case '/':
        if (next == '/') {
          const auto end = text.find('\n', at);
          at = end == std::string_view::npos ? text.size() : end;
          // The newline is left for the next round, where it is white space; a comment does not
          // end a run of operators.
          continue;
        }
        if (next == '*') {
          // The search starts past the opening pair, so its star cannot also serve as the closing
          // one.
          const auto end = text.find("*/", at + 2);
          at = end == std::string_view::npos ? text.size() : end + 2;
          continue;
        }
        unary = 0;
        break;
      case '(':
      case '[':
      case '{':
        if (++depth > kMaxBracketDepth) return too_deep();
        unary = 0;
        break;
      case ')':
      case ']':
      case '}':
        // A stray closing bracket must not wrap the unsigned depth below zero.
        if (depth > 0) --depth;
        unary = 0;
        break;
      case '!':
      case '+':
      case '-':
      case '~':
        // White space does not end the run: in "a++ + ++b" it reaches 5 before b resets it.
        if (++unary > kMaxUnaryRun) return too_deep();
        break;
      case '?':
        if (++questions > kMaxQuestionMarks) return too_deep();
        unary = 0;
        break;
      case '\t':
      case '\n':
      case '\f':
      case '\r':
      case ' ': break;
      default: unary = 0; break;
    }
    ++at;
  }
  return base::ok_status<std::string>();
}

}  // namespace

base::Status<std::string> check_document_script_length(std::string_view name, std::string_view text) {
  if (text.size() > kMaxScriptBytes)
    return base::err(too_long("the document script " + std::string(name), text.size()));
  return base::ok_status<std::string>();
}

base::Status<std::string> precheck_script(std::string_view text) { return precheck(text, "the script"); }

base::Status<std::string> precheck_document_script(std::string_view text) {
  return precheck(text, "a document script");
}

}  // namespace vl::js
