// Requests signed per second: the whole signing step of a request (canonical
// request, string to sign, key chain, final HMAC) as the request sender runs
// it, for Signature V4 and V2, on one thread and on several at once (the work
// queues sign in parallel). The counter "items_per_second" is the figure.
#include <benchmark/benchmark.h>

#include <string>

#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"

namespace {

constexpr int64_t kRequestTime = 1700000000;  // a fixed date: the same scope every time

// Set up once, before the benchmark threads start signing with it.
AWS* MakeClient(bool v4) {
  auto* client = new AWS("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "bench");
  client->SetEndPoint("s3.example.com");
  client->SetRegion(v4 ? "eu-west-1" : "");
  return client;
}

AWS& Client(bool v4) {
  static AWS* const v2_client = MakeClient(false);
  static AWS* const v4_client = MakeClient(true);
  return v4 ? *v4_client : *v2_client;
}

void SignOneRequest(benchmark::State& state, bool v4) {
  AWS& client = Client(v4);
  AWS_IO request;
  request.request_date = "Tue, 14 Nov 2023 22:13:20 GMT";
  request.request_headers["x-amz-acl"] = "private";
  for (auto _ : state) {
    std::string line =
        client.CalculateSignature(request, "bench-bucket/folder/object.txt", "PUT", kRequestTime,
                                  "bench-bucket.s3.example.com", "/folder/object.txt");
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SignV4(benchmark::State& state) {
  SignOneRequest(state, true);
}
void BM_SignV2(benchmark::State& state) {
  SignOneRequest(state, false);
}

}  // namespace

BENCHMARK(BM_SignV4)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_SignV2)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK_MAIN();
