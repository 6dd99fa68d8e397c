/*
 * Checks EncryptedPrefs against a real Prefs store in a temporary folder. The tests cross the two
 * layers: they write through EncryptedPrefs and inspect the raw rows through Prefs, or plant raw
 * rows through Prefs and see what EncryptedPrefs makes of them. Both layers are process-wide
 * statics, so the fixture opens and closes the store around each test and clears the cached state
 * with it. Reopen stands for a new launch, which makes the following reads depend on what reached
 * the file.
 */
#include <gtest/gtest.h>

#include <botan/block_cipher.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/EncryptedPrefs.h"
#include "core/GameSettings.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/TempDir.h"

namespace fr {
namespace {

// Owns the folder and the process-wide store that the tests share. DataCipher and EncipherHex
// rebuild the stored form with Botan alone, so the expected bytes do not come from the code under
// test.
class EncryptedPrefsTest : public ::testing::Test {
 protected:
  // The cache is cleared as well as the store opened, because a data key remembered from an
  // earlier test would not belong to this new folder. Log output to stderr is silenced, as some
  // tests provoke messages on purpose.
  void SetUp() override {
    Log::SetStderr(false);
    ASSERT_TRUE(Prefs::Open(dir_.path()));
    EncryptedPrefs::ResetCache();
  }
  void TearDown() override {
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    Log::SetStderr(true);
  }

  // Acts as the next launch on the same folder. Without ResetCache a value or key still held in
  // memory could hide that it was never written to the file.
  void Reopen() {
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    ASSERT_TRUE(Prefs::Open(dir_.path()));
  }

  // The data key as an outsider recovers it from the store with the built-in key.
  std::unique_ptr<Botan::BlockCipher> DataCipher() {
    // The built-in key enciphers only the data key. That key is 8 bytes, exactly one Blowfish
    // block, so the store holds it as 16 hex digits and a single block operation gets it back.
    auto builtIn = Botan::BlockCipher::create("Blowfish");
    builtIn->set_key(GameSettings::prefsBuiltInKey.data(), GameSettings::prefsBuiltInKey.size());
    std::vector<uint8_t> enc;
    EXPECT_TRUE(EncryptedPrefs::FromHex(Prefs::GetString(EncryptedPrefs::KeyString()), enc));
    EXPECT_EQ(enc.size(), 8u);
    // decrypt_n reads a full block, so a shorter vector would be read past its end. The null
    // return lets the caller stop with its own ASSERT_TRUE.
    if (enc.size() != 8) return nullptr;
    uint8_t key[8];
    builtIn->decrypt_n(enc.data(), key, 1);
    auto data = Botan::BlockCipher::create("Blowfish");
    data->set_key(key, 8);
    return data;
  }

  // Pads with zero bytes to whole 8-byte blocks, then enciphers each block by itself and in place.
  // Five bytes give (5 + 7) / 8 * 8 = 8, ten give 16, and eight stay eight, so a full block gets
  // no extra padding block.
  static std::string EncipherHex(Botan::BlockCipher& bf, std::vector<uint8_t> plain) {
    plain.resize((plain.size() + 7) / 8 * 8, 0);
    bf.encrypt_n(plain.data(), plain.data(), plain.size() / 8);
    return EncryptedPrefs::ToHex(plain);
  }

