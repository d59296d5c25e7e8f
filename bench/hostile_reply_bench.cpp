// The CPU and memory one listing page costs to read when it is shaped to be
// slow to read, next to a plain page of the same size, at 4 MiB and 16 MiB
// (CORVANTIS_BENCH_REPLY_KIB: other sizes in KiB, comma-separated). The
// plain page is read whole at every size: its keys are long (S3 allows keys
// of 1024 bytes), so that even 16 MiB of them stay within the count of
// elements and texts a reply may hold. A hostile page is read whole or
// refused, as the readers take it: every step the listing driver runs over
// a page (the pass that checks the text and builds the tree, the field
// checks, the checks of the page and the readers) runs until the page is
// read or refused.
//
// Every page is timed alike, the plain page of the size next to each shape:
// one read to warm, then the same number of reads, the least CPU time (of
// this thread) kept. The plain page's own row shows how far two such
// measurements of one page lie apart.
//
// Counters: "whole", 1 when the page was read whole, 0 when refused;
// "best_ms", its least CPU time; "vs_plain", that time over the plain
// page's; "peak_MiB", the most memory one read held beyond what the process
// held before it, measured in a process of its own; "mem_vs_plain", that
// over the plain page's. The goal is every shape under 3 times the plain
// page's CPU, and no page that is refused costing more memory than the
// plain page.
//
// Rows "NamespaceBound/…" time the namespace bound alone, as it runs before
// the parser reads a reply: over the plain page, a page of short keys, a
// page that only looks as if it declared a long namespace (where the bound
// walks all markup) and one whose keys repeat the name of a declaration. Counters: "best_ms", its
// least CPU time, and "vs_plain_read", that over the whole read of the plain page of the size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "s3client/aws_client.hpp"
#include "s3client/listing_scope.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_namespace_bound.hpp"
#include "s3client/xml_tree.hpp"

namespace {

constexpr int kReads = 9;
constexpr size_t kPlainKeyBytes = 1000;

const std::string kS3 = "http://s3.amazonaws.com/doc/2006-03-01/";
const std::string kPrefix = "photos/";

std::vector<size_t> PageSizes() {
  const char* list = std::getenv("CORVANTIS_BENCH_REPLY_KIB");
  std::vector<size_t> sizes;
  std::istringstream in(list != nullptr ? list : "4096,16384");
  for (std::string kib; std::getline(in, kib, ',');) {
    const long value = std::atol(kib.c_str());
    if (value > 0) sizes.push_back(static_cast<size_t>(value) * 1024);
  }
  return sizes;
}

std::string Head(const std::string& declarations = std::string(), const std::string& space = kS3) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + space + "\"" +
         declarations + "><Name>bench</Name><Prefix>" + kPrefix +
         "</Prefix><Marker></Marker><MaxKeys>1000</MaxKeys><IsTruncated>false</IsTruncated>";
}

const std::string kTail = "</ListBucketResult>";

// One object entry as the services write it, its names with the prefix
// given ("s3:" or none), its key of `key_bytes` when that is longer than the
// short form (`filler` over and over).
std::string Entry(int index, const std::string& p = std::string(), size_t key_bytes = 0,
                  const std::string& filler = "x") {
  char name[64];
  std::snprintf(name, sizeof name, "2026/img-%07d", index);
  std::string key = kPrefix + name;
  if (key_bytes > key.size() + 4) {
    key += "-";
    while (key.size() < key_bytes - 4) key += filler;
    key.resize(key_bytes - 4);
  }
  key += ".jpg";
  return "<" + p + "Contents><" + p + "Key>" + key + "</" + p + "Key><" + p +
         "LastModified>2026-12-14T14:03:23.488Z</" + p + "LastModified><" + p +
         "ETag>&quot;43a03299a3c3fed3d8ce7b820f3aca81&quot;</" + p + "ETag><" + p + "Size>" +
         std::to_string(1048576 + index) + "</" + p + "Size><" + p + "StorageClass>STANDARD</" + p +
         "StorageClass><" + p + "Owner><" + p + "ID>corvantis-owner</" + p + "ID><" + p +
         "DisplayName>Corvantis Test Owner</" + p + "DisplayName></" + p + "Owner></" + p +
         "Contents>";
}

// The head, as many entries as the size holds and the tail: a page like a
// real one.
std::string Entries(size_t size, const std::string& head, const std::string& prefix,
                    size_t key_bytes = kPlainKeyBytes, const std::string& filler = "x") {
  std::string page = head;
  for (int i = 0;; ++i) {
    const std::string entry = Entry(i, prefix, key_bytes, filler);
    if (page.size() + entry.size() + kTail.size() > size) break;
    page += entry;
  }
  return page + kTail;
}

// A page of a few entries and, filling it to the size, `unit` over and over
// between `open` and `close`.
std::string Filled(size_t size, const std::string& open, const std::string& unit,
                   const std::string& close) {
  std::string page = Head() + Entry(0) + Entry(1) + open;
  const size_t end = size - close.size() - kTail.size() - Entry(2).size();
  while (page.size() + unit.size() <= end) page += unit;
  return page + close + Entry(2) + kTail;
}

