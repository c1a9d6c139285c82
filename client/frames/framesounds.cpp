#include "client/frames/framesounds.h"

#include <QDir>

#include "client/session/accountoptions.h"
#include "client/store/programfolder.h"
#include "platform/media/eventsound.h"

QString FrameSoundFile(const QString& fileName) {
  return QDir(ProgramFolder()).filePath(QStringLiteral("sound/") + fileName);
}

void PlayFrameSound(const QString& fileName) {
  if (CurrentOptions.noSound) return;
  media::eventSound().Play(FrameSoundFile(fileName));
}
