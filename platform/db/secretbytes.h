#pragma once
// Bytes of a key, overwritten with zeros when they are no longer needed.
//
// QByteArray shares its data between copies and frees it without clearing, so keys never
// travel in one: they stay in a SecretBytes from their derivation to the call that hands them
// to SQLCipher (which keeps and wipes a copy of its own).
#include <QByteArrayView>
#include <cstddef>
#include <vector>

namespace db {

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  ~SecretBytes() { wipe(); }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  SecretBytes& operator=(SecretBytes&& other) noexcept;

  // Zeros the bytes and empties the buffer.
  void wipe();
  void resize(std::size_t size);  // wipes what was there

  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  QByteArrayView view() const {
    return QByteArrayView(reinterpret_cast<const char*>(bytes_.data()), qsizetype(bytes_.size()));
  }

  // A copy of `bytes` that is wiped in its turn.
  static SecretBytes Copy(QByteArrayView bytes);
  // "x'<hex of key>'" or, with a salt, "x'<hex of key><hex of salt>'": SQLCipher's forms of a
  // raw key, the second also giving a new file its salt.
  static SecretBytes RawKeyText(const SecretBytes& key, QByteArrayView salt = {});

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace db
