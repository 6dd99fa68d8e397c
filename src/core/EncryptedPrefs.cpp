/*
 * Keeps preference names and values enciphered with Blowfish in the Prefs store, as hexadecimal
 * text. A random data key, itself stored enciphered under a built-in key, is loaded or made by
 * Initialize, which the reads and writes reach before they touch a row. Getters look for the
 * enciphered row first and then for a plain one, which they move to the enciphered form. One
 * static State holds the ciphers and the cache of enciphered names. Without a usable cipher,
 * getters return the default and setters store nothing.
 */
#include "core/EncryptedPrefs.h"

#include <botan/block_cipher.h>
#include <botan/system_rng.h>

#include <bit>
#include <charconv>
#include <exception>
#include <memory>
#include <unordered_map>

#include "core/GameSettings.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fr {

namespace {

// Blowfish works on blocks of 8 bytes; the data key is one block long as well.
constexpr size_t kBlock = 8;

// Null when the cipher is missing, so test the result before use.
std::unique_ptr<Botan::BlockCipher> MakeBlowfish(const uint8_t* key, size_t len) {
  std::unique_ptr<Botan::BlockCipher> bf = Botan::BlockCipher::create("Blowfish");
  if (!bf) {
    Log::Error("EncryptedPrefs: the Blowfish cipher is not available");
    return nullptr;
  }
  bf->set_key(key, len);
  return bf;
}

// Rounds up to whole blocks with zero bytes: 5 bytes become 8, 8 stay 8 and 0 stay 0.
void PadToBlocks(std::vector<uint8_t>& bytes) {
  bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, 0);
}

// Shifts fix the order as lowest byte first on any machine: 258 gives 2, 1, 0, 0.
std::vector<uint8_t> Int32Bytes(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Needs at least four bytes. DecryptText guarantees that on success, since it yields one or more
// whole blocks.
uint32_t Int32FromBytes(const std::vector<uint8_t>& b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

// Decimal text as the invariant culture writes and reads it: blanks around, an optional sign.
bool ParseInt64(const std::string& text, int64_t& out) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // from_chars accepts a minus but no plus, so the plus is skipped by hand; the test after it
  // keeps "+-5" from being read as -5.
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && text[b] == '-') return false;
  }
  if (b == e) return false;
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
  // The number must use up the whole text, so "12x" fails, and a value beyond 64 bits fails
  // through the error code.
  return ec == std::errc() && ptr == text.data() + e;
}

}  // namespace

// bfForKey and keyString stay fixed, while the data cipher, the cached names and the path belong
// to one settings file and are dropped together.
struct EncryptedPrefs::State {
  std::unique_ptr<Botan::BlockCipher> bfForKey;
  std::string keyString;
  std::unique_ptr<Botan::BlockCipher> bfForData;
  // Plain name to enciphered name. Entries hold only for the current data key.
  std::unordered_map<std::string, std::string> encodedKeys;
  std::string storePath;  // the settings file the data key and the cache belong to

  State() : keyString(GameSettings::prefsKeyName) {
    bfForKey = MakeBlowfish(GameSettings::prefsBuiltInKey.data(), GameSettings::prefsBuiltInKey.size());
  }
};

EncryptedPrefs::State& EncryptedPrefs::S() {
  static State s;
  return s;
}

const std::string& EncryptedPrefs::KeyString() { return S().keyString; }

// Makes the next access read the data key from the store again. bfForKey stays, as it does not
// depend on the store.
void EncryptedPrefs::ResetCache() {
  S().bfForData.reset();
  S().encodedKeys.clear();
  S().storePath.clear();
}

