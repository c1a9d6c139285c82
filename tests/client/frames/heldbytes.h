#pragma once
// Received bytes as a socket holds them: they arrive over time (append to `data`) and stay
// until they are read.
#include <QByteArray>
#include <cstring>

#include "client/frames/framedispatcher.h"

class HeldBytes : public ByteSource {
 public:
  QByteArray data;
  qint64 pos = 0;
  qint64 BytesAvailable() override { return data.size() - pos; }
  qint64 Read(char* out, qint64 max) override {
    const qint64 n = qMin(max, BytesAvailable());
    std::memcpy(out, data.constData() + pos, static_cast<size_t>(n));
    pos += n;
    return n;
  }
  bool IsOpen() override { return true; }
};
