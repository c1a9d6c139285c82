// The e-mail check on the stored bytes: what a plain address needs, and what is refused.
#include "client/profiles/emailcheck.h"

#include <gtest/gtest.h>

namespace emailcheck_test {

TEST(EmailCheck, AcceptsPlainAddressesAndRefusesTheRest) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"a@b.c", true},
      {"ann@mail.example.cn", true},
      {"a_b.c@d.e", true},
      {"a.b@c.d.e", true},
      {"Ann2@Mail9.COM", true},
      // hyphens stand where letters may
      {"ann@my-mail.cn", true},
      {"ann-lee@mail.cn", true},
      {"a@b-.c", true},
      {"-a@b.c", true},
      {"a@b.c-", true},
      // refused
      {"", false},
      {"ab.c", false},     // no "@"
      {"a@b", false},      // no dot after it
      {"a.b@c", false},    // a dot only before it
      {"a@@b.c", false},   // two in a row
      {"a@b@c.d", false},  // two
      {"@a.b", false},     // first byte
      {".a@b.c", false},
      {"_a@b.c", false},
      {"a@b.c.", false},  // last byte
      {"a@b.c_", false},
      {"a..b@c.d", false},  // two dots in a row
      {"a.@b.c", false},    // a dot beside the "@"
      {"a@.b.c", false},
      {"a b@c.d", false},  // a space
      {"a+b@c.d", false},
      {"\xe9@x.y", false},      // bytes from 128 up
      {"\xc4\xe3@x.y", false},  // a double-byte character
      {"a@b.c\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(QByteArray(c.address)), c.valid) << c.address;
}

}  // namespace emailcheck_test
