/*
 * Makes random tokens and digests as lower-case hex, checks and compares such text, and converts
 * base64 both ways. Random bytes come from the kernel, digests and base64 blocks from OpenSSL; the
 * functions share no state. A failing generator or digest throws, while malformed base64 input is
 * answered with nullopt.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace hexlume::server {

std::string randomHex(std::size_t byteCount) {
  std::vector<unsigned char> bytes(byteCount);
  std::size_t filled = 0;
  while (filled < byteCount) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from filled until the buffer is full.
    ssize_t got = getrandom(bytes.data() + filled, byteCount - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the kernel's random generator failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::string sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr))
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

bool sameSecret(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing doesn't tell how much
  // of a guess matches; only a length mismatch returns early.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isLowerHex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=' && i + 2 >= text.size()) ++padding;
    else if (!letter || padding > 0) return std::nullopt;  // '=' only at the end
  }
  std::string out(text.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" decodes to 3, and taking off 2 leaves the
  // single byte M.
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

std::string toBase64(std::string_view bytes) {
  // The extra byte holds the terminating NUL that EVP_EncodeBlock writes but doesn't count: one
  // input byte needs 5 and returns 4.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace hexlume::server
