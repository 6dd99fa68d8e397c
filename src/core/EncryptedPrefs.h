#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fr {

// The profile's view of the settings store: every key name and value goes in enciphered, so the
// store holds only hexadecimal text and shows nothing readable of the profile. A built-in
// key (from the committed settings file) protects a data key made once per installation; the
// data key enciphers everything else.
//
// The stored forms are fixed, since old profiles must stay readable: numbers as their bytes,
// strings as their bytes, longs through their decimal text, all padded to whole blocks. It
// detects no tampering: edited text deciphers to some other value, and text that is not whole
// blocks reads as the default. A value left under its plain key by an older version is moved
// into the enciphered form on first read. A damaged data key would make every row unreadable, so
// the store is then set aside like a broken file before a new key is made.
class EncryptedPrefs {
 public:
  EncryptedPrefs() = delete;

  static bool HasKey(const std::string& key);

  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetLong(const std::string& key, int64_t value);
  static void SetString(const std::string& key, const std::string& value);

  // Asks the settings store to write everything to disk now; false when it could not.
  static bool Save();

  // The settings-store key under which the enciphered data key is kept.
  static const std::string& KeyString();
  // The enciphered name under which `key` is stored (makes the data key if there is none yet).
  static std::string GetEncodedKey(const std::string& key);

  // Forgets the data key and the name cache; the next use reads them from the store again.
  // The cache also drops itself whenever the settings store is opened on another file.
  static void ResetCache();

  // Hexadecimal text of bytes (upper case), and back; false for odd lengths or other letters.
  static std::string ToHex(std::span<const uint8_t> bytes);
  static bool FromHex(const std::string& text, std::vector<uint8_t>& out);

 private:
  static void Initialize();
  static std::string EncryptBytes(std::vector<uint8_t> plain);
  // Deciphered bytes of stored text; false when the text is not whole enciphered blocks.
  static bool DecryptText(const std::string& text, std::vector<uint8_t>& out);
  // Where the value of a key is: under its enciphered name (then `text` is the stored text),
  // only under the key itself (a plain entry of an earlier version), or nowhere.
  enum class Found { None, Enciphered, Plain };
  static Found Locate(const std::string& key, std::string& text);
  static void DeletePlain(const std::string& key);

  struct State;
  static State& S();
};

}  // namespace fr
