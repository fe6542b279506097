// Random tokens, hashes and compression (see crypto.h).
#include "board/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace vendra::board {

namespace {
// Turns bytes into lower-case hex, makes random tokens and seeds, and packs text in zlib's format.
// Both random functions draw through randomBytes, and tokens and SHA-256 digests share the hex
// helper, which writes two digits a byte. Both seeds are four bytes read as one number, highest
// byte first. Failures of OpenSSL or zlib leave as std::runtime_error, and nothing is kept between
// calls.
std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}
void randomBytes(unsigned char* out, std::size_t n) {
  // RAND_bytes gives 1 on success; on any other result the buffer may not be random, so it must
  // not reach a token or seed.
  if (RAND_bytes(out, static_cast<int>(n)) != 1)
    throw std::runtime_error("the system's random generator failed");
}
}  // namespace

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  randomBytes(buffer.data(), bytes);
  return hex(buffer.data(), bytes);
}

std::uint32_t randomSeed() {
  unsigned char b[4];
  randomBytes(b, 4);
  // Bytes 01 02 03 04 give 0x01020304. Each is widened before its shift, so a first byte of 0x80
  // or more does not run into an int's sign bit.
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::string sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return hex(digest, length);
}

std::uint32_t daySeed(std::string_view secret, std::string_view date) {
  // The same secret and date give the same seed, after a restart too.
  const std::string message = "vendra daily " + std::string(date);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
            &length))
    throw std::runtime_error("HMAC failed");
  return std::uint32_t{digest[0]} << 24 | std::uint32_t{digest[1]} << 16 |
         std::uint32_t{digest[2]} << 8 | digest[3];
}

std::string deflate(std::string_view text) {
  // The worst case for this length, so compress2 has room. size goes in as the capacity and comes
  // back as the length used.
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), text.size(), 6) != Z_OK)
    throw std::runtime_error("compression failed");
  out.resize(size);
  return out;
}

std::string inflate(std::string_view packed, std::size_t limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("decompression failed");
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = ::inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - z.avail_out);
    // Tested after each piece of up to 65536 bytes, so out passes the limit by no more than that
    // before it is refused.
    if (out.size() > limit) {
      rc = Z_DATA_ERROR;
      break;
    }
    // The input is used up and the buffer has room left, so the stream stops before its end mark.
    // A full buffer may hide more output, and the loop goes round again.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      rc = Z_DATA_ERROR;
      break;
    }
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("a stored replay is damaged");
  return out;
}

}  // namespace vendra::board
