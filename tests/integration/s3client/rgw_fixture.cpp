/*
 * Helpers shared by the rgw integration tests. Server settings come from environment variables,
 * and clients are built for plain HTTP with path-style addressing. s3cmd runs through /bin/sh with
 * config files written to a run-wide work folder. That folder exists only between the global
 * environment's SetUp and TearDown, so WorkFolder and every helper that writes files must be
 * called from tests. Shell arguments go through Quoted, and each child program runs under a time
 * limit scaled by the time factor.
 */
#include "rgw_fixture.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"
#include "unit/test_support/child_program.hpp"
#include "unit/test_support/temp_folder.hpp"
#include "unit/test_support/time_factor.hpp"

namespace rgw {

namespace {

// The run's work folder, made before the first test and removed with all in
// it after the last: the removal runs while the folder's name is alive, and
// only ever touches the folder that was made.
std::optional<test_support::TempFolder> work_folder;

// Registered as a global environment, so gtest calls SetUp before the first test and TearDown
// after the last.
class WorkFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    try {
      // A failure to make the folder becomes a test failure instead of an escaping exception.
      work_folder.emplace("corv-rgw");
    } catch (const std::exception& error) {
      FAIL() << error.what();
    }
  }
  void TearDown() override { work_folder.reset(); }
};

// Static initialisation registers the environment before the tests run; gtest takes ownership of
// it.
[[maybe_unused]] testing::Environment* const work_folder_environment =
    testing::AddGlobalTestEnvironment(new WorkFolderEnvironment);

std::string Env(const char* name) {
  // An unset variable reads as empty.
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WriteConfig(const std::string& name, const std::string& key, const std::string& secret,
                        const std::string& endpoint) {
  const std::string path = WorkFolder() + "/" + name;
  std::ofstream config(path);
  // The s3cmd config uses plain HTTP, with the same endpoint for host_base and host_bucket.
  config << "[default]\naccess_key = " << key << "\nsecret_key = " << secret
         << "\nhost_base = " << endpoint << "\nhost_bucket = " << endpoint
         << "\nuse_https = False\n";
  return path;
}

const std::string& ConfigFor(bool other_user) {
  // All three statics are set on the first call, so both config files are written then and reused
  // afterwards.
  static const std::string endpoint = Env("CORVANTIS_TEST_S3_ENDPOINT");
  static const std::string owner =
      WriteConfig("s3cfg", Env("CORVANTIS_TEST_S3_KEY"), Env("CORVANTIS_TEST_S3_SECRET"), endpoint);
  static const std::string other = WriteConfig("s3cfg-other", Env("CORVANTIS_TEST_S3_KEY2"),
                                               Env("CORVANTIS_TEST_S3_SECRET2"), endpoint);
  return other_user ? other : owner;
}

// Runs the shell command line and returns its exit status (-1 when it did
// not end normally), its output and error added to `output` when given. A
// command still running after five minutes (times the time factor) is
// killed with all it started and fails the test.
int RunShell(const std::string& command, std::string* output) {
  // sh -c runs the whole command line, so redirection, & and wait work in it.
  test_support::ChildProgram shell("/bin/sh", {"sh", "-c", command});
  std::string text;
  const auto limit = test_support::TimeLimit(300);
  // Finish is called only after a successful start; a failed start counts as not ended.
  const bool ended = shell.StartError() == 0 && shell.Finish(text, limit);
  if (output != nullptr) output->append(text);
  if (!ended) {
    ADD_FAILURE() << "did not end within " << limit.count() << " s: " << command << "\n" << text;
    return -1;
  }
  // A signal or other abnormal end gives -1, like a timeout.
  return WIFEXITED(shell.WaitStatus()) ? WEXITSTATUS(shell.WaitStatus()) : -1;
}

}  // namespace

