// Test and benchmark helpers of the RSA check: a key pair and signatures
// made by the openssl tool in the current folder, and the check called on
// byte vectors.
#pragma once

#include <string>

#include "host/devices/services/crypto/crypto.h"
#include "host/devices/services/test/services_test_support.h"

struct RsaFixture {
  Bytes modulus;
  Bytes exponent{0x01, 0x00, 0x01};
  Bytes message;
  Bytes digest;
  Bytes signature;      // PKCS #1 v1.5 with the SHA-1 DigestInfo
  Bytes bareSignature;  // the same padding around the bare digest
};

inline RsaFixture makeRsaFixture(int bits) {
  RsaFixture f;
  f.message = sampleText(3000, uint32_t(bits));
  writeFileBytes("message.txt", f.message);
  const std::string key = "key" + std::to_string(bits) + ".pem";
  runTool("openssl genrsa -out " + key + " " + std::to_string(bits) + " 2>/dev/null");
  runTool("openssl rsa -in " + key + " -noout -modulus > modulus.txt");
  runTool("openssl dgst -sha1 -binary -out digest.bin message.txt");
  runTool("openssl dgst -sha1 -sign " + key + " -out signature.bin message.txt");
  runTool("openssl pkeyutl -sign -inkey " + key + " -in digest.bin -out bare.bin");
  std::string modulusText(reinterpret_cast<const char*>(readFileBytes("modulus.txt").data()));
  modulusText = modulusText.substr(modulusText.find('=') + 1);
  modulusText = modulusText.substr(0, modulusText.find_first_of("\r\n"));
  f.modulus = bytesOfHex(modulusText);
  f.digest = readFileBytes("digest.bin");
  f.signature = readFileBytes("signature.bin");
  f.bareSignature = readFileBytes("bare.bin");
  return f;
}

inline int32_t verifyRsa(const Bytes& signature, const Bytes& digest, const Bytes& modulus, const Bytes& exponent) {
  return qvoCryptoVerifyRsa(signature.data(), int32_t(signature.size()), digest.data(), int32_t(digest.size()),
                            modulus.data(), int32_t(modulus.size()), exponent.data(), int32_t(exponent.size()));
}
