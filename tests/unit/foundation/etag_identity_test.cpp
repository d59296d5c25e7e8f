#include "foundation/etag_identity.hpp"

#include <gtest/gtest.h>

// One ETag in the forms services and front ends write it: in quotes or
// without, its digits in either letter case. A weak ETag is another value.
TEST(ETagIdentity, FormsOfOneETag) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"5d41402abc4b2a76b9719d911017c592", "5d41402abc4b2a76b9719d911017c592", true},
      {"5d41402abc4b2a76b9719d911017c592", "\"5d41402abc4b2a76b9719d911017c592\"", true},
      {"5D41402ABC4B2A76B9719D911017C592", "5d41402abc4b2a76b9719d911017c592", true},
      {"\"0123456789ABCDEF0123456789abcdef-2\"", "0123456789abcdef0123456789ABCDEF-2", true},
      {"5d41402abc4b2a76b9719d911017c592", "5d41402abc4b2a76b9719d911017c593", false},
      {"0123456789abcdef0123456789abcdef-2", "0123456789abcdef0123456789abcdef-3", false},
      {"W/\"5d41402abc4b2a76b9719d911017c592\"", "5d41402abc4b2a76b9719d911017c592", false},
      {"", "", true},
      {"", "\"\"", true},
      {"", "5d41402abc4b2a76b9719d911017c592", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SameETag(row.a, row.b), row.same) << row.a << " " << row.b;
    EXPECT_EQ(SameETag(row.b, row.a), row.same) << row.b << " " << row.a;
  }
}

TEST(ETagIdentity, WeakETags) {
  EXPECT_TRUE(IsWeakETag("W/\"5d41402abc4b2a76b9719d911017c592\""));
  EXPECT_TRUE(IsWeakETag("W/5d41402abc4b2a76b9719d911017c592"));  // as read, quotes removed
  EXPECT_TRUE(IsWeakETag("\"W/5d41402abc4b2a76b9719d911017c592\""));
  EXPECT_FALSE(IsWeakETag("5d41402abc4b2a76b9719d911017c592"));
  EXPECT_FALSE(IsWeakETag(""));
}