std::string EncryptedPrefs::ToHex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Takes digits of either case, though ToHex writes capitals. Failure leaves `out` empty; an empty
// text succeeds with no bytes, so callers check for that themselves.
bool EncryptedPrefs::FromHex(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// An early exit without a data cipher leaves bfForData null, so the next call tries again from the
// start.
void EncryptedPrefs::Initialize() {
  State& s = S();
  // A data key belongs to one settings file: a store opened (or reopened elsewhere) after the
  // key was made must not be written with a key that it does not hold.
  const std::string path = Prefs::FilePath();
  if (s.bfForData && path == s.storePath) return;
  s.bfForData.reset();
  s.encodedKeys.clear();
  s.storePath = path;
  if (!s.bfForKey) return;

  // This row's name is not enciphered, because it has to be found before there is a data key.
  std::string text = Prefs::GetString(s.keyString, "");
  std::vector<uint8_t> enciphered;
  if (!text.empty() && (!FromHex(text, enciphered) || enciphered.size() != kBlock)) {
    // Nothing stored under the lost key can be read back. A new key beside the old rows would
    // make the profile read as a first start and leave those rows orphaned: the old store is
    // kept aside whole, where it can still be looked at, and a fresh one takes its place.
    const std::string aside = Prefs::SetAside("the data key of the enciphered profile is damaged");
    Log::Error("EncryptedPrefs: the stored data key is damaged; " +
               (aside.empty() ? std::string("the store could not be kept aside, so this session plays from memory")
                              : "the old store is kept as " + aside) +
               "; making a new key");
    // Emptying the text leads into the branch below, which makes the new key.
    text.clear();
  }
  if (text.empty()) {
    uint8_t fresh[kBlock];
    try {
      Botan::System_RNG().randomize(fresh, kBlock);
    } catch (const std::exception& e) {
      Log::Error(std::string("EncryptedPrefs: no system random source: ") + e.what());
      return;
    }
    enciphered.assign(kBlock, 0);
    // Only the enciphered form is stored. A new key and a loaded one then take the same path
    // through the decryption below.
    s.bfForKey->encrypt_n(fresh, enciphered.data(), 1);
    text = ToHex(enciphered);
    Prefs::SetString(s.keyString, text);
  }
  uint8_t dataKey[kBlock];
  s.bfForKey->decrypt_n(enciphered.data(), dataKey, 1);
  s.bfForData = MakeBlowfish(dataKey, kBlock);
}

// Takes its argument by value because it pads and enciphers in place. The result is empty when
// there is no cipher or no input.
std::string EncryptedPrefs::EncryptBytes(std::vector<uint8_t> plain) {
  Initialize();
  State& s = S();
  if (!s.bfForData) return std::string();
  PadToBlocks(plain);
  s.bfForData->encrypt_n(plain.data(), plain.data(), plain.size() / kBlock);
  return ToHex(plain);
}

// On success `out` still carries the zero padding, which the caller has to deal with.
bool EncryptedPrefs::DecryptText(const std::string& text, std::vector<uint8_t>& out) {
  Initialize();
  State& s = S();
  if (!s.bfForData || !FromHex(text, out) || out.empty() || out.size() % kBlock != 0) return false;
  s.bfForData->decrypt_n(out.data(), out.data(), out.size() / kBlock);
  return true;
}

// Lookup relies on a name giving the same text each time under one data key. A name of 5 bytes is
// padded to 8 and becomes 16 hexadecimal digits.
std::string EncryptedPrefs::GetEncodedKey(const std::string& key) {
  Initialize();
  State& s = S();
  if (auto it = s.encodedKeys.find(key); it != s.encodedKeys.end()) return it->second;
  std::string name = EncryptBytes(std::vector<uint8_t>(key.begin(), key.end()));
  if (name.empty()) return name;  // no cipher: nothing to cache
  s.encodedKeys.emplace(key, name);
  return name;
}

bool EncryptedPrefs::HasKey(const std::string& key) {
  const std::string name = GetEncodedKey(key);
  return !name.empty() && Prefs::HasKey(name);
}

// An enciphered row wins over a plain one of the same name. `text` is filled only for
// Found::Enciphered; for Found::Plain the caller reads the row with its own type.
EncryptedPrefs::Found EncryptedPrefs::Locate(const std::string& key, std::string& text) {
  const std::string name = GetEncodedKey(key);
  if (name.empty()) return Found::None;
  if (Prefs::HasKey(name)) {
    text = Prefs::GetString(name, "");
    return Found::Enciphered;
  }
  return Prefs::HasKey(key) ? Found::Plain : Found::None;
}

void EncryptedPrefs::DeletePlain(const std::string& key) {
  if (Prefs::HasKey(key)) Prefs::DeleteKey(key);
}

// A plain entry is read with the store's own typed read and written back enciphered, which
// deletes it: the next read finds only the enciphered form.

int32_t EncryptedPrefs::GetInt(const std::string& key, int32_t defaultValue) {
  std::string text;
  switch (Locate(key, text)) {
    case Found::Enciphered: {
      std::vector<uint8_t> b;
      if (text.empty() || !DecryptText(text, b)) return defaultValue;
      return static_cast<int32_t>(Int32FromBytes(b));
    }
    case Found::Plain: {
      const int32_t v = Prefs::GetInt(key, defaultValue);
      SetInt(key, v);
      return v;
    }
    case Found::None: break;
  }
  return defaultValue;
}

float EncryptedPrefs::GetFloat(const std::string& key, float defaultValue) {
  std::string text;
  switch (Locate(key, text)) {
    case Found::Enciphered: {
      std::vector<uint8_t> b;
      if (text.empty() || !DecryptText(text, b)) return defaultValue;
      // The float travels as its raw bits, so it comes back exactly: 1.0 is stored as 0x3F800000.
      return std::bit_cast<float>(Int32FromBytes(b));
    }
    case Found::Plain: {
      const float v = Prefs::GetFloat(key, defaultValue);
      SetFloat(key, v);
      return v;
    }
    case Found::None: break;
  }
  return defaultValue;
}

std::string EncryptedPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::string text;
  switch (Locate(key, text)) {
    case Found::Enciphered: {
      std::vector<uint8_t> b;
      if (text.empty() || !DecryptText(text, b)) return defaultValue;
      std::string out;
      out.reserve(b.size());
      // Leaving out zero bytes removes the padding: "abc" is enciphered as 8 bytes and returns as
      // 3.
      for (uint8_t c : b)
        if (c != 0) out += static_cast<char>(c);
      return out;
    }
    case Found::Plain: {
      const std::string v = Prefs::GetString(key, defaultValue);
      SetString(key, v);
      return v;
    }
    case Found::None: break;
  }
  return defaultValue;
}