  // googletest builds a new fixture object for each test, so each one starts in its own folder,
  // while Reopen within a test comes back to the same one.
  test::TempDir dir_;
};

// The data key comes into being on first use, even when that use is a read that finds nothing:
// GetInt returns the default 42 and leaves a key row behind, but no row for the value itself.
TEST_F(EncryptedPrefsTest, FreshInstallMakesAndKeepsADataKeyAndReadsDefaults) {
  EXPECT_FALSE(Prefs::HasKey(EncryptedPrefs::KeyString()));
  EXPECT_EQ(EncryptedPrefs::GetInt("coins", 42), 42);
  const std::string key = Prefs::GetString(EncryptedPrefs::KeyString());
  EXPECT_EQ(key.size(), 16u);
  EXPECT_FALSE(EncryptedPrefs::HasKey("coins"));

  EncryptedPrefs::SetInt("coins", 7);
  Reopen();
  EXPECT_EQ(Prefs::GetString(EncryptedPrefs::KeyString()), key) << "the data key is made once per installation";
  EXPECT_EQ(EncryptedPrefs::GetInt("coins", 0), 7);

  // Another installation draws its own key.
  test::TempDir other;
  // The store is swapped here without ResetCache, so the test also demands that a key cached for
  // the first store is not carried over into the second.
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(other.path()));
  EXPECT_EQ(EncryptedPrefs::GetInt("coins", -1), -1);
  EXPECT_NE(Prefs::GetString(EncryptedPrefs::KeyString()), key);
}

TEST_F(EncryptedPrefsTest, ValuesRoundTripThroughAReopenedStore) {
  // The extremes would show a value being cut short or passing through a narrower type on its way
  // to the store and back.
  const std::vector<int32_t> ints{0, 1, -1, 2000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  const std::vector<float> floats{0.0f, 0.5f, -2000.25f, std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::denorm_min()};
  const std::vector<int64_t> longs{0, 1712491200, -5, std::numeric_limits<int64_t>::min(),
                                   std::numeric_limits<int64_t>::max()};
  // Lengths around the 8-byte block, and bytes beyond ASCII.
  const std::vector<std::string> strings{"a", "1234567", "12345678", "123456789", "crazy1712491200", "3/7/2024",
                                         "caf\xC3\xA9 \xE5\x87\xBA"};
  // The prefixes i, f, l and s keep the names apart, so that no list overwrites the rows of
  // another.
  for (size_t i = 0; i < ints.size(); ++i) EncryptedPrefs::SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) EncryptedPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < longs.size(); ++i) EncryptedPrefs::SetLong("l" + std::to_string(i), longs[i]);
  for (size_t i = 0; i < strings.size(); ++i) EncryptedPrefs::SetString("s" + std::to_string(i), strings[i]);
  Reopen();
  // The defaults 99 and "?" are not among the written values, so an entry that got lost cannot
  // pass as a match.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(EncryptedPrefs::GetInt("i" + std::to_string(i), 99), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(EncryptedPrefs::GetFloat("f" + std::to_string(i), 99)),
              std::bit_cast<uint32_t>(floats[i]));
  for (size_t i = 0; i < longs.size(); ++i) EXPECT_EQ(EncryptedPrefs::GetLong("l" + std::to_string(i), 99), longs[i]);
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(EncryptedPrefs::GetString("s" + std::to_string(i), "?"), strings[i]);
}

// Rebuilds the expected rows byte by byte from the data key. Entry names are enciphered like text
// values, so a row can be found only with the name in its enciphered form.
TEST_F(EncryptedPrefsTest, StoredFormIsBlowfishEcbOfTheDocumentedBytes) {
  EncryptedPrefs::SetInt("power", 0x01020304);
  EncryptedPrefs::SetFloat("audio", 0.5f);
  EncryptedPrefs::SetString("nick", "crazy123");
  EncryptedPrefs::SetLong("systime", 1712491200);
  auto bf = DataCipher();
  ASSERT_TRUE(bf);

  auto nameOf = [&](const std::string& key) { return EncipherHex(*bf, std::vector<uint8_t>(key.begin(), key.end())); };
  EXPECT_EQ(EncryptedPrefs::GetEncodedKey("power"), nameOf("power"));
  // The integer is stored low byte first: 0x01020304 becomes 4, 3, 2, 1, and four zero bytes fill
  // the block.
  EXPECT_EQ(Prefs::GetString(nameOf("power")), EncipherHex(*bf, {4, 3, 2, 1}));
  // 0.5f has the bit pattern 0x3f000000, which low byte first is 0, 0, 0, 0x3f.
  EXPECT_EQ(Prefs::GetString(nameOf("audio")), EncipherHex(*bf, {0, 0, 0, 0x3f}));
  EXPECT_EQ(Prefs::GetString(nameOf("nick")), EncipherHex(*bf, {'c', 'r', 'a', 'z', 'y', '1', '2', '3'}));
  const std::string t = "1712491200";
  // A long is stored as its decimal text, not as eight raw bytes. These ten digits need two
  // blocks, so the row is 32 hex digits long.
  EXPECT_EQ(Prefs::GetString(nameOf("systime")), EncipherHex(*bf, std::vector<uint8_t>(t.begin(), t.end())));
  // Nothing under the logical names.
  for (const char* plain : {"power", "audio", "nick", "systime"}) EXPECT_FALSE(Prefs::HasKey(plain)) << plain;
}

