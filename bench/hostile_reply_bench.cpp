// The CPU one listing page costs to read when it is shaped to be slow to
// read, next to a plain page of the same size. Every page is a whole
// document the readers accept, within the bounds of a reply, so every step
// of the read runs over all of it: the one pass that checks the text and
// builds the tree, the field checks, the checks of the page and the readers.
// Counters: "best_ms", the least CPU time (of this thread) one read took;
// "vs_plain", that time over the plain page's. The goal is every shape under
// 3 times the plain page. CORVANTIS_BENCH_REPLY_KIB sets the size of every
// page (4096 KiB by default).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "s3client/aws_client.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_tree.hpp"

namespace {

const std::string kS3 = "http://s3.amazonaws.com/doc/2006-03-01/";

size_t PageBytes() {
  const char* kib = std::getenv("CORVANTIS_BENCH_REPLY_KIB");
  const long value = kib != nullptr ? std::atol(kib) : 0;
  return static_cast<size_t>(value > 0 ? value : 4096) * 1024;
}

std::string Head(const std::string& declarations = std::string()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + kS3 + "\"" +
         declarations +
         "><Name>bench</Name><Prefix>photos/</Prefix><Marker></Marker><MaxKeys>1000</MaxKeys>"
         "<IsTruncated>false</IsTruncated>";
}

const std::string kTail = "</ListBucketResult>";

// One object entry as the services write it, its names with the prefix
// given ("s3:" or none).
std::string Entry(int index, const std::string& p = std::string()) {
  char key[64];
  std::snprintf(key, sizeof key, "photos/2026/img-%07d.jpg", index);
  return "<" + p + "Contents><" + p + "Key>" + key + "</" + p + "Key><" + p +
         "LastModified>2026-12-14T14:03:23.488Z</" + p + "LastModified><" + p +
         "ETag>&quot;43a03299a3c3fed3d8ce7b820f3aca81&quot;</" + p + "ETag><" + p + "Size>" +
         std::to_string(1048576 + index) + "</" + p + "Size><" + p + "StorageClass>STANDARD</" + p +
         "StorageClass><" + p + "Owner><" + p + "ID>corvantis-owner</" + p + "ID><" + p +
         "DisplayName>Corvantis Test Owner</" + p + "DisplayName></" + p + "Owner></" + p +
         "Contents>";
}

// The head, entries up to the size and the tail: a page like a real one.
std::string Entries(const std::string& head, const std::string& prefix) {
  std::string page = head;
  const size_t size = PageBytes();
  for (int i = 0; page.size() + kTail.size() < size; ++i) page += Entry(i, prefix);
  return page + kTail;
}

// A page of a few entries and, filling it to the size, `unit` over and over
// between `open` and `close`.
std::string Filled(const std::string& open, const std::string& unit, const std::string& close) {
  std::string page = Head() + Entry(0) + Entry(1) + open;
  const size_t end = PageBytes() - close.size() - kTail.size() - Entry(2).size();
  while (page.size() + unit.size() <= end) page += unit;
  return page + close + Entry(2) + kTail;
}

std::string Plain() {
  return Entries(Head(), "");
}

// The entries' names under a prefix bound to the S3 namespace.
std::string Prefixed() {
  return Entries(Head(" xmlns:s3=\"" + kS3 + "\""), "s3:");
}

// "&#" over and over in a comment, one ";" at its end: every "&#" could
// start a character reference.
std::string CharacterReferenceStarts() {
  return Filled("<!-- ", "&#", "; -->");
}

// "<" runs in a comment and in a CDATA section of a key.
std::string LessThanRuns() {
  const size_t half = PageBytes() / 2 - 1024;
  return Filled("<!-- " + std::string(half, '<') + " --><Contents><Key>cdata/<![CDATA[", "<<<<<<<<",
                "]]></Key><Size>1</Size></Contents>");
}

// Character references in an element's text, each read one by one.
std::string ReferencesInText() {
  return Filled("<Contents><Key>refs/", "&#65;&#x42;&amp;", "</Key><Size>1</Size></Contents>");
}

// Elements nested as deep as a reply may (the page's own element is the
// first level), over and over.
std::string DeepNesting() {
  constexpr int kDepth = 255;
  std::string block;
  for (int i = 0; i < kDepth; ++i) block += "<NestedElement>";
  for (int i = 0; i < kDepth; ++i) block += "</NestedElement>";
  return Filled("", block, "");
}

// One element with as many attributes as a reply may hold nodes.
std::string LongAttributeList() {
  std::string attributes;
  char attribute[48];
  for (int i = 0; attributes.size() + 64 < PageBytes() && i < 200000; ++i) {
    std::snprintf(attribute, sizeof attribute, " attribute%07d=\"value-value\"", i);
    attributes += attribute;
  }
  return Filled("<Attributes" + attributes + ">", " ", "</Attributes>");
}

// Namespace declarations by the ten thousand on the page's own element.
std::string NamespaceDeclarations() {
  std::string declarations;
  char declaration[80];
  const size_t room = PageBytes() - Entry(0).size() * 3 - 512;
  for (int i = 0; declarations.size() + 64 < room; ++i) {
    std::snprintf(declaration, sizeof declaration, " xmlns:p%07d=\"urn:corvantis:%07d\"", i, i);
    declarations += declaration;
  }
  return Head(declarations) + Entry(0) + Entry(1) + Entry(2) + kTail;
}

// Everything the listing driver takes from one page.
size_t ReadPage(const std::string& xml) {
  XmlTree page;
  AWS_RESULT_DATA result;
  if (!ReadReplyDocument(xml, "ListBucketResult", page, result) ||
      !CheckListingPage(page, ListingScope{}, result)) {
    return 0;
  }
  std::list<AWS_S3_Object> entries;
  AWS::ParseListBucketXML(entries, page, false, false);
  AWS::ParseCommonPrefixesXML(entries, page);
  benchmark::DoNotOptimize(AWS::ParseIsTruncatedXML(page));
  benchmark::DoNotOptimize(AWS::ParseNextMarkerXML(page, false));
  return entries.size();
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The least CPU time of a read of the page, in seconds; 0 when the page is
// not read whole.
double BestRead(const std::string& xml, int rounds, size_t& entries) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const double start = ThreadCpuSeconds();
    entries = ReadPage(xml);
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  return entries == 0 ? 0 : best;
}

// As many reads as a shape's run makes in a second or two, so that the two
// least times compare alike.
double PlainSeconds() {
  static const double seconds = [] {
    size_t entries = 0;
    return BestRead(Plain(), 15, entries);
  }();
  return seconds;
}

template <std::string (*Shape)()>
void BM_Read(benchmark::State& state) {
  const std::string xml = Shape();
  const double plain = PlainSeconds();
  double best = 1e9;
  size_t entries = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    entries = ReadPage(xml);
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  if (entries == 0) {
    state.SkipWithError("the page was refused or no entry was read");
    return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(xml.size()) * state.iterations());
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["best_ms"] = best * 1e3;
  state.counters["vs_plain"] = plain > 0 ? best / plain : 0;
}

BENCHMARK_TEMPLATE(BM_Read, Plain)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, Prefixed)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, CharacterReferenceStarts)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, LessThanRuns)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, ReferencesInText)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, DeepNesting)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, LongAttributeList)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_TEMPLATE(BM_Read, NamespaceDeclarations)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
