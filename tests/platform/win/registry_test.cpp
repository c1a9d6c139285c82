// The registry's rules, for both implementations, and the file registry's files.
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "helperprocess.h"
#include "isolatedenv.h"
#include "platform/win/fakeregistry.h"
#include "platform/win/fileregistry.h"

using win::FakeRegistry;
using win::FileRegistry;
using win::Registry;
using win::RegKey;
using win::RegRoot;
using win::RegType;

namespace {

// The leading backslash is part of this spelling. PathsAndValueNamesIgnoreCase shows that leading,
// trailing and doubled separators all reach the same key.
const QString kProduct = QStringLiteral("\\Software\\Tolbrin");

// Integer values of the names, each holding `number`.
QList<win::RegValue> integers(std::initializer_list<const char*> names, quint32 number) {
  // Names keep their given order and every value gets the same number. For example,
  // integers({"Left", "Top"}, 40) yields Left=40 then Top=40, and the valueNames checks below rely
  // on that order.
  QList<win::RegValue> values;
  for (const char* name : names) {
    win::RegValue v;
    v.name = QString::fromLatin1(name);
    v.type = win::RegType::Integer;
    v.number = number;
    values.append(v);
  }
  return values;
}

// What every registry does, run against the files and against the fake.
struct FileBacked {
  // env is declared before registry, so it is constructed first and registryDir() is ready when
  // the registry's initializer reads it.
  IsolatedEnv env;
  FileRegistry registry{env.registryDir()};
};
// Both wrappers expose a member named registry, which is all the typed fixture reads, through
// impl_.registry.
struct InMemory {
  FakeRegistry registry;
};

// Each TYPED_TEST on this fixture runs once per type in Implementations, and each run gets a fresh
// Impl.
template <typename Impl>
class RegistryRules : public ::testing::Test {
 protected:
  Registry& reg() { return impl_.registry; }
  // It opens with create set, so the key is made if absent. Each call returns its own RegKey on
  // the same stored key.
  RegKey product() { return reg().openKey(RegRoot::CurrentUser, kProduct, true); }

  Impl impl_;
};

struct ImplName {
  template <typename T>
  static std::string GetName(int) {
    // The index is unused. Any type other than FileBacked is labelled FakeRegistry, and with the
    // two listed types that means InMemory.
    return std::is_same_v<T, FileBacked> ? "FileRegistry" : "FakeRegistry";
  }
};
using Implementations = ::testing::Types<FileBacked, InMemory>;
TYPED_TEST_SUITE(RegistryRules, Implementations, ImplName);

// One value of each of the four types is written, then each is read through a getter of another
// type. Every such read, and any read of an absent name, must come back empty.
TYPED_TEST(RegistryRules, ReadOfAnotherTypeOrMissingValueIsEmpty) {
  RegKey k = this->product();
  ASSERT_TRUE(k.writeString("s", "480"));
  ASSERT_TRUE(k.writeInteger("i", 480));
  ASSERT_TRUE(k.writeBinary("b", "480"));
  ASSERT_TRUE(k.writeMultiString("m", {"480"}));
  EXPECT_FALSE(k.readInteger("s"));
  EXPECT_FALSE(k.readBool("s"));
  EXPECT_FALSE(k.readString("i"));
  EXPECT_FALSE(k.readBinary("i"));
  EXPECT_FALSE(k.readString("b"));
  EXPECT_FALSE(k.readMultiString("b"));
  EXPECT_FALSE(k.readString("m"));
  EXPECT_FALSE(k.readInteger("missing"));
  EXPECT_EQ(k.valueType("m"), RegType::MultiString);
  EXPECT_EQ(k.valueType("missing"), RegType::None);
  // Writing another type replaces the value.
  ASSERT_TRUE(k.writeInteger("s", 7));
  EXPECT_EQ(k.readInteger("s"), 7);
  EXPECT_FALSE(k.readString("s"));
}

TYPED_TEST(RegistryRules, PathsAndValueNamesIgnoreCase) {
  Registry& reg = this->reg();
  ASSERT_TRUE(this->product().writeInteger("Left", 10));
  // In the source, the third spelling holds a doubled backslash. All three differ in case or
  // separators, and each must open the key written through product().
  for (const QString path : {"Software\\Tolbrin", "\\software\\TOLBRIN\\", "SOFTWARE\\\\tolbrin"}) {
    RegKey k = reg.openKey(RegRoot::CurrentUser, path, false);
    ASSERT_TRUE(k) << path.toStdString();
    EXPECT_EQ(k.readInteger("LEFT"), 10) << path.toStdString();
  }
  EXPECT_TRUE(reg.keyExists(RegRoot::CurrentUser, "software"));
  // Asked for by another spelling, the subkey still comes back under its stored spelling.
  EXPECT_EQ(reg.subKeyNames(RegRoot::CurrentUser, "SOFTWARE"), QStringList{"Tolbrin"});
  // The other root is another store.
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, kProduct));
  // A value keeps the spelling of its first write.
  ASSERT_TRUE(this->product().writeInteger("left", 11));
  // Only one name remains, so the lowercase write updated the existing value rather than adding a
  // second one.
  EXPECT_EQ(this->product().valueNames(), QStringList{"Left"});
}

