#include "s3client/aws_client.hpp"

#include <utility>

AWS::AWS(std::string access_key_id, std::string secret_access_key, std::string auth_name)
    : access_key_id_(std::move(access_key_id)),
      secret_access_key_(std::move(secret_access_key)),
      auth_name_(std::move(auth_name)) {}