bool Settings(Server& server) {
  // Plain-HTTP clients may reject bundles that the environment points at.
  for (const char* name :
       {"REQUESTS_CA_BUNDLE", "AWS_CA_BUNDLE", "CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
    // Removed for the whole process, which also affects the s3cmd runs started later.
    unsetenv(name);
  }
  server.endpoint = Env("CORVANTIS_TEST_S3_ENDPOINT");
  server.key = Env("CORVANTIS_TEST_S3_KEY");
  server.secret = Env("CORVANTIS_TEST_S3_SECRET");
  server.other_key = Env("CORVANTIS_TEST_S3_KEY2");
  server.other_secret = Env("CORVANTIS_TEST_S3_SECRET2");
  // An empty endpoint fails the calling test and returns false, so the caller's ASSERT stops it.
  EXPECT_FALSE(server.endpoint.empty()) << "run through scripts/s3_test_server.sh run";
  return !server.endpoint.empty();
}

std::unique_ptr<AWS> MakeClient(const Server& server, bool v4, bool other_user) {
  auto client = std::make_unique<AWS>(other_user ? server.other_key : server.key,
                                      other_user ? server.other_secret : server.secret, "");
  client->SetProtocol("http://");
  client->SetEndPoint(server.endpoint);
  // Path style puts the bucket in the path, so bucket names need no host name of their own.
  client->SetUsePathStyle(true);
  client->SetProxyServer("direct");
  // 60 seconds times the time factor.
  client->SetTimeout(60 * test_support::TimeFactor());
  client->SetRetry(2, 1, nullptr);
  // Only a v4 client gets a region.
  if (v4) client->SetRegion("us-east-1");
  return client;
}

std::string BucketName(const std::string& stem) {
  // The process id keeps concurrent runs apart; for example, stem "list" in process 4242 gives
  // corv-list-4242.
  return "corv-" + stem + "-" + std::to_string(getpid());
}

const std::string& WorkFolder() {
  // Throws when called outside the environment's lifetime, such as from a static initialiser.
  if (!work_folder.has_value()) throw std::logic_error("the work folder is made before the tests");
  return work_folder->Path();
}

// Wraps the text in single quotes for sh; each ' inside becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string S3cmd(const std::string& arguments, bool other_user) {
  std::string output;
  const std::string command = "s3cmd -c " + Quoted(ConfigFor(other_user)) + " " + arguments;
  // Error output is joined to the output, so a failure shows s3cmd's message.
  const int status = RunShell(command + " 2>&1", &output);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

int S3cmdStatus(const std::string& arguments) {
  // Only the exit status is wanted, so all output is discarded.
  return RunShell("s3cmd -c " + Quoted(ConfigFor(false)) + " " + arguments + " >/dev/null 2>&1",
                  nullptr);
}

bool LeaveS3cmdUploadUnfinished(const std::string& file, const std::string& bucket,
                                const std::string& key) {
  const std::string s3cmd = "s3cmd -c " + Quoted(ConfigFor(false));
  const std::string target = Quoted("s3://" + bucket + "/" + key);
  // s3cmd's start can take seconds on a busy machine: the listing is asked
  // until the upload is in it, never for a set time.
  const std::string script =
      s3cmd + " put --multipart-chunk-size-mb=5 --limit-rate=200k " + Quoted(file) + " " + target +
      " >/dev/null 2>&1 & pid=$!; listed=yes; end=$((SECONDS + " +
      std::to_string(120 * test_support::TimeFactor()) + ")); until " + s3cmd + " multipart " +
      Quoted("s3://" + bucket) + " 2>/dev/null | grep -qF " + target +
      "; do if [ $SECONDS -ge $end ] || ! kill -0 $pid 2>/dev/null; then listed=no; break; fi; "
      "sleep 0.2; done; kill $pid 2>/dev/null; wait; [ $listed = yes ]";
  // bash provides $SECONDS. The script starts the rate-limited put in the background and polls the
  // multipart listing every 0.2 s until the key appears, the deadline passes or the put ends. It
  // then kills the put so the upload stays unfinished, and exits 0 only when the key was listed.
  return RunShell("bash -c " + Quoted(script) + " 2>&1", nullptr) == 0;
}

void UploadNumberedObjects(const std::string& bucket, const std::string& prefix, int count) {
  // Six s3cmd sync processes upload in parallel; object i goes to folder i % 6, so object 13 lands
  // in folder 1.
  constexpr int kProcesses = 6;
  const std::string root = WorkFolder() + "/upload-" + bucket;
  for (int i = 0; i < count; ++i) {
    const std::string folder = root + "/" + std::to_string(i % kProcesses);
    std::filesystem::create_directories(folder);
    // Each file holds its number and is named o<i>, so the keys become prefix + o<i>.
    std::ofstream(folder + "/o" + std::to_string(i)) << i;
  }
  std::string command;
  // p < count skips the folders that were never made when count is below six.
  for (int p = 0; p < kProcesses && p < count; ++p) {
    command += "s3cmd -c " + Quoted(ConfigFor(false)) + " sync -q --no-preserve " +
               Quoted(root + "/" + std::to_string(p) + "/") + " " +
               Quoted("s3://" + bucket + "/" + prefix) + " & ";
  }
  std::string output;
  // The braces gather the errors of all background syncs into the output, and wait joins them
  // before the status is taken.
  EXPECT_EQ(RunShell("{ " + command + "wait; } 2>&1", &output), 0) << output;
  // The local copies are removed once uploaded.
  std::filesystem::remove_all(root);
}

std::vector<std::string> S3cmdKeys(const std::string& bucket, const std::string& prefix) {
  const std::string listing = S3cmd("ls -r " + Quoted("s3://" + bucket + "/" + prefix));
  std::vector<std::string> keys;
  const std::string marker = "s3://" + bucket + "/";
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    const size_t at = line.find(marker);
    if (at != std::string::npos) keys.push_back(line.substr(at + marker.size()));
    // Steps past the newline; on the last line end + 1 exceeds the size and the loop stops.
    start = end + 1;
  }
  return keys;
}

void EnableVersioning(AWS& client, const std::string& bucket) {
  const std::string body =
      "<VersioningConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
      "<Status>Enabled</Status></VersioningConfiguration>";
  std::istringstream source(body);
  AWS_IO request(&source, nullptr);
  // The stream body's size is set beforehand from the body text.
  request.upload_length = body.size();
  if (client.UseV4Signature()) {
    // v4 signing needs the SHA-256 of the body in this header.
    SetHeader(request.request_headers, "x-amz-content-sha256", Sha256Hex(body), false);
  }
  // A PUT to the bucket's ?versioning subresource turns versioning on.
  client.Send(client.GetBucketURL(bucket) + "?versioning", bucket + "/?versioning", "PUT", request);
  EXPECT_TRUE(request.RequestSuccess()) << request.result_data.GetErrorText();
}

}  // namespace rgw
