/*
 * Two bounds-checked containers over std::vector that speak in upper bounds instead of sizes.
 * Element access passes a private check before the vector is touched, so a bad index raises an
 * exception instead of reaching past the storage. Resizing keeps the elements that fit the new
 * bounds and value-initializes the added ones.
 */
#pragma once

#include "platform/framework/Faults.h"

#include <vector>

// Arrays indexed from 0 whose upper bound may be -1 (empty); an index outside the bounds raises
// OutOfBoundsException.
template <class T> class Array {
public:
  Array() = default;
  explicit Array(int ubound) { Redim(ubound); }

  int Ubound() const { return static_cast<int>(items_.size()) - 1; }
  // The bound is inclusive: Redim(4) gives five elements, Redim(-1) none, and anything lower
  // counts as -1.
  void Redim(int ubound) { items_.resize(ubound < -1 ? 0 : static_cast<size_t>(ubound + 1)); }
  void Append(const T& value) { items_.push_back(value); }
  void Remove(int index) {
    check(index);
    items_.erase(items_.begin() + index);
  }

  T& operator()(int index) {
    check(index);
    return items_[static_cast<size_t>(index)];
  }
  const T& operator()(int index) const {
    check(index);
    return items_[static_cast<size_t>(index)];
  }

private:
  void check(int index) const {
    if (index < 0 || index > Ubound()) throw OutOfBoundsException();
  }
  std::vector<T> items_;
};

// Two-dimensional array with upper bounds per dimension, (-1, n) holding no rows.
template <class T> class Array2D {
public:
  Array2D() = default;
  Array2D(int ubound1, int ubound2) { Redim(ubound1, ubound2); }

  int Ubound(int dimension) const { return dimension == 1 ? rows_ - 1 : cols_ - 1; }
  void Redim(int ubound1, int ubound2) {
    const int rows = ubound1 < -1 ? 0 : ubound1 + 1;
    const int cols = ubound2 < -1 ? 0 : ubound2 + 1;
    // Rows lie end to end, so a new width moves elements: (1, 0) sits at 3 with three columns and
    // at 5 with five. Hence the copy, read with the old cols_ and written with the new cols,
    // before the members change.
    std::vector<T> fresh(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int r = 0; r < std::min(rows, rows_); ++r)
      for (int c = 0; c < std::min(cols, cols_); ++c)
        fresh[static_cast<size_t>(r * cols + c)] = std::move(items_[static_cast<size_t>(r * cols_ + c)]);
    items_ = std::move(fresh);
    rows_ = rows;
    cols_ = cols;
  }

  T& operator()(int row, int col) {
    check(row, col);
    return items_[static_cast<size_t>(row * cols_ + col)];
  }
  const T& operator()(int row, int col) const {
    check(row, col);
    return items_[static_cast<size_t>(row * cols_ + col)];
  }

private:
  void check(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw OutOfBoundsException();
  }
  std::vector<T> items_;
  int rows_ = 0;
  int cols_ = 0;
};
