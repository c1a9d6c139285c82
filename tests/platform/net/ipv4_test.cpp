/*
 * Table-driven checks of the IPv4 helpers. isDottedIPv4 accepts only four decimal parts of 0 to
 * 255 with nothing around them. isHostName accepts dot-separated labels of ASCII letters, digits,
 * hyphens or underscores, each of at most 63 characters and neither starting nor ending with a
 * hyphen. resolveIPv4 turns dotted text or a loopback name into an address.
 */
#include "platform/net/ipv4.h"

#include <gtest/gtest.h>

namespace {

TEST(Ipv4, OnlyStrictDottedQuadsCount) {
  const struct {
    const char* text;
    bool dotted;
  } cases[] = {
      {"127.0.0.1", true},       {"0.0.0.0", true},
      {"255.255.255.255", true}, {"192.168.1.20", true},
      {"127.1", false},          {"0x7f.0.0.1", false},
      {"1.2.3.256", false},      {"1.2.3.4.5", false},
      {" 1.2.3.4", false},       {"1.2.3.4 ", false},
      {"1.2.3.4\n", false},      {"", false},
      {"localhost", false},      {"::1", false},
      {"1.2.3.-4", false},       {"1..3.4", false},
      {"server.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::isDottedIPv4(c.text), c.dotted) << c.text;
  EXPECT_FALSE(net::isDottedIPv4(QString::fromUtf8("１.2.3.4")));  // full-width digit
  EXPECT_FALSE(net::isDottedIPv4(QString("1.2.3.4") + QChar(0) + "5"));
  EXPECT_EQ(net::parseDottedIPv4("10.1.2.3")->toIPv4Address(), 0x0A010203u);
}

TEST(Ipv4, HostNamesAreLettersDigitsAndHyphensOnly) {
  const struct {
    const char* text;
    bool name;
  } cases[] = {
      {"localhost", true},     {"server.example", true},
      {"a-b.example", true},   {"x1.y2.z3", true},
      {"my_host.lan", true},   {"127.0.0.1", false},
      {"127.1", false},        {"", false},
      {"a..b", false},         {".lead", false},
      {"trail.", false},       {"-a.example", false},
      {"a-.example", false},   {"a b", false},
      {"a\r\nHost: x", false}, {"host:443", false},
      {"user@host", false},    {"a/b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::isHostName(c.text), c.name) << c.text;
  // A 63-character label is accepted and a 64-character one is rejected.
  EXPECT_TRUE(net::isHostName(QString(63, 'a') + ".example"));
  EXPECT_FALSE(net::isHostName(QString(64, 'a') + ".example"));
  EXPECT_FALSE(net::isHostName(QString::fromUtf8("服务器.example")));
}

TEST(Ipv4, ResolvesDottedAddressesAndLoopbackNames) {
  EXPECT_EQ(net::resolveIPv4("10.1.2.3")->toString(), "10.1.2.3");
  const auto local = net::resolveIPv4("localhost");
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(local->isLoopback());
  EXPECT_FALSE(net::resolveIPv4("").has_value());
}

}  // namespace
