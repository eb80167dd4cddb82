/*
 * Decides whether marked content is shown. The constructor settles a base state and a per-group
 * map, which the later queries only read. A query resolves its value, answers a plain group from
 * that map, and evaluates a membership dictionary through its visibility expression or, failing
 * that, its group list and policy. Missing or malformed input mostly leans towards showing the
 * content, and a shared depth count bounds the recursion.
 */
#include "optional_content/optional_content.hpp"

#include "cos/names.hpp"
#include "detail/resolve.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {
// Nesting of visibility expressions and membership dictionaries.
constexpr int kMaxDepth = 32;
}  // namespace

OptionalContent::OptionalContent(const cos::Document& file, std::shared_ptr<const std::vector<LayerState>> layers)
    : file_(file) {
  Holder root_holder;
  const cos::Object* root = resolve(file, file.trailer().get(names::kRoot), root_holder);
  const cos::Dictionary* catalog = root ? root->as_dict() : nullptr;
  Holder properties_holder;
  const cos::Dictionary* properties =
      catalog ? dict_entry(file, *catalog, names::kOCProperties, properties_holder) : nullptr;
  Holder config_holder;
  const cos::Dictionary* config = properties ? dict_entry(file, *properties, names::kD, config_holder) : nullptr;
  if (config) {
    Holder base_holder;
    const base::ByteVec* base = name_entry(file, *config, names::kBaseState, base_holder);
    // Only an explicit OFF turns the base state off; an absent entry or another name leaves groups
    // on.
    base_on_ = !(base && base::as_chars(*base) == names::kOFF);
    const auto mark = [&](std::string_view key, bool on) {
      Holder holder;
      const cos::Object::Array* list = array_entry(file, *config, key, holder);
      if (!list) return;
      for (const cos::Object& entry : *list) {
        if (const auto id = entry.as_reference()) groups_[*id] = on;
      }
    };
    mark(names::kON, true);
    // Runs after ON, so a group listed in both arrays ends up off. The caller's states are written
    // later still and override both.
    mark(names::kOFF, false);
  }
  if (layers) {
    for (const LayerState& state : *layers) groups_[state.layer] = state.visible;
  }
}

bool OptionalContent::group_visible(cos::ObjectId id) const {
  const auto found = groups_.find(id);
  return found != groups_.end() ? found->second : base_on_;
}

bool OptionalContent::visible(const cos::Object* value) { return dictionary_visible(value, 0); }

bool OptionalContent::dictionary_visible(const cos::Object* value, int depth) {
  if (!value || depth > kMaxDepth) return true;
  const std::optional<cos::ObjectId> id = value->as_reference();
  Holder holder;
  const cos::Object* resolved = resolve(file_, value, holder);
  const cos::Dictionary* dict =
      resolved && resolved->kind() == cos::Object::Kind::Dictionary ? resolved->as_dict() : nullptr;
  if (!dict) return true;
  const cos::Object* type = dict->get(names::kType);
  const bool membership = (type && type->is_name(names::kOCMD)) ||
                          (!type && (dict->contains_key(names::kOCGs) || dict->contains_key(names::kVE)));
  // Group states are keyed by object id, so a dictionary given directly has none to look up and
  // takes the base state.
  if (!membership) return id ? group_visible(*id) : base_on_;
  if (id) {
    // Cached answers stay valid because the group states don't change after construction.
    if (const auto found = memberships_.find(*id); found != memberships_.end()) return found->second;
  }
  const bool shown = membership_visible(*dict, depth);
  if (id) memberships_[*id] = shown;
  return shown;
}

bool OptionalContent::membership_visible(const cos::Dictionary& ocmd, int depth) {
  if (const cos::Object* expression = ocmd.get(names::kVE)) {
    bool valid = true;
    const bool shown = expression_visible(expression, depth + 1, valid);
    // An invalid expression is dropped as a whole, whatever it returned, and the groups and policy
    // below decide instead.
    if (valid) return shown;
  }
  Holder holder;
  const cos::Object* groups = entry(file_, ocmd, names::kOCGs, holder);
  std::vector<bool> states;
  // The array test comes first: /OCGs may itself be a reference to an array, whose id must not be
  // looked up as a group.
  if (groups && groups->as_array()) {
    for (const cos::Object& element : *groups->as_array()) {
      if (const auto id = element.as_reference()) states.push_back(group_visible(*id));
    }
  } else if (const auto id = reference_of(ocmd.get(names::kOCGs))) {
    states.push_back(group_visible(*id));
  }
  // Without this, an empty list would fail the default AnyOn policy and hide the content.
  if (states.empty()) return true;
  Holder policy_holder;
  const base::ByteVec* policy = name_entry(file_, ocmd, names::kP, policy_holder);
  const std::string_view p = policy ? base::as_chars(*policy) : names::kAnyOn;
  // With states {on, off}, AllOn and AllOff give false, AnyOff and AnyOn true. An unknown policy
  // name acts as AnyOn.
  const bool all_on = std::all_of(states.begin(), states.end(), [](bool b) { return b; });
  const bool any_on = std::any_of(states.begin(), states.end(), [](bool b) { return b; });
  if (p == names::kAllOn) return all_on;
  if (p == names::kAnyOff) return !all_on;
  if (p == names::kAllOff) return !any_on;
  return any_on;
}

bool OptionalContent::expression_visible(const cos::Object* expression, int depth, bool& valid) {
  if (depth > kMaxDepth) {
    valid = false;
    return true;
  }
  if (const auto id = expression->as_reference()) {
    Holder holder;
    const cos::Object* target = resolve(file_, expression, holder);
    // A reference may lead to a nested expression or a group. References that form a cycle end at
    // the depth limit, which marks the expression invalid.
    if (target && target->as_array()) return expression_visible(target, depth + 1, valid);
    return group_visible(*id);
  }
  const cos::Object::Array* array = expression->as_array();
  if (!array || array->empty() || !array->front().as_name()) {
    valid = false;
    return true;
  }
  const std::string_view op = base::as_chars(*array->front().as_name());
  if (op == names::kNot) {
    if (array->size() != 2) {
      valid = false;
      return true;
    }
    return !expression_visible(&(*array)[1], depth + 1, valid);
  }
  if (op != names::kAnd && op != names::kOr) {
    valid = false;
    return true;
  }
  const bool is_and = op == names::kAnd;
  bool result = is_and;
  for (std::size_t i = 1; i < array->size(); ++i) {
    // Evaluated before combining, so no operand is short-circuited and a malformed one late in the
    // list still clears valid.
    const bool v = expression_visible(&(*array)[i], depth + 1, valid);
    result = is_and ? (result && v) : (result || v);
  }
  // Matters for an Or without operands, whose starting value is false.
  return array->size() > 1 ? result : true;
}

}  // namespace vl::interp::detail
