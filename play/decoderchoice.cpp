/*
 * Finds, among decoder friendly names, the last one that contains the wanted name part.
 */
#include "play/decoderchoice.h"

#include <string>

namespace play {

int ChooseDecoder(const QStringList& friendlyNames) {
  int chosen = -1;
  for (int i = 0; i < friendlyNames.size(); ++i) {
    const QString& name = friendlyNames[i];
    std::string narrow;
    // Each character keeps only its low byte, and only the first kDecoderNameLimit characters
    // count, so a match that starts late enough to run past 115 characters is missed.
    for (int k = 0; k < name.size() && k < kDecoderNameLimit; ++k)
      narrow.push_back(static_cast<char>(name[k].unicode() & 0xff));
    // Later matches overwrite earlier ones, so the last match wins; with RegisteredDecoders'
    // single name the result is 0.
    if (narrow.find(kDecoderNamePart) != std::string::npos) chosen = i;
  }
  return chosen;
}

QStringList RegisteredDecoders() {
  return {QStringLiteral("WMVideo Decoder DMO (VP8)")};
}

}  // namespace play
