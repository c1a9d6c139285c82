#pragma once
// The sounds that received frames play: a file of the program's "sound" folder
// ("system.wav", "global.wav"), asynchronously, unless the account's noSound option is set;
// once per batch of frames (framebatch.h).
#include <QString>

void PlayFrameSound(const QString& fileName);
// The path of one of those files.
QString FrameSoundFile(const QString& fileName);
