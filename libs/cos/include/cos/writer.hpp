// The object serialiser: one canonical byte form per object. Line feeds
// only, no locale, nothing written before or after the object; every call
// only appends to the caller's buffer and cannot fail.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/bytes.hpp"
#include "cos/object.hpp"

namespace vl::cos::writer {

// Any depth of nesting: objects built in memory are not bounded like
// parsed ones, so containers are written without recursion.
void write_object(const Object& object, base::ByteVec& out);
// "N G obj\n", the object, "\nendobj\n".
void write_indirect(std::uint32_t number, std::uint16_t generation, const Object& object, base::ByteVec& out);

// Where each reference points in the file being written; none writes the
// reference as null. Lets a save renumber while it writes, without copying
// every object first.
using ReferenceMapping = std::function<std::optional<ObjectId>(ObjectId)>;
void write_object(const Object& object, const ReferenceMapping& mapping, base::ByteVec& out);
void write_indirect(std::uint32_t number, std::uint16_t generation, const Object& object,
                    const ReferenceMapping& mapping, base::ByteVec& out);
// Non-finite: 0; whole below 1e15: as an integer; else the shortest
// round-trip decimal, positional, no exponent.
void write_real(double value, base::ByteVec& out);
// A slash, then the bytes with delimiters, '#' and bytes outside 0x21..0x7E
// as #XX.
void write_name(base::ByteSpan name, base::ByteVec& out);
// Hex form when flagged hex or more than one byte in four is unprintable;
// else the literal form with escapes.
void write_string(const PdfString& string, base::ByteVec& out);
void write_dictionary(const Dictionary& dict, base::ByteVec& out);
// The dict with /Length set to the stored data's size, "\nstream\n", the
// stored bytes, "\nendstream".
void write_stream(const Stream& stream, base::ByteVec& out);

// Outside 0x20..0x7E and not TAB, LF or CR.
constexpr bool is_unprintable(std::uint8_t b) { return (b < 0x20 || b > 0x7E) && b != 0x09 && b != 0x0A && b != 0x0D; }

}  // namespace vl::cos::writer
