#!/usr/bin/env bash
# Runs a command with a PulseAudio daemon of its own: no system or user daemon is touched.
# The daemon keeps its runtime files in a folder of this run, answers on a socket there
# (PULSE_SERVER) and offers a null sink "tolbrin_speakers" and a source "tolbrin_mic" that
# hears what the sink plays (a remap of its monitor); a second pair, "tolbrin_line" and
# "tolbrin_line_in", carries a file played into it to a microphone of its own, so that one
# side of a call can speak a file while the other side's speakers are recorded; a third,
# "tolbrin_quiet" and "tolbrin_quiet_in", gives the speaking side speakers whose sound only
# the listening side's microphone hears, so that nothing comes back. The default
# output is a sink of its own, "tolbrin_events" (heard by "tolbrin_events_in"): the event
# sounds that any client test or program of the run may play go there, never into the
# speakers a sound test records. It stops when the command ends.
# Without pulseaudio the command runs alone, and the sound tests skip.
set -uo pipefail
if ! command -v pulseaudio >/dev/null; then
  echo "with-sound: pulseaudio is not installed; sound tests will skip" >&2
  exec "$@"
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/tolbrin-sound.XXXXXX")
export PULSE_RUNTIME_PATH="$dir/run" PULSE_STATE_PATH="$dir/state" PULSE_COOKIE="$dir/cookie"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$dir" "$PULSE_RUNTIME_PATH"
pulseaudio --daemonize=no --system=no -n --use-pid-file=no --exit-idle-time=-1 \
  --disallow-exit --disable-shm=yes --log-target=file:"$dir/daemon.log" \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-null-sink sink_name=tolbrin_speakers rate=8000 channels=1 sink_properties=device.description=tolbrin_speakers" \
  -L "module-remap-source source_name=tolbrin_mic master=tolbrin_speakers.monitor channels=1 source_properties=device.description=tolbrin_mic" \
  -L "module-null-sink sink_name=tolbrin_line rate=8000 channels=1 sink_properties=device.description=tolbrin_line" \
  -L "module-remap-source source_name=tolbrin_line_in master=tolbrin_line.monitor channels=1 source_properties=device.description=tolbrin_line_in" \
  -L "module-null-sink sink_name=tolbrin_events rate=8000 channels=1 sink_properties=device.description=tolbrin_events" \
  -L "module-remap-source source_name=tolbrin_events_in master=tolbrin_events.monitor channels=1 source_properties=device.description=tolbrin_events_in" \
  -L "module-null-sink sink_name=tolbrin_quiet rate=8000 channels=1 sink_properties=device.description=tolbrin_quiet" \
  -L "module-remap-source source_name=tolbrin_quiet_in master=tolbrin_quiet.monitor channels=1 source_properties=device.description=tolbrin_quiet_in" \
  >/dev/null 2>&1 &
daemon=$!
export PULSE_SERVER="unix:$dir/native"
for _ in $(seq 50); do
  [ -S "$dir/native" ] && pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl set-default-sink tolbrin_events >/dev/null 2>&1
pactl set-default-source tolbrin_events_in >/dev/null 2>&1
if ! pactl info >/dev/null 2>&1; then
  echo "with-sound: the sound daemon did not start (see $dir/daemon.log); sound tests will skip" >&2
  unset PULSE_SERVER
fi
status=0
"$@" || status=$?
kill "$daemon" 2>/dev/null
wait "$daemon" 2>/dev/null
rm -rf "$dir"
exit $status
