#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "unit/s3client/loopback_client.hpp"
#include "upload/end_of_upload.hpp"
#include "upload/multipart_parts.hpp"
#include "upload/upload_job_completion.hpp"
#include "upload/upload_job_preparation.hpp"

// The steps of a multipart put's upload phase as its loop runs them: the
// preparation hands out the parts of a file, the completion books each ended
// part (and completes the upload after the last one), and the end of the
// upload reports and sets the status. The slot threads are left out: each
// test writes what a thread would have left in the job.

namespace {

using loopback::Fixed;

constexpr uint64_t kPart = 5242880;
const char* kMd5One = "0cc175b9c0f1b6a831c399e269772661";
const char* kMd5Two = "92eb5ffee6ae2fec3ad71c777531578f";

// A sparse file of two parts, in a folder of its own.
struct TwoPartFile {
  std::string folder;
  std::string path;
  TwoPartFile() {
    char name[] = "/tmp/corvantis-phase-XXXXXX";
    folder = mkdtemp(name);
    folder += '/';
    path = folder + "big.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(2 * kPart)) != 0) path.clear();
    if (fd >= 0) close(fd);
  }
  ~TwoPartFile() {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

struct UploadPhaseFixture : LoopbackClient {
  TwoPartFile file;
  PUT_SETTINGS settings;
  PutTarget target;
  std::vector<std::string> files;
  AWS_Statistics moved;
  std::unique_ptr<UploadPhaseContext> context;
  std::unique_ptr<CUploadJobPreparer> preparer;
  std::unique_ptr<CUploadJobCompleter> completer;

  // The file's upload "U" is known already, as after its initiation.
  void SetUp() override {
    LoopbackClient::SetUp();
    ASSERT_FALSE(file.path.empty());
    settings.multipart = true;
    settings.no_mul_md5 = true;
    target.bucket = "b";
    target.base_folder = file.folder;
    files = {file.path};
    context = std::make_unique<UploadPhaseContext>(client, settings, target, files, moved);
    MULTIPART_UPLOAD_INFO info;
    info.FileSize = 2 * kPart;
    info.PartSize = kPart;
    info.Bucket = "b";
    info.Key = "big.bin";
    BuildPartTable(info, {});
    context->manager.StoreUpload("U", file.path, info);
    preparer = std::make_unique<CUploadJobPreparer>(*context);
    completer = std::make_unique<CUploadJobCompleter>(*context);
  }

  // Runs the end of the upload; returns its status and keeps what it printed.
  int End(std::string& output) {
    LocalScanResult selection;
    selection.files = files;
    EndOfUploadInput input{client, settings, target, selection};
    input.move_statistics = &moved;
    input.files_left = preparer->FilesLeft();
    testing::internal::CaptureStdout();
    const int status = EndOfUpload(input);
    output = testing::internal::GetCapturedStdout();
    return status;
  }
};

void Fail(UPLOAD_THREAD_PARMS& job) {
  job.IO->result_data.status_code = 500;
  job.IO->result_data.status_text = "Internal Server Error";
}

void Succeed(UPLOAD_THREAD_PARMS& job, const char* etag) {
  job.IO->result_data.status_code = 200;
  job.Part.ETag = etag;
}

}  // namespace

// A failed part gives its file up: the error is listed once, no part of the
// file is handed out again (neither the failed one nor one still to do), and
// the command fails.
TEST_F(UploadPhaseFixture, FailedPartGivesUpItsFileOnce) {
  UPLOAD_THREAD_PARMS one;
  UPLOAD_THREAD_PARMS two;
  ASSERT_TRUE(preparer->Prepare(one));
  ASSERT_TRUE(preparer->Prepare(two));
  EXPECT_EQ(one.Key, "big.bin");
  EXPECT_EQ(one.Part.PartNumber, 1u);
  EXPECT_EQ(two.Part.PartNumber, 2u);
  Fail(one);
  Fail(two);
  testing::internal::CaptureStdout();
  completer->Complete(one);
  UPLOAD_THREAD_PARMS again;
  const bool handed_out_again = preparer->Prepare(again);
  completer->Complete(two);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(handed_out_again);
  EXPECT_TRUE(context->manager.IsPartUploadError(one.Part));
  const AWS_StatisticsData statistics = client.GetStatistics();
  ASSERT_EQ(statistics.errors.size(), 1u);
  EXPECT_EQ(statistics.errors[0].name, file.path);
  EXPECT_EQ(statistics.errors[0].parts_total, 2u);
  std::string output;
  EXPECT_EQ(End(output), 1);
  EXPECT_NE(output.find("Errors (1):\n" + file.path + " (0 of 2 parts uploaded) - "),
            std::string::npos)
      << output;
}

// The last part in completes the upload with every part's ETag, once; the
// file counts as uploaded and the command succeeds.
TEST_F(UploadPhaseFixture, LastPartCompletesTheUploadOnce) {
  std::vector<UPLOAD_PART> parts(2);
  parts[0].ETag = kMd5One;
  parts[1].ETag = kMd5Two;
  loopback::Server server(
      {Fixed("200 OK", "<CompleteMultipartUploadResult><ETag>" + MultipartETagOfParts(parts) +
                           "</ETag></CompleteMultipartUploadResult>")});
  Use(server);
  UPLOAD_THREAD_PARMS one;
  UPLOAD_THREAD_PARMS two;
  ASSERT_TRUE(preparer->Prepare(one));
  ASSERT_TRUE(preparer->Prepare(two));
  UPLOAD_THREAD_PARMS none;
  EXPECT_FALSE(preparer->Prepare(none));
  Succeed(two, kMd5Two);
  Succeed(one, kMd5One);
  testing::internal::CaptureStdout();
  completer->Complete(two);
  EXPECT_TRUE(server.Requests().empty());  // part 1 is not in yet
  completer->Complete(one);
  testing::internal::GetCapturedStdout();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_NE(requests[0].target.find("uploadId=U"), std::string::npos);
  const std::string& body = requests[0].body;
  const size_t first = body.find(kMd5One);
  ASSERT_NE(first, std::string::npos) << body;
  EXPECT_LT(first, body.find(kMd5Two)) << body;
  EXPECT_EQ(client.GetStatistics().completed_files, 1u);
  EXPECT_TRUE(client.GetStatistics().errors.empty());
  std::string output;
  EXPECT_EQ(End(output), 0) << output;
}