TYPED_TEST(RegistryRules, OpenWithoutCreateFailsForAMissingKeyAndDeleteTakesSubKeys) {
  Registry& reg = this->reg();
  // Before any write the key is absent, so an open without create must fail.
  EXPECT_FALSE(reg.openKey(RegRoot::CurrentUser, kProduct, false));
  // With create set, the missing parents are made too: the product key and a come into being along
  // with b.
  RegKey deep = reg.openKey(RegRoot::CurrentUser, kProduct + "\\a\\b", true);
  ASSERT_TRUE(deep);
  ASSERT_TRUE(deep.writeString("x", "y"));
  EXPECT_EQ(this->product().subKeyNames(), QStringList{"a"});
  // Deleting with "\A" in another case removes a together with its subkey b.
  EXPECT_TRUE(reg.deleteKey(RegRoot::CurrentUser, kProduct + "\\A"));
  EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, kProduct + "\\a\\b"));
  EXPECT_FALSE(deep.writeString("x", "z"));  // the key is gone
  // The handle deep outlives its key, and reads through it come back empty just as writes fail.
  EXPECT_FALSE(deep.readString("x"));
  // Deleting an absent value reports false.
  EXPECT_FALSE(this->product().deleteValue("missing"));
}

// The files of the file registry.
class FileRegistryTest : public ::testing::Test {
 protected:
  RegKey product() { return reg_.openKey(RegRoot::CurrentUser, kProduct, true); }

  // Members are built in this order: env_, then dir_ as a reference into it, then reg_ on its
  // registry folder. The tests treat dir_.file("reg") as that same folder.
  IsolatedEnv env_;
  const TestDir& dir_ = env_.dir();
  FileRegistry reg_{env_.registryDir()};
};

TEST_F(FileRegistryTest, TypedValuesSurviveANewProcess) {
  RegKey k = product();
  ASSERT_TRUE(k);
  // The text holds quotes, backslashes, a newline, a tab and non-ASCII characters. The bytes
  // include a NUL and 0xff, and the list has a comma, an empty entry and quotes. All of them must
  // survive the file format.
  const QString text = QString::fromUtf8("a \"quoted\" C:\\path\n中文\tend");
  const QByteArray bytes("\x00\xff\x10 \"", 5);
  const QStringList list{"one", "with,comma", "", "\"q\""};
  ASSERT_TRUE(k.writeString("language", text));
  // An empty name is a value too, and it is listed among the names.
  ASSERT_TRUE(k.writeString("", "default value"));
  ASSERT_TRUE(k.writeInteger("Left", -5));
  // -1 sets every bit of the 32-bit value and must come back as -1.
  ASSERT_TRUE(k.writeInteger("Mask", -1));
  ASSERT_TRUE(k.writeBool("AutoHide", true));
  ASSERT_TRUE(k.writeBinary("blob", bytes));
  // Empty binary and empty multi-string values must still exist after reloading, and they read
  // back as empty.
  ASSERT_TRUE(k.writeBinary("none", QByteArray()));
  ASSERT_TRUE(k.writeMultiString("list", list));
  ASSERT_TRUE(k.writeMultiString("nolist", {}));

  FileRegistry restarted(env_.registryDir());  // nothing cached, as in a new process
  RegKey r = restarted.openKey(RegRoot::CurrentUser, kProduct, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.readString("language"), text);
  EXPECT_EQ(r.readString(""), QString("default value"));
  EXPECT_EQ(r.readInteger("Left"), -5);
  EXPECT_EQ(r.readInteger("Mask"), -1);
  EXPECT_EQ(r.readBool("AutoHide"), true);
  EXPECT_EQ(r.readBinary("blob"), bytes);
  EXPECT_EQ(r.readBinary("none"), QByteArray());
  EXPECT_EQ(r.readMultiString("list"), list);
  EXPECT_EQ(r.readMultiString("nolist"), QStringList());
  // Names come back in write order, with the empty name in its place.
  EXPECT_EQ(r.valueNames(), (QStringList{"language", "", "Left", "Mask", "AutoHide", "blob", "none",
                                         "list", "nolist"}));
}

