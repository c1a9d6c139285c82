/*
 * Draws ids from the system random source and draws again whenever one is 0 or `other`.
 */
#include "platform/peer/admission.h"

#include <QRandomGenerator>

namespace peer::admission {

PlayerId RandomPlayerId(PlayerId other) {
  for (;;) {
    const PlayerId id = QRandomGenerator::system()->generate();
    if (id != 0 && id != other) return id;
  }
}

}  // namespace peer::admission
