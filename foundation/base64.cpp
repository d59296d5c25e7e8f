#include "foundation/base64.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};

}  // namespace

std::string Base64Encode(const unsigned char* bytes, std::size_t length) {
  if (length == 0 || length > INT_MAX) return std::string();
  BIO* memory = BIO_new(BIO_s_mem());
  BIO* filter = BIO_new(BIO_f_base64());
  if (memory == nullptr || filter == nullptr) {
    BIO_free(memory);
    BIO_free(filter);
    return std::string();
  }
  std::unique_ptr<BIO, BioFree> chain(BIO_push(filter, memory));
  if (BIO_write(chain.get(), bytes, static_cast<int>(length)) != static_cast<int>(length) ||
      BIO_flush(chain.get()) != 1) {
    return std::string();
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory, &data);
  if (size <= 0 || data == nullptr) return std::string();
  std::string text(data, static_cast<std::size_t>(size));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
