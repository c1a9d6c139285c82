/*
 * Names the life-cycle places and runs a close step so that a work that throws is logged and the
 * step's remaining works still run.
 */
#include "client/seam/lifecycle.h"

#include <exception>

#include "client/seam/debuglog.h"

// The names are looked up by a step's value, so they must follow the LifeStep enum's order; Count
// fixes the array's size.
const std::array<const char*, static_cast<int>(LifeStep::Count)>& LifeStepNames() {
  static const std::array<const char*, static_cast<int>(LifeStep::Count)> names = {
      "SpeechCodec",
      "PingWatchdog",
      "VideoCodec",
      "EncoderState",
      "Language",
      "VideoBuffer",
      "MediaLocks",
      "DockState",
      "Skin",
      "SessionEndMixers",
      "CloseRequestInCall",
      "CloseRequestPortSearch",
      "CloseRequestPeerSession",
      "CloseMessageManager",
      "CloseSessionReset",
      "CloseCapturePages",
      "ClosePeerSession",
      "CloseVideoCapture",
      "CloseVideoCompressor",
      "ClosePlayer",
      "CloseMediaResources",
      "UnloadSkin",
  };
  return names;
}

void LifeCycle::RunGuarded(LifeStep step) const {
  // A copy, as in StepWork::Run, so work added by a running work does not disturb the loop; the
  // added work waits for the next run of the step.
  const std::vector<Work> list = At(step);
  for (const Work& w : list) {
    try {
      w();
    } catch (const std::exception& e) {
      DebugLog(QStringLiteral("close step %1 failed: %2")
                   .arg(QLatin1String(LifeStepNames()[static_cast<int>(step)]),
                        QString::fromUtf8(e.what())));
    } catch (...) {
      DebugLog(QStringLiteral("close step %1 failed")
                   .arg(QLatin1String(LifeStepNames()[static_cast<int>(step)])));
    }
  }
}
