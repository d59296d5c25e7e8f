// A listing's condition over 100 000 object records, as the listing runs it:
// per record the variables are reset and set, then the condition evaluated.
// The counter "items_per_second" is records per second on one core.
#include <benchmark/benchmark.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>
#include <vector>

#include "conditions/parser_s3.hpp"
#include "s3client/s3_object.hpp"

namespace {

// Records built once and evaluated on every benchmark iteration; items processed is iterations
// times this.
constexpr int kRecords = 100000;

std::vector<AWS_S3_Object> MakeRecords() {
  const boost::posix_time::ptime now = boost::posix_time::second_clock::universal_time();
  const char* extensions[] = {".jpg", ".png", ".JPG", ".txt"};
  std::vector<AWS_S3_Object> records(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    AWS_S3_Object& record = records[i];
    record.Key =
        "photos/" + std::to_string(i % 97) + "/img" + std::to_string(i) + extensions[i % 4];
    // Sizes cycle below 5000; for example i = 30 gives 1110, which passes "s3_size > 1000".
    record.Size = static_cast<uint64_t>(i) * 37 % 5000;
    // Ages run from 0 to 1439 hours, just under 60 days; for example i = 1000 is about 41.7 days
    // old.
    record.LastModified = now - boost::posix_time::hours(i % (24 * 60));
    record.ETag = "d41d8cd98f00b204e9800998ecf8427e";
    record.StorageClass = "STANDARD";
  }
  return records;
}

void BM_ListingCondition(benchmark::State& state) {
  const std::vector<AWS_S3_Object> records = MakeRecords();
  CParserS3 parser;
  // A condition that does not parse ends the benchmark with the parser's error text.
  if (!parser.SetCondition("s3_size > 1000 and s3_name matches \"*.jpg\" and s3_age_days < 30")) {
    state.SkipWithError(parser.GetLastErrorText().c_str());
    return;
  }
  int64_t kept = 0;
  for (auto _ : state) {
    for (const AWS_S3_Object& record : records) {
      parser.ResetVariables();
      bool value = false;
      // A failure either in setting the record's variables or in evaluating stops the run.
      if (!parser.SetS3ObjectVariables(record, nullptr, false) ||
          !parser.EvaluateCondition(value)) {
        state.SkipWithError(parser.GetLastErrorText().c_str());
        return;
      }
      kept += value ? 1 : 0;
    }
  }
  // The count of kept records feeds DoNotOptimize, so the evaluations cannot be dropped as unused.
  benchmark::DoNotOptimize(kept);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
// MinTime(2) keeps repeating iterations until at least two seconds have run.
BENCHMARK(BM_ListingCondition)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
