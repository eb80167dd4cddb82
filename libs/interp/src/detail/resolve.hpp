// Reading entries of PDF objects through the document: references are
// followed (a few steps), values converted to the kind asked for. Each
// answer that points into a loaded object keeps that object alive through
// the holder passed in. The one place of resolve-then-cast helpers in this
// library.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::interp::detail {

using Holder = cos::Document::ObjectPtr;

// References followed in a row before giving up (a reference to a reference...).
inline constexpr int kMaxReferenceSteps = 8;

// The value with references followed; nullptr for a missing value or a
// reference that leads nowhere. holder keeps a loaded object alive.
const cos::Object* resolve(const cos::Document& doc, const cos::Object* value, Holder& holder);

// An entry of a dictionary, resolved.
const cos::Object* entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key, Holder& holder);
const cos::Dictionary* dict_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                  Holder& holder);
const cos::Object::Array* array_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                      Holder& holder);
const cos::Stream* stream_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                Holder& holder);
const base::ByteVec* name_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                Holder& holder);
std::optional<double> number_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key);
std::optional<std::int64_t> integer_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key);
std::optional<bool> bool_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key);

// Integer or real, references followed.
std::optional<double> number(const cos::Document& doc, const cos::Object* value);
// Every element a number (references followed); none otherwise.
std::optional<std::vector<double>> numbers(const cos::Document& doc, const cos::Object* value);
std::optional<std::vector<double>> numbers_entry(const cos::Document& doc, const cos::Dictionary& dict,
                                                 std::string_view key);

// Whether a name value equals text.
bool is_name(const cos::Object* value, std::string_view text);

// The identity of a value: its object id when it is a reference, else none.
std::optional<cos::ObjectId> reference_of(const cos::Object* value);

}  // namespace vl::interp::detail