TEST_F(FileRegistryTest, WriteThatCannotReachTheDiskIsReported) {
  RegKey k = product();
  ASSERT_TRUE(k.writeInteger("Left", 1));
  // Replace the folder by a file: neither the lock nor the new file can be made.
  ASSERT_TRUE(QDir(dir_.file("reg")).removeRecursively());
  dir_.write("reg", "not a folder");
  // The write is refused outright, not kept only in memory, and creating another key fails the
  // same way.
  EXPECT_FALSE(k.writeInteger("Left", 2));
  EXPECT_FALSE(reg_.openKey(RegRoot::CurrentUser, "Software\\Other", true));
}

TEST_F(FileRegistryTest, FilesFollowTheEnvironmentWhenNoFolderIsSet) {
  // The variable is saved so it can be restored at the end. A null saved value means it was not
  // set.
  const QByteArray saved = qgetenv("TOLBRIN_REGISTRY_DIR");
  qputenv("TOLBRIN_REGISTRY_DIR", QFile::encodeName(dir_.file("env")));
  // Built with no folder, the registry takes its folder from the variable and puts HKCU.reg and
  // HKLM.reg inside it.
  FileRegistry fromEnvironment;
  EXPECT_EQ(fromEnvironment.fileOf(RegRoot::CurrentUser), dir_.file("env") + "/HKCU.reg");
  EXPECT_EQ(fromEnvironment.fileOf(RegRoot::LocalMachine), dir_.file("env") + "/HKLM.reg");
  EXPECT_TRUE(fromEnvironment.openKey(RegRoot::LocalMachine, "SYSTEM\\x", true));
  // Creating a key writes the file at once.
  EXPECT_TRUE(QFile::exists(dir_.file("env") + "/HKLM.reg"));
  qputenv("TOLBRIN_REGISTRY_DIR", saved);
  // When the variable was absent before, it is removed rather than left set.
  if (saved.isNull()) qunsetenv("TOLBRIN_REGISTRY_DIR");
}

TEST_F(FileRegistryTest, ReadsSeeWhatAnotherProcessWrote) {
  RegKey k = product();
  ASSERT_TRUE(k.writeInteger("v0", 99));
  ASSERT_EQ(k.readInteger("v0"), 99);  // now cached
  // The helper runs as a separate process on the same folder and key, with the arguments v and 3.
  HelperProcess helper({"regwrite", dir_.file("reg"), kProduct, "v", "3"});
  ASSERT_EQ(helper.finish(), 0);
  // v0 must read 0 after the helper, so the cached 99 must not be served once the file has changed
  // under it.
  EXPECT_EQ(k.readInteger("v0"), 0);
  EXPECT_EQ(k.readInteger("v2"), 2);
}

TEST_F(FileRegistryTest, ConcurrentWritersLoseNothing) {
  ASSERT_TRUE(product());
  // Two helper processes run at the same time on the same file, with prefixes a and b and a count
  // of 40 each.
  HelperProcess a({"regwrite", dir_.file("reg"), kProduct, "a", "40"});
  HelperProcess b({"regwrite", dir_.file("reg"), kProduct, "b", "40"});
  ASSERT_EQ(a.finish(), 0);
  ASSERT_EQ(b.finish(), 0);
  FileRegistry restarted(env_.registryDir());
  RegKey k = restarted.openKey(RegRoot::CurrentUser, kProduct, false);
  // 80 names, 40 from each writer, show that neither writer's save overwrote the other's values.
  EXPECT_EQ(k.valueNames().size(), 80);
  EXPECT_EQ(k.readInteger("a39"), 39);
  EXPECT_EQ(k.readInteger("b39"), 39);
}

TEST_F(FileRegistryTest, DamagedLinesLoseOnlyThemselves) {
  // The file is written by hand, with broken lines between good ones. In hex, dword:000001e0 is
  // 480 and dword:00000060 is 96.
  dir_.write("reg/HKCU.reg",
             "[Software\\Tolbrin]\n\"Left\"=dword:000001e0\n\"Top\"=dword:zz\ngarbage\n"
             "\"Side\"=\"unterminated\n\"Height\"=hex:0\n\"Width\"=dword:00000060\n");
  FileRegistry restarted(env_.registryDir());
  RegKey k = restarted.openKey(RegRoot::CurrentUser, kProduct, false);
  ASSERT_TRUE(k);
  EXPECT_EQ(k.readInteger("Left"), 480);
  EXPECT_EQ(k.readInteger("Width"), 96);
  // Only Left and Width survive. The Top, Side and Height lines and the bare garbage line are
  // dropped without costing the good lines around them.
  EXPECT_EQ(k.valueNames(), (QStringList{"Left", "Width"}));
}

}  // namespace

