/*
 * Encrypts and decrypts data with AES-256-GCM under a key that is the SHA-256 digest of a per-user
 * secret file plus a context made of a fixed label, the machine id and the user id. MachineProtect
 * may create the secret on first use, but MachineUnprotect never does, so opening data before any
 * secret exists fails instead of making up a new key. The caller's entropy is fed in as additional
 * authenticated data, not encrypted, so it must match exactly when the data is opened. A sealed
 * blob is one format byte, a 12-byte random nonce, the ciphertext and a 16-byte tag. Key material
 * is wiped with OPENSSL_cleanse after use.
 */
#include "platform/machine_protection.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>

#include "platform/bounded_file_read.hpp"
#include "platform/user_folders.hpp"

namespace platform {
namespace {

// Exact length of the secret file; ReadExactly rejects a file of any other length.
constexpr size_t kSecretSize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// First byte of every sealed blob; Open refuses blobs that start with any other value.
constexpr unsigned char kFormatVersion = 1;
constexpr const char* kSecretFileName = "protection.key";

// A pipe or device at the secret's name is never read from: it would block
// or hand out bytes that are no secret.
bool ReadExactly(const std::string& path, Bytes& secret) {
  std::string content;
  // The read is capped at kSecretSize bytes and must then be exactly that long, so only a 32-byte
  // regular file counts as the secret.
  const FileReadResult read = ReadRegularFile(path, kSecretSize, content);
  const bool ok = read.state == FileRead::kRead && content.size() == kSecretSize;
  if (ok) secret.assign(content.begin(), content.end());
  // The buffer is wiped whether or not the read succeeded, since it may hold secret bytes either
  // way.
  OPENSSL_cleanse(content.data(), content.size());
  return ok;
}

// Writes a fresh secret under a temporary name and links it into place, so
// that two processes starting at once end up with the same secret.
bool CreateSecret(const std::string& folder, const std::string& path) {
  Bytes secret(kSecretSize);
  if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1) return false;
  // The pid in the temporary name keeps processes running at once apart. A leftover with the same
  // name is unlinked first so that O_EXCL can succeed.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // fchmod sets 0600 again because the mode given to open is reduced by the umask.
  bool ok = fchmod(fd, 0600) == 0 &&
            write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
            fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  // link fails with EEXIST when another process put its secret in place first. That still counts
  // as success: LoadSecret then reads whichever secret won, so both processes derive the same key.
  if (ok && link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  unlink(temporary.c_str());
  // Syncing the folder makes the new directory entry durable, not just the file's bytes.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return ok;
}

bool LoadSecret(bool create, Bytes& secret) {
  const std::string folder = EnsureConfigFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + kSecretFileName;
  if (ReadExactly(path, secret)) return true;
  // After creation the file is read back instead of reusing the generated bytes, because a
  // competing process's secret may be the one in place.
  if (!create || !CreateSecret(folder, path)) return false;
  return ReadExactly(path, secret);
}

std::string MachineId() {
  // A missing or unreadable file leaves the id empty, and the key then depends only on the secret
  // and the user id.
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  return id;
}

bool DeriveKey(bool create, Bytes& key) {
  Bytes secret;
  if (!LoadSecret(create, secret)) return false;
  // getline stops at a newline, so the machine id holds none, and the newlines keep different id
  // and uid pairs from running together into the same text.
  const std::string context = "corvantis machine protection 1\n" + MachineId() + "\n" +
                              std::to_string(static_cast<unsigned long>(getuid()));
  Bytes input = secret;
  input.insert(input.end(), context.begin(), context.end());
  key.assign(EVP_MAX_MD_SIZE, 0);
  unsigned int size = 0;
  if (EVP_Digest(input.data(), input.size(), key.data(), &size, EVP_sha256(), nullptr) != 1) {
    return false;
  }
  key.resize(size);
  OPENSSL_cleanse(secret.data(), secret.size());
  OPENSSL_cleanse(input.data(), input.size());
  // SHA-256 yields 32 bytes, the AES-256 key length; any other digest size is refused.
  return size == 32;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool Seal(const Bytes& key, const Bytes& data, const Bytes& entropy, Bytes& out) {
  Bytes nonce(kNonceSize);
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) return false;
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int length = 0;
  // In GCM the ciphertext is as long as the input, so this leaves room for it plus the tag that
  // follows it.
  Bytes sealed(data.size() + kTagSize);
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1) {
    return false;
  }
  // With a null output buffer this update takes the entropy as additional authenticated data: the
  // tag covers it, but it is not stored in the blob.
  if (!entropy.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &length, entropy.data(),
                                            static_cast<int>(entropy.size())) != 1) {
    return false;
  }
  if (EVP_EncryptUpdate(ctx.get(), sealed.data(), &length, data.data(),
                        static_cast<int>(data.size())) != 1) {
    return false;
  }
  int final_length = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), sealed.data() + length, &final_length) != 1) return false;
  // GCM's final call adds no bytes, so body equals data.size(); for example, 5 bytes of data make
  // a blob of 1 + 12 + 5 + 16 = 34 bytes.
  const size_t body = static_cast<size_t>(length + final_length);
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, sealed.data() + body) != 1) {
    return false;
  }
  out.assign(1, kFormatVersion);
  out.insert(out.end(), nonce.begin(), nonce.end());
  out.insert(out.end(), sealed.begin(), sealed.begin() + static_cast<long>(body + kTagSize));
  return true;
}

bool Open(const Bytes& key, const Bytes& data, const Bytes& entropy, Bytes& out) {
  // The shortest valid blob is 29 bytes (version, nonce and tag around an empty body). Anything
  // shorter, or with another version byte, is refused before the cipher is touched.
  if (data.size() < 1 + kNonceSize + kTagSize || data[0] != kFormatVersion) return false;
  const unsigned char* nonce = data.data() + 1;
  const unsigned char* body = nonce + kNonceSize;
  const size_t body_size = data.size() - 1 - kNonceSize - kTagSize;
  // The tag is the last 16 bytes and the ciphertext lies between nonce and tag; a 34-byte blob
  // gives body_size 5.
  Bytes tag(body + body_size, body + body_size + kTagSize);
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  Bytes plain(body_size + kTagSize);
  int length = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) {
    return false;
  }
  if (!entropy.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &length, entropy.data(),
                                            static_cast<int>(entropy.size())) != 1) {
    return false;
  }
  if (EVP_DecryptUpdate(ctx.get(), plain.data(), &length, body, static_cast<int>(body_size)) != 1) {
    return false;
  }
  // The expected tag has to be set before the final call, which is where it is checked.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1) {
    return false;
  }
  int final_length = 0;
  // This fails when the tag does not match, meaning the key, the entropy or the data differs from
  // sealing; out is written only after this succeeds.
  if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + length, &final_length) != 1) return false;
  plain.resize(static_cast<size_t>(length + final_length));
  out = std::move(plain);
  return true;
}

}  // namespace

bool MachineProtect(const Bytes& data, const Bytes& entropy, Bytes& out) {
  Bytes key;
  // Only protecting may create the secret; MachineUnprotect passes false, so it fails when there
  // is none.
  if (!DeriveKey(true, key)) return false;
  const bool ok = Seal(key, data, entropy, out);
  OPENSSL_cleanse(key.data(), key.size());
  return ok;
}

bool MachineUnprotect(const Bytes& data, const Bytes& entropy, Bytes& out) {
  Bytes key;
  if (!DeriveKey(false, key)) return false;
  const bool ok = Open(key, data, entropy, out);
  OPENSSL_cleanse(key.data(), key.size());
  return ok;
}

}  // namespace platform
