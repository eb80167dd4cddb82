/*
 * Looks up output intents, optional content configurations and document information entries,
 * starting from the catalog or the trailer. Entries are fetched through the cos helpers with the
 * document at hand, and a missing or wrongly typed one yields an empty result or is skipped, not
 * reported as an error.
 */
#include "output_intent.hpp"

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "preflight/limits.hpp"

namespace vl::preflight::detail {
namespace {

namespace names = cos::names;

// From the colour space field of the ICC header.
std::optional<int> profile_components(const cos::Stream& profile) {
  auto data = profile.decoded_content_limited(kMaxDecodedBytes);
  // The colour space field occupies bytes 16 to 19, so at least 20 bytes are needed.
  if (!data || data->size() < 20) return std::nullopt;
  const std::string_view space = base::as_chars(base::ByteSpan(*data).subspan(16, 4));
  if (space == "GRAY") return 1;
  if (space == "RGB ") return 3;
  if (space == "CMYK") return 4;
  return std::nullopt;
}

}  // namespace

OutputIntent pdfa_output_intent(const cos::Document& document, const cos::Dictionary& catalog) {
  const auto intents = cos::array(document, Dict(catalog), names::kOutputIntents);
  if (!intents) return {};
  for (const cos::Object& element : *intents) {
    const Dict intent = cos::dictionary(document, Value(intents, &element));
    // An intent that fails one of these tests is passed over and the search goes on; the first
    // that meets them all decides the result.
    if (!intent || !intent->get(names::kS) || !intent->get(names::kS)->is_name(names::kGTS_PDFA1) ||
        !intent->contains_key(names::kDestOutputProfile)) {
      continue;
    }
    const cos::Resolved<cos::Stream> profile = cos::stream(document, intent, names::kDestOutputProfile);
    // The key exists but leads to no stream: the intent still counts as present, with its
    // component count unknown, and later intents are not tried.
    if (!profile) return {true, std::nullopt};
    // The stream's own /N wins; the profile is decoded only when /N gives no integer.
    if (const auto n = profile->dict.get_i64(names::kN)) return {true, static_cast<int>(*n)};
    return {true, profile_components(*profile)};
  }
  return {};
}

std::vector<std::string> output_conditions(const cos::Document& document, const cos::Dictionary& catalog) {
  std::vector<std::string> out;
  const auto intents = cos::array(document, Dict(catalog), names::kOutputIntents);
  if (!intents) return out;
  for (const cos::Object& element : *intents) {
    const Dict intent = cos::dictionary(document, Value(intents, &element));
    if (!intent) continue;
    const Value id = cos::resolve(document, intent, names::kOutputConditionIdentifier);
    // An identifier that is not a string adds an empty text, so each dictionary intent has one
    // entry. Elements that are not dictionaries add nothing, so positions can differ from those in
    // the array.
    out.push_back(id->as_string() ? id->as_string()->to_text() : std::string());
  }
  return out;
}

std::vector<Dict> optional_content_configs(const cos::Document& document, const cos::Dictionary& catalog) {
  std::vector<Dict> out;
  const Dict properties = cos::dictionary(document, Dict(catalog), names::kOCProperties);
  if (!properties) return out;
  // The default configuration comes first when it exists, but the first element may be an
  // alternate one when /D is missing.
  if (const Dict main = cos::dictionary(document, properties, names::kD)) out.push_back(main);
  if (const auto configs = cos::array(document, properties, names::kConfigs)) {
    for (const cos::Object& config : *configs) {
      if (const Dict dict = cos::dictionary(document, Value(configs, &config))) out.push_back(dict);
    }
  }
  return out;
}

std::optional<std::string> info_text(const cos::Document& document, std::string_view key) {
  const Dict info = cos::dictionary(document, document.trailer(), names::kInfo);
  if (!info) return std::nullopt;
  const Value value = cos::resolve(document, info, key);
  // A value that is not a string reads the same as a missing entry.
  if (!value->as_string()) return std::nullopt;
  return value->as_string()->to_text();
}

}  // namespace vl::preflight::detail
