#pragma once
#include <string>

// The "Content-MD5" value of a request body: Base64 of its MD5 digest.
std::string Base64MD5(const std::string& body);
