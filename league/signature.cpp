#include "league/signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace skarn::league {

std::string SignatureOf(std::string_view secret, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest, &size) ||
      size != 32)
    throw std::runtime_error("HMAC-SHA256 failed");
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

bool SignatureMatches(std::string_view secret, std::string_view bytes, std::string_view hex) {
  if (hex.size() != SignatureHexSize) return false;
  const std::string expected = SignatureOf(secret, bytes);
  return CRYPTO_memcmp(expected.data(), hex.data(), SignatureHexSize) == 0;
}

}  // namespace skarn::league