// Longs are kept as decimal text, so GetString also moves a plain row over. A missing row and an
// unreadable number both end in the default.
int64_t EncryptedPrefs::GetLong(const std::string& key, int64_t defaultValue) {
  const std::string text = GetString(key, "");
  int64_t v = 0;
  if (text.empty() || !ParseInt64(text, v)) return defaultValue;
  return v;
}

// The name is worked out before anything is deleted, so without a cipher the plain row survives.
// The other setters keep this order.
void EncryptedPrefs::SetInt(const std::string& key, int32_t value) {
  const std::string name = GetEncodedKey(key);
  if (name.empty()) return;
  DeletePlain(key);
  Prefs::SetString(name, EncryptBytes(Int32Bytes(static_cast<uint32_t>(value))));
}

void EncryptedPrefs::SetFloat(const std::string& key, float value) {
  const std::string name = GetEncodedKey(key);
  if (name.empty()) return;
  DeletePlain(key);
  Prefs::SetString(name, EncryptBytes(Int32Bytes(std::bit_cast<uint32_t>(value))));
}

void EncryptedPrefs::SetString(const std::string& key, const std::string& value) {
  const std::string name = GetEncodedKey(key);
  if (name.empty()) return;
  DeletePlain(key);
  Prefs::SetString(name, EncryptBytes(std::vector<uint8_t>(value.begin(), value.end())));
}

// The longest value has 20 characters, which pad to 24 bytes and make 48 hexadecimal digits.
void EncryptedPrefs::SetLong(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }

// The setters above do not call this.
bool EncryptedPrefs::Save() { return Prefs::Save(); }

}  // namespace fr