// A read that finds only a plain entry returns its value, stores it enciphered and deletes the
// plain one. This is checked for an int, a string and a float, each planted with its own type.
TEST_F(EncryptedPrefsTest, PlainEntryOfAnEarlierVersionIsMigratedOnce) {
  Prefs::SetInt("power", 3);
  Prefs::SetString("nick", "old");
  Prefs::SetFloat("coins", 12.5f);
  EXPECT_EQ(EncryptedPrefs::GetInt("power", 0), 3);
  EXPECT_FALSE(Prefs::HasKey("power")) << "the plain entry is gone";
  EXPECT_TRUE(EncryptedPrefs::HasKey("power"));
  EXPECT_EQ(EncryptedPrefs::GetString("nick", ""), "old");
  EXPECT_EQ(EncryptedPrefs::GetFloat("coins", 0), 12.5f);
  EXPECT_FALSE(Prefs::HasKey("nick"));
  EXPECT_FALSE(Prefs::HasKey("coins"));

  // Written again by the game: a later plain entry of the same name is not read any more.
  Reopen();
  // The store now holds a plain 9 beside the enciphered 3. The enciphered entry has to win, or a
  // leftover could overwrite newer progress.
  Prefs::SetInt("power", 9);
  EXPECT_EQ(EncryptedPrefs::GetInt("power", 0), 3);
  // Any write removes a plain leftover.
  EncryptedPrefs::SetInt("power", 4);
  EXPECT_FALSE(Prefs::HasKey("power"));
  Reopen();
  EXPECT_EQ(EncryptedPrefs::GetInt("power", 0), 4);
}

TEST_F(EncryptedPrefsTest, DamagedValuesReadAsSomeValueOrTheDefault) {
  // The enciphered name lets Prefs plant text in exactly the row that EncryptedPrefs will read.
  const std::string name = EncryptedPrefs::GetEncodedKey("coins");
  // Not whole enciphered blocks: the default.
  for (const char* text : {"", "zz", "ABC", "0123456789ABCDE", "0123456789ABCDEG", "  0123456789ABCDEF"}) {
    // Each text breaks another rule: no blocks at all, letters that are not hex, three digits,
    // fifteen digits, sixteen characters with a G at the end, and leading blanks before an
    // otherwise good block.
    Prefs::SetString(name, text);
    EXPECT_EQ(EncryptedPrefs::GetInt("coins", -7), -7) << "\"" << text << "\"";
    EXPECT_EQ(EncryptedPrefs::GetFloat("coins", -7), -7) << "\"" << text << "\"";
    EXPECT_EQ(EncryptedPrefs::GetString("coins", "d"), "d") << "\"" << text << "\"";
    EXPECT_EQ(EncryptedPrefs::GetLong("coins", -7), -7) << "\"" << text << "\"";
  }
  // Whole blocks that were changed by hand: some value, no check.
  Prefs::SetString(name, "0123456789abcdef0123456789ABCDEF");
  (void)EncryptedPrefs::GetInt("coins", -7);
  (void)EncryptedPrefs::GetFloat("coins", -7);
  (void)EncryptedPrefs::GetString("coins", "d");
  // The three reads above depend on the random data key, so their results are not compared. A long
  // has to parse as decimal text, which two blocks of garbage practically never do, so here the
  // default can be expected.
  EXPECT_EQ(EncryptedPrefs::GetLong("coins", -7), -7) << "garbage text is no number";
  // A value stored with another type in the settings store.
  Prefs::SetInt(name, 5);
  EXPECT_EQ(EncryptedPrefs::GetInt("coins", -7), -7);
}

// An empty text is a real entry, so HasKey is true, yet reading it gives the caller's default.
// HasKey and GetString therefore cannot stand in for each other.
TEST_F(EncryptedPrefsTest, EmptyTextReadsAsTheDefault) {
  EncryptedPrefs::SetString("lastCryshTime", "");
  EXPECT_TRUE(EncryptedPrefs::HasKey("lastCryshTime"));
  EXPECT_EQ(EncryptedPrefs::GetLong("lastCryshTime", 77), 77);
  EXPECT_EQ(EncryptedPrefs::GetString("lastCryshTime", "x"), "x");
  EncryptedPrefs::SetString("t", " +12 ");
  // Blanks around the number and a plus sign are accepted, while a trailing letter makes the whole
  // text invalid: "12x" gives the default 5, not 12.
  EXPECT_EQ(EncryptedPrefs::GetLong("t", 0), 12);
  EncryptedPrefs::SetString("t", "12x");
  EXPECT_EQ(EncryptedPrefs::GetLong("t", 5), 5);
  // Zero characters are dropped from texts.
  EncryptedPrefs::SetString("z", std::string("a\0b", 3));
  // Zero bytes also serve as block padding, so a text cannot keep its own. The one in the middle
  // goes too, which turns three bytes into "ab".
  EXPECT_EQ(EncryptedPrefs::GetString("z", ""), "ab");
}

