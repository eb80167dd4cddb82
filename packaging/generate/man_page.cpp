/*
 * Escapes plain text for roff and fits it into page templates. The three list builders pass names,
 * arguments and descriptions through roff_text and add font escapes outside it, since it would
 * turn their backslashes into printed ones. Each entry they write ends in a line end, which
 * fill_template checks when it decides whether the marker's own line end goes too.
 */
#include "man_page.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vl::packaging {

namespace {

// The code point of the UTF-8 sequence at `at`, advancing past it; a byte
// that starts no sequence stands for itself.
std::uint32_t next_code_point(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  // The lead byte tells how many bytes follow. For C3 A9 that is one: 0xC3 & 0x1F is 3, and (3 <<
  // 6) | 0x29 is 0xE9.
  int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  std::uint32_t code = follow == 3 ? lead & 0x07u : follow == 2 ? lead & 0x0Fu : follow == 1 ? lead & 0x1Fu : lead;
  // The size check ends a sequence that the end of the text cuts short.
  for (; follow > 0 && at < text.size(); --follow)
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
  return code;
}

}  // namespace

std::string roff_text(std::string_view text) {
  std::string out;
  // roff takes a line that opens with either character for a request; \& prints nothing and keeps
  // it text.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\\') {
      out += "\\e";
      ++at;
    } else if (c == '-') {
      // An option is never hyphenated across lines.
      if (at == 0 || text[at - 1] == ' ') out += "\\%";
      // "--out x-y" becomes "\%\-\-out x\-y".
      out += "\\-";
      ++at;
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++at;
    } else {
      char escaped[16];
      // next_code_point moves at past the whole sequence, so this branch has no step of its own.
      std::snprintf(escaped, sizeof escaped, "\\[u%04X]", static_cast<unsigned>(next_code_point(text, at)));
      out += escaped;
    }
  }
  return out;
}

std::string commands_roff(const std::vector<CommandEntry>& entries, std::string_view program) {
  std::string out;
  for (const CommandEntry& entry : entries) {
    // The synopsis must start with program and a space. "vellarin-cli info FILE" loses 13
    // characters, leaving "info FILE" as call and " FILE" as rest.
    const std::string_view call = std::string_view(entry.synopsis).substr(program.size() + 1);
    const std::string_view rest = call.substr(std::min(call.size(), entry.command.size()));
    out += ".TP\n\\fB" + roff_text(program) + " " + roff_text(entry.command) + "\\fR" + roff_text(rest) + "\n";
    // Without a description, .br stands as the body under the tag.
    out += entry.description.empty() ? std::string(".br\n") : roff_text(entry.description) + "\n";
  }
  return out;
}

std::string tools_roff(const std::vector<ToolArguments>& tools) {
  std::string out;
  for (const ToolArguments& tool : tools) {
    out += ".TP\n\\fB" + roff_text(tool.name) + "\\fR";
    for (const std::string& argument : tool.arguments) out += " \\fI" + roff_text(argument) + "\\fR";
    out += "\n" + roff_text(tool.title) + "\n";
  }
  return out;
}

std::string options_roff(const std::vector<OptionEntry>& options) {
  std::string out;
  for (const OptionEntry& option : options) {
    out += ".TP\n\\fB" + roff_text(option.use.name) + "\\fR";
    if (!option.use.argument.empty()) out += " \\fI" + roff_text(option.use.argument) + "\\fR";
    out += "\n" + roff_text(option.description) + "\n";
  }
  return out;
}

std::string fill_template(std::string_view page, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out(page);
  // Fields apply in order, so an inserted text that holds a later field's marker has it filled
  // too. Its own marker is not, as the search resumes past the insertion.
  for (const auto& [name, text] : fields) {
    const std::string marker = "@" + name + "@";
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + text.size())) {
      // A field on a line of its own brings its own line ends.
      const bool whole_line = (at == 0 || out[at - 1] == '\n') && at + marker.size() < out.size() &&
                              out[at + marker.size()] == '\n' && !text.empty() && text.back() == '\n';
      // With "T\n" for TOOLS, "a\n@TOOLS@\nb" loses 8 characters and becomes "a\nT\nb"; keeping
      // the marker's line end would leave a blank line, which roff shows as space.
      out.replace(at, marker.size() + (whole_line ? 1 : 0), text);
    }
  }
  return out;
}

}  // namespace vl::packaging