std::string Plain(size_t size) {
  return Entries(size, Head(), "");
}

// Entries of short keys, as most listings hold: more of them than a reply
// may hold at 16 MiB (timed with the namespace bound alone).
std::string ShortKeys(size_t size) {
  return Entries(size, Head(), "", 0);
}

// The plain page after a comment that starts like a declaration of a
// namespace past the bound ("xmlns='" and no quote for longer than it): the
// namespace bound walks the whole page markup by markup to find that it
// declares none.
std::string DeclarationLookalike(size_t size) {
  return Entries(size, Head() + "<!-- xmlns=' -->", "");
}

// The plain page whose keys repeat the name of a declaration in each form
// that declares nothing ("xmlnsa", a prefix with no "=", a short value):
// the namespace bound looks at each and walks no markup.
std::string DeclarationNames(size_t size) {
  return Entries(size, Head(), "", kPlainKeyBytes, "xmlnsa xmlns:p xmlns='' ");
}

// The entries' names under a prefix bound to the S3 namespace.
std::string Prefixed(size_t size) {
  return Entries(size, Head(" xmlns:s3=\"" + kS3 + "\""), "s3:");
}

// The plain page in a default namespace of its own 1 MiB long, which
// every element of it is in.
std::string LongOwnNamespace(size_t size) {
  const std::string space = "urn:corvantis:" + std::string((size_t{1} << 20) - 14, 'n');
  return Entries(size, Head("", space), "");
}

// The plain page in a default namespace of its own as long as a reply may
// declare.
std::string BoundOwnNamespace(size_t size) {
  return Entries(size, Head("", "urn:" + std::string(kMaxReplyNamespaceBytes - 4, 'n')), "");
}

// "&#" over and over in a comment, one ";" at its end: every "&#" could
// start a character reference.
std::string CharacterReferenceStarts(size_t size) {
  return Filled(size, "<!-- ", "&#", "; -->");
}

// "<" runs in a comment and in a CDATA section of a key.
std::string LessThanRuns(size_t size) {
  const size_t half = size / 2 - 1024;
  return Filled(
      size, "<!-- " + std::string(half, '<') + " --><Contents><Key>" + kPrefix + "cdata/<![CDATA[",
      "<<<<<<<<", "]]></Key><Size>1</Size></Contents>");
}

// Character references in an element's text, each read one by one.
std::string ReferencesInText(size_t size) {
  return Filled(size, "<Contents><Key>" + kPrefix + "refs/", "&#65;&#x42;&amp;",
                "</Key><Size>1</Size></Contents>");
}

// Elements nested as deep as a reply may (the page's own element is the
// first level), over and over: past the count of elements a reply may hold
// at 16 MiB.
std::string DeepNesting(size_t size) {
  constexpr int kDepth = 255;
  std::string block;
  for (int i = 0; i < kDepth; ++i) block += "<NestedElement>";
  for (int i = 0; i < kDepth; ++i) block += "</NestedElement>";
  return Filled(size, "", block, "");
}

// Markup filling the page but for room for three entries: items made by
// `item` from their number.
template <typename Item>
std::string Repeated(size_t size, Item item) {
  std::string items;
  const size_t room = size - Entry(0).size() * 3 - 512;
  for (int i = 0; items.size() + 64 < room; ++i) items += item(i);
  return items;
}

// One element with attributes filling the page: at either size many times
// the attributes a reply may hold (and at 16 MiB the nodes).
std::string LongAttributeList(size_t size) {
  const std::string attributes = Repeated(size, [](int i) {
    char attribute[48];
    std::snprintf(attribute, sizeof attribute, " attribute%07d=\"value-value\"", i);
    return std::string(attribute);
  });
  return Head() + Entry(0) + Entry(1) + "<Attributes" + attributes + "/>" + Entry(2) + kTail;
}

// Namespace declarations filling the page's own element: at either size
// many times the declarations a reply may hold (and at 16 MiB the nodes).
std::string NamespaceDeclarations(size_t size) {
  const std::string declarations = Repeated(size, [](int i) {
    char declaration[80];
    std::snprintf(declaration, sizeof declaration, " xmlns:p%07d=\"urn:corvantis:%07d\"", i, i);
    return std::string(declaration);
  });
  return Head(declarations) + Entry(0) + Entry(1) + Entry(2) + kTail;
}

