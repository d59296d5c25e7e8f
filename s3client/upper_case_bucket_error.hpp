#pragma once
#include <stdexcept>
#include <string>

// Raised inside AWS::Send for a bucket name with upper-case letters (and caught
// there: the request ends with status 405 and this text).
class UpperCaseBucketError : public std::runtime_error {
 public:
  explicit UpperCaseBucketError(const std::string& text) : std::runtime_error(text) {}
  explicit UpperCaseBucketError(const char* text) : std::runtime_error(text) {}
};
