// CPU time per frame of the call's video path at 320 x 240 and 640 x 480: the codec alone
// (encode and decode, no picture made), and the whole path as a frame takes it: a captured
// I420 frame copied out of the capture, encoded, written into the shared frame buffer, read
// back by the player's reader, decoded, converted to a picture and painted into a window-
// sized image. The difference is what our layers add.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <vector>

#include "platform/media/membuf.h"
#include "platform/media/membufreader.h"
#include "platform/media/videocompressor.h"
#include "platform/media/videodecompressor.h"

namespace {

std::vector<std::uint8_t> pattern(int w, int h, int n) {
  std::vector<std::uint8_t> f(static_cast<size_t>(w * h * 3 / 2), 128);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      f[y * w + x] = static_cast<std::uint8_t>((x * 2 + y + n * 5) & 0xff);
  return f;
}

std::unique_ptr<media::VideoCompressor> encoder(int w, int h) {
  auto e = media::VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
  media::CompVars v;
  v.input.biWidth = w;
  v.input.biHeight = h;
  v.input.biBitCount = 12;
  v.input.biCompression = media::kFourccI420;
  e->SeqCompressFrameStart(v);
  return e;
}

void BM_CodecAlone(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  auto enc = encoder(w, h);
  auto dec = media::VideoDecompressor::Open(media::kFourccWMV3, w, h);
  dec->SetConvert(false);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 30; ++i) frames.push_back(pattern(w, h, i));
  int i = 0;
  for (auto _ : state) {
    bool key = false;
    std::int32_t size = 0;
    const auto* d =
        enc->SeqCompressFrame(frames[i++ % 30].data(), media::kVideoFrameLimit, &key, &size);
    QImage none;
    if (d) dec->Decode(d, size, &none);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WholePath(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  auto enc = encoder(w, h);
  auto dec = media::VideoDecompressor::Open(media::kFourccWMV3, w, h);
  const QString name = QStringLiteral("%1bench%2").arg(getpid()).arg(w);
  media::MemBuf buf(name);
  media::MemBufReader reader(name);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 30; ++i) frames.push_back(pattern(w, h, i));
  std::vector<std::uint8_t> captured(frames[0].size());
  QByteArray packet, got;
  QImage picture, window(w, h, QImage::Format_RGB32);
  int i = 0;
  for (auto _ : state) {
    std::memcpy(captured.data(), frames[i++ % 30].data(), captured.size());  // the capture's copy
    bool key = false;
    std::int32_t size = 0;
    const auto* d = enc->SeqCompressFrame(captured.data(), media::kVideoFrameLimit, &key, &size);
    if (!d) continue;
    packet.resize(4 + size);
    std::memcpy(packet.data(), &size, 4);
    std::memcpy(packet.data() + 4, d, static_cast<size_t>(size));
    buf.Write(packet.constData(), static_cast<std::int32_t>(packet.size()));
    buf.Signal();
    if (reader.Read(1000, &got) != media::MemBufReader::Result::Frame) continue;
    dec->Decode(reinterpret_cast<const std::uint8_t*>(got.constData()),
                static_cast<int>(got.size()), &picture);
    QPainter p(&window);
    p.drawImage(window.rect(), picture);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_CodecAlone)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePath)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
