/*
 * Defines the condition variables that describe a local file: current and modification dates,
 * ages, name parts, sizes and, on request, an MD5 or multipart ETag digest. SetLocalFileVariables
 * clears the refused-name list and stats the path. It then defines each group through the
 * If-Wanted helpers, so only names the condition reads are set, or every name when all is true. It
 * always clears define_all_ before returning. FileDigestText opens the file through
 * OpenRegularFile, and FileDescriptor closes the descriptor when it goes out of scope.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "conditions/parser_s3.hpp"
#include "conditions/path_name_parts.hpp"
#include "foundation/hashes.hpp"
#include "foundation/multipart_etag.hpp"

namespace pt = boost::posix_time;

namespace {

// Closes the descriptor it holds.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a regular file for reading; a FIFO or device is refused rather than
// waited on.
int OpenRegularFile(const std::string& path) {
  // O_NONBLOCK keeps open from blocking on a FIFO that has no writer, and the fstat check below
  // then turns such a descriptor away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat attributes {};
  if (::fstat(fd, &attributes) != 0 || !S_ISREG(attributes.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Returns "no calc" without touching the file when compute is false, and "" for a directory. It
// returns "calc_error" with failed set when the file cannot be opened or hashed. A part_size of 0
// selects a whole-file hash; any other value selects a multipart ETag with parts of that size.
std::string CParserS3base::FileDigestText(const std::string& path, bool compute, uint64_t part_size,
                                          bool& failed) const {
  failed = false;
  if (!compute) return "no calc";
  struct stat attributes {};
  // A directory is caught before opening because OpenRegularFile would refuse it and report an
  // error; here it yields an empty digest with failed left false.
  if (::stat(path.c_str(), &attributes) == 0 && S_ISDIR(attributes.st_mode)) return "";
  const FileDescriptor file(OpenRegularFile(path));
  if (file.get() >= 0) {
    if (part_size == 0) {
      unsigned char digest[kMaxDigestLength];
      const std::size_t length = CalculateHash(digest, nullptr, 0, file.get(), false);
      // A zero length from CalculateHash falls through to the error result.
      if (length != 0) return Hash2String(digest, length);
    } else {
      std::string etag;
      uint64_t parts = 0;
      if (CalculateMultipartETag(file.get(), part_size, etag, parts)) return etag;
    }
  }
  failed = true;
  return "calc_error";
}

// Returns false only when a digest was attempted and failed; error_text may be null and is then
// left alone.
bool CParserS3base::SetLocalFileVariables(const std::string& path, bool etag_wanted,
                                          uint64_t part_size, std::string* error_text, bool all) {
  refused_variables_.clear();
  define_all_ = all;
  file_variables_given_ = true;
  SetDateVariables("curr_");
  struct stat attributes {};
  const bool readable = ::stat(path.c_str(), &attributes) == 0;
  if (readable) {
    const pt::ptime written = pt::from_time_t(attributes.st_mtime);
    SetDateVariables("", written);
    SetAgeVariables("", written, false, true);
  } else {
    // Without a modification time, the unprefixed date fields are set from SetDateVariables'
    // default time.
    SetDateVariables("");
    // No time to count from: every age is 0.
    for (const char* name : {"age_months", "age_days", "age_hours", "age_mins", "age_secs"}) {
      DefineIntIfWanted(name, 0);
    }
  }

  const PathNameParts parts = SplitPathName(path);
  DefineStringIfWanted("name", parts.name);
  DefineStringIfWanted("path", path);
  DefineStringIfWanted("extension", parts.extension);
  DefineStringIfWanted("stem", parts.stem);

  // Anything that cannot be stat-ed or is not a regular file counts as size 0. For example,
  // 3,500,000 bytes gives sizekb 3417 and sizemb 3, because integer division truncates.
  const uint64_t size = readable && S_ISREG(attributes.st_mode) ? attributes.st_size : 0;
  DefineIntIfWanted("size", static_cast<int64_t>(size));
  DefineIntIfWanted("sizekb", static_cast<int64_t>(size / 1024));
  DefineIntIfWanted("sizemb", static_cast<int64_t>(size / 1048576));

  // Neither digest name is read, so the file is never opened or hashed.
  if (!all && !UsesName("md5") && !UsesName("etag")) {
    define_all_ = false;
    return true;
  }
  bool failed = false;
  // When the condition reads only etag and etag_wanted is false, nothing is computed and both
  // names get "no calc".
  const bool compute = all || UsesName("md5") || (UsesName("etag") && etag_wanted);
  const std::string digest = FileDigestText(path, compute, part_size, failed);
  // md5 and etag always receive the same text, whichever of them asked for it.
  SetStringVariable("md5", digest);
  SetStringVariable("etag", digest);
  define_all_ = false;
  if (failed && error_text != nullptr) *error_text = "MD5 calculation error for file " + path;
  return !failed;
}
