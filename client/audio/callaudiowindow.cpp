/*
 * Reads the two volume track bars off the call window, giving null while no window exists.
 */
#include "client/audio/callaudiowindow.h"

#include "client/callwindow/callwindow.h"

QSlider* CallAudioWindow::MicrophoneTrackBar() {
  return TntForm25 ? TntForm25->TrackBar1 : nullptr;
}

QSlider* CallAudioWindow::SpeakerTrackBar() {
  return TntForm25 ? TntForm25->TrackBar2 : nullptr;
}
