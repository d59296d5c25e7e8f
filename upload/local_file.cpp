/*
 * Orders local paths piece by piece between the '/' separators.
 */
#include "upload/local_file.hpp"

#include <algorithm>
#include <string_view>

bool LocalPathLess(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    // A path that runs out first while the other still has pieces is less: for "a" against "a/b",
    // the piece "a" equals "a", then a is exhausted, so the result is true.
    if (i >= a.size() || j >= b.size()) return i >= a.size() && j < b.size();
    const size_t a_end = std::min(a.find('/', i), a.size());
    const size_t b_end = std::min(b.find('/', j), b.size());
    const std::string_view a_piece(a.data() + i, a_end - i);
    const std::string_view b_piece(b.data() + j, b_end - j);
    if (a_piece != b_piece) return a_piece < b_piece;
    i = a_end + 1;
    j = b_end + 1;
  }
}
