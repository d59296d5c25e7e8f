#pragma once
#include <curlpp/Easy.hpp>
#include <memory>

// One HTTP handle kept across requests so that its connections are reused; a
// work-queue thread keeps one, an operation called without one makes its own.
using HttpHandle = std::unique_ptr<curlpp::Easy>;
