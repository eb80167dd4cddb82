#include "cos/xref_table.hpp"

#include "dense_numbers.hpp"

namespace vl::cos {

XrefTable::Iterator::Iterator(const XrefTable* table, std::size_t slot,
                              std::map<std::uint32_t, XrefEntry>::const_iterator sparse)
    : table_(table), slot_(slot), sparse_(sparse) {
  skip_empty_slots();
}

void XrefTable::Iterator::skip_empty_slots() {
  while (slot_ < table_->dense_.size() && table_->dense_[slot_].kind == kNoEntry) ++slot_;
}

std::pair<std::uint32_t, const XrefEntry&> XrefTable::Iterator::operator*() const {
  if (slot_ < table_->dense_.size()) return {static_cast<std::uint32_t>(slot_), table_->dense_[slot_]};
  return {sparse_->first, sparse_->second};
}

XrefTable::Iterator& XrefTable::Iterator::operator++() {
  if (slot_ < table_->dense_.size()) {
    ++slot_;
    skip_empty_slots();
  } else {
    ++sparse_;
  }
  return *this;
}

XrefTable::Iterator XrefTable::begin() const { return Iterator(this, 0, sparse_.begin()); }

XrefTable::Iterator XrefTable::end() const { return Iterator(this, dense_.size(), sparse_.end()); }

const XrefEntry* XrefTable::find(std::uint32_t number) const {
  if (number < dense_.size()) return dense_[number].kind == kNoEntry ? nullptr : &dense_[number];
  const auto it = sparse_.find(number);
  return it == sparse_.end() ? nullptr : &it->second;
}

XrefEntry& XrefTable::slot(std::uint32_t number, bool& filled) {
  const std::size_t length = detail::dense_length_for(number, dense_.size(), count_);
  if (length > dense_.size()) detail::lengthen_dense(dense_, sparse_, length, XrefEntry{kNoEntry, 0, 0, 0});
  if (number < dense_.size()) {
    XrefEntry& e = dense_[number];
    filled = e.kind != kNoEntry;
    return e;
  }
  const auto [it, inserted] = sparse_.try_emplace(number);
  filled = !inserted;
  return it->second;
}

bool XrefTable::add(std::uint32_t number, const XrefEntry& entry) {
  bool filled = false;
  XrefEntry& e = slot(number, filled);
  if (filled) return false;
  e = entry;
  ++count_;
  return true;
}

void XrefTable::set(std::uint32_t number, const XrefEntry& entry) {
  bool filled = false;
  XrefEntry& e = slot(number, filled);
  e = entry;
  if (!filled) ++count_;
}

void XrefTable::add_missing(const XrefTable& older) {
  for (const auto& [number, entry] : older) add(number, entry);
}

std::uint32_t XrefTable::highest() const {
  if (!sparse_.empty()) return sparse_.rbegin()->first;
  for (std::size_t i = dense_.size(); i > 0; --i) {
    if (dense_[i - 1].kind != kNoEntry) return static_cast<std::uint32_t>(i - 1);
  }
  return 0;
}

}  // namespace vl::cos
