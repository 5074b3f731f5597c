#include "league/signature.h"

#include <gtest/gtest.h>

namespace skarn::league {
namespace {

// RFC 4231, test cases 1 and 2.
TEST(Signature, HmacSha256MatchesTheRfcVectors) {
  EXPECT_EQ(SignatureOf(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(SignatureOf("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Signature, OnlyTheSameSecretAndBytesMatch) {
  const std::string sig = SignatureOf("a shared secret!", "packet");
  EXPECT_TRUE(SignatureMatches("a shared secret!", "packet", sig));
  EXPECT_FALSE(SignatureMatches("a shared secret?", "packet", sig));
  EXPECT_FALSE(SignatureMatches("a shared secret!", "packeT", sig));
  EXPECT_FALSE(SignatureMatches("a shared secret!", "packet", sig.substr(1)));
}

}  // namespace
}  // namespace skarn::league
