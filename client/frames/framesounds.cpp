#include "client/frames/framesounds.h"

#include <QDir>

#include "client/frames/framebatch.h"
#include "client/session/accountoptions.h"
#include "client/store/programfolder.h"
#include "platform/media/eventsound.h"

QString FrameSoundFile(const QString& fileName) {
  return QDir(ProgramFolder()).filePath(QStringLiteral("sound/") + fileName);
}

void PlayFrameSound(const QString& fileName) {
  if (CurrentOptions.noSound) return;
  // Many frames of one batch asking for the same sound play it once.
  FrameBatch::Once(QStringLiteral("sound ") + fileName,
                   [file = FrameSoundFile(fileName)] { media::eventSound().Play(file); });
}
