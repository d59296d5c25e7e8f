// Reading one listing page of 1000 keys, as recorded from the test server:
// the page parsed once and read by every listing reader, next to reading it
// with one parse per reader, and next to Python's xml.etree reading the same
// fields from the same bytes (counter "vs_etree": our time over etree's;
// below 1 is faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <string>

#include "s3client/aws_client.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_tree.hpp"

namespace {

std::string Page() {
  static const std::string page = [] {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult "
        "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>bench</Name><Prefix>photos/2026/"
        "</Prefix><Marker></Marker><NextMarker>photos/2026/img-000999.jpg</NextMarker>"
        "<MaxKeys>1000</MaxKeys><Delimiter>/</Delimiter><IsTruncated>true</IsTruncated>";
    for (int i = 0; i < 1000; ++i) {
      char key[64];
      std::snprintf(key, sizeof key, "photos/2026/img-%06d.jpg", i);
      xml += std::string("<Contents><Key>") + key +
             "</Key><LastModified>2026-12-14T14:03:23.488Z</LastModified><ETag>&quot;"
             "43a03299a3c3fed3d8ce7b820f3aca81&quot;</ETag><Size>" +
             std::to_string(1048576 + i) +
             "</Size><StorageClass>STANDARD</StorageClass><Owner><ID>corvantis-owner</ID>"
             "<DisplayName>Corvantis Test Owner</DisplayName></Owner><Type>Normal</Type>"
             "</Contents>";
    }
    return xml + "</ListBucketResult>";
  }();
  return page;
}

// Best time in microseconds of xml.etree on the page; 0 when Python fails.
double EtreeMicroseconds() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder ? folder : "/tmp") + "/corvantis-page-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 0;
  ::close(fd);
  std::ofstream(path) << Page();
  const std::string script = std::string(CORVANTIS_BENCH_FOLDER) + "/listing_page_etree.py";
  FILE* pipe = ::popen(("python3 '" + script + "' '" + path + "' 300").c_str(), "r");
  double micros = 0;
  if (pipe != nullptr) {
    if (std::fscanf(pipe, "%lf", &micros) != 1) micros = 0;
    ::pclose(pipe);
  }
  std::remove(path.c_str());
  return micros;
}

// Everything the listing driver takes from one page, its checks of the
// document, its fields, keys, sizes and scope included.
void ReadOnce(const std::string& xml, std::list<AWS_S3_Object>& entries) {
  XmlTree page;
  AWS_RESULT_DATA result;
  benchmark::DoNotOptimize(ReadReplyDocument(xml, "ListBucketResult", page, result));
  benchmark::DoNotOptimize(
      CheckListingPage(page, ListingScope::Sent("photos/2026/", "%2F"), result));
  AWS::ParseListBucketXML(entries, page, false, false);
  AWS::ParseCommonPrefixesXML(entries, page);
  benchmark::DoNotOptimize(AWS::ParseIsTruncatedXML(page));
  benchmark::DoNotOptimize(AWS::ParseNextMarkerXML(page, false));
}

void ReadPerReader(const std::string& xml, std::list<AWS_S3_Object>& entries) {
  AWS::ParseListBucketXML(entries, xml, false, false);
  AWS::ParseCommonPrefixesXML(entries, xml);
  benchmark::DoNotOptimize(AWS::ParseIsTruncatedXML(xml));
  benchmark::DoNotOptimize(AWS::ParseNextMarkerXML(xml, false));
}

template <void (*Read)(const std::string&, std::list<AWS_S3_Object>&)>
void BM_Page(benchmark::State& state) {
  const std::string xml = Page();
  static const double etree = EtreeMicroseconds();
  double best = 1e12;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::list<AWS_S3_Object> entries;
    Read(xml, entries);
    if (entries.size() != 1000) state.SkipWithError("entries missing");
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(xml.size()) * state.iterations());
  state.counters["best_us"] = best;
  state.counters["etree_us"] = etree;
  state.counters["vs_etree"] = etree > 0 ? best / etree : 0;
}

BENCHMARK_TEMPLATE(BM_Page, ReadOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Page, ReadPerReader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
