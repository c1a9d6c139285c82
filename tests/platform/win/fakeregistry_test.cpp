// The fake registry's injected failure, and the registry in use.
#include "platform/win/fakeregistry.h"

#include <gtest/gtest.h>

#include "platform/win/fileregistry.h"

using win::FakeRegistry;
using win::RegKey;
using win::RegRoot;

namespace {

const QString kProduct = QStringLiteral("\\Software\\Tolbrin");

// failOpens makes every openKey return an invalid key whose reads and writes fail. Once it is
// cleared, the value written before is still there.
TEST(FakeRegistry, InjectedOpenFailureRefusesEveryOpen) {
  FakeRegistry reg;
  ASSERT_TRUE(reg.openKey(RegRoot::CurrentUser, kProduct, true).writeInteger("Left", 1));
  reg.failOpens = true;
  RegKey k = reg.openKey(RegRoot::CurrentUser, kProduct, true);
  EXPECT_FALSE(k);
  EXPECT_FALSE(k.readInteger("Left"));
  EXPECT_FALSE(k.writeInteger("Left", 2));
  reg.failOpens = false;
  EXPECT_EQ(reg.openKey(RegRoot::CurrentUser, kProduct, true).readInteger("Left"), 1);
}

// registry() is the FileRegistry by default. A ScopedFakeRegistry installs its fake for its scope
// and puts the file registry back when it goes.
TEST(RegistryInUse, IsTheFileRegistryUntilAFakeIsInstalledAndAgainAfterwards) {
  EXPECT_NE(dynamic_cast<win::FileRegistry*>(&win::registry()), nullptr);
  {
    // Keys opened through registry() inside this scope land in the fake.
    win::ScopedFakeRegistry fake;
    EXPECT_EQ(&win::registry(), &*fake);
    ASSERT_TRUE(win::registry().openKey(RegRoot::CurrentUser, kProduct, true));
    EXPECT_TRUE(fake->keyExists(RegRoot::CurrentUser, kProduct));
  }
  EXPECT_NE(dynamic_cast<win::FileRegistry*>(&win::registry()), nullptr);
  // Installing nothing returns to the file registry too.
  win::setRegistry(std::make_unique<FakeRegistry>());
  win::setRegistry(nullptr);
  EXPECT_NE(dynamic_cast<win::FileRegistry*>(&win::registry()), nullptr);
}

}  // namespace
