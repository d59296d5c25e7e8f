// Evaluators on many threads at once, as put's slot threads and parallel
// listings use them: the shared package is made by whichever thread comes
// first, then every thread evaluates on its own evaluator.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "conditions/parser_s3.hpp"
#include "conditions/parser_tamb.hpp"
#include "s3client/s3_object.hpp"

namespace {

constexpr int kThreads = 8;
constexpr int kObjectsPerThread = 200;

int CountKept(int thread) {
  CParserS3 parser;
  if (!parser.SetCondition("s3_size > 100 and s3_name matches \"*.jpg\" and "
                           "s3_name isnotoneof {\"skip*\"} and extract_value(cache-control, "
                           "\"max-age\") >= 0 and s3_age_days < 30")) {
    return -1;
  }
  int kept = 0;
  for (int i = 0; i < kObjectsPerThread; ++i) {
    AWS_S3_Object object;
    object.Key = "t" + std::to_string(thread) + "/" + (i % 4 == 0 ? "skip" : "img") +
                 std::to_string(i) + (i % 2 == 0 ? ".jpg" : ".png");
    object.Size = static_cast<uint64_t>(i) * 10;
    object.LastModified = boost::posix_time::second_clock::universal_time();
    object.headers["cache-control"] = "max-age=60";
    parser.ResetVariables();
    bool value = false;
    if (!parser.SetS3ObjectVariables(object, nullptr, false) || !parser.EvaluateCondition(value)) {
      return -1;
    }
    if (value) ++kept;
  }
  return kept;
}

TEST(EvaluatorThreads, FirstEvaluatorsAndEvaluationsInParallel) {
  // Objects with an even index above 10 that are not "skip" ones (every
  // fourth) are kept: i = 12, 14, ..., 198 with i % 4 == 2.
  int expected = 0;
  for (int i = 0; i < kObjectsPerThread; ++i) {
    if (i * 10 > 100 && i % 2 == 0 && i % 4 != 0) ++expected;
  }
  std::barrier start(kThreads);
  std::vector<int> kept(kThreads, -2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&start, &kept, t] {
      start.arrive_and_wait();
      if (t % 2 == 0) {
        ParserTamb tamb;
        tamb.SetExpr("\"A\" regex_matches \"a\"");
        if (!tamb.Eval().GetBool()) return;
      }
      kept[t] = CountKept(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(kept[t], expected) << "thread " << t;
}

}  // namespace
