#pragma once
#include <string>

class AWS;
struct S3QueueRun;

// Fetches the metadata and then the ACL of the object "test.txt" of the
// bucket as many times as the run has objects, on the run's number of
// threads, and checks that every fetch was done. A failed request ends the
// run: its error is printed and counts as one failed check. Returns 0.
int test_S3threads(AWS& aws, const std::string& bucket, const S3QueueRun& run);
