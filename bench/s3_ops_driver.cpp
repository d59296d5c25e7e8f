// Lists or deletes a folder of the test server with the S3 client directly,
// for the command-level timings of bench/s3_ops_bench.sh:
//   s3_ops_driver list BUCKET PREFIX     every key under PREFIX, one a line
//   s3_ops_driver delete BUCKET PREFIX   every object under PREFIX (20 threads)
// The server comes from CORVANTIS_TEST_S3_ENDPOINT, _KEY and _SECRET.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "s3client/aws_client.hpp"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int PrintKey(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA*, uint64_t,
             uint64_t, void*) {
  if (entry != nullptr) std::printf("%s\n", entry->Key.c_str());
  return 0;
}

int CountFailure(const AWS_S3_Object*, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
                 uint64_t, uint64_t, void* data) {
  if (result != nullptr && result->RequestFailure()) ++*static_cast<int*>(data);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s list|delete BUCKET PREFIX\n", argv[0]);
    return 2;
  }
  const std::string action = argv[1];
  const std::string bucket = argv[2];
  const std::string prefix = argv[3];
  AWS client(Env("CORVANTIS_TEST_S3_KEY"), Env("CORVANTIS_TEST_S3_SECRET"), "");
  client.SetProtocol("http://");
  client.SetEndPoint(Env("CORVANTIS_TEST_S3_ENDPOINT"));
  client.SetUsePathStyle(true);
  client.SetProxyServer("direct");
  client.SetRegion("us-east-1");
  AWS_RESULT_DATA result;
  if (action == "list") {
    AWS_S3_Bucket listing(bucket);
    client.ListObjects(listing, result, prefix, "", "", 0, nullptr, nullptr, nullptr, nullptr,
                       nullptr, "", 0, nullptr, nullptr, PrintKey, nullptr, nullptr, nullptr);
  } else if (action == "delete") {
    int failures = 0;
    client.DeleteObjectMulti(bucket, prefix, "", result, true, false, false, false, "",
                             CountFailure, &failures, nullptr, 0, nullptr, nullptr);
    if (failures != 0) std::fprintf(stderr, "%d deletes failed\n", failures);
  } else {
    std::fprintf(stderr, "unknown action %s\n", action.c_str());
    return 2;
  }
  if (result.RequestFailure()) {
    std::fprintf(stderr, "%s\n", result.GetErrorText().c_str());
    return 1;
  }
  return 0;
}