// The rows of a store whose data key is damaged cannot be read by anyone: the store is kept
// aside whole (where the key might still be mended by hand) before a new key is made, so no
// unreadable rows are left behind in the store the game goes on with.
TEST_F(EncryptedPrefsTest, ADamagedDataKeyKeepsTheOldStoreAsideBeforeANewKeyIsMade) {
  EncryptedPrefs::SetInt("power", 3);
  // The enciphered name depends on the data key, so it must be taken before the key is damaged;
  // afterwards the same call would give another name.
  const std::string oldName = EncryptedPrefs::GetEncodedKey("power");
  Prefs::SetString(EncryptedPrefs::KeyString(), "not hex at all");
  // Drops the good key from memory, so the next access has to read the damaged one from the store.
  Reopen();
  LogCapture log;
  EXPECT_EQ(EncryptedPrefs::GetInt("power", -1), -1);
  EXPECT_TRUE(log.Contains("data key is damaged"));

  std::vector<std::string> aside;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("settings.db.broken-", 0) == 0) aside.push_back(e.path().string());
  }
  ASSERT_EQ(aside.size(), 1u) << log.text();
  EXPECT_TRUE(log.Contains(aside[0])) << log.text();
  EXPECT_FALSE(Prefs::HasKey(oldName)) << "the unreadable row stayed in the store";

  // The kept store still holds the old rows and the damaged key, as they were.
  Prefs::Close();
  // The kept file is copied into a folder of its own under the name settings.db, where Prefs::Open
  // finds it. Copying leaves the kept file itself untouched.
  std::filesystem::create_directory(dir_.Join("old"));
  std::filesystem::copy_file(aside[0], dir_.Join("old/settings.db"));
  ASSERT_TRUE(Prefs::Open(dir_.Join("old")));
  EXPECT_TRUE(Prefs::HasKey(oldName));
  EXPECT_EQ(Prefs::GetString(EncryptedPrefs::KeyString()), "not hex at all");
  Prefs::Close();
  // The old store was looked at through Prefs only. A read through EncryptedPrefs would have met
  // the damaged key again and set that store aside as well.
  EncryptedPrefs::ResetCache();

  ASSERT_TRUE(Prefs::Open(dir_.path()));
  EncryptedPrefs::SetInt("power", 5);
  Reopen();
  EXPECT_EQ(EncryptedPrefs::GetInt("power", -1), 5);
}

TEST_F(EncryptedPrefsTest, AKeyMadeBeforeTheStoreOpensIsNotUsedForTheOpenedStore) {
  Prefs::Close();
  EncryptedPrefs::ResetCache();
  EncryptedPrefs::SetInt("early", 1);  // in memory only, with an in-memory data key
  ASSERT_TRUE(Prefs::Open(dir_.path()));
  // There is no ResetCache after the open, on purpose. If the in-memory key were still used here,
  // the row would be enciphered with a key the file does not hold, and the read after Reopen would
  // give -1.
  EncryptedPrefs::SetInt("power", 8);
  Reopen();
  EXPECT_EQ(EncryptedPrefs::GetInt("power", -1), 8) << "the opened store holds the key its values need";
}

// Output is in upper case, while input may be in either case. These are pure functions, so the
// test needs no fixture and no store.
TEST(EncryptedPrefsHexTest, HexRoundTripAndRejects) {
  std::vector<uint8_t> out;
  EXPECT_EQ(EncryptedPrefs::ToHex(std::vector<uint8_t>{0x00, 0xAB, 0x7f}), "00AB7F");
  EXPECT_TRUE(EncryptedPrefs::FromHex("00ab7F", out));
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0xAB, 0x7f}));
  // One digit fails on its odd length. The others have an even length and must fail on their
  // characters, including the sign and the 0x prefix that common number parsers let through.
  for (const char* bad : {"0", "0g", "-1", "0x"}) EXPECT_FALSE(EncryptedPrefs::FromHex(bad, out)) << bad;
}

}  // namespace
}  // namespace fr
