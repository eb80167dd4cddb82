// The engine's date pattern and date language, and today's date under them.
#include "engine/dates.hpp"
#include "engine/engine.hpp"

namespace vl::engine {

base::Status<std::string> Engine::set_date_format(std::string_view pattern) {
  // Checked before anything is stored, so a refused pattern leaves the current one in force.
  auto checked = dates::validate_format(pattern);
  if (!checked) return base::err(std::move(checked).error());
  // This pattern is kept as no setting at all. The check returns the pattern trimmed, so spaces
  // around it make no difference.
  if (*checked == "m/d/yyyy") {
    date_pattern_.reset();
  } else {
    // Copied, because checked only views the caller's text.
    date_pattern_ = std::string(*checked);
  }
  return base::Unit{};
}

base::Status<std::string> Engine::set_date_language(std::optional<std::string_view> code) {
  if (!code) {
    date_language_.reset();
    return base::Unit{};
  }
  const dates::DateLanguage* found = dates::language(*code);
  if (!found) return base::err(dates::unknown_language_error(*code));
  // Stores the code as the table spells it, not as the caller typed it, since the lookup ignores
  // case and outer spaces.
  date_language_ = std::string(found->code);
  return base::Unit{};
}

base::Result<std::string, std::string> Engine::format_now(std::optional<std::string_view> pattern,
                                                          std::optional<std::string_view> language) const {
  // The engine's own settings are the starting point; a pattern or language passed in counts for
  // this call only.
  std::string chosen = date_format();
  if (pattern) {
    auto checked = dates::validate_format(*pattern);
    if (!checked) return base::err(std::move(checked).error());
    chosen = std::string(*checked);
  }
  const std::optional<std::string_view> code = language ? language : date_language_;
  const dates::DateLanguage* record = code ? dates::language(*code) : nullptr;
  // A language code that is not in the table falls back here without an error, unlike in
  // set_date_language, which refuses it.
  return dates::format_date(chosen, clock(), record ? *record : dates::fallback_language());
}

base::Result<std::string, std::string> Engine::format_now_drawable(std::optional<std::string_view> pattern,
                                                                   std::optional<std::string_view> language) const {
  auto text = format_now(pattern, language);
  if (!text) return text;
  // The finished text is checked and not the pattern, because month and day names come from the
  // language.
  const std::string undrawable = unencodable_chars(*text);
  if (undrawable.empty()) return text;
  return base::err("\"" + *text + "\" can't be written into the PDF yet: Fill & Sign text is Western European only (" +
                   undrawable + "); pick a numeric format such as dd.mm.yyyy");
}

}  // namespace vl::engine