TYPED_TEST(RegistryRules, SeveralValuesInOneWriteKeepTheirOrderAndFailOnADeletedKey) {
  RegKey k = this->product();
  ASSERT_TRUE(k);
  // Top exists before the batch, so it keeps first place while Left and Width are appended after
  // it. Its value becomes the batch's 40.
  ASSERT_TRUE(k.writeInteger("Top", 7));
  const QList<win::RegValue> values = integers({"Left", "Top", "Width"}, 40);
  ASSERT_TRUE(k.writeValues(values));
  EXPECT_EQ(k.valueNames(), (QStringList{"Top", "Left", "Width"}));
  EXPECT_EQ(k.readInteger("Top"), 40);
  ASSERT_TRUE(this->reg().deleteKey(RegRoot::CurrentUser, kProduct));
  // A handle to a deleted key refuses the whole batch, and the check below shows that the refusal
  // did not recreate the key.
  EXPECT_FALSE(k.writeValues(values));
  EXPECT_FALSE(this->reg().keyExists(RegRoot::CurrentUser, kProduct));
}

TYPED_TEST(RegistryRules, CreatingAKeyWithValuesIsOpeningItAndWritingThem) {
  const QList<win::RegValue> values = integers({"Left", "Top"}, 40);
  // A missing key, with its missing parents.
  RegKey made = this->reg().createKey(RegRoot::CurrentUser, kProduct + "\\Deep", values);
  ASSERT_TRUE(made);
  EXPECT_TRUE(this->reg().keyExists(RegRoot::CurrentUser, kProduct));
  EXPECT_EQ(made.valueNames(), (QStringList{"Left", "Top"}));
  EXPECT_EQ(made.readInteger("Top"), 40);
  // A key that exists keeps what it has; a value already there keeps its place.
  ASSERT_TRUE(this->product().writeInteger("Top", 7));
  ASSERT_TRUE(this->product().writeString("language", "English"));
  RegKey again = this->reg().createKey(RegRoot::CurrentUser, kProduct, values);
  ASSERT_TRUE(again);
  // Top was first and language second, and only Left is new, so it goes last.
  EXPECT_EQ(again.valueNames(), (QStringList{"Top", "language", "Left"}));
  EXPECT_EQ(again.readInteger("Top"), 40);
}

TEST_F(FileRegistryTest, AKeyCreatedWithValuesIsStoredAsIfOpenedAndWrittenInTurn) {
  const QList<win::RegValue> values = integers({"Left", "Top", "Width"}, 96);
  // A second registry in reg2 does the same work with openKey and writeValues. Both registries
  // first create Software\Other, so each file has the same earlier content.
  FileRegistry inTurn(dir_.file("reg2"));
  ASSERT_TRUE(inTurn.openKey(RegRoot::CurrentUser, "Software\\Other", true));
  ASSERT_TRUE(reg_.openKey(RegRoot::CurrentUser, "Software\\Other", true));
  ASSERT_TRUE(inTurn.openKey(RegRoot::CurrentUser, kProduct, true).writeValues(values));
  ASSERT_TRUE(reg_.createKey(RegRoot::CurrentUser, kProduct, values));
  // Byte-identical files show that createKey stores exactly what opening and then writing would.
  EXPECT_EQ(dir_.read("reg/HKCU.reg"), dir_.read("reg2/HKCU.reg"));

  // A write that cannot reach the disk leaves neither the key nor its values.
  ASSERT_TRUE(QDir(dir_.file("reg")).removeRecursively());
  dir_.write("reg", "not a folder");
  // With the folder's path blocked by a plain file, createKey must fail.
  EXPECT_FALSE(reg_.createKey(RegRoot::CurrentUser, "Software\\Third", values));
  // The blocking file is removed so that keyExists reflects the registry's own state. The key must
  // be absent there, so the failed create left nothing behind in memory either.
  ASSERT_TRUE(QFile::remove(dir_.file("reg")));
  EXPECT_FALSE(reg_.keyExists(RegRoot::CurrentUser, "Software\\Third"));
}
