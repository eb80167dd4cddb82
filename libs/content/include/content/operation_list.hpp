// content::OperationList: the operations of a parsed content stream in a
// compact form, with views that read operands as objects only on demand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "content/inline_image.hpp"
#include "content/operation.hpp"
#include "cos/object.hpp"

namespace vl::content {

class OperationList;
namespace detail {
class ListBuilder;
}

// A forward iterator over index-addressed views: parent[index] by value.
template <typename Parent, typename View>
class IndexIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = View;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = View;

  IndexIterator() = default;
  IndexIterator(const Parent* parent, std::size_t index) : parent_(parent), index_(index) {}
  View operator*() const { return (*parent_)[index_]; }
  IndexIterator& operator++() {
    ++index_;
    return *this;
  }
  IndexIterator operator++(int) {
    IndexIterator before = *this;
    ++index_;
    return before;
  }
  bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

 private:
  const Parent* parent_ = nullptr;
  std::size_t index_ = 0;
};

// One operand where it stood in the parsed bytes. The object is read again
// from those bytes when asked for, exactly as the reader read it.
class OperandView {
 public:
  cos::Object::Kind kind() const { return kind_; }
  std::size_t start() const { return start_; }  // first byte
  std::size_t end() const { return end_; }      // just past the last
  cos::Object object() const;
  // The value of an integer or real.
  std::optional<double> number() const;

 private:
  friend class OperationList;
  OperandView(base::ByteSpan data, std::size_t start, std::size_t end, cos::Object::Kind kind)
      : data_(data), start_(start), end_(end), kind_(kind) {}

  base::ByteSpan data_;
  std::size_t start_;
  std::size_t end_;
  cos::Object::Kind kind_;
};

// The operands of one operation, in the order they stood.
class OperandRange {
 public:
  using iterator = IndexIterator<OperandRange, OperandView>;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  OperandView operator[](std::size_t index) const;
  OperandView front() const { return (*this)[0]; }
  OperandView back() const { return (*this)[count_ - 1]; }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, count_}; }

 private:
  friend class OperationView;
  OperandRange(const OperationList* list, std::size_t first, std::size_t count, std::size_t anchor)
      : list_(list), first_(first), count_(count), anchor_(anchor) {}

  const OperationList* list_;
  std::size_t first_;
  std::size_t count_;
  std::size_t anchor_;  // the previous operation's end, which operand offsets count from
};

// One operation of a list: valid while the list and the bytes it was parsed
// from live.
class OperationView {
 public:
  // The keyword as it stood ("cm", "Tj", "'", "BI").
  std::string_view keyword() const;
  // The keyword equals keyword exactly.
  bool is(std::string_view keyword) const { return this->keyword() == keyword; }
  OperandRange operands() const;
  // Only on "BI": the inline image up to its EI.
  const InlineImage* inline_image() const;
  // First byte of the first operand (else of the keyword), and just past
  // the keyword (or the EI of an inline image).
  std::size_t start() const;
  std::size_t end() const;

  // Operand index as a number when it is an integer or a real.
  std::optional<double> number(std::size_t index) const;
  // Operand index's name bytes (no slash) when it is a name.
  std::optional<base::ByteVec> name(std::size_t index) const;
  // The last 2, 4 or 6 operands as numbers, as Operation's.
  std::optional<std::array<double, 2>> numbers2() const;
  std::optional<std::array<double, 4>> numbers4() const;
  std::optional<std::array<double, 6>> numbers6() const;

  // The operation as a value of its own, operands read as objects.
  Operation to_operation() const;
  // As Operation::write.
  void write(base::ByteVec& out) const;

 private:
  friend class OperationList;
  OperationView(const OperationList* list, std::size_t index) : list_(list), index_(index) {}

  const OperationList* list_;
  std::size_t index_;
};

// Operations in one flat array and their operands in one shared array,
// each a few bytes of position and kind instead of an object: a list holds
// a few times the bytes it was parsed from. The list borrows those bytes;
// they must outlive it. Copies share them.
class OperationList {
 public:
  using iterator = IndexIterator<OperationList, OperationView>;

  std::size_t size() const { return operations_.size(); }
  bool empty() const { return operations_.empty(); }
  // Operations the flat array has room for.
  std::size_t capacity() const { return operations_.capacity(); }
  OperationView operator[](std::size_t index) const { return {this, index}; }
  OperationView front() const { return (*this)[0]; }
  OperationView back() const { return (*this)[size() - 1]; }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }
  // The bytes the list was parsed from.
  base::ByteSpan data() const { return data_; }

 private:
  friend class OperationView;
  friend class OperandRange;
  friend class OperationReader;
  friend class detail::ListBuilder;

  // end is where the keyword ends; keyword_length 0 marks an operation
  // kept in specials_ (an inline image, a keyword too long to count here),
  // with end its index there. Operand count = next first_operand - this.
  struct OperationRecord {
    std::uint64_t end;
    std::uint32_t first_operand;
    std::uint32_t keyword_length;
  };
  // offset: where the operand starts, counted from the previous
  // operation's end (0 for the first operation); packed: its length (low 24
  // bits) and kind (high 8). Kind kWide marks an operand too far or too long
  // to pack, with offset its index in wide_.
  struct OperandRecord {
    std::uint32_t offset;
    std::uint32_t packed;
  };
  struct WideOperand {
    std::size_t start;
    std::size_t end;
    cos::Object::Kind kind;
  };
  struct Special {
    std::size_t start;
    std::size_t end;
    std::size_t keyword_start;
    std::size_t keyword_end;
    std::optional<InlineImage> image;
  };
  static constexpr std::uint32_t kWide = 0xFF;
  static constexpr std::uint32_t kLengthBits = 24;

  // Appends the operand at [start, end) of the operation whose operands
  // count from anchor.
  [[gnu::always_inline]] void add_operand(std::size_t anchor, std::size_t start, std::size_t end,
                                          cos::Object::Kind kind) {
    if (operands_.size() == operands_.capacity()) grow(operands_, start);
    const std::size_t offset = start - anchor;
    const std::size_t length = end - start;
    if (offset <= 0xFFFFFFFF && length < (std::size_t{1} << kLengthBits)) {
      operands_.push_back({static_cast<std::uint32_t>(offset),
                           static_cast<std::uint32_t>(length) | static_cast<std::uint32_t>(kind) << kLengthBits});
    } else {
      add_wide(start, end, kind);
    }
  }
  void add_wide(std::size_t start, std::size_t end, cos::Object::Kind kind);
  // Makes room in a full array: what the read bytes of data_ predict.
  template <typename T>
  void grow(std::vector<T>& entries, std::size_t read);
  std::size_t operand_count(std::size_t index) const;
  // Where the operands of operation index count from.
  std::size_t anchor(std::size_t index) const;
  const Special* special(std::size_t index) const;
  OperandView operand(std::size_t slot, std::size_t anchor) const;

  base::ByteSpan data_;
  std::vector<OperationRecord> operations_;
  std::vector<OperandRecord> operands_;
  std::vector<WideOperand> wide_;
  std::vector<Special> specials_;
};

}  // namespace vl::content
