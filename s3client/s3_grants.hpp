#pragma once
#include <string>

// The grant lists of a set-ACL request, each in the service's grant-header
// syntax and sent as its x-amz-grant-* header; an empty text sends nothing.
struct AWS_S3_Grants {
  std::string read;
  std::string write;
  std::string readAcp;
  std::string writeAcp;
  std::string fullControl;

  bool IsEmpty() const {
    return read.empty() && write.empty() && readAcp.empty() && writeAcp.empty() &&
           fullControl.empty();
  }
};
