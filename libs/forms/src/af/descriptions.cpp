/*
 * Reads formats, ranges and calculations out of the text of field scripts, and writes such values
 * back as script text. Reading goes through find_call, which yields the parsed arguments of a
 * named call; small readers then pick arguments by position, and none means the script is not
 * understood. Writing puts its arguments in the same positions, so a change on one side must be
 * matched on the other. For notation the two sides meet: parse_calculation_script writes the
 * script anew from the expression it found and compares the two texts.
 */
#include "forms/af/descriptions.hpp"

#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "forms/af/script_args.hpp"
#include "notation.hpp"

namespace vl::forms::af {

// AFDate_Format names a pattern by its index in this table, so the order is part of what scripts
// mean: index 2 must stay "mm/dd/yy". The time table below is bound to AFTime_Format in the same
// way.
const char* const kDatePatterns[kDatePatternCount] = {
    "m/d",      "m/d/yy", "mm/dd/yy", "mm/yy",       "d-mmm",        "d-mmm-yy",       "dd-mmm-yy",
    "yy-mm-dd", "mmm-yy", "mmmm-yy",  "mmm d, yyyy", "mmmm d, yyyy", "m/d/yy h:MM tt", "m/d/yy HH:MM"};
const char* const kTimePatterns[kTimePatternCount] = {"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"};

namespace {

// A script's text with its white space taken out, to compare two
// writings of the same code.
std::string without_spaces(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// The operations tried when a script is read. One that is missing here could still be written, but
// would not be recognised again.
constexpr CalcOp kOps[] = {CalcOp::Sum, CalcOp::Product, CalcOp::Average, CalcOp::Minimum, CalcOp::Maximum};

// None stands both for a missing argument and for one without a text form, which as_text reports
// for booleans and arrays.
std::optional<std::string> text_arg(const ScriptArgs& args, std::size_t index) {
  const ScriptArg* arg = arg_at(args, index);
  return arg ? arg->as_text() : std::nullopt;
}

// The missing value applies when the argument is absent. One that is present but empty, such as
// "", counts as false.
bool truth_arg(const ScriptArgs& args, std::size_t index, bool missing) {
  const ScriptArg* arg = arg_at(args, index);
  return arg ? arg->truth() : missing;
}

// Each format call with what its arguments make; the first call found
// decides.
using FormatReader = std::optional<Format> (*)(const ScriptArgs&);
struct FormatCall {
  const char* name;
  FormatReader read;
};

// Argument 3 is not read; format_scripts writes a 0 in its place. A missing argument 4 gives an
// empty currency, a missing argument 5 puts the currency before the number, and counts that are
// missing or not numbers become 0.
std::optional<Format> read_number(const ScriptArgs& args) {
  return formats::Number{text_arg(args, 4).value_or(""), truth_arg(args, 5, true), small_count(args, 0),
                         small_count(args, 1), small_count(args, 2)};
}
std::optional<Format> read_percent(const ScriptArgs& args) {
  return formats::Percent{small_count(args, 0), small_count(args, 1)};
}
std::optional<Format> read_date_ex(const ScriptArgs& args) {
  auto pattern = text_arg(args, 0);
  if (!pattern) return std::nullopt;
  return formats::Date{std::move(*pattern)};
}
std::optional<Format> read_date(const ScriptArgs& args) {
  // A missing index reads as 0, so a call without arguments means the first pattern, "m/d". The
  // test against the table's length has to come before the lookup, since the script may hold a
  // larger number.
  const std::size_t index = small_count(args, 0);
  if (index >= kDatePatternCount) return std::nullopt;
  return formats::Date{kDatePatterns[index]};
}
std::optional<Format> read_time_ex(const ScriptArgs& args) {
  auto pattern = text_arg(args, 0);
  if (!pattern) return std::nullopt;
  return formats::Time{std::move(*pattern)};
}
std::optional<Format> read_time(const ScriptArgs& args) {
  const std::size_t index = small_count(args, 0);
  if (index >= kTimePatternCount) return std::nullopt;
  return formats::Time{kTimePatterns[index]};
}
std::optional<Format> read_special(const ScriptArgs& args) {
  // Kinds above 3 are read as 3, the last entry in the table of special_mask.
  return formats::Special{std::min<std::uint8_t>(small_count(args, 0), 3)};
}
std::optional<Format> read_mask(const ScriptArgs& args) {
  auto mask = text_arg(args, 0);
  if (!mask) return std::nullopt;
  return formats::Mask{std::move(*mask)};
}

// When a script holds several of these calls, the order here decides, not the order in the script:
// AFNumber_Format wins over AFDate_FormatEx wherever the two stand. Names that begin alike do not
// clash, because find_call searches for the name with its parenthesis, and "AFDate_Format(" does
// not occur in "AFDate_FormatEx(".
constexpr FormatCall kFormatCalls[] = {
    {"AFNumber_Format", read_number},   {"AFPercent_Format", read_percent},   {"AFDate_FormatEx", read_date_ex},
    {"AFDate_Format", read_date},       {"AFTime_FormatEx", read_time_ex},    {"AFTime_Format", read_time},
    {"AFSpecial_Format", read_special}, {"AFSpecial_KeystrokeEx", read_mask},
};

// One end of a range, given as a flag and a value. With the arguments (true, 0, false, 100) the
// lower end is 0 and the upper end is none, its 100 ignored. A set flag whose value does not read
// as a number gives none too.
std::optional<double> bound(const ScriptArgs& args, std::size_t flag, std::size_t value) {
  if (!truth_arg(args, flag, false)) return std::nullopt;
  const ScriptArg* arg = arg_at(args, value);
  return arg ? arg->as_number() : std::nullopt;
}

// Names come either as one text with commas or as an array. The text "a, b,,c" gives a, b and c,
// blank pieces being dropped; array items without a text form are skipped. An empty list is a
// valid result and differs from none, which stands for a missing argument, a number or a boolean.
std::optional<std::vector<std::string>> calculation_fields(const ScriptArg* arg) {
  if (!arg) return std::nullopt;
  std::vector<std::string> fields;
  if (const std::string* list = std::get_if<std::string>(&arg->value)) {
    std::string_view rest = *list;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string_view piece = base::utf8::trim(rest.substr(0, comma));
      if (!piece.empty()) fields.emplace_back(piece);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return fields;
  }
  if (const ScriptArg::Array* items = std::get_if<ScriptArg::Array>(&arg->value)) {
    for (const ScriptArg& item : *items) {
      if (auto text = item.as_text()) fields.push_back(std::move(*text));
    }
    return fields;
  }
  return std::nullopt;
}

std::string flag_text(bool flag) { return flag ? "true" : "false"; }

std::string call(std::string_view name, std::string_view arguments) {
  std::string out(name);
  out += '(';
  out += arguments;
  out += ");";
  return out;
}

}  // namespace

// The enumerator's numeric value is the index, here and in calc_op_label, so both tables must keep
// the order of CalcOp. These codes are also what parse_calculation_script compares with.
const char* calc_op_code(CalcOp op) {
  constexpr const char* kCodes[] = {"SUM", "PRD", "AVG", "MIN", "MAX"};
  return kCodes[static_cast<int>(op)];
}

const char* calc_op_label(CalcOp op) {
  constexpr const char* kLabels[] = {"sum (+)", "product (x)", "average", "minimum", "maximum"};
  return kLabels[static_cast<int>(op)];
}

std::optional<Format> parse_format_script(std::string_view script) {
  for (const FormatCall& entry : kFormatCalls) {
    // Arguments that cannot be parsed look like a missing call, and the next entry is tried. Once
    // they are parsed, the reader's answer is final, even when it is none.
    if (auto args = find_call(script, entry.name)) return entry.read(*args);
  }
  return std::nullopt;
}

std::optional<Range> parse_range_script(std::string_view script) {
  const auto args = find_call(script, "AFRange_Validate");
  if (!args) return std::nullopt;
  // A call that parses gives a Range even when both flags are false; both ends are then none.
  return Range{bound(*args, 0, 1), bound(*args, 2, 3)};
}

std::optional<Calculation> parse_calculation_script(std::string_view script) {
  const std::size_t begin = script.find("BVCALC");
  const std::size_t end = script.find("EVCALC");
  if (begin != std::string_view::npos && end != std::string_view::npos) {
    const std::size_t from = begin + 6;
    // The closing mark must come after the opening one. The lengths are unsigned, so without this
    // test end - from would wrap to a huge count.
    if (end < from) return std::nullopt;
    calculations::Notation notation{std::string(base::utf8::trim(script.substr(from, end - from)))};
    // The code is what runs, here as in other viewers: the comment names
    // the notation only when the code computes it.
    const std::optional<std::string> written = calculation_script(notation);
    // A mismatch ends here and does not go on to AFSimple_Calculate. Since the comparison uses the
    // text that notation_code writes, a change to that text beyond its white space also changes
    // which scripts are recognised.
    if (!written || without_spaces(*written) != without_spaces(script)) return std::nullopt;
    return notation;
  }
  const auto args = find_call(script, "AFSimple_Calculate");
  if (!args) return std::nullopt;
  const ScriptArg* code = arg_at(*args, 0);
  const std::optional<std::string> as_text = code ? code->as_text() : std::nullopt;
  if (!as_text) return std::nullopt;
  for (const CalcOp op : kOps) {
    if (*as_text != calc_op_code(op)) continue;
    auto fields = calculation_fields(arg_at(*args, 1));
    if (!fields) return std::nullopt;
    return calculations::Simple{op, std::move(*fields)};
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> format_scripts(const Format& format) {
  using Scripts = std::optional<std::pair<std::string, std::string>>;
  const auto both = [](std::string_view stem, const std::string& arguments) -> Scripts {
    const std::string name(stem);
    // The first text formats, the second checks keystrokes; both get the same arguments. The stem
    // "AFPercent" with "2, 0" gives "AFPercent_Format(2, 0);" and "AFPercent_Keystroke(2, 0);".
    return std::pair{call(name + "_Format", arguments), call(name + "_Keystroke", arguments)};
  };
  return std::visit(base::Overloaded{
                        [](const formats::None&) -> Scripts { return std::nullopt; },
                        [&](const formats::Number& f) {
                          return both("AFNumber", std::to_string(f.decimals) + ", " + std::to_string(f.separator) +
                                                      ", " + std::to_string(f.negative) + ", 0, " +
                                                      js_string(f.currency) + ", " + flag_text(f.currency_before));
                        },
                        [&](const formats::Percent& f) {
                          return both("AFPercent", std::to_string(f.decimals) + ", " + std::to_string(f.separator));
                        },
                        [](const formats::Date& f) -> Scripts {
                          return std::pair{call("AFDate_FormatEx", js_string(f.pattern)),
                                           call("AFDate_KeystrokeEx", js_string(f.pattern))};
                        },
                        [](const formats::Time& f) -> Scripts {
                          return std::pair{call("AFTime_FormatEx", js_string(f.pattern)),
                                           call("AFTime_KeystrokeEx", js_string(f.pattern))};
                        },
                        [&](const formats::Special& f) { return both("AFSpecial", std::to_string(f.kind)); },
                        [](const formats::Mask& f) -> Scripts {
                          // A mask is carried by the keystroke call alone, so the format text
                          // stays empty. read_mask recovers the mask from that keystroke call.
                          return std::pair{std::string(), call("AFSpecial_KeystrokeEx", js_string(f.mask))};
                        },
                    },
                    format);
}

std::optional<std::string> range_script(const std::optional<Range>& range) {
  if (!range) return std::nullopt;
  // A missing end is written as false followed by 0, which keeps the four positions fixed: a
  // minimum of 1.5 without a maximum gives "AFRange_Validate(true, 1.5, false, 0);". bound ignores
  // the 0 when it reads this back.
  return call("AFRange_Validate", flag_text(range->min.has_value()) + ", " + shortest_text(range->min.value_or(0)) +
                                      ", " + flag_text(range->max.has_value()) + ", " +
                                      shortest_text(range->max.value_or(0)));
}

std::optional<std::string> calculation_script(const Calculation& calculation) {
  using Script = std::optional<std::string>;
  return std::visit(base::Overloaded{
                        [](const calculations::None&) -> Script { return std::nullopt; },
                        [](const calculations::Simple& c) -> Script {
                          std::string names;
                          for (const std::string& field : c.fields) {
                            if (!names.empty()) names += ", ";
                            names += js_string(field);
                          }
                          return "AFSimple_Calculate(" + js_string(calc_op_code(c.op)) + ", new Array(" + names + "));";
                        },
                        [](const calculations::Notation& c) -> Script {
                          const std::string comment = "/** BVCALC " + c.expression + " EVCALC **/";
                          const std::optional<std::string> code = notation_code(c.expression);
                          // An expression that does not read as notation is kept as the comment
                          // alone, so its text is not lost.
                          return code ? comment + " " + *code : comment;
                        },
                    },
                    calculation);
}

std::optional<std::string> notation_code(std::string_view expression) {
  // The expression stands in a block comment, which it must not end.
  if (expression.find("*/") != std::string_view::npos) return std::nullopt;
  const std::optional<std::vector<NotationPiece>> pieces = notation_pieces(expression);
  if (!pieces || pieces->empty()) return std::nullopt;
  // The expression "a+2" becomes event.value = AFMakeNumber(getField("a").value) + 2; with one
  // space before each piece. Field names go through js_string, so a quote or backslash in a name
  // cannot end the literal early.
  std::string code = "event.value =";
  for (const NotationPiece& piece : *pieces) {
    code += ' ';
    code += piece.kind == NotationPiece::Kind::Field ? "AFMakeNumber(getField(" + js_string(piece.text) + ").value)"
                                                     : piece.text;
  }
  return code + ";";
}

}  // namespace vl::forms::af