// Everything the listing driver takes from one page; the number of entries
// read, 0 when the page is refused.
size_t ReadPage(const std::string& xml) {
  XmlTree page;
  AWS_RESULT_DATA result;
  if (!ReadReplyDocument(xml, "ListBucketResult", page, result) ||
      !CheckListingPage(page, ListingScope::Sent(kPrefix, ""), result)) {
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

// The CPU seconds one read takes.
double TimedRead(const std::string& xml, size_t& entries) {
  const double start = ThreadCpuSeconds();
  entries = ReadPage(xml);
  return ThreadCpuSeconds() - start;
}

// The least CPU seconds of the reads after one to warm.
double BestRead(const std::string& xml, size_t& entries) {
  TimedRead(xml, entries);
  double best = 1e9;
  for (int i = 0; i < kReads; ++i) best = std::min(best, TimedRead(xml, entries));
  return best;
}

struct Shape {
  const char* name;
  std::string (*make)(size_t);
};

constexpr Shape kShapes[] = {
    {"Plain", Plain},
    {"Prefixed", Prefixed},
    {"LongOwnNamespace", LongOwnNamespace},
    {"BoundOwnNamespace", BoundOwnNamespace},
    {"CharacterReferenceStarts", CharacterReferenceStarts},
    {"LessThanRuns", LessThanRuns},
    {"ReferencesInText", ReferencesInText},
    {"DeepNesting", DeepNesting},
    {"LongAttributeList", LongAttributeList},
    {"NamespaceDeclarations", NamespaceDeclarations},
    {"DeclarationLookalike", DeclarationLookalike},
    {"DeclarationNames", DeclarationNames},
};

// Pages timed with the namespace bound alone.
constexpr Shape kBoundShapes[] = {
    {"Plain", Plain},
    {"ShortKeys", ShortKeys},
    {"DeclarationLookalike", DeclarationLookalike},
    {"DeclarationNames", DeclarationNames},
};

const std::string kPeakFlag = "--peak-of";

// The memory the process holds (its resident set, as its pages are
// counted one by one), in KiB.
long ResidentKib() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Rss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

// In a process of its own (this program, started again): prints the most
// memory one read of the shape held beyond what the process held before it
// (the page made), in KiB. Every allocation is taken from the heap and none
// given back while the page is read, so that what the process holds after
// the read is the most it held during it.
int PrintPeakOf(const std::string& name, size_t size) {
  mallopt(M_MMAP_MAX, 0);
  for (const Shape& shape : kShapes) {
    if (name != shape.name) continue;
    const std::string xml = shape.make(size);
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    const long before = ResidentKib();
    benchmark::DoNotOptimize(ReadPage(xml));
    std::printf("%ld\n", ResidentKib() - before);
    return 0;
  }
  return 1;
}

// The peak memory of one read of the shape in MiB, read in a fresh process
// (a process that read other pages before holds memory it would reuse); 0
// when it cannot be measured.
double PeakMiB(const char* name, size_t size) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 0;
  const std::string command =
      "'" + std::string(self) + "' " + kPeakFlag + " " + name + " " + std::to_string(size);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  long kib = 0;
  if (std::fscanf(pipe, "%ld", &kib) != 1) kib = 0;
  pclose(pipe);
  return static_cast<double>(kib) / 1024;
}

void ReadShape(benchmark::State& state, const Shape& shape, size_t size) {
  const std::string xml = shape.make(size);
  size_t plain_entries = 0;
  const double plain_best = BestRead(Plain(size), plain_entries);
  if (plain_entries == 0) {
    state.SkipWithError("the plain page was refused");
    return;
  }
  size_t entries = 0;
  TimedRead(xml, entries);
  double best = 1e9;
  for (auto _ : state) best = std::min(best, TimedRead(xml, entries));
  const double peak = PeakMiB(shape.name, size);
  const double plain_peak = PeakMiB("Plain", size);
  state.SetBytesProcessed(static_cast<int64_t>(xml.size()) * state.iterations());
  state.counters["whole"] = entries > 0 ? 1 : 0;
  state.counters["best_ms"] = best * 1e3;
  state.counters["vs_plain"] = best / plain_best;
  state.counters["peak_MiB"] = peak;
  state.counters["mem_vs_plain"] = plain_peak > 0 ? peak / plain_peak : 0;
}

// The namespace bound alone over the page (it runs before the parser reads
// a reply): its least CPU time, and that over the whole read of the plain
// page of the size.
void BoundOnShape(benchmark::State& state, const Shape& shape, size_t size) {
  const std::string xml = shape.make(size);
  size_t plain_entries = 0;
  const double plain_best = BestRead(Plain(size), plain_entries);
  benchmark::DoNotOptimize(FindLongNamespaceDeclaration(xml, kMaxReplyNamespaceBytes));
  double best = 1e9;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    benchmark::DoNotOptimize(FindLongNamespaceDeclaration(xml, kMaxReplyNamespaceBytes));
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(xml.size()) * state.iterations());
  state.counters["best_ms"] = best * 1e3;
  state.counters["vs_plain_read"] = best / plain_best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == kPeakFlag) return PrintPeakOf(argv[2], std::stoul(argv[3]));
  for (const size_t size : PageSizes()) {
    for (const Shape& shape : kShapes) {
      const std::string name = std::string(shape.name) + "/" + std::to_string(size >> 10) + "KiB";
      benchmark::RegisterBenchmark(name.c_str(), ReadShape, shape, size)
          ->Iterations(kReads)
          ->Unit(benchmark::kMillisecond);
    }
    for (const Shape& shape : kBoundShapes) {
      const std::string name =
          "NamespaceBound/" + std::string(shape.name) + "/" + std::to_string(size >> 10) + "KiB";
      benchmark::RegisterBenchmark(name.c_str(), BoundOnShape, shape, size)
          ->Iterations(kReads)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
