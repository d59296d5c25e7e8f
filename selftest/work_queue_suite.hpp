#pragma once
#include <string>

class AWS;

// The work-queue checks: the integer queue with fixed counts and random
// stops, then the S3 queue on the object "test.txt" of the bucket. With no
// bucket the S3 half sends nothing and says so.
void TestThreadQueue(AWS& aws, const std::string& bucket);
