// Whether two stored values mean the same, however they are spelt: the
// change analysis must not call an object changed because a tool wrote its
// keys in another order, 1 as 1.0 or a string in hexadecimal.
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "cos/object.hpp"

namespace vl::sign::pdf::detail {

inline constexpr std::size_t kMaxCompareDepth = 32;         // nested containers compared
inline constexpr std::size_t kMaxCompareItems = 1'000'000;  // elements of one array compared

// Dictionaries as maps of keys to values, arrays in order, numbers by value,
// strings by their bytes (already decrypted when read), names by their
// bytes, references by id without following them, streams by dictionary and
// data. Values nested deeper than kMaxCompareDepth and arrays longer than
// kMaxCompareItems count as different.
bool same_value(const cos::Object& a, const cos::Object& b);

// Equal as maps once the given keys are left out of both.
bool same_entries_without(const cos::Dictionary& a, const cos::Dictionary& b,
                          std::initializer_list<std::string_view> skip);

// The values under key, an absent key equal only to an absent one.
bool same_entry(const cos::Dictionary& a, const cos::Dictionary& b, std::string_view key);

}  // namespace vl::sign::pdf::detail
